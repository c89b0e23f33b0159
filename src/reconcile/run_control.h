#pragma once

// What a long reconciliation command sees of its caller: a place to report progress and a
// way to learn that it must stop. Both are safe to use from the thread that runs the command
// while the caller's thread asks for the stop.

#include <atomic>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>

namespace quiral::reconcile {

// Raised inside a command when its caller cancelled it.
class Cancelled : public std::runtime_error {
public:
    Cancelled() : std::runtime_error("cancelado") {}
};

// A stop request. requestStop() may come from any thread; it also runs the stopper that the
// command registered for what it waits on now (the database statement that runs).
class CancelToken {
public:
    void requestStop() {
        stop_.store(true);
        std::lock_guard lock(mutex_);
        if (stopper_) stopper_();
    }
    bool stopRequested() const { return stop_.load(); }
    void throwIfStopped() const {
        if (stopRequested()) throw Cancelled();
    }
    void reset() { stop_.store(false); }

    // Registers `stopper` for the life of the object; a stop already requested runs it at once.
    class Stopper {
    public:
        Stopper(CancelToken& token, std::function<void()> stopper) : token_(token) {
            std::lock_guard lock(token_.mutex_);
            token_.stopper_ = std::move(stopper);
            if (token_.stop_.load()) token_.stopper_();
        }
        ~Stopper() {
            std::lock_guard lock(token_.mutex_);
            token_.stopper_ = nullptr;
        }
        Stopper(const Stopper&) = delete;
        Stopper& operator=(const Stopper&) = delete;

    private:
        CancelToken& token_;
    };

private:
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::function<void()> stopper_;
};

// Progress of a command: a status text and a count (total 0: no count). Called on the thread
// that runs the command.
class ProgressSink {
public:
    virtual ~ProgressSink() = default;
    virtual void report(const std::string& status, int done, int total) = 0;
};

class NoProgress : public ProgressSink {
public:
    void report(const std::string&, int, int) override {}
};

} // namespace quiral::reconcile
