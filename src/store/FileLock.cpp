/*
 * Takes an exclusive flock on a file without waiting, and later checks whether a path still names
 * that same file.
 */
#include "FileLock.h"

#include <cerrno>
#include <cstring>
#include <sys/file.h>
#include <sys/stat.h>

FileLock::FileLock(const QString& path) : m_file(path) {
    if (!m_file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        m_error = m_file.errorString();
        return;
    }
    if (flock(m_file.handle(), LOCK_EX | LOCK_NB) == 0) {
        m_held = true;
        return;
    }
    // Only EWOULDBLOCK counts as busy; either way the descriptor is closed, so nothing stays held.
    m_busy = errno == EWOULDBLOCK;
    m_error = QString::fromLocal8Bit(std::strerror(errno));
    m_file.close();
}

bool FileLock::isFileAt(const QString& path) const {
    struct stat held {};
    struct stat named {};
    // Same device and inode, so a file renamed over the path no longer matches.
    return m_held && fstat(m_file.handle(), &held) == 0 && stat(QFile::encodeName(path).constData(), &named) == 0 &&
           held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}
