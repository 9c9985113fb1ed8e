#pragma once
// Keeps a second copy of a program from running: a lock held for the life of the process,
// a file named after the lock in a folder private to the user (privateFolder()). A lock left by
// a process that died is taken over; the lock goes when the program ends, also by SIGINT,
// SIGTERM or SIGHUP.

#include <QString>
#include <memory>

class QLockFile;

class SingleInstance {
public:
    // Tries to take the lock of that name; isFirst() tells whether it was taken.
    explicit SingleInstance(const QString& name);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    bool isFirst() const { return first; }
    // Empty when there is no private folder for it (see privateFolder()).
    static QString lockPath(const QString& name);
    // The runtime folder ($XDG_RUNTIME_DIR) when it is the caller's alone; else
    // <temporary folder>/ZEPLink-<uid>, made 0700 and checked, so that no other user can place
    // a lock or a listener where this user's copies look for them. Empty when another user
    // holds that name: each copy then runs on its own.
    static QString privateFolder();

private:
    std::unique_ptr<QLockFile> lock;
    bool first = false;
    int signalSlot = -1; // the lock's entry among the files removed on a terminating signal
};
