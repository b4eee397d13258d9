#include "Editing.h"

#include "ClipClass.h"
#include "CommandContext.h"
#include "ItemFailures.h"
#include "NameClaims.h"
#include "StorageLimit.h"
#include "platform/ProgressView.h"
#include "store/ChildEntry.h"
#include "store/ModDataBase.h"
#include "store/TreeDelete.h"
#include "store/TreeKeys.h"

#include <functional>

namespace {

const QString kFiles = QStringLiteral("Files");

QString ParentPath(const QString& path) {
    return ParentOf(path).value_or(QString());
}

QString ChildPath(const QString& folder, const QString& name) {
    return folder + QLatin1Char('\\') + name;
}

// Whether `path` is `folder` or lies beneath it, letter case ignored as the keys ignore it.
bool IsAtOrBeneath(const QString& path, const QString& folder) {
    const QString p = FoldCase(path);
    const QString f = FoldCase(folder);
    return p == f || p.startsWith(f + QLatin1Char('\\'));
}

// Runs `work` as one transaction on `container` (or inside the one open there): kept only when it succeeds.
StoreResult InOneTransaction(const QString& container, const std::function<StoreResult()>& work) {
    StoreResult error;
    Connection* db = Databases::Get(container, &error);
    if (!db)
        return error;
    Savepoint step(db);
    if (!step.active())
        return StoreResult::Failure(QStringLiteral("The container could not be changed."));
    const StoreResult r = work();
    return r.ok() ? step.release() : r;
}

// The entries of `folder`'s list filed under `folder` itself. Paths grow with each level, so a damaged list that
// names an ancestor cannot make a walk go round.
StoreResult OwnChildren(const QString& folder, QList<ChildEntry>& children, const QString& container) {
    QStringList paths, types;
    const StoreResult r = ListChildren(folder, paths, types, container);
    children.clear();
    for (qsizetype i = 0; i < paths.size(); ++i) {
        if (IsChildOf(paths[i], folder))
            children.push_back({paths[i], types[i]});
    }
    return r;
}

void ItemDone(const QString& path, ProgressView* progress) {
    if (progress)
        progress->setItem(NameOf(path));
    BetweenSteps(progress);
}

StoreResult CopyTree(const ChildEntry& item, const QString& NewName, const QString& container, ProgressView* progress) {
    if (item.type == kFileType) {
        if (progress)
            progress->setItem(NameOf(item.path)); // a large file takes a while: name it while it is copied
        if (StoreResult r = CopyRecord(kFiles, item.path, NewName, container, progress); !r.ok())
            return r;
    } else {
        QList<ChildEntry> children;
        if (StoreResult r = OwnChildren(item.path, children, container); !r.ok())
            return r;
        for (const ChildEntry& child : children) {
            const QString target = ChildPath(NewName, NameOf(child.path));
            StoreResult r = AddChild(NewName, target, child.type, container);
            if (r.ok())
                r = CopyTree(child, target, container, progress);
            if (!r.ok())
                return r;
        }
    }
    ItemDone(item.path, progress);
    return StoreResult::Success();
}

// Moves the children of the folder `OldName` to the folder `NewName`, each child's new entry and subtree before its
// old entry goes.
StoreResult RenameTree(const QString& OldName, const QString& NewName, const QString& container,
                       ProgressView* progress) {
    QList<ChildEntry> children;
    if (StoreResult r = OwnChildren(OldName, children, container); !r.ok())
        return r;
    for (const ChildEntry& child : children) {
        const QString target = ChildPath(NewName, NameOf(child.path));
        StoreResult r = AddChild(NewName, target, child.type, container);
        if (r.ok())
            r = child.type == kFileType ? RenameRecordKey(kFiles, child.path, target, container)
                                        : RenameTree(child.path, target, container, progress);
        if (r.ok())
            r = RemoveChild(OldName, child.path, container);
        if (!r.ok())
            return r;
        ItemDone(child.path, progress);
    }
    return StoreResult::Success();
}

// The entry of `path` in its folder; a missing entry is a failure naming it.
StoreResult Entry(const QString& path, const QString& container, ChildEntry& entry) {
    StoreResult error;
    const auto found = FindChild(ParentPath(path), path, container, &error);
    if (!error.ok())
        return error;
    if (!found)
        return StoreResult::Failure(QStringLiteral("It is no longer in the container."));
    entry = *found;
    return StoreResult::Success();
}

const QString kPasteTitle = QStringLiteral("Paste");

// A name for a copy into the folder its source lies in: "a - Copy.txt", then "a - Copy (2).txt", ...
QString FreeCopyName(const ChildEntry& source, const QString& folder, const QString& container) {
    const QString name = NameOf(source.path);
    const bool isFile = source.type == kFileType;
    QString given = WithSuffix(name, isFile, QStringLiteral(" - Copy"));
    for (int n = 2; FindChild(folder, ChildPath(folder, given), container); ++n)
        given = WithSuffix(name, isFile, QStringLiteral(" - Copy (%1)").arg(n));
    return given;
}

// Pastes the clipboard path `path` into the current folder. The copy, with the removal of an item it replaces, is
// one transaction; a move then deletes the source in a second one, so at every moment each item is in one place or
// both.
void PasteItem(const CommandContext& ctx, const QString& path, bool move, ItemFailures& failures) {
    ChildEntry source;
    if (StoreResult r = Entry(path, ctx.container, source); !r.ok())
        return failures.add(path, r.message);
    const bool sameFolder = FoldCase(ParentPath(source.path)) == FoldCase(ctx.folder);
    if (sameFolder && move)
        return; // moved onto its own place: it stays as it is
    const QString target =
        ChildPath(ctx.folder, sameFolder ? FreeCopyName(source, ctx.folder, ctx.container) : NameOf(source.path));
    StoreResult error;
    const auto held = FindChild(ctx.folder, target, ctx.container, &error);
    if (!error.ok())
        return failures.add(path, error.message);
    if (held && IsAtOrBeneath(source.path, held->path))
        return failures.add(path, QStringLiteral("It lies inside %1, which it would replace.").arg(held->path));
    if (held &&
        !ctx.prompts.askYesNo(
            QStringLiteral("%1 already exists.\r\nDo you want to replace it?").arg(NameOf(held->path)), kPasteTitle))
        return;
    const StoreResult copied = InOneTransaction(ctx.container, [&] {
        StoreResult r = held ? DeleteFile(held->path, ctx.container) : StoreResult::Success();
        if (r.ok())
            r = AddChild(ctx.folder, target, source.type, ctx.container);
        return r.ok() ? CopyTree(source, target, ctx.container, &ctx.progress) : r;
    });
    if (!copied.ok())
        return failures.add(path, copied.message);
    if (!move)
        return;
    if (StoreResult r = DeleteFile(source.path, ctx.container, &ctx.progress); !r.ok())
        failures.add(path,
                     QStringLiteral("It was copied to %1 but could not be removed here: %2").arg(target, r.message));
}

} // namespace

