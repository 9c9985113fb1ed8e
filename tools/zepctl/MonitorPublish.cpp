// zepctl monitor publish: a bridge from a monitor on a serial device to an MQTT broker. The
// serial side runs on the main thread as in every monitor command; the broker side runs on the
// publisher's thread, so a slow or vanished broker never holds up the link. Both ends may go
// away and come back: the device is opened again every 2 s, the broker reconnected with growing
// pauses.

#include "MonitorSession.h"

#include "SecretFile.h"

#include "MonitorPayload.h"
#include "MqttPublisher.h"
#include "ZepctlCommand.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

namespace zepctl {

const char* const kPublishUsage =
    "zepctl monitor --device PATH publish --broker HOST[:PORT] [--topic PREFIX] [--id NAME]\n"
    "        [--username USER [--password-file FILE]] [--cafile FILE] [--interval SECONDS]";

namespace {

// The password's other source, for service managers that pass secrets in the environment.
constexpr const char* PasswordVariable = "ZEPLINK_MQTT_PASSWORD";
// The main window opens a device that went away again every 2 s.
constexpr int ReopenMs = 2000;
// How often the monitor's presence is looked at.
constexpr int PresenceCheckMs = 250;
// The broker is given this long at exit to take the "offline" message.
constexpr std::chrono::milliseconds FinishTimeout(2500);

struct PublishOptions {
    QString host;
    int port = 0; // 0: 1883, or 8883 with TLS
    QString prefix = "zeplink";
    QString id;
    QString username;
    QString passwordFile;
    QString caFile;
    int intervalMs = 0; // 0: every status message
};

// "host", "host:port", "[v6 address]:port" or a bare v6 address.
bool parseBroker(const QString& text, PublishOptions& o) {
    QString host = text;
    QString port;
    if (text.startsWith('[')) {
        const int close = text.indexOf(']');
        if (close < 0)
            return false;
        host = text.mid(1, close - 1);
        const QString rest = text.mid(close + 1);
        if (!rest.isEmpty()) {
            if (!rest.startsWith(':'))
                return false;
            port = rest.mid(1);
        }
    } else if (text.count(':') == 1) {
        host = text.section(':', 0, 0);
        port = text.section(':', 1);
    }
    if (host.isEmpty() || host.contains(QChar(' ')))
        return false;
    o.host = host;
    if (text.endsWith(':') || !port.isEmpty()) {
        bool ok = false;
        o.port = port.toInt(&ok);
        if (!ok || o.port < 1 || o.port > 65535)
            return false;
    }
    return true;
}

// Seconds with up to three decimals, 0.1 s to a day.
std::optional<int> parseInterval(const QString& text) {
    bool ok = false;
    const double s = text.toDouble(&ok);
    if (!ok || !(s >= 0.1 && s <= 86400))
        return std::nullopt;
    return int(s * 1000 + 0.5);
}

std::optional<int> parseOptions(const QStringList& args, PublishOptions& o) {
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == "--password" || a.startsWith("--password=")) {
            // What is typed on a command line is readable by every user of the machine.
            return printUsageError(
                QString("the password is never taken from the command line (other "
                        "users can read it there): use --password-file FILE or "
                        "the environment variable %1")
                    .arg(PasswordVariable),
                kPublishUsage);
        }
        const QStringList valued{"--broker",        "--topic",  "--id",      "--username",
                                 "--password-file", "--cafile", "--interval"};
        if (!valued.contains(a))
            return printUsageError(QString("publish: unexpected '%1'").arg(a), kPublishUsage);
        if (i + 1 >= args.size())
            return printUsageError(QString("%1 needs a value").arg(a), kPublishUsage);
        const QString v = args[++i];
        if (a == "--broker") {
            if (!parseBroker(v, o))
                return printUsageError(QString("--broker needs HOST or HOST:PORT, not '%1'").arg(v),
                                       kPublishUsage);
        } else if (a == "--topic") {
            if (!validTopicPrefix(v))
                return printUsageError(QString("--topic: '%1' is no topic prefix (levels separated "
                                               "by '/', none empty, no '+' or '#')")
                                           .arg(v),
                                       kPublishUsage);
            o.prefix = v;
        } else if (a == "--id") {
            if (!validMonitorId(v))
                return printUsageError(
                    QString("--id: '%1' may hold only letters, digits, '_' and '-'").arg(v),
                    kPublishUsage);
            o.id = v;
        } else if (a == "--username") {
            o.username = v;
        } else if (a == "--password-file") {
            o.passwordFile = v;
        } else if (a == "--cafile") {
            o.caFile = v;
        } else {
            const auto ms = parseInterval(v);
            if (!ms)
                return printUsageError(
                    QString("--interval needs seconds from 0.1 to 86400, not '%1'").arg(v),
                    kPublishUsage);
            o.intervalMs = *ms;
        }
    }
    if (o.host.isEmpty())
        return printUsageError("publish needs --broker HOST[:PORT]", kPublishUsage);
    if (!o.passwordFile.isEmpty() && o.username.isEmpty())
        return printUsageError("--password-file needs --username", kPublishUsage);
    if (!o.caFile.isEmpty() && !QFile(o.caFile).open(QIODevice::ReadOnly))
        return printUsageError(QString("--cafile: %1 cannot be read").arg(o.caFile), kPublishUsage);
    return std::nullopt;
}

