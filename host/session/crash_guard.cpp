/*
 * Reports a crash or a hang of the plug-in on stderr, naming the call marked in
 * plugin_call::current, and exits with a chosen status. install sets the statuses and puts the
 * fault handlers on an alternate stack. rememberFile or createRememberedFile registers one file
 * that the handlers and the watchdog unlink before exiting, and installs interrupt handlers at
 * that point; forgetFile undoes this. watchCalls starts a detached watchdog that exits when one
 * call stays open too long. Handlers build their text in a fixed Line buffer and end with _exit.
 */
#include "crash_guard.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>

#include "plugin_call.h"

namespace crash_guard {

namespace {

// Used until install sets them.
ExitStatuses exitStatuses{1, 1, 1};

// The pending file: written on the main thread before `pendingSet` is raised.
char pendingPath[4096];
std::atomic<bool> pendingSet{false};

// A line built without allocating, for the handlers.
class Line {
 public:
  Line& text(const char* s) {
    while (*s && used < sizeof buffer - 1) buffer[used++] = *s++;
    return *this;
  }
  Line& number(std::int64_t v) {
    char digits[24];
    int n = 0;
    const bool negative = v < 0;
    // Negating in unsigned arithmetic also handles the most negative value; e.g. -42 gives digits
    // 2, 4, written back out as "-42".
    std::uint64_t u = negative ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
    do {
      digits[n++] = static_cast<char>('0' + u % 10);
      u /= 10;
    } while (u);
    if (negative) text("-");
    while (n > 0) {
      const char one[2] = {digits[--n], 0};
      text(one);
    }
    return *this;
  }
  void writeTo(int fd) const {
    std::size_t done = 0;
    while (done < used) {
      // write may take only part of the buffer, so this loops; it stops on an error or when no
      // bytes are written.
      const ssize_t n = write(fd, buffer + done, used - done);
      if (n <= 0) return;
      done += static_cast<std::size_t>(n);
    }
  }

