#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <vector>

#include "reconcile/nfce_summary.h"

namespace quiral::reconcile {

// Summarises `files` and hands each summary to `apply` on the calling thread, in file order,
// so the caller sees exactly what a one-by-one load gives. With `workers` above 1 the files
// are read and parsed on that many threads, each with its own document list, while the
// calling thread applies the summaries as they come in. `pump(done)` runs on the calling
// thread about every `pumpInterval` (also while it waits for a file), with the number of
// summaries applied so far. An exception from `apply` or `pump` stops the workers and leaves.
// With a checker, each document's authenticity is checked on the workers too.
void summariseFilesInOrder(const std::vector<std::filesystem::path>& files, unsigned workers,
                           const std::function<void(std::size_t index, FileSummary&& summary)>& apply,
                           const std::function<void(std::size_t done)>& pump,
                           const nfe::AuthenticityChecker* checker = nullptr);

// The number of worker threads a load uses when none is asked for: one per hardware thread.
unsigned defaultLoadWorkers();

} // namespace quiral::reconcile
