/*
 * Runs a producer-consumer queue between the window's thread and one worker. want() replaces the
 * job queue under the mutex and starts the worker when it is first needed. The worker pulls jobs
 * through next(), reads and decodes each one, and deliver() posts each thumbnail back to the
 * object's thread. A round counter, bumped by want(), cancel() and stop(), tags every job so that
 * thumbnails from a replaced queue are dropped when they arrive.
 */
#include "ThumbnailMaker.h"

#include "PictureDecoder.h"
#include "PictureItems.h"
#include "store/Database.h"
#include "store/ModDataBase.h"

ThumbnailMaker::ThumbnailMaker(int side, QObject* parent) : QObject(parent), m_side(side) {}

ThumbnailMaker::~ThumbnailMaker() {
    stop();
}

bool ThumbnailMaker::want(const QString& container, std::vector<ThumbnailJob> jobs) {
    {
        std::lock_guard lock(m_mutex);
        // A new round makes deliver() discard thumbnails of jobs that were queued before this
        // call.
        ++m_round;
        m_jobs.assign(std::make_move_iterator(jobs.begin()), std::make_move_iterator(jobs.end()));
    }
    m_change.notify_one();
    if (running() || m_jobs.empty())
        return true;
    // Opened here: the keys it needs are the window thread's.
    std::unique_ptr<Connection> db = Databases::Inspect(container);
    if (!db)
        return false;
    m_stopping = false;
    // The connection moves into the thread and lives until run() returns.
    m_thread = std::thread([this, db = std::move(db)]() mutable { run(std::move(db)); });
    return true;
}

void ThumbnailMaker::cancel() {
    std::lock_guard lock(m_mutex);
    ++m_round;
    m_jobs.clear();
}

void ThumbnailMaker::stop() {
    {
        std::lock_guard lock(m_mutex);
        ++m_round;
        m_jobs.clear();
        m_stopping = true;
    }
    m_change.notify_one();
    if (m_thread.joinable())
        m_thread.join();
}

std::optional<ThumbnailJob> ThumbnailMaker::next(quint64& round) {
    std::unique_lock lock(m_mutex);
    m_change.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
    if (m_stopping)
        return std::nullopt;
    ThumbnailJob job = std::move(m_jobs.front());
    m_jobs.pop_front();
    // The round is read under the same lock as the pop, so each thumbnail carries the round its
    // job was queued in.
    round = m_round;
    return job;
}

void ThumbnailMaker::run(std::unique_ptr<Connection> db) {
    quint64 round = 0;
    while (const std::optional<ThumbnailJob> job = next(round)) {
        QByteArray bytes;
        if (!ReadStoredBytes(db.get(), job->itemPath, kPictureSizeLimit, bytes).ok())
            continue;
        const QImage thumbnail = DecodePicture(bytes, m_side);
        if (!thumbnail.isNull())
            deliver(round, job->row, thumbnail);
    }
}

void ThumbnailMaker::deliver(quint64 round, int row, const QImage& thumbnail) {
    QMetaObject::invokeMethod(
        this,
        [this, round, row, thumbnail] {
            std::unique_lock lock(m_mutex);
            // The round is compared under the lock, but the signal is emitted after unlocking, so
            // a slot that calls want() or cancel() does not block on m_mutex.
            const bool current = round == m_round;
            lock.unlock();
            if (current)
                emit made(row, thumbnail);
        },
        Qt::QueuedConnection);
}
