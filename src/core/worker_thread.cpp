/*
 * Runs one function at a time on its own thread. running_, guarded by mutex_, is raised before the
 * thread starts and lowered after the work returns; waitFor() watches that flag.
 */
#include "core/worker_thread.h"

#include <utility>

namespace quiral {

WorkerThread::~WorkerThread() { join(); }

void WorkerThread::start(std::function<void()> work) {
    join();
    {
        std::lock_guard lock(mutex_);
        // The flag is set before the thread exists, so a waitFor() right after start() cannot see
        // the previous false.
        running_ = true;
    }
    thread_ = std::thread([this, work = std::move(work)] {
        work();
        {
            std::lock_guard lock(mutex_);
            running_ = false;
        }
        returned_.notify_all();
    });
}

bool WorkerThread::waitFor(std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    return returned_.wait_for(lock, limit, [this] { return !running_; });
}

void WorkerThread::join() {
    if (thread_.joinable()) thread_.join();
}

} // namespace quiral
