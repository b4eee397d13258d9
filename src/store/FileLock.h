#pragma once

#include <QFile>
#include <QString>

// An exclusive advisory lock (flock) on a file, held on a descriptor of its own for as long as the object lives.
// flock and not fcntl: SQLite's own POSIX locks on a file vanish when any descriptor of that file in the process is
// closed, flock locks do not, and on Linux the two kinds never clash.
class FileLock {
public:
    // Opens `path` for reading and takes the lock without waiting.
    explicit FileLock(const QString& path);
    bool held() const { return m_held; }
    // Someone else holds the lock: another program, or another descriptor of the file in this one.
    bool busy() const { return m_busy; }
    // Why the lock is not held.
    const QString& errorString() const { return m_error; }
    // The locked file, open for reading.
    QFile& file() { return m_file; }
    // Whether `path` still names the locked file and not one put in its place since.
    bool isFileAt(const QString& path) const;

private:
    QFile m_file;
    bool m_held = false;
    bool m_busy = false;
    QString m_error;
};
