// zepctl monitor publish between zep60-sim and a real broker: the state objects carry what the
// simulator sent, the discovery configs describe every value, availability follows both ends,
// and the bridge survives a broker restart and a monitor that goes away.

#include "BrokerHarness.h"
#include "MonitorPayload.h"
#include "MqttPublisher.h"
#include "SimHarness.h"
#include "TestSupport.h"

#include "platform/FixedPointText.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QThread>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>

namespace {

const QString Secret = "s3cret-Pa55word";

// A running `zepctl monitor publish`.
class Publish {
public:
    Publish(const QString& device, const QStringList& options,
            const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment()) {
        process.setProcessEnvironment(env);
        // A file, read at any time without an event loop.
        process.setStandardErrorFile(dir.filePath("stderr"));
        process.start(programDir() + "/zepctl",
                      QStringList{"monitor", "--device", device, "publish"} + options);
        process.waitForStarted(5000);
    }
    ~Publish() {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(3000);
        }
    }
    qint64 pid() const { return process.processId(); }
    bool running() const { return process.state() == QProcess::Running; }
    QByteArray cmdline() const {
        QFile f(QString("/proc/%1/cmdline").arg(pid()));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void signal(int sig) { ::kill(pid_t(pid()), sig); }
    // The exit code once it ended by itself or after a signal; -1 when it did not end in time
    // or crashed.
    int waitForExit(int ms) {
        if (!process.waitForFinished(ms))
            return -1;
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }
    QString err() const {
        QFile f(dir.filePath("stderr"));
        return f.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(f.readAll()) : QString();
    }

private:
    QTemporaryDir dir;
    QProcess process;
};

QStringList brokerArgs(const Broker& broker) {
    return {"--broker", QString("127.0.0.1:%1").arg(broker.port)};
}

// The JSON text of one member of a flat object, as written (numbers are compared as text: the
// exact digits matter).
QString memberText(const QByteArray& json, const QString& key) {
    const QRegularExpression re("\"" + QRegularExpression::escape(key) + "\":([^,}]*)");
    const auto m = re.match(QString::fromUtf8(json));
    return m.hasMatch() ? m.captured(1) : QString();
}

// True when the state object carries exactly the values of one burst the simulator logged.
bool sameState(const QByteArray& state, const QJsonObject& sent) {
    const int status = sent.value("Status").toInt();
    const auto i = [&](const char* key) { return sent.value(key).toInt(); };
    const auto flag = [&](int bit) { return QString(status & (1 << bit) ? "true" : "false"); };
    const QList<QPair<QString, QString>> expected = {
        {"voltage", FormatFixed(i("Voltage"), 2)},
        {"current", FormatFixed(i("Current"), 2)},
        {"amphours", FormatFixed(i("Amphours"), 1)},
        {"state_of_charge", FormatFixed(i("StateOfCharge"), 1)},
        {"time_to_go", QString::number(i("TimeToGo"))},
        {"temperature", status & (1 << 11) ? "null" : FormatFixed(i("Temperature"), 2)},
        {"alarm", flag(2)},
        {"synchronized", flag(3)},
        {"backlight", flag(4)},
        {"undervoltage_alarm", flag(6)},
        {"overvoltage_alarm", flag(7)},
        {"super_lock", flag(8)},
        {"temperature_unavailable", flag(11)},
    };
    for (const auto& [key, text] : expected)
        if (memberText(state, key) != text)
            return false;
    return true;
}

int countOn(const QList<Received>& all, const QString& prefix) {
    return int(std::count_if(all.begin(), all.end(),
                             [&](const Received& m) { return m.topic.startsWith(prefix); }));
}

// Every state object published while the simulator ran matches one of its bursts, in order.
TEST(MqttPublish, StatesDiscoveryAndAvailabilityFromTheSimulator) {
    Broker broker({"zeplink", Secret});
    ASSERT_TRUE(broker.running()) << qPrintable(broker.error);
    SimProcess sim({"--interval", "100", "--firmware", "2.07"});
    ASSERT_TRUE(sim.running()) << qPrintable(sim.startError);
    QTemporaryDir dir;
    QFile passwordFile(dir.filePath("password"));
    ASSERT_TRUE(passwordFile.open(QIODevice::WriteOnly));
    passwordFile.write((Secret + "\n").toUtf8());
    passwordFile.close();

    Subscriber live(broker);
    Publish publish(sim.device,
                    brokerArgs(broker) + QStringList{"--topic", "home/boat", "--id", "house-bank",
                                                     "--username", "zeplink", "--password-file",
                                                     passwordFile.fileName()});
    const QString state = "home/boat/house-bank/state";
    const QString availability = "home/boat/house-bank/availability";
    ASSERT_TRUE(live.waitForCount(state, 8, 8000)) << qPrintable(publish.err());
    EXPECT_TRUE(live.waitForLast(availability, "online", 2000));
    EXPECT_FALSE(publish.cmdline().contains(Secret.toUtf8()));

    // The first state may come from a burst cut short by the opening purge; from the second on
    // they follow the simulator's bursts one by one.
    const QList<Received> states = live.on(state);
    const QList<QJsonObject> sent = sim.readingsSent();
    int first = -1;
    for (int j = 0; j < sent.size() && first < 0; ++j)
        if (sameState(states[1].payload, sent[j]))
            first = j - 1;
    ASSERT_GE(first, -1) << "no burst matches " << states[1].payload.constData();
    for (int k = 1; k < states.size() && first + k < sent.size(); ++k) {
        EXPECT_TRUE(sameState(states[k].payload, sent[first + k])) << states[k].payload.constData();
        EXPECT_FALSE(states[k].retained);
        const QJsonObject parsed = QJsonDocument::fromJson(states[k].payload).object();
        ASSERT_FALSE(parsed.isEmpty()) << "not JSON: " << states[k].payload.constData();
        const QDateTime stamp =
            QDateTime::fromString(parsed.value("timestamp").toString(), Qt::ISODateWithMs);
        EXPECT_TRUE(parsed.value("timestamp").toString().endsWith('Z'));
        EXPECT_LT(qAbs(stamp.secsTo(QDateTime::currentDateTimeUtc())), 30);
    }

    // A subscriber that comes later gets the retained configs and availability at once.
    Subscriber later(broker);
    ASSERT_TRUE(later.waitFor(
        [](const QList<Received>& all) { return countOn(all, "homeassistant/") >= 9; }, 5000));
    const QList<Received> retained = later.messages();
    QStringList uniqueIds;
    for (const Received& m : retained) {
        if (!m.topic.startsWith("homeassistant/"))
            continue;
        SCOPED_TRACE(m.topic.toStdString());
        EXPECT_TRUE(m.retained);
        const QJsonObject config = QJsonDocument::fromJson(m.payload).object();
        const QStringList parts = m.topic.split('/');
        ASSERT_EQ(parts.size(), 5);
        EXPECT_EQ(parts[2], "house-bank");
        EXPECT_EQ(config.value("state_topic").toString(), state);
        EXPECT_EQ(config.value("availability_topic").toString(), availability);
        // The value the config reads exists in the state objects.
        EXPECT_FALSE(memberText(states.last().payload, parts[3]).isEmpty());
        EXPECT_TRUE(config.value("value_template").toString().contains("value_json." + parts[3]));
        const QJsonObject device = config.value("device").toObject();
        EXPECT_EQ(device.value("sw_version").toString(), "2.07");
        EXPECT_EQ(device.value("model").toString(), "ZEP-60");
        uniqueIds << config.value("unique_id").toString();
    }
    uniqueIds.removeDuplicates();
    EXPECT_EQ(uniqueIds.size(), 9);
    EXPECT_TRUE(std::any_of(retained.begin(), retained.end(), [&](const Received& m) {
        return m.topic == availability && m.payload == "online" && m.retained;
    }));

    // SIGTERM: exit 0 after "offline", which stays retained.
    publish.signal(SIGTERM);
    EXPECT_EQ(publish.waitForExit(5000), 0) << qPrintable(publish.err());
    EXPECT_TRUE(live.waitForLast(availability, "offline", 2000));
    Subscriber after(broker);
    EXPECT_TRUE(after.waitForLast(availability, "offline", 3000));
    EXPECT_FALSE(publish.err().contains(Secret));
}

// A broker that refuses the login ends the bridge with exit 1 and its reason; the password
// shows nowhere.
TEST(MqttPublish, RefusedLoginExitsWithTheBrokersReason) {
    Broker broker({"zeplink", Secret});
    ASSERT_TRUE(broker.running()) << qPrintable(broker.error);
    SimProcess sim({"--interval", "200"});
    ASSERT_TRUE(sim.running()) << qPrintable(sim.startError);
    struct Case {
        const char* what;
        QStringList args;
        QString envPassword; // empty: none
    };
    const QList<Case> cases = {
        {"wrong password from the environment", {"--username", "zeplink"}, "wrong-" + Secret},
        {"no password", {"--username", "zeplink"}, ""},
        {"unknown user", {"--username", "mallory"}, Secret},
        {"anonymous", {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("ZEPLINK_MQTT_PASSWORD");
        if (!c.envPassword.isEmpty())
            env.insert("ZEPLINK_MQTT_PASSWORD", c.envPassword);
        Publish publish(sim.device, brokerArgs(broker) + c.args, env);
        EXPECT_EQ(publish.waitForExit(8000), 1);
        const QString err = publish.err();
        EXPECT_TRUE(err.contains("refused the login (Connection Refused: not authorised)"))
            << qPrintable(err);
        EXPECT_FALSE(err.contains(Secret));
    }
}

// The broker goes away and comes back empty (no persistence): the bridge reconnects, publishes
// the configs and availability again and the values flow; when the bridge itself dies, the
// broker announces it offline through the last will.
TEST(MqttPublish, SurvivesBrokerRestartAndLeavesItsWill) {
    Broker broker;
    ASSERT_TRUE(broker.running()) << qPrintable(broker.error);
    SimProcess sim({"--interval", "100"});
    ASSERT_TRUE(sim.running()) << qPrintable(sim.startError);
    Publish publish(sim.device, brokerArgs(broker));
    const QString state = "zeplink/zep60/state";
    const QString availability = "zeplink/zep60/availability";
    {
        Subscriber live(broker);
        ASSERT_TRUE(live.waitForCount(state, 3, 8000)) << qPrintable(publish.err());
        ASSERT_TRUE(live.waitFor(
            [](const QList<Received>& all) { return countOn(all, "homeassistant/") >= 9; }, 3000));
    }
    broker.kill();
    // The bridge tells the loss once it notices it; the broker comes back after that.
    ASSERT_TRUE(waitUntil([&] { return publish.err().contains("connection lost"); }, 15000))
        << qPrintable(publish.err());
    ASSERT_TRUE(broker.restart()) << qPrintable(broker.error);
    Subscriber again(broker);
    EXPECT_TRUE(again.waitForCount(state, 3, 8000)) << qPrintable(publish.err());
    EXPECT_TRUE(again.waitForLast(availability, "online", 2000));
    EXPECT_GE(countOn(again.messages(), "homeassistant/"), 9);
    const QString err = publish.err();
    EXPECT_EQ(err.count("connection lost"), 1) << qPrintable(err);
    EXPECT_EQ(err.count("connected again"), 1) << qPrintable(err);

    publish.signal(SIGKILL);
    publish.waitForExit(3000);
    EXPECT_TRUE(again.waitForLast(availability, "offline", 3000));
}

// The monitor goes away (the simulator dies, its device hangs up) and a new one appears on the
// same path: offline, then online with values again.
TEST(MqttPublish, FollowsTheMonitorAwayAndBack) {
    Broker broker;
    ASSERT_TRUE(broker.running()) << qPrintable(broker.error);
    QTemporaryDir dir;
    const QString link = dir.filePath("zep60");
    auto sim = std::make_unique<SimProcess>(QStringList{"--interval", "100", "--link", link});
    ASSERT_TRUE(sim->running()) << qPrintable(sim->startError);
    Subscriber live(broker);
    Publish publish(link, brokerArgs(broker) + QStringList{"--id", "van"});
    const QString state = "zeplink/van/state";
    const QString availability = "zeplink/van/availability";
    ASSERT_TRUE(live.waitForCount(state, 2, 8000)) << qPrintable(publish.err());
    ASSERT_TRUE(live.waitForLast(availability, "online", 2000));

    sim->kill();
    EXPECT_TRUE(live.waitForLast(availability, "offline", 4000)) << qPrintable(publish.err());
    sim = std::make_unique<SimProcess>(QStringList{"--interval", "100", "--link", link});
    ASSERT_TRUE(sim->running()) << qPrintable(sim->startError);
    live.clear();
    EXPECT_TRUE(live.waitForLast(availability, "online", 6000)) << qPrintable(publish.err());
    EXPECT_TRUE(live.waitForCount(state, 2, 3000));
    EXPECT_TRUE(publish.running());
    EXPECT_TRUE(publish.err().contains("hung up")) << qPrintable(publish.err());
}

// With --interval the newest values go out once per interval, not once per status message.
TEST(MqttPublish, IntervalPublishesTheLatestOnly) {
    Broker broker;
    ASSERT_TRUE(broker.running()) << qPrintable(broker.error);
    SimProcess sim({"--interval", "50"});
    ASSERT_TRUE(sim.running()) << qPrintable(sim.startError);
    Subscriber live(broker);
    Publish publish(sim.device, brokerArgs(broker) + QStringList{"--interval", "0.5"});
    ASSERT_TRUE(live.waitForCount("zeplink/zep60/state", 1, 8000)) << qPrintable(publish.err());
    live.clear();
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(live.waitForCount("zeplink/zep60/state", 4, 20000)) << qPrintable(publish.err());
    // Status messages come every 50 ms; a state goes out at most once per half second, so four
    // take at least a second and a half (a loaded machine can only make it longer).
    EXPECT_GE(clock.elapsed(), 1400);
}

// Over TLS, with the broker's certificate checked against --cafile: a CA that did not sign it
// lets no connection through.
TEST(MqttPublish, PublishesOverTlsCheckingTheBroker) {
    Broker broker({}, true);
    ASSERT_TRUE(broker.running()) << qPrintable(broker.error);
    SimProcess sim({"--interval", "100"});
    ASSERT_TRUE(sim.running()) << qPrintable(sim.startError);
    // A monitor of its own for the second bridge: the device is locked by the first.
    SimProcess otherSim({"--interval", "100"});
    ASSERT_TRUE(otherSim.running()) << qPrintable(otherSim.startError);
    Subscriber live(broker);
    Publish good(sim.device, brokerArgs(broker) + QStringList{"--cafile", broker.caFile()});
    Publish wrongCa(otherSim.device, brokerArgs(broker) + QStringList{"--id", "other", "--cafile",
                                                                      broker.serverCertificate()});
    EXPECT_TRUE(live.waitForCount("zeplink/zep60/state", 3, 8000)) << qPrintable(good.err());
    EXPECT_TRUE(live.on("zeplink/other/state").isEmpty());
    EXPECT_TRUE(wrongCa.err().contains("cannot connect")) << qPrintable(wrongCa.err());
}

// While the broker is away only the newest state waits; it is what goes out once the broker
// is there. The outage is told once however often the connection is tried.
TEST(MqttPublisher, KeepsOnlyTheNewestStateWhileTheBrokerIsAway) {
    const int port = freePort();
    zepctl::BrokerSettings settings;
    settings.host = "127.0.0.1";
    settings.port = port;
    settings.clientId = "zeplink-queue-test";
    zepctl::MqttPublisher publisher(settings, {"q/availability", "offline"});
    std::mutex noticeMutex;
    QStringList notices;
    publisher.onNotice = [&](const std::string& line) {
        std::lock_guard lock(noticeMutex);
        notices << QString::fromStdString(line);
    };
    std::string error;
    ASSERT_TRUE(publisher.start(&error)) << error;
    publisher.setRetained("q/availability", "online");
    for (int i = 1; i <= 5; ++i)
        publisher.publish("q/state", std::to_string(i));
    // The first attempt fails and is told; the retries after it (1 s, 3 s, 7 s later) are not
    // told again, however many of them a loaded machine gets to before the broker is there.
    ASSERT_TRUE(waitUntil(
        [&] {
            std::lock_guard lock(noticeMutex);
            return !notices.filter("cannot connect").isEmpty();
        },
        15000));
    QThread::msleep(1500);
    EXPECT_EQ(publisher.counts().dropped, 4u);

    // A broker on exactly that port, and a subscriber, before that attempt.
    Broker broker({}, false, port);
    ASSERT_TRUE(broker.running()) << qPrintable(broker.error);
    Subscriber sub(broker);
    EXPECT_TRUE(sub.waitForCount("q/state", 1, 8000));
    QThread::msleep(200);
    const QList<Received> states = sub.on("q/state");
    ASSERT_EQ(states.size(), 1);
    EXPECT_EQ(states[0].payload, "5");
    EXPECT_TRUE(sub.waitForLast("q/availability", "online", 2000));
    EXPECT_TRUE(publisher.finish(std::chrono::milliseconds(2000)));
    std::lock_guard lock(noticeMutex);
    EXPECT_EQ(notices.filter("cannot connect").size(), 1) << qPrintable(notices.join('\n'));
    EXPECT_EQ(notices.filter(": connected").size(), 1) << qPrintable(notices.join('\n'));
}

} // namespace
