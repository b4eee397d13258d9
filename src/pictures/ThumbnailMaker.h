#pragma once

#include <QImage>
#include <QObject>
#include <QString>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

class Connection;

// One picture of the file list wanted as a thumbnail.
struct ThumbnailJob {
    int row;          // its row in the list
    QString itemPath; // the stored file
};

// Makes thumbnails of stored pictures on a thread of its own, over a read-only connection of its own, so the window
// never waits for a picture and the window's connection is used by its own thread alone. The bytes are read into
// memory and decoded there (scaled while decoding); nothing is written anywhere. A file over the picture size limit,
// one that cannot be read (damaged, or busy) and one that does not decode get no thumbnail.
//
// The thread reads the container, so it must not run while the container is changed, locked or replaced: stop() it
// first. Thumbnails come back through made() in the thread that owns this object.
class ThumbnailMaker : public QObject {
    Q_OBJECT
public:
    // Thumbnails fit a square of `side` pixels.
    explicit ThumbnailMaker(int side, QObject* parent = nullptr);
    ~ThumbnailMaker() override;

    // The pictures wanted, in the order to make them, replacing those wanted before that are not made yet; made()
    // brings only thumbnails of this call's jobs from here on. Starts the thread over `container` when it is not
    // running and there are jobs. False when the container cannot be read beside the window.
    bool want(const QString& container, std::vector<ThumbnailJob> jobs);
    // Drops the pictures wanted, and every thumbnail not yet brought, without waiting for the thread.
    void cancel();
    // Drops the pictures wanted and waits until the thread has let go of the container; the next want() starts it
    // afresh (so it sees a container replaced meanwhile).
    void stop();
    bool running() const { return m_thread.joinable(); }

signals:
    void made(int row, const QImage& thumbnail);

private:
    void run(std::unique_ptr<Connection> db);
    // The next job, or nothing once stopping; waits while there is none.
    std::optional<ThumbnailJob> next(quint64& round);
    void deliver(quint64 round, int row, const QImage& thumbnail);

    const int m_side;
    std::thread m_thread;
    std::mutex m_mutex;               // guards the members below
    std::condition_variable m_change; // a job came, or stopping
    std::deque<ThumbnailJob> m_jobs;
    quint64 m_round = 0; // counts want() calls: a thumbnail of an earlier round is dropped
    bool m_stopping = false;
};
