#pragma once

#include <QFile>
#include <QString>
#include <sys/types.h>

// When a written disk file reaches the disk.
enum class Flush {
    Now,   // before the write is reported done
    Later, // left in the system's cache: a command writing many files flushes the file system once at its end
};

// Writes a disk file whole or not at all: into a hidden temporary file beside it, renamed over it by commit(), so
// a failure or a killed process leaves any earlier file as it was. The temporary file is readable by the user alone
// until it is complete; then a file replaced keeps its permissions, and a new one gets the usual ones (0666 less the
// umask). A symbolic link at the path is replaced, never written through, so a write stays in the folder named.
class DiskFile {
public:
    DiskFile(const QString& path, Flush flush);
    DiskFile(const DiskFile&) = delete;
    DiskFile& operator=(const DiskFile&) = delete;
    // Removes the temporary file unless committed.
    ~DiskFile();

    bool open();
    bool write(const char* data, qint64 length);
    // Flushes the data if asked to now, then puts the file in place.
    bool commit();
    // What went wrong, for the user.
    QString errorString() const { return m_error; }

private:
    bool fail(const QString& what);

    QString m_path;
    Flush m_flush;
    QString m_temp;
    mode_t m_mode = 0600;                             // the file's mode once complete
    qint64 m_written = 0;                             // bytes written so far
    static constexpr qint64 kWritebackFrom = 8 << 20; // a file this big has its writes sent to the disk at once
    QFile m_file;
    QString m_error;
};