// The first line of the password file, or the environment variable when no file is given.
std::optional<int> readPassword(const PublishOptions& o, std::optional<std::string>& password) {
    if (o.passwordFile.isEmpty()) {
        if (const char* env = std::getenv(PasswordVariable); env && !o.username.isEmpty())
            password = std::string(env);
        return std::nullopt;
    }
    QString error;
    const std::optional<QString> line = readSecretLine(o.passwordFile, error);
    if (!line)
        return printUsageError("--password-file: " + error, kPublishUsage);
    if (line->isEmpty())
        return printUsageError(QString("--password-file: %1 holds no password").arg(o.passwordFile),
                               kPublishUsage);
    password = line->toStdString();
    return std::nullopt;
}

// The serial side: opens the device (again), follows the monitor's presence, asks its firmware
// for the discovery configs and hands every status message to the publisher.
class DeviceSide {
public:
    DeviceSide(MonitorSession& s, MqttPublisher& p, const MqttTopics& t, int intervalMs)
        : session(s), zep(s.monitor()), publisher(p), topics(t) {
        // The session's own hang-up handling ends a command; this one reopens instead.
        session.reopenAfterHangUp();
        connections = {
            QObject::connect(&zep, &TZEP60::statusUpdated, [this] { statusArrived(); }),
            QObject::connect(&zep, &TZEP60::hungUp, [this] { hungUp(); }),
            QObject::connect(&zep, &TZEP60::firmwareVersionReceived, [this](uint16_t version) {
                if (firmwareAsked.isValid())
                    firmwareAnswer = version;
            })};
        QObject::connect(&reopen, &QTimer::timeout, [this] { open(); });
        reopen.setInterval(ReopenMs);
        QObject::connect(&presence, &QTimer::timeout, [this] { checkPresence(); });
        presence.start(PresenceCheckMs);
        if (intervalMs > 0) {
            QObject::connect(&interval, &QTimer::timeout, [this] { publishLatest(); });
            interval.start(intervalMs);
        }
        publishState = intervalMs == 0;
        open();
    }
    ~DeviceSide() {
        for (const QMetaObject::Connection& c : connections)
            QObject::disconnect(c);
    }

private:
    void open() {
        QString error;
        if (zep.tryOpenLink(0, &error)) {
            if (deviceTrouble)
                printError(session.device() + ": opened again");
            deviceTrouble = false;
            reopen.stop();
            return;
        }
        if (!deviceTrouble)
            printError((error.isEmpty() ? session.device() + ": cannot be opened" : error) +
                       "; trying again every 2 s");
        deviceTrouble = true;
        reopen.start();
    }

    void hungUp() {
        setOnline(false);
        if (!deviceTrouble)
            printError(session.device() +
                       ": the device hung up (monitor disconnected); trying again every 2 s");
        deviceTrouble = true;
        reopen.start();
    }

    void statusArrived() {
        latest = zep.values();
        latestAt = QDateTime::currentDateTimeUtc();
        fresh = true;
        setOnline(true);
        if (publishState)
            publishLatest();
        if (silent)
            printError(session.device() + ": readings are back");
        silent = false;
    }

    void publishLatest() {
        if (!fresh)
            return;
        fresh = false;
        publisher.publish(topics.state().toStdString(),
                          statePayload(latest, latestAt).toStdString());
    }

