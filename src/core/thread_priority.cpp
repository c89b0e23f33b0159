#include "core/thread_priority.h"

#ifdef __linux__
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace quiral {

void lowerThreadPriority() noexcept {
#ifdef __linux__
    // On Linux the nice value belongs to the thread; raising it needs no right.
    constexpr int kNice = 10;
    ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), kNice);
#endif
}

} // namespace quiral
