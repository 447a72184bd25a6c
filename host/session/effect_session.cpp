/*
 * Opens effect instances through the record check and takes one instance through a host's set-up
 * and tear-down. openCheckedPlugin and openCheckedInstance both run recordProblem on a fresh
 * record and abandon it when a problem is found. EffectSession keeps the opened and resumed flags
 * so that each opcode is sent only when the state changes. start chains open, prepare and resume,
 * and the destructor suspends a running instance.
 */
#include "effect_session.h"

#include <utility>

#include "record_check.h"

OpenedPlugin openCheckedPlugin(const std::string& path, audioMasterCallback host) {
  OpenedPlugin plugin = openPlugin(path, host);
  if (plugin.failure != OpenFailure::None) return plugin;
  // The check runs only after openPlugin reports no failure, so there is a record to inspect.
  const std::string problem = recordProblem(plugin.instance.get());
  if (!problem.empty()) {
    plugin.instance.abandon();
    plugin.failure = OpenFailure::UnusableRecord;
    plugin.message = "the record from " + path + " is unusable: " + problem;
  }
  return plugin;
}

EffectInstance openCheckedInstance(PluginEntryProc entry, audioMasterCallback host, std::string& problem) {
  EffectInstance instance(entry, host);
  problem = recordProblem(instance.get());
  if (!problem.empty()) instance.abandon();
  return instance;
}

EffectSession::EffectSession(EffectInstance given) : instance(std::move(given)) {}

EffectSession::~EffectSession() {
  // An instance with no record, such as one abandoned after a failed check, is sent nothing.
  if (instance.get()) suspend();
}

void EffectSession::open() {
  if (opened) return;
  instance.dispatch(effOpen);
  opened = true;
}

void EffectSession::prepare(float sampleRate, std::int32_t maxBlock) {
  // Suspending first means a running effect never sees its rate or block size change under it.
  // prepare leaves the effect suspended, so start must resume afterwards.
  suspend();
  instance.dispatch(effSetSampleRate, 0, 0, nullptr, sampleRate);
  instance.dispatch(effSetBlockSize, 0, maxBlock);
}

void EffectSession::resume() {
  if (resumed) return;
  instance.dispatch(effMainsChanged, 0, 1);
  resumed = true;
}

void EffectSession::suspend() {
  if (!resumed) return;
  instance.dispatch(effMainsChanged, 0, 0);
  resumed = false;
}

void EffectSession::start(float sampleRate, std::int32_t maxBlock) {
  open();
  prepare(sampleRate, maxBlock);
  resume();
}
