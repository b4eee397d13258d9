/*
 * Classifies disk folder entries for the adding commands. ListDiskFolder reads a folder with
 * readdir, judges each name with KindOfEntry (name checks first, then the listing's type, calling
 * stat only for unknown types and links) and sorts the entries with ByName. DiskKindOf judges one
 * chosen path, following links. LeftOut tallies the left-out kinds into one summary sentence.
 */
#include "DiskFolder.h"

#include <QFile>
#include <QStringList>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <numeric>
#include <sys/stat.h>

namespace {

// What a path that stat() describes is, links already followed.
DiskKind KindOfMode(mode_t mode) {
    if (S_ISREG(mode))
        return DiskKind::File;
    return S_ISDIR(mode) ? DiskKind::Folder : DiskKind::Special;
}

// What the entry `name` of the open folder `dir` is. The entry's type from the listing saves a stat() for most.
DiskKind KindOfEntry(int dir, const dirent& entry) {
    const QByteArray name(entry.d_name);
    if (name.startsWith('.'))
        return DiskKind::Hidden;
    // Bytes that do not survive decoding and re-encoding would name a different file when Qt turns
    // the name back into a path.
    if (QFile::encodeName(QFile::decodeName(name)) != name)
        return DiskKind::Unnamable;
    struct stat info {};
    unsigned char type = entry.d_type;
    // A file that vanished since the listing is left to the store to report.
    if (type == DT_UNKNOWN)
        type = ::fstatat(dir, entry.d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 ? IFTODT(info.st_mode) : int(DT_REG);
    if (type == DT_LNK) {
        // Flags 0 follows the link: a link to a file becomes File, while one to a folder is kept
        // apart so it is not walked.
        if (::fstatat(dir, entry.d_name, &info, 0) != 0)
            return DiskKind::DanglingLink;
        return S_ISDIR(info.st_mode) ? DiskKind::LinkToFolder : KindOfMode(info.st_mode);
    }
    return type == DT_REG ? DiskKind::File : type == DT_DIR ? DiskKind::Folder : DiskKind::Special;
}

QString FolderError(int error) {
    if (error == ENAMETOOLONG)
        return kPathTooLong;
    return QStringLiteral("The folder could not be read: %1.").arg(QString::fromLocal8Bit(std::strerror(error)));
}

// By name ignoring letter case, then by exact name.
bool ByName(const DiskEntry& a, const DiskEntry& b) {
    const int c = a.name.compare(b.name, Qt::CaseInsensitive);
    return c != 0 ? c < 0 : a.name < b.name;
}

} // namespace

DiskListing ListDiskFolder(const QString& folder) {
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(QFile::encodeName(folder).constData()), ::closedir);
    if (!dir)
        return {{}, FolderError(errno)};
    DiskListing listing;
    for (;;) {
        // readdir returns null both at the end and on an error; only errno, cleared before each
        // call, tells them apart.
        errno = 0;
        const dirent* entry = ::readdir(dir.get());
        if (!entry)
            break;
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            listing.entries.push_back({QFile::decodeName(entry->d_name), KindOfEntry(::dirfd(dir.get()), *entry)});
    }
    if (errno != 0)
        return {{}, FolderError(errno)};
    std::sort(listing.entries.begin(), listing.entries.end(), ByName);
    return listing;
}

DiskKind DiskKindOf(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    struct stat info {};
    if (::stat(name.constData(), &info) == 0)
        return KindOfMode(info.st_mode);
    // Anything else that cannot be reached is left to the store to report.
    return ::lstat(name.constData(), &info) == 0 ? DiskKind::DanglingLink : DiskKind::File;
}

bool PathTooLong(const QString& path) {
    // PATH_MAX counts the terminating null, so a path of exactly PATH_MAX bytes is already too
    // long.
    return QFile::encodeName(path).size() >= PATH_MAX;
}

void LeftOut::count(DiskKind kind) {
    // Hidden maps to 0 and Special to 3; File, Folder and Unnamable fall outside the four slots
    // (the first two by wrapping) and are not counted.
    const auto i = size_t(kind) - size_t(DiskKind::Hidden);
    if (i < m_counts.size())
        ++m_counts[i];
}

QString LeftOut::text() const {
    static const std::array<std::pair<const char*, const char*>, 4> kPhrases{{
        {"1 hidden item", "%1 hidden items"},
        {"1 link to a folder", "%1 links to folders"},
        {"1 dangling link", "%1 dangling links"},
        {"1 pipe or device", "%1 pipes or devices"},
    }};
    QStringList parts;
    for (size_t i = 0; i < m_counts.size(); ++i) {
        if (m_counts[i] > 0)
            parts << (m_counts[i] == 1 ? QString::fromLatin1(kPhrases[i].first)
                                       : QString::fromLatin1(kPhrases[i].second).arg(m_counts[i]));
    }
    if (parts.isEmpty())
        return {};
    // The verb follows the total count: one hidden item alone gives "was", one hidden item plus
    // one pipe gives "were".
    const bool one = std::accumulate(m_counts.begin(), m_counts.end(), qint64(0)) == 1;
    return parts.join(QStringLiteral(", ")) +
           (one ? QStringLiteral(" was not added.") : QStringLiteral(" were not added."));
}
