// The monitor simulator plays the USB adapter: killing it hangs the device up, starting it
// again on the same link path brings the device back.

#include "MainFixture.h"

#include <QLabel>
#include <QProcess>

namespace {

// Unlike the fixed port in the base configuration, the port here is a path under store, so every
// run of the test gets a private link.
class HangUp : public MainFixture {
protected:
    void startSimulator(QProcess& sim) {
        sim.setProgram(QDir(programDir()).filePath("zep60-sim"));
        sim.setArguments({"--link", link, "--interval", "200"});
        sim.start();
        ASSERT_TRUE(sim.waitForStarted(5000));
        // A started process need not have made its link yet, and the window is expected to have
        // the port open right after FormShow, so the path must exist first.
        ASSERT_TRUE(waitFor([&] { return QFile::exists(link); }, 5000)) << "no link from sim";
    }
    QString link;
};

TEST_F(HangUp, APulledOutDeviceShowsLostAndComesBackQuietlyOnTheSamePath) {
    link = store.filePath("zep60");
    QProcess sim;
    startSimulator(sim);
    // Only the COM1 device line holds the placeholder, so just that line changes to the
    // simulator's path.
    writeIni(QStringList(baseIni()).replaceInStrings("/dev/zeplink-test-none", link));

    // The window is built by hand because create() would put in the fake port and the simulator
    // would never be heard.
    auto main = std::make_unique<TMain>(folder.path());
    ASSERT_TRUE(main->FormCreate());
    main->createDialogs();
    main->show();
    main->FormShow();
    const auto status = [&] { return main->statusPanel(0)->text(); };
    ASSERT_TRUE(main->monitor()->LinkOpen);
    ASSERT_TRUE(waitFor([&] { return status() == "Active"; }, 5000));
    ASSERT_TRUE(waitFor([&] { return main->statusPanel(1)->text() == "1.23"; }, 5000));

    sim.terminate();
    ASSERT_TRUE(sim.waitForFinished(5000));
    ASSERT_TRUE(waitFor([&] { return status() == "Lost"; }, 3000));
    EXPECT_FALSE(main->monitor()->LinkOpen);
    EXPECT_TRUE(main->reconnectTimer()->isActive());

    // Several quiet retries while the device is away.
    pause(2500);
    // The pause keeps the event loop running, so retries can happen during these 2.5 seconds.
    EXPECT_EQ(status(), "Lost");

    QProcess again;
    startSimulator(again);
    EXPECT_TRUE(waitFor([&] { return status() == "Active"; }, 6000));
    EXPECT_TRUE(main->monitor()->LinkOpen);
    EXPECT_FALSE(main->reconnectTimer()->isActive());
    EXPECT_TRUE(boxes.shown().empty()) << boxes.texts().join('\n').toStdString();

    // The window goes first, so the end of the simulator is not seen as a second loss.
    main->close();
    again.terminate();
    again.waitForFinished(5000);
}

} // namespace
