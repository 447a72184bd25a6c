// What the host is calling in the plug-in at this moment: set just before each call into
// the plug-in and cleared when it returns, so that a crash or a hang can be reported with
// the step it happened in ("while processing frames 20480-20991"). One record for the
// process: the host tools call into one plug-in from one thread at a time.
#pragma once

#include <atomic>
#include <cstdint>

namespace plugin_call {

enum class Kind : int {
  None = 0,      // not inside the plug-in
  Loading,       // the dynamic loader runs the library's initialisers
  Entry,         // the entry makes an effect
  Opcode,        // dispatcher(first = opcode, second = index)
  SetParameter,  // setParameter(first = index)
  GetParameter,  // getParameter(first = index)
  Processing,    // a block of frames first..second
};

// Lock-free atomics, so that a signal handler or a watchdog thread may read them.
struct Mark {
  std::atomic<int> kind{0};
  std::atomic<std::int64_t> first{0}, second{0};
  // Counts calls, so that a watchdog can tell a call that does not return from many calls.
  std::atomic<std::uint64_t> calls{0};
};

extern Mark current;

// Marks a call for its lifetime. Costs a few plain stores; allocates nothing, so the audio
// path may use it.
class Scope {
 public:
  Scope(Kind kind, std::int64_t first = 0, std::int64_t second = 0) {
    current.first.store(first, std::memory_order_relaxed);
    current.second.store(second, std::memory_order_relaxed);
    current.calls.store(current.calls.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
    current.kind.store(static_cast<int>(kind), std::memory_order_release);
  }
  ~Scope() { current.kind.store(static_cast<int>(Kind::None), std::memory_order_release); }
  Scope(const Scope&) = delete;
  Scope& operator=(const Scope&) = delete;
};

}  // namespace plugin_call
