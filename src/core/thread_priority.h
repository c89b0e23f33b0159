#pragma once

namespace quiral {

// Lowers the scheduling priority of the calling thread a few steps, for background work
// that must leave the processors to the window and to the reads a run waits on. Where the
// system has no per-thread priority it does nothing.
void lowerThreadPriority() noexcept;

} // namespace quiral
