#pragma once

// Long commands of the window run on a worker thread: the window starts one job at a time,
// reads its progress on a timer, and gets the end of the job back on its own thread, where
// it applies the result in one step.

#include <QObject>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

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
    // Waits for a job that still runs; its end is not delivered any more.
    ~WorkerJob() override;

    bool running() const { return running_; }
    // Runs `work` on a new thread; once it returns, `done` runs on this object's thread.
    // Ignored (false) while a job runs. `work` must not throw.
    bool start(std::function<void()> work, std::function<void()> done);
    // Waits for the running job's thread to end (its `done` still comes through the event loop).
    void waitForWork();

private:
    void finish();

    std::thread thread_;
    std::function<void()> done_;
    bool running_ = false;
};

} // namespace quiral::app
