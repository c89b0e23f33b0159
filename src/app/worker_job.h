#pragma once

// Long commands of the window (the folder load, the comparisons, the PDF report, the import)
// run on a WorkerThread: the window starts one job at a time, reads its progress on a timer,
// and gets the end of the job back on its own thread, where it applies the result in one step. A job the window gives up (a cancel) ends on its own:
// its result is dropped, and the next job waits for its thread, so two jobs never run at once.

#include <QObject>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include "core/worker_thread.h"
#include "reconcile/run_control.h"

namespace quiral::app {

// Progress written by the worker and read by the window.
class SharedProgress : public reconcile::ProgressSink {
public:
    struct Snapshot {
        std::string status;
        int done = 0;
        int total = 0;
        std::uint64_t version = 0;  // changes with every report
    };
    void report(const std::string& status, int done, int total) override;
    Snapshot snapshot() const;
    void clear();

private:
    mutable std::mutex mutex_;
    Snapshot current_;
};

class WorkerJob : public QObject {
    Q_OBJECT
public:
    explicit WorkerJob(QObject* parent = nullptr);
    // Waits for a thread that still runs; no end is delivered any more.
    ~WorkerJob() override;

    // A job whose end will be delivered: started (or waiting to start) and not abandoned.
    bool running() const { return running_; }
    // The thread of an abandoned job has not ended yet.
    bool windingDown() const { return threadAlive_ && !running_; }

    // Runs `work` on a new thread; once it returns, `done` runs on this object's thread.
    // Ignored (false) while a job runs. While an abandoned job's thread winds down, `work`
    // starts when that thread has ended. `work` must not throw.
    bool start(std::function<void()> work, std::function<void()> done);
    // Gives up the running job at once: running() is false, its `done` never runs, and its
    // thread (which the caller has asked to stop) ends on its own; a job still waiting to
    // start is dropped.
    void abandon();
    // Waits for the thread to end (an end still to deliver comes through the event loop).
    void waitForWork();
    // Waits up to `limit` for the work to return; true when it has.
    bool waitForWork(std::chrono::milliseconds limit) { return thread_.waitFor(limit); }

private:
    void launch(std::function<void()> work);
    void finish();

    WorkerThread thread_;
    std::function<void()> done_;
    std::function<void()> waiting_;  // the work of a job started while a thread winds down
    bool running_ = false;
    bool threadAlive_ = false;  // a thread was started and its end has not come back yet
};

} // namespace quiral::app
