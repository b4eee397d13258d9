#include "ItemPaths.h"

#include "StopSignals.h"
#include "store/ModDataBase.h"
#include "store/TreeKeys.h"

#include <QRegularExpression>

namespace {

void Walk(const QString& folder, const QString& container, std::vector<bool>& levels,
          const std::function<void(const ChildEntry&, const std::vector<bool>&)>& visit,
          const std::function<void(const QString&, const StoreResult&)>& unreadable) {
    StopIfAsked();
    std::vector<ChildEntry> children;
    if (const StoreResult r = ChildrenOf(folder, container, children); !r.ok())
        unreadable(folder, r);
    for (size_t i = 0; i < children.size(); ++i) {
        levels.push_back(i + 1 == children.size());
        visit(children[i], levels);
        if (children[i].type != kFileType)
            Walk(children[i].path, container, levels, visit, unreadable);
        levels.pop_back();
    }
}

} // namespace

QStringList NamesOf(const QString& typed) {
    static const QRegularExpression separators(QStringLiteral("[/\\\\]"));
    QStringList names = typed.split(separators, Qt::SkipEmptyParts);
    if (!names.isEmpty() && FoldCase(names.first()) == FoldCase(kRootName))
        names.removeFirst();
    return names;
}

NamedItem FindItem(const QString& typed, const QString& container) {
    NamedItem item{NamedItem::Kind::Root, kRootName, {}};
    for (const QString& name : NamesOf(typed)) {
        if (item.kind == NamedItem::Kind::File)
            return {NamedItem::Kind::Missing,
                    {},
                    QStringLiteral("%1: %2 is a file, not a folder.").arg(typed, ShownPath(item.path))};
        StoreResult error;
        const auto entry = FindChild(item.path, item.path + QLatin1Char('\\') + name, container, &error);
        if (!error.ok())
            return {NamedItem::Kind::Missing, {}, error.message};
        if (!entry)
            return {NamedItem::Kind::Missing, {}, QStringLiteral("%1: no such item in the container.").arg(typed)};
        item = {entry->type == kFileType ? NamedItem::Kind::File : NamedItem::Kind::Folder, entry->path, {}};
    }
    return item;
}

QString ShownPath(const QString& itemPath) {
    const QString prefix = kRootName + QLatin1Char('\\');
    if (!itemPath.startsWith(prefix))
        return QStringLiteral("/");
    return itemPath.mid(prefix.size()).replace(QLatin1Char('\\'), QLatin1Char('/'));
}

StoreResult ChildrenOf(const QString& folder, const QString& container, std::vector<ChildEntry>& children) {
    children.clear();
    QStringList paths, types;
    const StoreResult r = ListChildren(folder, paths, types, container);
    for (qsizetype i = 0; i < paths.size(); ++i)
        if (IsChildOf(paths[i], folder))
            children.push_back({paths[i], types[i]});
    return r;
}

void WalkTree(const QString& folder, const QString& container,
              const std::function<void(const ChildEntry&, const std::vector<bool>&)>& visit,
              const std::function<void(const QString&, const StoreResult&)>& unreadable) {
    std::vector<bool> levels;
    Walk(folder, container, levels, visit, unreadable);
}
