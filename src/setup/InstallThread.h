#pragma once
// The install worker: creates the application's folders, copies the delivered files, merges
// the configuration of an earlier installation, and writes the registry keys, the plot file
// type and the uninstall entry. It runs on its own thread and touches no window: its texts and
// percentages are signals, which reach the progress window on the main thread.

#include "platform/InstallRecord.h"
#include "platform/Registry.h"
#include "setup/InstallState.h"

#include <QThread>
#include <atomic>

namespace Installer {

class TInstallThread : public QThread {
    Q_OBJECT
public:
    explicit TInstallThread(const InstallState& state, QObject* parent = nullptr);

    // Set by the last step; false while running and after a failure or a stop.
    bool success() const { return succeeded; }
    // The reason of a failure (never shown; kept for the log and the tests).
    QString errorText() const { return error; }
    // Asks the worker to stop before its next step; it then ends without success.
    void requestStop() { stopRequested = true; }
    bool stopped() const { return stopWasHonoured; }

signals:
    void Status(const QString& text);
    void Detail(const QString& text);
    void Progress(int percent);

protected:
    void run() override;

private:
    void detail(const QString& text);
    void progress(int percent);
    void createFolders();
    void copyFiles();
    void writeRegistry();
    void associateFileType();
    void writeUninstallEntry();
    void writeUninstallValues();
    void registerWhatWasMade();
    // Opens the key, creating it and the keys above it when missing; the keys it made go into
    // the record.
    Registry openOrCreate(RegistryRoot root, const QString& key);

    const InstallState state;
    // What this installation made, written into the application folder at the end.
    InstallRecord record;
    std::atomic<bool> succeeded = false;
    std::atomic<bool> stopRequested = false;
    std::atomic<bool> stopWasHonoured = false;
    QString error;
};

} // namespace Installer
