#pragma once
// Keeps a second copy of a program from running: a lock held for the life of the process,
// a file named after the lock in the runtime folder ($XDG_RUNTIME_DIR, else the temporary
// folder). A lock left by a process that died is taken over.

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
    static QString lockPath(const QString& name);

private:
    std::unique_ptr<QLockFile> lock;
    bool first = false;
};
