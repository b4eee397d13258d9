#include "AddFiles.h"

#include "CommandBatch.h"
#include "CommandContext.h"
#include "Folders.h"
#include "StorageLimit.h"
#include "TreeAdder.h"
#include "store/ChildEntry.h"
#include "store/ModDataBase.h"
#include "store/TreeKeys.h"

#include <QFileInfo>
#include <functional>

namespace {

const QString kAddingTitle = QStringLiteral("Adding Files ...");

using AddingWork = std::function<void(TreeAdder&)>;

// Whether an adding command may start: a container is open and within its storage limit.
bool MayAdd(const CommandContext& ctx) {
    return !ctx.container.isEmpty() && CheckStorageLimit(ctx);
}

// Progress of a silent command: no window, though the window's events still run between steps.
class SilentProgress : public ProgressView {
public:
    explicit SilentProgress(ProgressView& window) : m_window(window) {}
    void open(const QString&) override {}
    void setItem(const QString&) override {}
    void ShowProgress(qint64, qint64) override {}
    void betweenSteps() override { m_window.betweenSteps(); }
    void close() override {}

private:
    ProgressView& m_window;
};

// The frame of every adding command: the progress window (none for an empty title), one batch for all the store
// changes, and one message at the end.
void RunAdding(const CommandContext& ctx, const QString& title, const AddingWork& work) {
    SilentProgress silent(ctx.progress);
    const CommandContext used{ctx.container, ctx.folder, ctx.prompts, title.isEmpty() ? silent : ctx.progress,
                              ctx.settings};
    used.progress.open(title);
    AddingSummary summary;
    {
        CommandBatch batch(used.container, summary.failures);
        TreeAdder adder(used, batch, summary);
        work(adder);
        batch.finish();
    }
    used.progress.close();
    summary.report(ctx.prompts);
}

// Makes each folder of `folders` (names joined by backslashes) below `parent` that is missing. Refused when a
// name on the way is held by a file.
StoreResult MakeFolders(const QString& parent, const QString& folders, const QString& container) {
    QString current = parent;
    for (const QString& name : folders.split(QLatin1Char('\\'))) {
        current += QLatin1Char('\\') + name;
        if (StoreResult r = EnsureFolder(current, container); !r.ok())
            return r;
    }
    return StoreResult::Success();
}

} // namespace

StoreResult MakeFile(const QString& iPath, const QString& iSource, const QString& container, ProgressView* progress) {
    const QString name = NameOf(iPath);
    const QString parent = iPath.left(iPath.size() - name.size() - 1);
    // Stored under a folder's path, the content would be out of reach and the entry stay a folder.
    const auto held = FindChild(parent, iPath, container);
    if (held && held->type != kFileType)
        return StoreResult::Failure(QStringLiteral("A folder named %1 is there already.").arg(NameOf(held->path)));
    BetweenSteps(progress);
    if (StoreResult r = StoreFile(iSource, iPath, container, progress); !r.ok() || held)
        return r;
    StoreResult listed = AddChild(parent, iPath, kFileType, container);
    // Content without an entry would lie out of reach.
    if (!listed.ok())
        DeleteRecord(QStringLiteral("Files"), iPath, container);
    return listed;
}

StoreResult MakePath(const QString& ParentPath, const QString& ExtentionPath, const QString& FullPath,
                     const QString& container, ProgressView* progress) {
    const qsizetype slash = ExtentionPath.lastIndexOf(QLatin1Char('\\'));
    if (slash >= 0) {
        if (StoreResult r = MakeFolders(ParentPath, ExtentionPath.left(slash), container); !r.ok())
            return r;
    }
    return MakeFile(ParentPath + QLatin1Char('\\') + ExtentionPath, FullPath, container, progress);
}

void AddFile(const CommandContext& ctx) {
    if (!MayAdd(ctx))
        return;
    const QString source = ctx.prompts.openFileName(QStringLiteral("Add File"), QString());
    const QString name = QFileInfo(source).fileName();
    if (name.isEmpty())
        return;
    RunAdding(ctx, kAddingTitle, [&](TreeAdder& adder) { adder.add(source); });
}

void SaveFileHere(const CommandContext& ctx, const QString& FileAddress, bool iSilent) {
    const QString name = QFileInfo(FileAddress).fileName();
    if (!MayAdd(ctx) || name.isEmpty())
        return;
    RunAdding(ctx, iSilent ? QString() : kAddingTitle, [&](TreeAdder& adder) { adder.add(FileAddress); });
}

void Import(const CommandContext& ctx) {
    if (!MayAdd(ctx))
        return;
    const QString folder = ctx.prompts.browseForFolder(QStringLiteral("Select Export Destinition :"));
    if (folder.isEmpty())
        return;
    RunAdding(ctx, QStringLiteral("Importing Files ..."), [&](TreeAdder& adder) { adder.addFolder(folder); });
}

void DropFiles(const CommandContext& ctx, const QStringList& paths) {
    if (!MayAdd(ctx))
        return;
    RunAdding(ctx, kAddingTitle, [&](TreeAdder& adder) {
        for (const QString& path : paths) {
            adder.add(path);
            ctx.progress.betweenSteps();
        }
    });
}
