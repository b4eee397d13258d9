#pragma once

#include "store/NameTable.h"

#include <QString>
#include <atomic>
#include <memory>
#include <thread>

// Reads a container's folder lists into a NameTable on a thread of its own, over a read-only connection of its own,
// so that the table is ready by the time it is searched and the caller's thread never waits for the disk. Rows that
// change meanwhile are the caller's to read again: the table holds each row as it was when read.
//
// While it runs, a write through the container's cached connection waits for the few thousand rows being read
// instead of failing as busy. Still, stop() it before changing the container, so that nothing waits, and start() it
// again afterwards: it goes on from where it stopped.
class NameBuilder {
public:
    NameBuilder() = default;
    NameBuilder(const NameBuilder&) = delete;
    NameBuilder& operator=(const NameBuilder&) = delete;
    ~NameBuilder();

    // Starts reading `container`, or goes on reading it, on the thread; does nothing while it runs or once it is
    // finished. False when the container cannot be opened beside the caller's connection.
    bool start(const QString& container);
    // Lets the thread end after the rows it is reading, and waits for it.
    void stop();
    // Waits until the thread has ended: every row read, or a read failed.
    void wait();
    // Whether the thread is reading.
    bool running() const { return m_thread.joinable() && !m_ended.load(); }
    // Whether the rows read so far were read without failure; the thread must have ended.
    const StoreResult& result() const { return m_result; }
    // The rows read so far; the thread must have ended.
    NameTable take() { return std::move(m_table); }

private:
    void run(std::unique_ptr<Connection> db);

    QString m_container;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};  // the thread is to end after the rows it is reading
    std::atomic<bool> m_ended{false}; // the thread has nothing more to do
    NameTable m_table;                // the thread's while it runs
    StoreResult m_result;             // the thread's while it runs
};
