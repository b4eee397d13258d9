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

// The file a write to `path` lands in: the target of a symbolic link, the path itself otherwise.
QString WrittenPath(const QString& path) {
    const QFileInfo info(path);
    return info.isSymLink() ? info.symLinkTarget() : path;
}

} // namespace

DiskFile::DiskFile(const QString& path, Flush flush) : m_path(WrittenPath(path)), m_flush(flush) {}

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
        // Made with 0666 so that the umask gives a new file the usual permissions.
        fd = ::open(QFile::encodeName(m_temp).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) {
            m_temp.clear();
            return fail(SystemError());
        }
    }
    if (fd < 0) {
        m_temp.clear();
        return fail(QStringLiteral("no temporary file could be made beside it"));
    }
    struct stat existing {};
    if (::stat(QFile::encodeName(m_path).constData(), &existing) == 0)
        ::fchmod(fd, existing.st_mode & 07777);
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
    }
    return true;
}

bool DiskFile::commit() {
    if (!m_file.flush())
        return fail(m_file.errorString());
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
