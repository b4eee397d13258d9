// add, get and cat: files in and out of the container, with the core's own commands and their summaries.
#include "Invocation.h"
#include "ItemPaths.h"
#include "fileops/AddFiles.h"
#include "fileops/Export.h"
#include "store/ModDataBase.h"
#include "store/Settings.h"
#include "store/TreeKeys.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString kTo = QStringLiteral("to");

// A disk path of the command line, absolute and without "." or ".." or a trailing "/": "Photos/" adds Photos.
QString DiskPath(const QString& typed) {
    return QDir::cleanPath(QFileInfo(typed).absoluteFilePath());
}

} // namespace

int RunAdd(Invocation& run) {
    const NamedItem folder = FindItem(run.options.value(kTo), run.container());
    if (!folder.isFolder()) {
        run.terminal.message(folder.kind == NamedItem::Kind::File
                                 ? QStringLiteral("%1: not a folder.").arg(run.options.value(kTo))
                                 : folder.error);
        return kFailed;
    }
    QStringList sources;
    for (const QString& typed : run.args.mid(1))
        sources << DiskPath(typed);
    const Settings settings = ReadSettings(SettingsFilePath());
    DropFiles(run.context(folder.path, settings), sources);
    return kSucceeded;
}

int RunGet(Invocation& run) {
    if (!run.options.isSet(kTo)) {
        run.terminal.message(QStringLiteral("get: say where to with --to DISK-FOLDER."));
        return kUsage;
    }
    const QString destination = DiskPath(run.options.value(kTo));
    if (!QDir().mkpath(destination)) {
        run.terminal.message(QStringLiteral("%1: the folder could not be made.").arg(destination));
        return kFailed;
    }
    int status = kSucceeded;
    QStringList items;
    for (const QString& typed : run.args.mid(1)) {
        const NamedItem item = FindItem(typed, run.container());
        if (item.kind == NamedItem::Kind::Missing) {
            run.terminal.message(item.error);
            status = kFailed;
        } else if (item.kind == NamedItem::Kind::Root) {
            // The root is no item: what it holds goes into the folder.
            std::vector<ChildEntry> children;
            if (const StoreResult r = ChildrenOf(item.path, run.container(), children); !r.ok()) {
                run.terminal.message(r.message);
                status = kFailed;
            }
            for (const ChildEntry& child : children)
                items << child.path;
        } else {
            items << item.path;
        }
    }
    const Settings settings;
    if (!items.isEmpty())
        ExportItems(run.context(kRootName, settings), items, destination);
    return status;
}

int RunCat(Invocation& run) {
    const NamedItem item = FindItem(run.args.at(1), run.container());
    if (item.kind != NamedItem::Kind::File) {
        run.terminal.message(item.isFolder() ? QStringLiteral("%1: a folder, not a file.").arg(run.args.at(1))
                                             : item.error);
        return kFailed;
    }
    const StoreResult r = ReadStoredFile(
        item.path, run.container(),
        [&](const char* data, qint64 length) {
            return run.terminal.write(data, length) ? StoreResult::Success()
                                                    : StoreResult::Failure(QStringLiteral("output"));
        },
        &run.progress);
    // A failed write is told when the output is finished.
    if (!r.ok() && run.terminal.finishOutput())
        run.terminal.message(r.message);
    return r.ok() ? kSucceeded : kFailed;
}
