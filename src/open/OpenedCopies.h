#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

// A copy of a stored file written to the temporary folder for opening, as it was when written.
struct OpenedCopy {
    QString container;   // the container file it came from, as an absolute path
    QString item;        // its item path in that container
    QString copy;        // where the copy is on disk now
    qint64 size = 0;     // the copy's size in bytes when written
    qint64 modified = 0; // its modification time then, in milliseconds since the epoch
    QByteArray hash;     // SHA-256 of its bytes then
};

// The copies written for opening, so that what other programs save into them can be offered back into the container
// before the copies are deleted. The record is written as each copy is made, into a private folder (mode 0700, the
// record 0600) inside the temporary folder, so that a run that ends without asking (a crash, a kill) leaves the next
// run what it needs. Copies that outlive their run are kept in that folder too, under numbered names, until their
// container is opened again or the user lets them go.
class OpenedCopies {
public:
    // The folder inside the temporary folder that holds the record and the kept copies; emptying the temporary
    // folder spares it.
    static const QString kKeptFolder;

    // The temporary folder given to begin(), where copies for opening are written.
    const QString& tempFolder() const { return m_tempFolder; }
    // Start-up: takes over what an earlier run recorded in `tempFolder`, then empties the folder. Changed copies are
    // kept; unchanged ones are forgotten and deleted with the rest.
    void begin(const QString& tempFolder);
    // Empties the temporary folder but for the kept copies, forgetting the copies that were in it. False as ClearTemp.
    bool clear();

    // Records the copy just written at `copy` for the item `item` of `container`, replacing what was recorded for
    // that copy before. A record that cannot be written still counts for this run.
    void add(const QString& container, const QString& item, const QString& copy);
    // The copies of `container` whose content differs from when they were written, kept ones too, in the order
    // written. A copy deleted meanwhile has nothing to offer and is not among them.
    QList<OpenedCopy> changed(const QString& container) const;
    // The copy recorded at the disk path `copy`, when it changed since it was written.
    std::optional<OpenedCopy> changedAt(const QString& copy) const;
    // The kept copies of containers other than `container` (empty: of all containers).
    QList<OpenedCopy> keptElsewhere(const QString& container) const;

    // Drops `copy` from the record; a kept copy's file is deleted with it.
    void forget(const OpenedCopy& copy);
    // Moves `copy` into the kept folder, to be offered again when its container is next opened. False, leaving it
    // where it is, when it cannot be moved.
    bool keep(const OpenedCopy& copy);

private:
    QList<OpenedCopy> select(const std::function<bool(const OpenedCopy&)>& wanted) const;
    QString keptFolder() const;
    bool isKept(const OpenedCopy& copy) const;
    void load();
    void save() const;

    QString m_tempFolder;
    QList<OpenedCopy> m_copies; // in the order written
};

// Whether the copy's content differs from when it was written: its size, or its time and then its hash.
bool HasChanged(const OpenedCopy& copy);
