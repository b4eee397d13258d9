#pragma once

#include "Database.h"

#include <QByteArray>
#include <functional>
#include <future>

// Two piece buffers and a worker thread that runs one job at a time, so that while the calling thread encrypts or
// decrypts one piece, the worker reads or writes the other: a transfer keeps both cores busy with at most two pieces
// in memory. A job touches only its own buffer and what the calling thread leaves alone until it has waited for it
// (the disk file); the connection and the progress view stay with the calling thread.
class PieceHandoff {
public:
    // A transfer of one piece runs its jobs on the calling thread: a thread would cost more than it gives.
    explicit PieceHandoff(qint64 pieces) : m_threaded(pieces > 1) {}
    PieceHandoff(const PieceHandoff&) = delete;
    PieceHandoff& operator=(const PieceHandoff&) = delete;
    // Waits for a running job, so no job outlives the buffers or what it works on.
    ~PieceHandoff();

    // The buffer of piece `k`: the pieces take the two in turn.
    QByteArray& buffer(qint64 k) { return m_buffers[k & 1]; }
    // Runs `job` on the worker (or at once, unthreaded); the job before it must have been waited for. Its result comes
    // from the next wait().
    void start(const std::function<StoreResult()>& job);
    // Waits for the job started last and gives its result; success when none is running.
    StoreResult wait();

private:
    QByteArray m_buffers[2];
    bool m_threaded;
    std::future<StoreResult> m_job;
};
