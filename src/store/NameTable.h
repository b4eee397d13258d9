#pragma once

#include "store/ChildEntry.h"
#include "store/Database.h"

#include <QHash>
#include <QString>
#include <atomic>
#include <functional>
#include <limits>
#include <vector>

// Receives an entry's name; true when it is one looked for.
using NameMatch = std::function<bool(QStringView name)>;

// The entries of a container's folder lists in memory, kept small enough for millions of them: every item path lies
// in one text, and an entry holds where its path lies, its rowid, its type and the number of the list it is filed
// under. Rows are read in rowid order, in as many steps as wanted; an entry's row can be read again after a change.
class NameTable {
public:
    // Reads the rows after those read so far, in rowid order, until the last one or until `stop` is set. It reads a
    // few thousand rows at a time, so that no read keeps a writer waiting for long, and looks at `stop` between them.
    // On failure the table holds the rows before the one that could not be read.
    StoreResult read(Connection* db, const std::atomic<bool>* stop = nullptr);
    // Whether read() has reached the last row.
    bool complete() const { return m_complete; }
    // What reading a row again did to the table.
    enum class Reread {
        Done,     // its entry is updated, dropped or added
        Failed,   // it could not be read: the table is as before
        Misplaced // a new row whose rowid lies among those held: only reading every row again files it
    };
    // Reads the row `rowid` again after a change to it; the table must be complete.
    Reread reread(Connection* db, qint64 rowid);
    // Whether paths replaced by rereads take more room than those in use, so the table is better read afresh.
    bool wasteful() const { return m_replaced > m_paths.size() / 2; }
    // Appends each entry under `folder`, depth first and in rowid order within a folder, whose name `matches`.
    void walk(QStringView folder, const NameMatch& matches, std::vector<ChildEntry>& found) const;

private:
    struct Entry {
        qint64 rowid;
        qsizetype at; // where its path begins in m_paths
        quint32 size; // its path's length
        quint32 name; // where its name begins in its path
        quint32 list; // the list it is filed under, in m_members
        bool isFile;  // its type is kFileType
        bool gone;    // no longer stored
    };
    // One read of the rows after m_after.
    StoreResult readSome(Connection* db);
    QStringView pathOf(const Entry& entry) const { return QStringView(m_paths).mid(entry.at, entry.size); }
    // Appends `utf8` to m_paths; where it begins.
    qsizetype keep(QByteArrayView utf8);
    // The number of the list filed under the folded list key `utf8`.
    quint32 listFor(QByteArrayView utf8);
    Entry makeEntry(qint64 rowid, QByteArrayView path, bool isFile, quint32 list);
    // Files m_entries[index] in its list, or takes it out.
    void file(quint32 index);
    void unfile(quint32 index);

    QString m_paths;                                     // every entry's path, one after another
    std::vector<Entry> m_entries;                        // in rowid order
    QHash<QString, quint32> m_lists;                     // folded list key: its number
    std::vector<std::vector<quint32>> m_members;         // by list number: its entries' indexes, in rowid order
    QByteArray m_lastKey;                                // the list key of the row read last, as stored
    quint32 m_lastList = 0;                              // and its list number
    qsizetype m_replaced = 0;                            // characters of m_paths no entry uses any more
    qint64 m_after = std::numeric_limits<qint64>::min(); // the rowid of the row read last
    bool m_complete = false;
};
