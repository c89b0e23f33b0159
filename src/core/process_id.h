#pragma once

// This process's id, for names of temporary files that no other process may share.

#ifdef _WIN32
#include <process.h>
#else
#include <unistd.h>
#endif

namespace quiral {

inline int processId() {
#ifdef _WIN32
    return _getpid();
#else
    return static_cast<int>(getpid());
#endif
}

} // namespace quiral
