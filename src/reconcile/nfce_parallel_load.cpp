#include "reconcile/nfce_parallel_load.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

#include "core/thread_priority.h"

namespace quiral::reconcile {
namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kPumpInterval = std::chrono::milliseconds(50);

class Pumper {
public:
    explicit Pumper(const std::function<void(std::size_t)>& pump) : pump_(pump) {}
    void now(std::size_t done) {
        pump_(done);
        last_ = Clock::now();
    }
    void whenDue(std::size_t done) {
        if (Clock::now() - last_ >= kPumpInterval) now(done);
    }

private:
    const std::function<void(std::size_t)>& pump_;
    Clock::time_point last_ = Clock::now();
};

void summariseOneByOne(const std::vector<std::filesystem::path>& files, std::size_t from,
                       const std::function<void(std::size_t, FileSummary&&)>& apply, Pumper& pumper) {
    nfe::DocumentList notas;
    for (std::size_t i = from; i < files.size(); ++i) {
        apply(i, summariseFile(notas, files[i]));
        pumper.whenDue(i + 1);
    }
}

} // namespace

unsigned defaultLoadWorkers() {
    unsigned threads = std::thread::hardware_concurrency();
    return threads == 0 ? 1 : threads;
}

void summariseFilesInOrder(const std::vector<std::filesystem::path>& files, unsigned workers,
                           const std::function<void(std::size_t, FileSummary&&)>& apply,
                           const std::function<void(std::size_t)>& pump) {
    Pumper pumper(pump);
    const std::size_t count = files.size();
    if (workers > count) workers = static_cast<unsigned>(count);
    if (workers <= 1) {
        summariseOneByOne(files, 0, apply, pumper);
        return;
    }

    std::mutex mutex;
    std::condition_variable ready;
    std::vector<std::optional<FileSummary>> results(count);
    std::atomic<std::size_t> next{0};
    std::atomic<bool> stop{false};
    // The first file whose summary is not in yet. A caller that catches up with the workers
    // waits for a run of files, not for each one, so it is woken once per run.
    std::size_t frontier = 0;
    constexpr std::size_t kRun = 32;
    constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    std::size_t wakeAt = kNone;  // the frontier the waiting caller needs; kNone: not waiting

    auto work = [&] {
        // The threads that do not load files come first: the window's, and a run's database
        // reads that go on meanwhile.
        lowerThreadPriority();
        nfe::DocumentList notas;
        while (!stop.load(std::memory_order_relaxed)) {
            const std::size_t i = next.fetch_add(1);
            if (i >= count) break;
            FileSummary summary = summariseFile(notas, files[i]);
            bool wake = false;
            {
                std::lock_guard lock(mutex);
                results[i] = std::move(summary);
                if (i == frontier) {
                    while (frontier < count && results[frontier]) ++frontier;
                    wake = frontier >= wakeAt;
                }
            }
            if (wake) ready.notify_one();
        }
    };

    std::vector<std::jthread> threads;
    // Declared after the threads so that it runs first on the way out: the workers stop
    // taking files, then the threads are joined.
    struct StopOnExit {
        std::atomic<bool>& stop;
        ~StopOnExit() { stop = true; }
    } stopOnExit{stop};

    try {
        for (unsigned w = 0; w < workers; ++w) threads.emplace_back(work);
    } catch (const std::system_error&) {
        // Fewer threads than asked for: those that started do the work.
    }
    if (threads.empty()) {
        summariseOneByOne(files, 0, apply, pumper);
        return;
    }

    for (std::size_t i = 0; i < count; ++i) {
        std::optional<FileSummary> summary;
        {
            std::unique_lock lock(mutex);
            if (!results[i]) {
                wakeAt = std::min(count, i + kRun);
                while (frontier < wakeAt) {
                    if (ready.wait_for(lock, kPumpInterval) == std::cv_status::timeout && frontier < wakeAt) {
                        lock.unlock();
                        pumper.now(i);
                        lock.lock();
                    }
                }
                wakeAt = kNone;
            }
            summary = std::move(results[i]);
            results[i].reset();
        }
        apply(i, std::move(*summary));
        pumper.whenDue(i + 1);
    }
}

} // namespace quiral::reconcile
