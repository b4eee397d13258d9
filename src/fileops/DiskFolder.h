#pragma once

#include <QString>
#include <array>
#include <vector>

// What an entry of a disk folder is to the adding commands. The kinds from Hidden to Special are left out by design
// and counted, in this order.
enum class DiskKind {
    File,         // a file, or a link to one: stored as the file it leads to
    Folder,       // a real folder
    Hidden,       // a name starting with ".", left out as a file manager hides it
    LinkToFolder, // not followed: the folder it leads to is added where it really lies, so nothing is stored twice
    DanglingLink, // a link that leads nowhere
    Special,      // a pipe, socket or device: reading one may never end
    Unnamable,    // a name that is not valid text, which Qt cannot reach
};

struct DiskEntry {
    QString name;
    DiskKind kind;
};

// One disk folder's entries, or why it could not be read.
struct DiskListing {
    std::vector<DiskEntry> entries; // by name ignoring letter case, as a file list shows them, then by exact name
    QString error;                  // empty when the folder was read
};

DiskListing ListDiskFolder(const QString& folder);

// The kind of a path the user chose (dropped or picked): a link is followed, a hidden name taken like any other.
DiskKind DiskKindOf(const QString& path);

// Why a disk path cannot be read when it is longer than the system allows (PATH_MAX).
inline const QString kPathTooLong = QStringLiteral("Its path is longer than the system allows.");
bool PathTooLong(const QString& path);

// What an adding command left out by design, counted for its summary.
class LeftOut {
public:
    // Counts an entry of a kind that is left out (hidden, a link to a folder, a dangling link, a pipe or device).
    void count(DiskKind kind);
    // "12 hidden items, 3 links to folders were not added."; empty when nothing was left out.
    QString text() const;

private:
    std::array<qint64, 4> m_counts{}; // one per kind from Hidden to Special
};