StoreResult CopyFolder(const QString& OldName, const QString& NewName, const QString& DBaseAddress,
                       ProgressView* progress) {
    ChildEntry source;
    if (StoreResult r = Entry(OldName, DBaseAddress, source); !r.ok())
        return r;
    return InOneTransaction(DBaseAddress, [&] { return CopyTree(source, NewName, DBaseAddress, progress); });
}

StoreResult DeleteFile(const QString& iPath, const QString& container, ProgressView* progress) {
    StoreResult error;
    const auto entry = FindChild(ParentPath(iPath), iPath, container, &error);
    if (!entry)
        return error;
    return InOneTransaction(container, [&] { return DeleteSubtree(*entry, container, progress); });
}

StoreResult Rename(const QString& OldName, const QString& NewName, const QString& DBaseAddress,
                   ProgressView* progress) {
    ChildEntry item;
    if (StoreResult r = Entry(OldName, DBaseAddress, item); !r.ok())
        return r;
    // A folder's children would land on their own entries, which match ignoring case, and be dropped with them.
    if (FoldCase(item.path) == FoldCase(NewName))
        return StoreResult::Failure(QStringLiteral("The new name differs only in letter case."));
    const QString folder = ParentPath(item.path);
    return InOneTransaction(DBaseAddress, [&] {
        StoreResult r = RenameChild(folder, item.path, NewName, DBaseAddress);
        if (r.ok())
            r = item.type == kFileType ? RenameRecordKey(kFiles, item.path, NewName, DBaseAddress)
                                       : RenameTree(item.path, NewName, DBaseAddress, progress);
        return r;
    });
}

