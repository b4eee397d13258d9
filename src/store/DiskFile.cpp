#include "DiskFile.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString SystemError() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

// The process's umask, read once. It can only be read by setting it: the stricter 077 in between means a file
// another thread makes meanwhile is never more open than it would be.
mode_t ProcessUmask() {
    static const mode_t mask = [] {
        const mode_t old = ::umask(077);
        ::umask(old);
        return old;
    }();
    return mask;
}

// The mode for the file at `path`: that of the file it replaces, or the usual one (0666 less the umask) for a new
// file, and for one that replaces a symbolic link.
mode_t FinalMode(const QString& path) {
    struct stat existing {};
    if (::lstat(QFile::encodeName(path).constData(), &existing) == 0 && S_ISREG(existing.st_mode))
        return existing.st_mode & 07777;
    return 0666 & ~ProcessUmask();
}

} // namespace

DiskFile::DiskFile(const QString& path, Flush flush) : m_path(path), m_flush(flush) {}

DiskFile::~DiskFile() {
    m_file.close();
    if (!m_temp.isEmpty())
        ::unlink(QFile::encodeName(m_temp).constData());
}

bool DiskFile::open() {
    const QFileInfo target(m_path);
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        // Short and apart from the file's own name, so that a name near the length limit still has room.
        m_temp = target.dir().filePath(
            QStringLiteral(".kistana-%1.part").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')));
        // Private from the start: no one else can open it while it is written and keep reading it afterwards.
        fd = ::open(QFile::encodeName(m_temp).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST) {
            m_temp.clear();
            return fail(SystemError());
        }
    }
    if (fd < 0) {
        m_temp.clear();
        return fail(QStringLiteral("no temporary file could be made beside it"));
    }
    m_mode = FinalMode(m_path);
    if (!m_file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return fail(m_file.errorString());
    }
    return true;
}

// Written straight to the descriptor: QFile reports a write the disk cut short (a full disk) with no reason at all.
bool DiskFile::write(const char* data, qint64 length) {
    while (length > 0) {
        const ssize_t n = ::write(m_file.handle(), data, size_t(length));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return fail(SystemError());
        data += n;
        length -= n;
        m_written += n;
    }
    // A big file starts on its way to the disk as it is written: the disk works while the next piece is made, and the
    // flush at the end, now or after the command, has little left to wait for. Small files are left to the system.
    if (m_written >= kWritebackFrom)
        ::sync_file_range(m_file.handle(), 0, 0, SYNC_FILE_RANGE_WRITE);
    return true;
}

bool DiskFile::commit() {
    if (!m_file.flush())
        return fail(m_file.errorString());
    if (::fchmod(m_file.handle(), m_mode) != 0)
        return fail(SystemError());
    if (m_flush == Flush::Now && ::fdatasync(m_file.handle()) != 0)
        return fail(SystemError());
    m_file.close();
    if (::rename(QFile::encodeName(m_temp).constData(), QFile::encodeName(m_path).constData()) != 0)
        return fail(SystemError());
    m_temp.clear();
    return true;
}

bool DiskFile::fail(const QString& what) {
    if (m_error.isEmpty())
        m_error = what;
    return false;
}
