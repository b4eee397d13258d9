#include "NameBuilder.h"

#include "Database.h"

#define SQLITE_HAS_CODEC 1
#include <sqlcipher/sqlite3.h>

namespace {
// How long a read or a write waits for the other connection to let go of the container before it fails.
constexpr int kBusyWaitMs = 2000;
} // namespace

NameBuilder::~NameBuilder() {
    stop();
}

bool NameBuilder::start(const QString& container) {
    if (m_thread.joinable() || m_table.complete() || !m_result.ok())
        return true;
    // Opened here: the keys it needs are the calling thread's.
    std::unique_ptr<Connection> db = Databases::Inspect(container);
    if (!db)
        return false;
    sqlite3_busy_timeout(db->handle(), kBusyWaitMs);
    if (Connection* writer = Databases::Find(container))
        sqlite3_busy_timeout(writer->handle(), kBusyWaitMs);
    m_container = container;
    m_stop = false;
    m_ended = false;
    m_thread = std::thread([this, db = std::move(db)]() mutable { run(std::move(db)); });
    return true;
}

void NameBuilder::stop() {
    m_stop = true;
    wait();
}

void NameBuilder::wait() {
    if (!m_thread.joinable())
        return;
    m_thread.join();
    if (Connection* writer = Databases::Find(m_container))
        sqlite3_busy_timeout(writer->handle(), 0);
}

void NameBuilder::run(std::unique_ptr<Connection> db) {
    m_result = m_table.read(db.get(), &m_stop);
    db.reset(); // let go of the container before saying so
    m_ended = true;
}
