#include "AddFiles.h"

#include "CommandBatch.h"
#include "CommandContext.h"
#include "Folders.h"
#include "ItemFailures.h"
#include "SearchFolder.h"
#include "StorageLimit.h"
#include "store/ChildEntry.h"
#include "store/ModDataBase.h"
#include "store/Progress.h"
#include "store/TreeKeys.h"

#include <QDir>
#include <QFileInfo>
#include <functional>

namespace {

const QString kAddingTitle = QStringLiteral("Adding Files ...");
const QString kNotAdded = QStringLiteral("These items could not be added:");

using AddingWork = std::function<void(CommandBatch&, ItemFailures&)>;

// Whether an adding command may start: a container is open and within its storage limit.
bool MayAdd(const CommandContext& ctx) {
    return !ctx.container.isEmpty() && CheckStorageLimit(ctx);
}

// The frame of every adding command: the progress window (none for an empty title), one batch for all the store
// changes, and one message at the end.
void RunAdding(const CommandContext& ctx, const QString& title, const AddingWork& work) {
    if (!title.isEmpty())
        ctx.progress.open(title);
    ItemFailures failures;
    CommandBatch batch(ctx.container, failures);
    work(batch, failures);
    batch.finish();
    if (!title.isEmpty())
        ctx.progress.close();
    failures.report(ctx.prompts, kNotAdded);
}

// Stores the disk file `source` at `diskRelative` ("/" between names) below the current folder.
void AddBelow(const CommandContext& ctx, const QString& diskRelative, const QString& source, CommandBatch& batch,
              ItemFailures& failures) {
    // Backslashes separate names inside a container, so such a disk name would land somewhere else.
    if (diskRelative.contains(QLatin1Char('\\'))) {
        failures.add(source, QStringLiteral("A name holding a backslash cannot be stored in a container."));
        batch.itemDone(QString());
        return;
    }
    QString relative = diskRelative;
    relative.replace(QLatin1Char('/'), QLatin1Char('\\'));
    const StoreResult result = MakePath(ctx.folder, relative, source, ctx.container);
    if (!result.ok())
        failures.add(source, result.message);
    batch.itemDone(result.ok() ? source : QString());
}

} // namespace

StoreResult MakeFile(const QString& iPath, const QString& iSource, const QString& container) {
    const QString name = NameOf(iPath);
    const QString parent = iPath.left(iPath.size() - name.size() - 1);
    // Stored under a folder's path, the content would be out of reach and the entry stay a folder.
    if (const auto held = FindChild(parent, iPath, container); held && held->type != kFileType)
        return StoreResult::Failure(QStringLiteral("A folder named %1 is there already.").arg(NameOf(held->path)));
    LetEventsRun();
    Savepoint step(Databases::Get(container));
    if (StoreResult r = StoreFile(iSource, iPath, container); !r.ok())
        return r;
    if (StoreResult r = AddChild(parent, iPath, kFileType, container); !r.ok())
        return r;
    return step.release();
}

StoreResult MakePath(const QString& ParentPath, const QString& ExtentionPath, const QString& FullPath,
                     const QString& container) {
    const QStringList names = ExtentionPath.split(QLatin1Char('\\'));
    QString current = ParentPath;
    for (qsizetype i = 0; i + 1 < names.size(); ++i) {
        const QString folder = current + QLatin1Char('\\') + names[i];
        const auto held = FindChild(current, folder, container);
        if (held && held->type == kFileType)
            return StoreResult::Failure(
                QStringLiteral("A file named %1 is there already, where a folder is needed.").arg(NameOf(held->path)));
        if (!held) {
            if (StoreResult r = MakeFolder(folder, container); !r.ok())
                return r;
        }
        current = folder;
    }
    return MakeFile(current + QLatin1Char('\\') + names.last(), FullPath, container);
}

void ImportFolder(const QString& iFolder, const CommandContext& ctx, CommandBatch& batch, ItemFailures& failures) {
    const QString start = QDir::cleanPath(iFolder);
    const QString ownName = QFileInfo(start).fileName(); // empty for the root folder
    const qsizetype prefix = start.endsWith(QLatin1Char('/')) ? start.size() : start.size() + 1;
    for (const QString& entry : SearchFolder(start, failures)) {
        const QString below = entry.mid(prefix);
        AddBelow(ctx, ownName.isEmpty() ? below : ownName + QLatin1Char('/') + below, entry, batch, failures);
        ctx.progress.setItem(QFileInfo(entry).fileName());
    }
}

void AddFile(const CommandContext& ctx) {
    if (!MayAdd(ctx))
        return;
    const QString source = ctx.prompts.openFileName(QStringLiteral("Add File"), QString());
    const QString name = QFileInfo(source).fileName();
    if (name.isEmpty())
        return;
    RunAdding(ctx, kAddingTitle,
              [&](CommandBatch& batch, ItemFailures& failures) { AddBelow(ctx, name, source, batch, failures); });
}

void SaveFileHere(const CommandContext& ctx, const QString& FileAddress, bool iSilent) {
    const QString name = QFileInfo(FileAddress).fileName();
    if (!MayAdd(ctx) || name.isEmpty())
        return;
    RunAdding(ctx, iSilent ? QString() : kAddingTitle,
              [&](CommandBatch& batch, ItemFailures& failures) { AddBelow(ctx, name, FileAddress, batch, failures); });
}

void Import(const CommandContext& ctx) {
    if (!MayAdd(ctx))
        return;
    const QString folder = ctx.prompts.browseForFolder(QStringLiteral("Select Export Destinition :"));
    if (folder.isEmpty())
        return;
    RunAdding(ctx, QStringLiteral("Importing Files ..."),
              [&](CommandBatch& batch, ItemFailures& failures) { ImportFolder(folder, ctx, batch, failures); });
}

void DropFiles(const CommandContext& ctx, const QStringList& paths) {
    if (!MayAdd(ctx))
        return;
    RunAdding(ctx, kAddingTitle, [&](CommandBatch& batch, ItemFailures& failures) {
        for (const QString& path : paths) {
            const QFileInfo info(path);
            if (info.isDir()) {
                ImportFolder(path, ctx, batch, failures);
            } else {
                ctx.progress.setItem(info.fileName());
                AddBelow(ctx, info.fileName(), path, batch, failures);
            }
            LetEventsRun();
        }
    });
}
