// ls, tree and find: looking at the container's folders.
#include "Invocation.h"
#include "ItemPaths.h"
#include "StopSignals.h"
#include "store/ModDataBase.h"
#include "store/TreeKeys.h"

#include <QRegularExpression>

namespace {

// This is the size column's entry for a folder or an empty file.
const QString kDash = QStringLiteral("-");

// The item the optional argument `index` names; the root without it. A message and nothing when it is missing.
std::optional<NamedItem> ItemArgument(Invocation& run, int index) {
    // QStringList::value gives an empty string when the argument is absent, and that is what
    // FindItem receives.
    NamedItem item = FindItem(run.args.value(index), run.container());
    if (item.kind != NamedItem::Kind::Missing)
        return item;
    run.terminal.message(item.error);
    return std::nullopt;
}

// `ls -l`'s line of an entry: type, size in bytes ("-" for a folder and a file without content), name.
QString LongLine(Invocation& run, const ChildEntry& entry, int& status) {
    QString size = kDash;
    // Only files look up a size. A lookup error still prints the line, with "?", but makes the
    // command fail.
    if (entry.type == kFileType) {
        StoreResult error;
        const qint64 stored = GetStoredSize(entry.path, run.container(), &error);
        if (!error.ok()) {
            run.terminal.message(error.message);
            status = kFailed;
            size = QStringLiteral("?");
        } else if (stored > 0) {
            // For example, a stored size of 101 is shown as 100, and a stored size of 0 keeps "-".
            size = QString::number(stored - 1); // less the filler byte
        }
    }
    // The type is left-aligned in 6 columns and the size right-aligned in 12.
    return QStringLiteral("%1 %2  %3")
        .arg(entry.type == kFileType ? QStringLiteral("file") : QStringLiteral("folder"), -6)
        .arg(size, 12)
        .arg(NameOf(entry.path));
}

// Reports a list that could not be read; the walk goes on.
auto ReportUnreadable(Invocation& run, int& status) {
    // The lambda holds references to `run` and `status`, so it must not outlive the caller's
    // locals.
    return [&run, &status](const QString&, const StoreResult& error) {
        run.terminal.message(error.message);
        status = kFailed;
    };
}

} // namespace

int RunLs(Invocation& run) {
    const auto item = ItemArgument(run, 1);
    if (!item)
        return kFailed;
    const bool longForm = run.options.isSet(QStringLiteral("l"));
    int status = kSucceeded;
    std::vector<ChildEntry> children;
    // A file argument lists just itself.
    if (item->kind == NamedItem::Kind::File) {
        children.push_back({item->path, kFileType});
    } else if (const StoreResult r = ChildrenOf(item->path, run.container(), children); !r.ok()) {
        run.terminal.message(r.message);
        return kFailed;
    }
    // An error in LongLine does not stop the listing; it only sets the returned status.
    for (const ChildEntry& child : children)
        run.terminal.print(longForm ? LongLine(run, child, status) : NameOf(child.path));
    return status;
}

int RunTree(Invocation& run) {
    const auto item = ItemArgument(run, 1);
    if (!item)
        return kFailed;
    run.terminal.print(ShownPath(item->path));
    if (item->kind == NamedItem::Kind::File)
        return kSucceeded;
    int status = kSucceeded;
    WalkTree(
        item->path, run.container(),
        [&](const ChildEntry& entry, const std::vector<bool>& lastAtLevel) {
            StopIfAsked();
            QString line;
            // Each ancestor level gets a bar, unless its entry was the last there. With
            // lastAtLevel {false, true}, the prefix is "│   └── ".
            for (size_t level = 0; level + 1 < lastAtLevel.size(); ++level)
                line += lastAtLevel[level] ? QStringLiteral("    ") : QStringLiteral("│   ");
            line += lastAtLevel.back() ? QStringLiteral("└── ") : QStringLiteral("├── ");
            run.terminal.print(line + NameOf(entry.path) + (entry.type == kFileType ? QString() : QStringLiteral("/")));
        },
        ReportUnreadable(run, status));
    return status;
}

int RunFind(Invocation& run) {
    // The wildcard is matched against each item's name, ignoring case. A bad pattern ends with
    // kUsage before anything is searched.
    const QRegularExpression pattern = QRegularExpression::fromWildcard(run.args.at(1), Qt::CaseInsensitive);
    if (!pattern.isValid()) {
        run.terminal.message(QStringLiteral("%1: not a valid pattern.").arg(run.args.at(1)));
        return kUsage;
    }
    int status = kSucceeded;
    const std::vector<ChildEntry> found = FindItems(
        run.container(),
        [&](QStringView name) {
            StopIfAsked();
            return pattern.match(name).hasMatch();
        },
        ReportUnreadable(run, status));
    for (const ChildEntry& entry : found)
        run.terminal.print(ShownPath(entry.path));
    return status;
}
