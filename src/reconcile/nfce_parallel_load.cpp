#include "reconcile/nfce_parallel_load.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <span>
#include <system_error>
#include <thread>

namespace quiral::reconcile {
namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kPumpInterval = std::chrono::milliseconds(50);
constexpr std::size_t kWindow = 1024;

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
                       const std::function<void(std::size_t, FileSummary&&)>& apply, Pumper& pumper,
                       const nfe::AuthenticityChecker* checker) {
    nfe::DocumentList documents;
    nfe::FolderFiles folder;
    for (std::size_t i = from; i < files.size(); ++i) {
        if ((i - from) % nfe::FolderFiles::kAheadFiles == 0) folder.readAhead(std::span(files).subspan(i));
        apply(i, summariseFile(documents, files[i], checker, &folder));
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
                           const std::function<void(std::size_t)>& pump,
                           const nfe::AuthenticityChecker* checker) {
    Pumper pumper(pump);
    const std::size_t count = files.size();
    if (workers > count) workers = static_cast<unsigned>(count);
    if (workers <= 1) {
        summariseOneByOne(files, 0, apply, pumper, checker);
        return;
    }

    std::mutex mutex;
    std::condition_variable ready;
    std::condition_variable space;
    // The summaries read ahead of the caller, by file index modulo the window: the workers
    // never run more than a window ahead of the file the caller applies, so a folder of any
    // size holds at most a window of summaries at once.
    const std::size_t window = std::min(count, kWindow);
    std::vector<std::optional<FileSummary>> results(window);
    std::atomic<std::size_t> next{0};
    bool stop = false;
    std::size_t applied = 0;  // files the caller has taken
    // The first file whose summary is not in yet. A caller that catches up with the workers
    // waits for a run of files, not for each one, so it is woken once per run.
    std::size_t frontier = 0;
    constexpr std::size_t kRun = 32;
    constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    std::size_t wakeAt = kNone;  // the frontier the waiting caller needs; kNone: not waiting
    bool workerWaits = false;

    // The workers run at the program's own priority: the window stays responsive because the
    // work is off its thread, and lowered workers would starve behind any other program.
    auto work = [&] {
        nfe::DocumentList documents;
        nfe::FolderFiles folder;
        // Each worker takes a run of files at a time, read ahead together.
        constexpr std::size_t kTake = nfe::FolderFiles::kAheadFiles;
        for (;;) {
            const std::size_t first = next.fetch_add(kTake);
            if (first >= count) return;
            const std::size_t last = std::min(count, first + kTake);
            folder.readAhead(std::span(files).subspan(first, last - first));
            for (std::size_t i = first; i < last; ++i) {
                {
                    std::unique_lock lock(mutex);
                    while (!stop && i >= applied + window) {
                        workerWaits = true;
                        space.wait(lock);
                    }
                    if (stop) return;
                }
                FileSummary summary = summariseFile(documents, files[i], checker, &folder);
                bool wake = false;
                {
                    std::lock_guard lock(mutex);
                    results[i % window] = std::move(summary);
                    if (i == frontier) {
                        while (frontier < count && frontier < applied + window && results[frontier % window]) ++frontier;
                        wake = frontier >= wakeAt;
                    }
                }
                if (wake) ready.notify_one();
            }
        }
    };

    std::vector<std::jthread> threads;
    // Declared after the threads so that it runs first on the way out: the workers stop
    // taking files, then the threads are joined.
    struct StopOnExit {
        std::mutex& mutex;
        bool& stop;
        std::condition_variable& space;
        ~StopOnExit() {
            {
                std::lock_guard lock(mutex);
                stop = true;
            }
            space.notify_all();
        }
    } stopOnExit{mutex, stop, space};

    try {
        for (unsigned w = 0; w < workers; ++w) threads.emplace_back(work);
    } catch (const std::system_error&) {
        // Fewer threads than asked for: those that started do the work.
    }
    if (threads.empty()) {
        summariseOneByOne(files, 0, apply, pumper, checker);
        return;
    }

    for (std::size_t i = 0; i < count; ++i) {
        std::optional<FileSummary> summary;
        bool freeSpace = false;
        {
            std::unique_lock lock(mutex);
            if (!results[i % window]) {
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
            summary = std::move(results[i % window]);
            results[i % window].reset();
            applied = i + 1;
            // The summaries already in beyond the old window's end count now.
            while (frontier < count && frontier < applied + window && results[frontier % window]) ++frontier;
            freeSpace = workerWaits;
            workerWaits = false;
        }
        if (freeSpace) space.notify_all();
        apply(i, std::move(*summary));
        pumper.whenDue(i + 1);
    }
}

} // namespace quiral::reconcile
