/*
 * Child-side plug-in wrappers. PluginUnderTest loads the library and keeps its entry, and open()
 * makes instances that answer through the host callback. TestedInstance drives one instance
 * through an EffectSession and a block mode chosen from its record. GuardedBuffers hands out
 * guarded channel memory, which ChannelBlock uses for its channel set.
 */
#include "effect_under_test.h"

#include <utility>

#include "guarded_memory.h"
#include "host_callback.h"

// On failure `problem` holds the reason and the call returns false; `entry` is set only once the
// library itself has loaded.
bool PluginUnderTest::load(const std::string& path) {
  if (!library.load(path)) {
    problem = "cannot load: " + library.error();
    return false;
  }
  entry = library.hostEntry();
  if (!entry) {
    problem = "the library exports neither VSTPluginMain nor main";
    return false;
  }
  return true;
}

EffectInstance PluginUnderTest::open() const { return EffectInstance(entry, host_callback::answer); }

// `session` is declared before `record`, so it exists when `record()` is read; `mode` is then
// chosen from that record.
TestedInstance::TestedInstance(EffectInstance opened)
    : session(std::make_unique<EffectSession>(std::move(opened))), record(session->record()) {
  // The record check leaves a mode for every record it passes.
  chooseBlockMode(record, false, mode);
}

void TestedInstance::start(float sampleRate, std::int32_t blockSize) { session->start(sampleRate, blockSize); }

// `position` is the first sample of this block: 0 for the first block, then the running sum of the
// frames passed.
void TestedInstance::process(float** in, float** out, std::int32_t frames) {
  processBlock(record, mode, in, out, outputs(), frames, position);
  position += frames;
}

// A null record means the instance is already closed, so the destructor's call after an explicit
// close() does nothing.
void TestedInstance::close() {
  if (!record) return;
  // Suspended once as a host does before it closes, whatever the check sent itself.
  if (session->running()) session->suspend();
  else dispatch(effMainsChanged, 0, 0);
  session.reset();  // closes through opcode 1
  record = nullptr;
}

GuardedBuffers::GuardedBuffers() = default;
GuardedBuffers::~GuardedBuffers() = default;

// Each call adds a new channel that lives as long as this object, so the returned pointer stays
// valid until then.
float* GuardedBuffers::channel(std::size_t frames) {
  channels.push_back(std::make_unique<GuardedSamples>(frames));
  return channels.back()->data();
}

// A negative frame count gives zero-length channels; `memory` is declared before `set`, so it is
// built before the set draws on it.
ChannelBlock::ChannelBlock(std::int32_t inputs, std::int32_t outputs, std::int32_t frames)
    : count(frames), set(inputs, outputs, static_cast<std::size_t>(frames > 0 ? frames : 0), memory) {}

std::vector<float> ChannelBlock::outputSamples() const {
  std::vector<float> all;
  for (std::int32_t c = 0; c < set.outputs(); ++c)
    all.insert(all.end(), set.output(c), set.output(c) + (count > 0 ? count : 0));
  return all;
}
