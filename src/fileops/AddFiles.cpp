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

// Makes each folder of `folders` (names joined by backslashes) below `parent` that is missing. Refused when a
// name on the way is held by a file, whose contents would otherwise lie out of reach.
StoreResult MakeFolders(const QString& parent, const QString& folders, const QString& container) {
    QString current = parent;
    for (const QString& name : folders.split(QLatin1Char('\\'))) {
        const QString folder = current + QLatin1Char('\\') + name;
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
    return StoreResult::Success();
}

// Stores disk files below the current folder for one command. It remembers the folder the last file went into,
// so that the files of one disk folder do not look up the folders above them again.
class FileAdder {
public:
    FileAdder(const CommandContext& ctx, CommandBatch& batch, ItemFailures& failures)
        : m_ctx(ctx), m_batch(batch), m_failures(failures) {}

    // Stores the disk file `source` at `diskRelative` ("/" between names) below the current folder.
    void add(const QString& diskRelative, const QString& source) {
        // Backslashes separate names inside a container, so such a disk name would land somewhere else.
        const StoreResult result =
            diskRelative.contains(QLatin1Char('\\'))
                ? StoreResult::Failure(QStringLiteral("A name holding a backslash cannot be stored in a container."))
                : store(QString(diskRelative).replace(QLatin1Char('/'), QLatin1Char('\\')), source);
        if (!result.ok())
            m_failures.add(source, result.message);
        m_batch.itemDone(result.ok() ? source : QString());
    }

private:
    StoreResult store(const QString& relative, const QString& source) {
        const qsizetype slash = relative.lastIndexOf(QLatin1Char('\\'));
        const QString folder = slash < 0 ? m_ctx.folder : m_ctx.folder + QLatin1Char('\\') + relative.left(slash);
        if (folder != m_lastFolder && slash >= 0) {
            if (StoreResult r = MakeFolders(m_ctx.folder, relative.left(slash), m_ctx.container); !r.ok())
                return r;
        }
        m_lastFolder = folder;
        return MakeFile(m_ctx.folder + QLatin1Char('\\') + relative, source, m_ctx.container);
    }

    const CommandContext& m_ctx;
    CommandBatch& m_batch;
    ItemFailures& m_failures;
    QString m_lastFolder; // item path of the folder the last file went into
};

} // namespace

StoreResult MakeFile(const QString& iPath, const QString& iSource, const QString& container) {
    const QString name = NameOf(iPath);
    const QString parent = iPath.left(iPath.size() - name.size() - 1);
    // Stored under a folder's path, the content would be out of reach and the entry stay a folder.
    const auto held = FindChild(parent, iPath, container);
    if (held && held->type != kFileType)
        return StoreResult::Failure(QStringLiteral("A folder named %1 is there already.").arg(NameOf(held->path)));
    LetEventsRun();
    if (StoreResult r = StoreFile(iSource, iPath, container); !r.ok() || held)
        return r;
    StoreResult listed = AddChild(parent, iPath, kFileType, container);
    // Content without an entry would lie out of reach.
    if (!listed.ok())
        DeleteRecord(QStringLiteral("Files"), iPath, container);
    return listed;
}

StoreResult MakePath(const QString& ParentPath, const QString& ExtentionPath, const QString& FullPath,
                     const QString& container) {
    const qsizetype slash = ExtentionPath.lastIndexOf(QLatin1Char('\\'));
    if (slash >= 0) {
        if (StoreResult r = MakeFolders(ParentPath, ExtentionPath.left(slash), container); !r.ok())
            return r;
    }
    return MakeFile(ParentPath + QLatin1Char('\\') + ExtentionPath, FullPath, container);
}

void ImportFolder(const QString& iFolder, const CommandContext& ctx, CommandBatch& batch, ItemFailures& failures) {
    const QString start = QDir::cleanPath(iFolder);
    const QString ownName = QFileInfo(start).fileName(); // empty for the root folder
    const qsizetype prefix = start.endsWith(QLatin1Char('/')) ? start.size() : start.size() + 1;
    FileAdder adder(ctx, batch, failures);
    for (const QString& entry : SearchFolder(start, failures)) {
        const QString below = entry.mid(prefix);
        adder.add(ownName.isEmpty() ? below : ownName + QLatin1Char('/') + below, entry);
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
              [&](CommandBatch& batch, ItemFailures& failures) { FileAdder(ctx, batch, failures).add(name, source); });
}

void SaveFileHere(const CommandContext& ctx, const QString& FileAddress, bool iSilent) {
    const QString name = QFileInfo(FileAddress).fileName();
    if (!MayAdd(ctx) || name.isEmpty())
        return;
    RunAdding(ctx, iSilent ? QString() : kAddingTitle, [&](CommandBatch& batch, ItemFailures& failures) {
        FileAdder(ctx, batch, failures).add(name, FileAddress);
    });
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
        FileAdder adder(ctx, batch, failures);
        for (const QString& path : paths) {
            const QFileInfo info(path);
            if (info.isDir()) {
                ImportFolder(path, ctx, batch, failures);
            } else {
                ctx.progress.setItem(info.fileName());
                adder.add(info.fileName(), path);
            }
            LetEventsRun();
        }
    });
}
