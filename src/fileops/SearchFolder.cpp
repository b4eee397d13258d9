#include "SearchFolder.h"

#include "ItemFailures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <algorithm>
#include <dirent.h>
#include <memory>
#include <vector>

namespace {

// By name ignoring letter case, then by exact name, so the order never depends on the listing's.
QFileInfoList ByName(QFileInfoList list) {
    std::sort(list.begin(), list.end(), [](const QFileInfo& a, const QFileInfo& b) {
        const int c = a.fileName().compare(b.fileName(), Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a.fileName() < b.fileName();
    });
    return list;
}

// Qt leaves out of its listings the names that are not valid text (a file named in another encoding), so such a
// file would be missing without a word: name each one as a failure.
void ReportUnnamable(const QString& folder, ItemFailures& failures) {
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(QFile::encodeName(folder).constData()), closedir);
    if (!dir)
        return;
    while (const dirent* entry = readdir(dir.get())) {
        const QByteArray name(entry->d_name);
        if (!name.startsWith('.') && QFile::encodeName(QFile::decodeName(name)) != name)
            failures.add(QDir(folder).filePath(QFile::decodeName(name)),
                         QStringLiteral("Its name is not valid text, so it cannot be read."));
    }
}

} // namespace

QStringList SearchFolder(const QString& start, ItemFailures& failures) {
    QStringList files;
    QSet<QString> walked; // real paths of the folders walked so far
    std::vector<QString> pending{QDir::cleanPath(start)};
    while (!pending.empty()) {
        const QString folder = pending.back();
        pending.pop_back();
        const QFileInfo info(folder);
        if (!info.isDir() || !info.isReadable() || !info.isExecutable()) {
            failures.add(folder, QStringLiteral("The folder could not be read."));
            continue;
        }
        if (walked.contains(info.canonicalFilePath()))
            continue;
        walked.insert(info.canonicalFilePath());
        const QDir dir(folder);
        ReportUnnamable(folder, failures);
        for (const QFileInfo& file : ByName(dir.entryInfoList(QDir::Files, QDir::Unsorted)))
            files << file.filePath();
        const QFileInfoList subfolders = ByName(dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Unsorted));
        for (auto it = subfolders.rbegin(); it != subfolders.rend(); ++it)
            pending.push_back(it->filePath());
    }
    return files;
}
