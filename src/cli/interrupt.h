#pragma once

// Ctrl-C (SIGINT) and SIGTERM for the command-line tool: the signals are taken by a thread of
// their own, which asks the running command to stop through its CancelToken. A command that
// does not end within a second is ended at once. Either way the process ends with 128 plus
// the signal number (130 for SIGINT, 143 for SIGTERM).

#include "reconcile/run_control.h"

namespace quiral::cli {

class Interrupt {
public:
    // Blocks the signals in the calling thread (and so in every thread it starts later) and
    // starts waiting for them. Call first in main.
    static Interrupt& install();
    static Interrupt& instance();

    reconcile::CancelToken& token() { return token_; }
    // The exit status for a command that returned `status`: 128 + the signal when one came.
    int exitStatus(int status) const;

private:
    Interrupt() = default;
    reconcile::CancelToken token_;
};

} // namespace quiral::cli
