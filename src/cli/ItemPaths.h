#pragma once

#include "store/ChildEntry.h"
#include "store/ItemSearch.h"
#include "store/TreeWalk.h"

#include <QString>
#include <QStringList>

// Paths inside a container as a command line gives them: names joined by "/" or "\", relative to the root, which a
// leading "Kistana" may name too ("Docs/a.txt", "\Docs\a.txt" and "Kistana/Docs/a.txt" all name
// Kistana\Docs\a.txt; "", "/" and "Kistana" name the root). Names match ignoring letter case, as the store matches.

// An item the command line names.
struct NamedItem {
    enum class Kind { Root, Folder, File, Missing };
    Kind kind = Kind::Missing;
    QString path;  // the item path as stored ("Kistana\Docs\a.txt"); empty when Missing
    QString error; // why it was not found, for a message: no such item, a file on the way, an unreadable list
    bool isFolder() const { return kind == Kind::Root || kind == Kind::Folder; }
};

// The names of a path given on the command line, the root's name left off.
QStringList NamesOf(const QString& typed);

// Finds the item `typed` names in the container, level by level.
NamedItem FindItem(const QString& typed, const QString& container);

// An item path as commands show it: relative to the root, names joined by "/"; the root is "/".
QString ShownPath(const QString& itemPath);
