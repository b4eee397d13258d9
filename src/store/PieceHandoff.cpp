#include "PieceHandoff.h"

#include <system_error>

PieceHandoff::~PieceHandoff() {
    wait();
}

void PieceHandoff::start(const std::function<StoreResult()>& job) {
    Q_ASSERT(!m_job.valid());
    if (m_threaded) {
        try {
            m_job = std::async(std::launch::async, job);
            return;
        } catch (const std::system_error&) {
            // No thread to be had: the job runs here, and the transfer goes on at the speed of one core.
        }
    }
    std::promise<StoreResult> done;
    done.set_value(job());
    m_job = done.get_future();
}

StoreResult PieceHandoff::wait() {
    return m_job.valid() ? m_job.get() : StoreResult::Success();
}
