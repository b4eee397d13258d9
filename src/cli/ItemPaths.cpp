/*
 * Resolves paths typed on the command line into stored item paths and back. NamesOf splits the
 * typed text on either separator and drops a leading root name. FindItem then walks those names
 * from the root one level at a time, looking up each child with FindChild. ShownPath turns a
 * stored path into the slash form that commands print.
 */
#include "ItemPaths.h"

#include "store/ModDataBase.h"
#include "store/TreeKeys.h"

#include <QRegularExpression>

QStringList NamesOf(const QString& typed) {
    static const QRegularExpression separators(QStringLiteral("[/\\\\]"));
    QStringList names = typed.split(separators, Qt::SkipEmptyParts);
    // Only the first name is compared with the root's name, ignoring case, so "Docs/Kistana" keeps
    // both of its names.
    if (!names.isEmpty() && FoldCase(names.first()) == FoldCase(kRootName))
        names.removeFirst();
    return names;
}

NamedItem FindItem(const QString& typed, const QString& container) {
    NamedItem item{NamedItem::Kind::Root, kRootName, {}};
    for (const QString& name : NamesOf(typed)) {
        // A name after a file cannot be found, so "a.txt/b" ends here with a message naming the
        // file.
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
        // The path is taken from the stored entry, so it keeps the stored letter case, not the
        // typed one.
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
