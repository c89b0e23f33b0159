#pragma once

namespace quiral::app {

// SIGTERM, SIGINT and SIGHUP end the event loop, so that the program closes its databases
// and exits as when its window is closed. The signals are blocked in every thread and read
// by the event loop: delivered to a thread of the Firebird engine they would interrupt its
// waits and leave the engine unable to close the databases (and the client library's own
// handlers shut the engine down without ending the process).
//
// blockTerminationSignals() must run first in main(), before any thread exists;
// quitEventLoopOnTerminationSignals() once the application object exists. Linux only;
// elsewhere both do nothing.
void blockTerminationSignals();
void quitEventLoopOnTerminationSignals();

} // namespace quiral::app