    void checkPresence() {
        const bool present = zep.LinkOpen && zep.MonitorPresent;
        if (present && !wasPresent) {
            // As the main window does when the monitor appears: ask for its firmware.
            firmwareAnswer.reset();
            zep.GetFirmwareVersion();
            firmwareAsked.start();
        }
        if (!present && wasPresent && zep.LinkOpen && !silent) {
            printError(session.device() + ": no readings from the monitor");
            silent = true;
        }
        wasPresent = present;
        if (!present)
            setOnline(false);
        if (firmwareAsked.isValid() &&
            (firmwareAnswer || firmwareAsked.elapsed() >= MonitorSession::AnswerTimeoutMs)) {
            firmwareAsked.invalidate();
            // A monitor that did not answer this time keeps the version it gave before.
            if (firmwareAnswer || discoveredFirmware < 0)
                discoveredFirmware = firmwareAnswer.value_or(0);
            for (const RetainedMessage& m : discoveryConfigs(topics, discoveredFirmware))
                publisher.setRetained(m.topic.toStdString(), m.payload.toStdString());
        }
    }

    void setOnline(bool on) {
        if (on == online)
            return;
        online = on;
        publisher.setRetained(topics.availability().toStdString(),
                              (on ? kOnline : kOffline).toStdString());
    }

    MonitorSession& session;
    TZEP60& zep;
    MqttPublisher& publisher;
    MqttTopics topics;
    QTimer reopen;
    QTimer presence;
    QTimer interval;
    QElapsedTimer firmwareAsked;
    std::optional<uint16_t> firmwareAnswer;
    std::vector<QMetaObject::Connection> connections;
    bool publishState = true;
    MonitorValues latest;
    QDateTime latestAt;
    bool fresh = false;
    bool online = false;
    bool wasPresent = false;
    bool deviceTrouble = false;
    bool silent = false;
    int discoveredFirmware = -1;
};

} // namespace

int publish(MonitorSession& session, const QStringList& args) {
    PublishOptions o;
    if (const auto failed = parseOptions(args, o))
        return *failed;
    std::optional<std::string> password;
    if (const auto failed = readPassword(o, password))
        return *failed;

    MqttTopics topics;
    topics.prefix = o.prefix;
    topics.id = o.id.isEmpty() ? defaultMonitorId(session.device()) : o.id;
    BrokerSettings broker;
    broker.host = o.host.toStdString();
    broker.port = o.port > 0 ? o.port : (o.caFile.isEmpty() ? 1883 : 8883);
    broker.clientId = "zeplink-" + topics.id.toStdString();
    broker.username = o.username.toStdString();
    broker.password = std::move(password);
    broker.caFile = o.caFile.toStdString();

    // A broker that closes the connection must not end the program through SIGPIPE.
    std::signal(SIGPIPE, SIG_IGN);
    auto publisher = std::make_unique<MqttPublisher>(
        broker,
        MqttPublisher::Message{topics.availability().toStdString(), kOffline.toStdString()});
    QObject context;
    std::optional<QString> refusal;
    publisher->onNotice = [](const std::string& line) { printError(QString::fromStdString(line)); };
    publisher->onRefused = [&](const std::string& reason) {
        QMetaObject::invokeMethod(
            &context,
            [&, text = QString::fromStdString(reason)] {
                refusal = text;
                session.stop();
            },
            Qt::QueuedConnection);
    };
    publisher->setRetained(topics.availability().toStdString(), kOffline.toStdString());
    std::string error;
    if (!publisher->start(&error))
        return printUsageError(QString::fromStdString(error), kPublishUsage);

    session.catchInterrupts();
    {
        DeviceSide device(session, *publisher, topics, o.intervalMs);
        session.waitUntil([&] { return refusal.has_value(); }, -1);
    }
    if (refusal) {
        printError(QString("broker %1:%2: the broker refused the login (%3)")
                       .arg(o.host)
                       .arg(broker.port)
                       .arg(*refusal));
        return ExitRefused;
    }
    // Interrupted: say goodbye on the availability topic before leaving.
    publisher->setRetained(topics.availability().toStdString(), kOffline.toStdString());
    if (!publisher->finish(FinishTimeout)) {
        // Stuck in a connection attempt: leave it to the end of the process.
        publisher.release();
        std::fflush(nullptr);
        std::_Exit(ExitOk);
    }
    return ExitOk;
}

const MonitorCommand publishCommand("publish", &publish);

} // namespace zepctl
