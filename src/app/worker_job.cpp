/*
 * Runs one job at a time on a WorkerThread and brings its end back to this object's thread through
 * a queued call to finish(), which joins the thread and then starts waiting work or calls done.
 * SharedProgress lets the worker write progress under a mutex while the window copies it out.
 */
#include "app/worker_job.h"

#include <QMetaObject>
#include <utility>

namespace quiral::app {

void SharedProgress::report(const std::string& status, int done, int total) {
    std::lock_guard lock(mutex_);
    current_.status = status;
    current_.done = done;
    current_.total = total;
    ++current_.version;
}

SharedProgress::Snapshot SharedProgress::snapshot() const {
    std::lock_guard lock(mutex_);
    return current_;
}

void SharedProgress::clear() {
    std::lock_guard lock(mutex_);
    // The version keeps rising through a clear, so a reader comparing versions sees the reset as a
    // change.
    const std::uint64_t version = current_.version + 1;
    current_ = Snapshot{};
    current_.version = version;
}

WorkerJob::WorkerJob(QObject* parent) : QObject(parent) {}

WorkerJob::~WorkerJob() {
    waiting_ = nullptr;
    waitForWork();
}

bool WorkerJob::start(std::function<void()> work, std::function<void()> done) {
    if (running_) return false;
    running_ = true;
    done_ = std::move(done);
    // While an earlier thread's end has not come back, the new work waits; finish launches it.
    if (threadAlive_) waiting_ = std::move(work);
    else launch(std::move(work));
    return true;
}

void WorkerJob::abandon() {
    running_ = false;
    done_ = nullptr;
    waiting_ = nullptr;
}

void WorkerJob::launch(std::function<void()> work) {
    threadAlive_ = true;
    thread_.start([this, work = std::move(work)] {
        work();
        QMetaObject::invokeMethod(this, [this] { finish(); }, Qt::QueuedConnection);
    });
}

void WorkerJob::waitForWork() { thread_.join(); }

void WorkerJob::finish() {
    waitForWork();
    threadAlive_ = false;
    // Waiting work is launched first; the abandoned job it replaces has no done left to call.
    if (waiting_) {
        launch(std::exchange(waiting_, nullptr));
        return;
    }
    if (!running_) return;
    running_ = false;
    // done_ is emptied before the call, so done may start the next job.
    auto done = std::exchange(done_, nullptr);
    if (done) done();
}

} // namespace quiral::app
