// rm, cp and mv: the window's editing commands inside the container, on paths given on the command line.
#include "Invocation.h"
#include "ItemPaths.h"
#include "fileops/ClipClass.h"
#include "fileops/Editing.h"
#include "fileops/ItemFailures.h"
#include "store/Settings.h"
#include "store/TreeKeys.h"

namespace {

// The items `typed` names, each a file or a folder other than the root; a message for each one that is not.
QStringList NamedItems(Invocation& run, const QStringList& typed, int& status) {
    QStringList items;
    for (const QString& text : typed) {
        const NamedItem item = FindItem(text, run.container());
        if (item.kind == NamedItem::Kind::File || item.kind == NamedItem::Kind::Folder) {
            items << item.path;
            continue;
        }
        run.terminal.message(item.kind == NamedItem::Kind::Root
                                 ? QStringLiteral("%1: the root cannot be deleted, copied or moved.").arg(text)
                                 : item.error);
        status = kFailed;
    }
    return items;
}

// Pastes `sources` into the folder the last argument names, as the window's Paste after Copy or Cut.
int PasteInto(Invocation& run, const NamedItem& folder, const QStringList& sources, int clipMode, int status) {
    if (sources.isEmpty())
        return status;
    ClipClass clip;
    clip.ClipMode = clipMode;
    clip.ListOfTexts = sources;
    const Settings settings = ReadSettings(SettingsFilePath());
    Paste(run.context(folder.path, settings), clip);
    return status;
}

} // namespace

int RunRm(Invocation& run) {
    int status = kSucceeded;
    const QStringList items = NamedItems(run, run.args.mid(1), status);
    // No question as in the window: the command line is the confirmation, as for rm(1).
    run.progress.open(QStringLiteral("Deleting Files ..."));
    ItemFailures failures;
    for (const QString& item : items)
        if (const StoreResult r = DeleteFile(item, run.container(), &run.progress); !r.ok())
            failures.add(item, r.message);
    run.progress.close();
    failures.report(run.prompts, QStringLiteral("These items could not be deleted:"));
    return status;
}

int RunCp(Invocation& run) {
    const NamedItem folder = FindItem(run.args.last(), run.container());
    if (!folder.isFolder()) {
        run.terminal.message(QStringLiteral("%1: no folder of the container.").arg(run.args.last()));
        return kFailed;
    }
    int status = kSucceeded;
    const QStringList sources = NamedItems(run, run.args.mid(1, run.args.size() - 2), status);
    return PasteInto(run, folder, sources, ClipClass::kCopy, status);
}

int RunMv(Invocation& run) {
    const QString& target = run.args.last();
    const NamedItem folder = FindItem(target, run.container());
    int status = kSucceeded;
    const QStringList sources = NamedItems(run, run.args.mid(1, run.args.size() - 2), status);
    if (folder.isFolder())
        return PasteInto(run, folder, sources, ClipClass::kCut, status);
    if (status != kSucceeded)
        return status;
    // Not a folder: a new name for one item, given in its own folder.
    const QStringList names = NamesOf(target);
    const QString parent = (QStringList{kRootName} + names.mid(0, names.size() - 1)).join(QLatin1Char('\\'));
    if (sources.size() != 1 || folder.kind != NamedItem::Kind::Missing || names.isEmpty() ||
        FoldCase(parent) != FoldCase(*ParentOf(sources.first()))) {
        run.terminal.message(QStringLiteral("%1: not a folder of the container; a new name is given to one item in "
                                            "its own folder only.")
                                 .arg(target));
        return kFailed;
    }
    const Settings settings;
    RenameInFolder(run.context(*ParentOf(sources.first()), settings), NameOf(sources.first()), names.last());
    return status;
}
