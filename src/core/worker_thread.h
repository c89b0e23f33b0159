#pragma once

// The one way this program runs work beside its caller: a thread that runs one piece of work,
// that its owner can wait for with a limit, and that is always joined before its owner goes.
// The window's jobs and the reads that overlap a folder load both run on it.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace quiral {

class WorkerThread {
public:
    WorkerThread() = default;
    // Waits for the work still running.
    ~WorkerThread();
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    // Runs `work` on a new thread, after waiting for the thread of the work before. `work`
    // must not throw.
    void start(std::function<void()> work);
    // A thread was started and not joined yet.
    bool started() const { return thread_.joinable(); }
    // Waits up to `limit` for the work to return; true when it has (or none was started).
    bool waitFor(std::chrono::milliseconds limit);
    // Waits for the work to return and its thread to end.
    void join();

private:
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable returned_;
    bool running_ = false;
};

} // namespace quiral
