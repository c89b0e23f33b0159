#include "app/worker_job.h"

#include <QMetaObject>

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
    const std::uint64_t version = current_.version + 1;
    current_ = Snapshot{};
    current_.version = version;
}

WorkerJob::WorkerJob(QObject* parent) : QObject(parent) {}

WorkerJob::~WorkerJob() { waitForWork(); }

bool WorkerJob::start(std::function<void()> work, std::function<void()> done) {
    if (running_) return false;
    waitForWork();
    running_ = true;
    done_ = std::move(done);
    thread_ = std::thread([this, work = std::move(work)] {
        work();
        QMetaObject::invokeMethod(this, [this] { finish(); }, Qt::QueuedConnection);
    });
    return true;
}

void WorkerJob::waitForWork() {
    if (thread_.joinable()) thread_.join();
}

void WorkerJob::finish() {
    waitForWork();
    running_ = false;
    auto done = std::move(done_);
    done_ = nullptr;
    if (done) done();
}

} // namespace quiral::app