void Paste(const CommandContext& ctx, ClipClass& clip) {
    if (ctx.container.isEmpty())
        return;
    const bool move = clip.ClipMode == ClipClass::kCut;
    if (!move && !CheckStorageLimit(ctx))
        return;
    const QStringList sources = clip.ListOfTexts;
    for (const QString& source : sources) {
        if (IsAtOrBeneath(ctx.folder, source)) {
            ctx.prompts.showError(
                QStringLiteral("%1 cannot be pasted into itself or into a folder inside it.").arg(NameOf(source)),
                kPasteTitle);
            return;
        }
    }
    ctx.progress.open(move ? QStringLiteral("Moving Files ...") : QStringLiteral("Copying Files ..."));
    ItemFailures failures;
    for (const QString& source : sources) {
        clip.ClipText = source;
        PasteItem(ctx, source, move, failures);
    }
    clip.ClipMode = ClipClass::kCopy;
    ctx.progress.close();
    failures.report(ctx.prompts, move ? QStringLiteral("These items could not be moved:")
                                      : QStringLiteral("These items could not be copied:"));
}

bool DeleteItems(const CommandContext& ctx, const QStringList& selected) {
    if (ctx.container.isEmpty())
        return false;
    if (!ctx.prompts.askYesNo(QStringLiteral("Are you sure you want to delete selected items?"),
                              QStringLiteral("Confirm File Delete")))
        return false;
    ctx.progress.open(QStringLiteral("Deleting Files ..."));
    ItemFailures failures;
    for (const QString& name : selected) {
        const QString path = ChildPath(ctx.folder, name);
        if (StoreResult r = DeleteFile(path, ctx.container, &ctx.progress); !r.ok())
            failures.add(path, r.message);
    }
    ctx.progress.close();
    failures.report(ctx.prompts, QStringLiteral("These items could not be deleted:"));
    return true;
}

void RenameInFolder(const CommandContext& ctx, const QString& oldText, const QString& NewString) {
    // An edit left empty is how a cancelled one may come back; a change of case alone is refused as the list's own
    // duplicate check refuses it.
    if (ctx.container.isEmpty() || NewString.isEmpty() || FoldCase(NewString) == FoldCase(oldText))
        return;
    const QString title = QStringLiteral("Rename");
    if (NewString.trimmed().isEmpty() || NewString.contains(QLatin1Char('\\'))) {
        ctx.prompts.showError(NewString.trimmed().isEmpty() ? QStringLiteral("A name cannot be blank.")
                                                            : QStringLiteral("A name cannot contain a backslash (\\)."),
                              title);
        return;
    }
    const QString newPath = ChildPath(ctx.folder, NewString);
    if (const auto held = FindChild(ctx.folder, newPath, ctx.container)) {
        ctx.prompts.showError(
            QStringLiteral("There is already an item named %1 in this folder.").arg(NameOf(held->path)), title);
        return;
    }
    if (StoreResult r = Rename(ChildPath(ctx.folder, oldText), newPath, ctx.container, &ctx.progress); !r.ok())
        ctx.prompts.showError(QStringLiteral("%1 could not be renamed: %2").arg(oldText, r.message), title);
}
