#pragma once

#include "store/NameBuilder.h"
#include "store/NameTable.h"
#include "store/TreeWalk.h"

#include <QString>
#include <memory>
#include <vector>

class Connection;

// Matches names that hold `part`, letter case ignored for all of Unicode as the store ignores it ("É" finds "é").
class NamePart {
public:
    explicit NamePart(QString part) : m_part(std::move(part)) {}
    bool operator()(QStringView name) const { return name.contains(m_part, Qt::CaseInsensitive); }

private:
    QString m_part;
};

// The entries of a container's folder lists held in memory, so that a search of a million entries reads nothing
// from the disk. Built by one read of the lists, at the first search or beforehand in the background, and kept in
// step with every change made through the container's connection: SQLite names each entry row changed, and those
// rows are read again before the next search, which also undoes what a rolled-back change did. A connection opened
// anew (the container closed, replaced or rebuilt) is read whole again. Searching must happen in the thread that uses
// the container's connection.
class NameIndex {
public:
    explicit NameIndex(QString container);
    NameIndex(const NameIndex&) = delete;
    NameIndex& operator=(const NameIndex&) = delete;
    ~NameIndex();

    // Starts reading the lists on a thread of its own (NameBuilder), so that the first search has little or nothing
    // left to wait for. Changes made through the container's connection from now on are read again before it.
    void buildInBackground();
    // Whether that read is still going on: a search now waits for it.
    bool building() const;
    // Before the container is changed: the background read stops after the rows it is reading.
    void pauseBuilding();
    // Once the change is done: the background read goes on, unless the container's connection was replaced
    // meanwhile (the container closed, rebuilt or formatted), which throws away what it read.
    void resumeBuilding();

    // Every item of the container whose name `matches`, in the order of WalkTree from the root. When the lists
    // cannot be read at once (a damaged page), the tree is walked list by list instead: lists that cannot be read go
    // to `unreadable` and the search goes on.
    std::vector<ChildEntry> find(const NameMatch& matches, const UnreadableList& unreadable);

    // Called by SQLite for each row changed through the watched connection.
    void changed(const char* table, qint64 rowid);

private:
    StoreResult update();
    // Takes over what the background read has read once it has ended, and reads the rows it did not reach.
    void adopt(Connection* db, bool watched);
    StoreResult rebuild(Connection* db);
    StoreResult reread(Connection* db);
    bool watching(Connection* db);

    QString m_container;
    Connection* m_db = nullptr; // the connection read and watched; null before the first read
    NameTable m_table;
    std::unique_ptr<NameBuilder> m_builder; // the background read, until the first search takes it over
    std::vector<qint64> m_changed;          // rows changed since the last search
    bool m_whole = false;                   // m_table holds every list
};

// Every item of the container whose name `matches`, in the order of WalkTree from the root, as NameIndex::find
// gives them; for a single search.
std::vector<ChildEntry> FindItems(const QString& container, const NameMatch& matches, const UnreadableList& unreadable);
