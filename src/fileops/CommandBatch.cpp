/*
 * Keeps one command's changes in a Batch that is committed and reopened at the first itemDone call
 * after two seconds, and committed again at finish. Stored items wait in m_pending until a commit
 * succeeds; a failed commit, or a transaction the store dropped, turns them into failures.
 */
#include "CommandBatch.h"

namespace {
constexpr qint64 kCommitEveryMs = 2000;
} // namespace

CommandBatch::CommandBatch(const QString& container, ItemFailures& failures)
    : m_container(container), m_failures(failures) {
    begin();
}

void CommandBatch::itemDone(const QString& storedItem) {
    // Checked before this call's item is recorded, so that item goes to the fresh batch rather
    // than being counted among the lost ones.
    if (transactionLost()) {
        losePending(QStringLiteral("It was not kept: the container had to undo its latest changes."));
        begin();
    }
    if (!storedItem.isEmpty())
        m_pending.add(storedItem);
    if (m_sinceCommit.elapsed() >= kCommitEveryMs) {
        commit();
        begin();
    }
}

void CommandBatch::finish() {
    commit();
}

void CommandBatch::begin() {
    m_batch.reset();
    m_batch.emplace(m_container);
    m_sinceCommit.start();
    const Connection* db = Databases::Find(m_container);
    m_inTransaction = db && db->inTransaction();
}

void CommandBatch::commit() {
    const StoreResult result = m_batch->finish();
    if (result.ok())
        m_pending = {};
    else
        losePending(QStringLiteral("It could not be saved: %1").arg(result.message));
}

// After some errors SQLite rolls back the whole transaction, and then none is open any more.
bool CommandBatch::transactionLost() const {
    const Connection* db = Databases::Find(m_container);
    return m_inTransaction && db && !db->inTransaction();
}

void CommandBatch::losePending(const QString& reason) {
    for (const QString& item : m_pending.kept())
        m_failures.add(item, reason);
    m_failures.addUnnamed(m_pending.count() - m_pending.kept().size());
    m_pending = {};
}