 private:
  char buffer[512];
  std::size_t used = 0;
};

// " while processing frames 20480-20991" for the call marked now.
void describeCall(Line& line, plugin_call::Kind kind) {
  using plugin_call::Kind;
  const std::int64_t first = plugin_call::current.first.load(std::memory_order_relaxed);
  const std::int64_t second = plugin_call::current.second.load(std::memory_order_relaxed);
  switch (kind) {
    case Kind::None: break;
    case Kind::Loading: line.text(" while its library was loading"); break;
    case Kind::Entry: line.text(" while its entry made the effect"); break;
    case Kind::Opcode: line.text(" while handling opcode ").number(first).text(" (index ").number(second).text(")"); break;
    case Kind::SetParameter: line.text(" while setting parameter ").number(first); break;
    case Kind::GetParameter: line.text(" while reading parameter ").number(first); break;
    case Kind::Processing: line.text(" while processing frames ").number(first).text("-").number(second); break;
  }
}

void removePending() {
  // Only when a complete path has been published; unlink may be called from a signal handler.
  if (pendingSet.load(std::memory_order_acquire)) unlink(pendingPath);
}

extern "C" void onFault(int signal) {
  const auto kind = static_cast<plugin_call::Kind>(plugin_call::current.kind.load(std::memory_order_acquire));
  removePending();
  Line line;
  // A fault with no call marked lies in the host itself, hence the internal status.
  if (kind == plugin_call::Kind::None) {
    line.text("error: crashed (").text(signalName(signal)).text(") outside any call into the plug-in\n");
    line.writeTo(STDERR_FILENO);
    _exit(exitStatuses.internal);
  }
  line.text("error: the plug-in crashed (").text(signalName(signal)).text(")");
  describeCall(line, kind);
  line.text("\n").writeTo(STDERR_FILENO);
  _exit(exitStatuses.crashed);
}

extern "C" void onInterrupt(int signal) {
  removePending();
  // The usual 128-plus-signal status, e.g. 130 for SIGINT, after removing the pending file.
  _exit(128 + signal);
}

constexpr int kFaults[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr int kInterrupts[] = {SIGINT, SIGTERM, SIGHUP};

void handle(int signal, void (*handler)(int), int flags) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  // The other fault and interrupt signals wait while one is being reported.
  for (int s : kFaults) sigaddset(&action.sa_mask, s);
  for (int s : kInterrupts) sigaddset(&action.sa_mask, s);
  // flags is SA_ONSTACK for faults, so their handler also runs after a stack overflow.
  action.sa_flags = flags;
  sigaction(signal, &action, nullptr);
}

// "2.5", the limit as the report gives it; made before the watchdog starts.
char limitText[32];

void watchdog(double seconds) {
  using Clock = std::chrono::steady_clock;
  const auto limit = std::chrono::duration<double>(seconds);
  // Polls every 50 ms, or a tenth of the limit when that is shorter: 2.5 s gives 0.05 s steps, 0.2
  // s gives 0.02 s.
  const auto step = std::chrono::duration<double>(std::min(0.05, seconds / 10.0));
  std::uint64_t lastCalls = plugin_call::current.calls.load(std::memory_order_relaxed);
  auto since = Clock::now();
  for (;;) {
    std::this_thread::sleep_for(step);
    const std::uint64_t calls = plugin_call::current.calls.load(std::memory_order_relaxed);
    const auto kind = static_cast<plugin_call::Kind>(plugin_call::current.kind.load(std::memory_order_acquire));
    const auto now = Clock::now();
    // A changed call count, or being outside the plug-in, restarts the timer, so only one call
    // that stays open for the whole limit counts as a hang.
    if (calls != lastCalls || kind == plugin_call::Kind::None) {
      lastCalls = calls;
      since = now;
      continue;
    }
    if (now - since < limit) continue;
    removePending();
    Line line;
    line.text("error: the plug-in stopped responding: no return within ").text(limitText).text(" s");
    describeCall(line, kind);
    line.text("\n").writeTo(STDERR_FILENO);
    _exit(exitStatuses.hung);
  }
}

}  // namespace

const char* signalName(int signal) {
  switch (signal) {
    case SIGSEGV: return "SIGSEGV";
    case SIGBUS: return "SIGBUS";
    case SIGFPE: return "SIGFPE";
    case SIGILL: return "SIGILL";
    case SIGABRT: return "SIGABRT";
    default: return "a fatal signal";
  }
}

void install(const ExitStatuses& statuses) {
  exitStatuses = statuses;
  // Statuses are updated on every call, but the handlers and the stack are installed once.
  static bool installed = false;
  if (installed) return;
  installed = true;
  // Enough for the handler, which uses little, also when the plug-in overflowed the stack.
  static std::unique_ptr<char[]> stack;
  const std::size_t size = 64 * 1024;
  stack = std::make_unique<char[]>(size);
  stack_t alternate{};
  alternate.ss_sp = stack.get();
  alternate.ss_size = size;
  sigaltstack(&alternate, nullptr);
  for (int s : kFaults) handle(s, onFault, SA_ONSTACK);
}

void rememberFile(const char* path) {
  const std::size_t length = std::strlen(path);
  // A path that does not fit is not remembered at all.
  if (length >= sizeof pendingPath) return;
  // The flag is lowered while copying, so a handler never unlinks a half-written path.
  pendingSet.store(false, std::memory_order_release);
  std::memcpy(pendingPath, path, length + 1);
  pendingSet.store(true, std::memory_order_release);
  for (int s : kInterrupts) handle(s, onInterrupt, 0);
}

int createRememberedFile(char* pattern) {
  sigset_t interrupts, previous;
  sigemptyset(&interrupts);
  for (int s : kInterrupts) sigaddset(&interrupts, s);
  // Interrupts are blocked so that one arriving between mkstemp and rememberFile cannot leave the
  // new file behind.
  pthread_sigmask(SIG_BLOCK, &interrupts, &previous);
  const int fd = mkstemp(pattern);
  // errno is saved for the caller, since the calls after mkstemp may change it.
  const int error = errno;
  if (fd >= 0) rememberFile(pattern);
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  errno = error;
  return fd;
}

void forgetFile() {
  // Default actions come back before the flag drops, so an interrupt after this exits without
  // touching the file.
  for (int s : kInterrupts) signal(s, SIG_DFL);
  pendingSet.store(false, std::memory_order_release);
}

void watchCalls(double seconds) {
  // Non-positive, NaN and infinite limits start no watchdog; the negated test also catches NaN.
  if (!(seconds > 0.0) || !std::isfinite(seconds)) return;
  // Formatted before the thread starts, so the watchdog reads a finished text.
  std::snprintf(limitText, sizeof limitText, "%g", seconds);
  std::thread(watchdog, seconds).detach();
}

}  // namespace crash_guard
