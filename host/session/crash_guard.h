// A plug-in that crashes or stops responding is reported, not inherited: a fatal signal
// (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT) gives one "error:" line naming the signal and
// the call in progress (plugin_call::current), removes the pending output file and ends
// the process with the status for a crash; a watchdog does the same for a call that does
// not return in time. SIGINT, SIGTERM and SIGHUP remove the pending file and end quietly.
//
// Everything done after the fault is async-signal-safe (write, unlink, _exit), so the
// report holds even when the plug-in has wrecked the heap.
#pragma once

namespace crash_guard {

struct ExitStatuses {
  int crashed;   // the plug-in crashed
  int hung;      // a call did not return in time
  int internal;  // a fatal signal outside any call into the plug-in
};

// Installs the fault handlers, on an alternate stack so that a stack overflow is reported
// too. Called once on the main thread before the plug-in is loaded; allocates the stack.
void install(const ExitStatuses& statuses);

// The file to remove if the process is ended by a signal or the watchdog: one at a time.
// rememberFile also installs the SIGINT, SIGTERM and SIGHUP handlers; forgetFile puts the
// default actions back. Called on the main thread; allocate nothing.
void rememberFile(const char* path);
void forgetFile();

// mkstemp(pattern), with the file remembered before SIGINT, SIGTERM or SIGHUP can end the
// process: those wait while the file is made. Returns the descriptor, or -1 with errno.
int createRememberedFile(char* pattern);

// Starts a thread that ends the process when one call into the plug-in has not returned
// within `seconds`. Called once on the main thread after install(); allocates the thread.
void watchCalls(double seconds);

// "SIGSEGV" and the like for the fault signals handled here.
const char* signalName(int signal);

}  // namespace crash_guard
