#include "Export.h"

#include "CommandContext.h"
#include "DiskName.h"
#include "ItemFailures.h"
#include "store/ChildEntry.h"
#include "store/ModDataBase.h"
#include "store/Progress.h"
#include "store/TreeKeys.h"

#include <QDir>
#include <QFileInfo>

namespace {

// A child listed under another folder's path: exporting it would write elsewhere, or never end.
bool FiledUnder(const QString& child, const QString& folder) {
    return ParentOf(child).value_or(QString()).compare(folder, Qt::CaseInsensitive) == 0;
}

void ExportChildren(const QString& iPath, const QString& iDest, const QString& DBaseAddress, ProgressView& progress,
                    ItemFailures& failures) {
    QStringList paths, types;
    ListChildren(iPath, paths, types, DBaseAddress);
    for (const QString& child : paths) {
        const auto target = DiskPathFor(iDest, NameOf(child));
        if (!FiledUnder(child, iPath))
            failures.add(child, QStringLiteral("It is listed in another folder's list; the container may be damaged."));
        else if (!target)
            failures.add(child, kUnsafeDiskName);
        else
            ExportFolder(child, *target, DBaseAddress, progress, failures);
    }
}

} // namespace

void ExportFolder(const QString& iPath, const QString& iDest, const QString& DBaseAddress, ProgressView& progress,
                  ItemFailures& failures) {
    const QString type = GetChildType(ParentOf(iPath).value_or(QString()), iPath, DBaseAddress);
    if (type == kFileType) {
        if (const StoreResult r = ExtractFile(iPath, iDest, DBaseAddress); !r.ok())
            failures.add(iPath, r.message);
    } else if (QDir().mkdir(iDest) || QFileInfo(iDest).isDir()) {
        ExportChildren(iPath, iDest, DBaseAddress, progress, failures);
    } else {
        failures.add(iPath, QStringLiteral("The folder %1 could not be made.").arg(iDest));
    }
    progress.setItem(NameOf(iPath));
    LetEventsRun();
}

void Export(const CommandContext& ctx, const QStringList& selected) {
    if (ctx.container.isEmpty())
        return;
    const QString destination = ctx.prompts.browseForFolder(QStringLiteral("Select Export Destinition :"));
    if (destination.isEmpty())
        return;
    ctx.progress.open(QStringLiteral("Exporting Files ..."));
    ItemFailures failures;
    for (const QString& name : selected) {
        const QString source = ctx.folder + QLatin1Char('\\') + name;
        if (const auto target = DiskPathFor(destination, name))
            ExportFolder(source, *target, ctx.container, ctx.progress, failures);
        else
            failures.add(source, kUnsafeDiskName);
    }
    ctx.progress.close();
    failures.report(ctx.prompts, QStringLiteral("These items could not be exported:"));
}
