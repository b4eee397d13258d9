#include "Export.h"

#include "CommandContext.h"
#include "ItemFailures.h"
#include "store/ChildEntry.h"
#include "store/DiskName.h"
#include "store/ModDataBase.h"
#include "store/TreeKeys.h"

#include <QFile>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void ExportItem(const QString& iPath, const QString& type, const QString& iDest, const QString& DBaseAddress,
                ProgressView& progress, ItemFailures& failures);

// Where a child read from a folder's list is filed.
enum class Filing {
    Here,      // under the folder's own path
    Beside,    // under a folder whose list key is the same (a( and aüü share one list): that folder's child
    Elsewhere, // under an unrelated folder: exporting it would write elsewhere, or never end
};

Filing FilingOf(const QString& child, const QString& folder) {
    if (IsChildOf(child, folder))
        return Filing::Here;
    const QString parent = ParentOf(child).value_or(QString());
    return FoldCase(ListKeyOf(parent)) == FoldCase(ListKeyOf(folder)) ? Filing::Beside : Filing::Elsewhere;
}

// Makes the disk folder `path`, or takes the real folder there. A symbolic link in the way is replaced, never
// followed, so that nothing is written outside the chosen folder.
bool MakeDiskFolder(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    struct stat info {};
    if (::lstat(name.constData(), &info) == 0) {
        if (S_ISDIR(info.st_mode))
            return true;
        if (!S_ISLNK(info.st_mode) || ::unlink(name.constData()) != 0)
            return false;
    }
    return ::mkdir(name.constData(), 0777) == 0;
}

void ExportChildren(const QString& iPath, const QString& iDest, const QString& DBaseAddress, ProgressView& progress,
                    ItemFailures& failures) {
    QStringList paths, types;
    if (const StoreResult r = ListChildren(iPath, paths, types, DBaseAddress); !r.ok())
        failures.add(iPath, r.message);
    for (qsizetype i = 0; i < paths.size(); ++i) {
        const Filing filing = FilingOf(paths[i], iPath);
        const auto target = DiskPathFor(iDest, NameOf(paths[i]));
        if (filing == Filing::Beside)
            continue;
        if (filing == Filing::Elsewhere)
            failures.add(paths[i],
                         QStringLiteral("It is listed in another folder's list; the container may be damaged."));
        else if (!target)
            failures.add(paths[i], kUnsafeDiskName);
        else
            ExportItem(paths[i], types[i], *target, DBaseAddress, progress, failures);
    }
}

// ExportFolder with the item's type known from its folder's list.
void ExportItem(const QString& iPath, const QString& type, const QString& iDest, const QString& DBaseAddress,
                ProgressView& progress, ItemFailures& failures) {
    if (type == kFileType) {
        if (const StoreResult r = ExtractFile(iPath, iDest, DBaseAddress, Flush::Later, &progress); r.damaged())
            failures.add(iPath, QStringLiteral("%1 is damaged in the container and was not exported.").arg(iPath));
        else if (!r.ok())
            failures.add(iPath, r.message);
    } else if (MakeDiskFolder(iDest)) {
        ExportChildren(iPath, iDest, DBaseAddress, progress, failures);
    } else {
        failures.add(iPath, QStringLiteral("The folder %1 could not be made.").arg(iDest));
    }
    progress.setItem(NameOf(iPath));
    progress.betweenSteps();
}

} // namespace

void ExportFolder(const QString& iPath, const QString& iDest, const QString& DBaseAddress, ProgressView& progress,
                  ItemFailures& failures) {
    StoreResult error;
    const auto entry = FindChild(ParentOf(iPath).value_or(QString()), iPath, DBaseAddress, &error);
    if (!error.ok()) {
        failures.add(iPath, error.message);
        return;
    }
    ExportItem(iPath, entry ? entry->type : QString(), iDest, DBaseAddress, progress, failures);
}

bool FlushFileSystem(const QString& folder) {
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool flushed = ::syncfs(fd) == 0;
    ::close(fd);
    return flushed;
}

void ExportItems(const CommandContext& ctx, const QStringList& items, const QString& destination) {
    ctx.progress.open(QStringLiteral("Exporting Files ..."));
    ItemFailures failures;
    for (const QString& item : items) {
        if (const auto target = DiskPathFor(destination, NameOf(item)))
            ExportFolder(item, *target, ctx.container, ctx.progress, failures);
        else
            failures.add(item, kUnsafeDiskName);
    }
    if (!FlushFileSystem(destination))
        failures.add(destination, QStringLiteral("The disk did not confirm that the exported files were written."));
    ctx.progress.close();
    failures.report(ctx.prompts, QStringLiteral("These items could not be exported:"));
}

void Export(const CommandContext& ctx, const QStringList& selected) {
    if (ctx.container.isEmpty())
        return;
    const QString destination = ctx.prompts.browseForFolder(QStringLiteral("Select Export Destinition :"));
    if (destination.isEmpty())
        return;
    QStringList items;
    for (const QString& name : selected)
        items << ctx.folder + QLatin1Char('\\') + name;
    ExportItems(ctx, items, destination);
}
