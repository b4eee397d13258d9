#pragma once

#include "store/TreeWalk.h"

#include <QHash>
#include <QString>
#include <functional>
#include <vector>

class Connection;

// Receives an entry's name; true when it is one looked for.
using NameMatch = std::function<bool(QStringView name)>;

// Matches names that hold `part`, letter case ignored for all of Unicode as the store ignores it ("É" finds "é").
class NamePart {
public:
    explicit NamePart(QString part) : m_part(std::move(part)) {}
    bool operator()(QStringView name) const { return name.contains(m_part, Qt::CaseInsensitive); }

private:
    QString m_part;
};

// The entries of a container's folder lists held in memory, so that a search of a million entries reads nothing
// from the disk. Built by one read of the lists, and kept in step with every change made through the container's
// connection: SQLite names each entry row changed, and those rows are read again before the next search, which
// also undoes what a rolled-back change did. A connection opened anew (the container closed, replaced or rebuilt)
// is read whole again. Searching must happen in the thread that uses the container's connection.
class NameIndex {
public:
    explicit NameIndex(QString container);
    NameIndex(const NameIndex&) = delete;
    NameIndex& operator=(const NameIndex&) = delete;
    ~NameIndex();

    // Every item of the container whose name `matches`, in the order of WalkTree from the root. When the lists
    // cannot be read at once (a damaged page), the tree is walked list by list instead: lists that cannot be read go
    // to `unreadable` and the search goes on.
    std::vector<ChildEntry> find(const NameMatch& matches, const UnreadableList& unreadable);

    // Called by SQLite for each row changed through the watched connection.
    void changed(const char* table, qint64 rowid);

private:
    struct Entry {
        qint64 rowid;
        QString path;   // the entry's item path, as stored
        qsizetype name; // where its name begins in `path`
        bool isFile;    // its type is kFileType
        bool gone;      // no longer stored
        QString listOf; // the folded list key it is filed under
    };
    static Entry MakeEntry(qint64 rowid, QString path, bool isFile, QString listOf);
    StoreResult update();
    StoreResult rebuild(Connection* db);
    StoreResult reread(Connection* db);
    // Files m_entries[index] in the list it names.
    void file(quint32 index);
    void unfile(quint32 index);
    void walk(const QString& folder, const NameMatch& matches, std::vector<ChildEntry>& found) const;
    bool watching(Connection* db);

    QString m_container;
    Connection* m_db = nullptr;                   // the connection read and watched; null before the first read
    std::vector<Entry> m_entries;                 // in rowid order
    QHash<QString, std::vector<quint32>> m_lists; // folded list key: its entries' indexes, in rowid order
    std::vector<qint64> m_changed;                // rows changed since the last search
    bool m_whole = false;                         // m_entries holds every list
};

// Every item of the container whose name `matches`, in the order of WalkTree from the root, as NameIndex::find
// gives them; for a single search.
std::vector<ChildEntry> FindItems(const QString& container, const NameMatch& matches, const UnreadableList& unreadable);
