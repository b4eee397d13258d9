#pragma once

#include "ItemFailures.h"
#include "store/Database.h"

#include <QElapsedTimer>
#include <QString>
#include <optional>

// One command's changes to the container as a batch, committed at the end and every two seconds between items,
// which is what makes a command of thousands of files fast and bounds what a crash can undo. An item counts as
// stored once a commit has put it on disk: items stored since the last commit are reported as failed when a
// commit fails, or when the store had to drop the whole open transaction (a full disk can make SQLite do that).
class CommandBatch {
public:
    CommandBatch(const QString& container, ItemFailures& failures);
    CommandBatch(const CommandBatch&) = delete;
    CommandBatch& operator=(const CommandBatch&) = delete;
    // Call after each item: `storedItem` names an item that was stored, empty when it failed. Commits when due.
    void itemDone(const QString& storedItem);
    // Commits what is left.
    void finish();

private:
    void begin();
    void commit();
    bool transactionLost() const;
    void losePending(const QString& reason);

    QString m_container;
    ItemFailures& m_failures;
    std::optional<Batch> m_batch;
    QElapsedTimer m_sinceCommit;
    bool m_inTransaction = false; // the batch's transaction was open when it began
    SummaryLines m_pending;       // stored since the last commit
};
