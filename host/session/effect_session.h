// The host session with one effect: opening the plug-in with the record check, the set-up
// a host makes before audio runs (open, sample rate, block size, resume) and the tear-down
// (suspend, close), in that order whatever happens in between.
#pragma once

#include <cstdint>
#include <string>

#include "effect_instance.h"
#include "plugin_opener.h"

// openPlugin() and then the record check: a record that fails it gives
// OpenFailure::UnusableRecord and is never called. Called on the main thread; allocates.
OpenedPlugin openCheckedPlugin(const std::string& path, audioMasterCallback host);

// Another instance from an entry that already gave a good one, with the same check; on
// failure `problem` names it and the result holds no record. Main thread; allocates.
EffectInstance openCheckedInstance(PluginEntryProc entry, audioMasterCallback host, std::string& problem);

// One effect instance through its life with the host. Every call is made on the caller's
// thread (the host's main thread, and the audio thread for blocks); none allocates.
class EffectSession {
 public:
  // Takes the instance (its record passed the check); sends nothing yet.
  explicit EffectSession(EffectInstance instance);
  // Suspends when running; the instance then closes (opcode 1).
  ~EffectSession();
  EffectSession(const EffectSession&) = delete;
  EffectSession& operator=(const EffectSession&) = delete;

  const EffectInstance& effect() const { return instance; }
  AEffect* record() const { return instance.get(); }

  // Opcode 0, once.
  void open();
  // Sample rate and the largest block to come; suspends first when running, as hosts do.
  void prepare(float sampleRate, std::int32_t maxBlock);
  // Opcode 12 with 1 and 0; each only when the state changes.
  void resume();
  void suspend();
  // open(), prepare() and resume() in a row.
  void start(float sampleRate, std::int32_t maxBlock);
  bool running() const { return resumed; }

 private:
  EffectInstance instance;
  bool opened = false, resumed = false;
};
