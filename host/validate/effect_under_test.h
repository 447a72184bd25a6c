// The plug-in as a check's child process sees it: the library loaded once, and effect
// instances opened through its entry with the host tools' callback. Everything here runs
// in the child.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "aeffect.h"
#include "block_runner.h"
#include "effect_instance.h"
#include "effect_session.h"
#include "plugin_library.h"

// The loaded library; loading failures are described, not thrown.
class PluginUnderTest {
 public:
  bool load(const std::string& path);
  const std::string& error() const { return problem; }
  // A new instance from the entry; its record may be null or not a record at all.
  EffectInstance open() const;

 private:
  PluginLibrary library;
  PluginEntryProc entry = nullptr;
  std::string problem;
};

// One open effect instance driven as a host plays it, through the host session;
// suspended and closed when it goes.
class TestedInstance {
 public:
  // `opened` passed the record check.
  explicit TestedInstance(EffectInstance opened);
  ~TestedInstance() { close(); }
  TestedInstance(const TestedInstance&) = delete;
  TestedInstance& operator=(const TestedInstance&) = delete;

  AEffect* get() const { return record; }
  AEffect* operator->() const { return record; }
  std::int32_t inputs() const { return record->numInputs; }
  std::int32_t outputs() const { return record->numOutputs; }
  bool replacing() const { return mode == BlockMode::Replacing; }

  std::intptr_t dispatch(std::int32_t opcode, std::int32_t index = 0, std::intptr_t value = 0,
                         void* ptr = nullptr, float opt = 0.0f) {
    return session->effect().dispatch(opcode, index, value, ptr, opt);
  }
  // The set-up a host makes before audio runs: open, rate, block size, resume.
  void start(float sampleRate, std::int32_t blockSize);
  // One block: processReplacing when offered, else process into zeroed outputs.
  void process(float** in, float** out, std::int32_t frames);
  void close();

 private:
  std::unique_ptr<EffectSession> session;
  AEffect* record;
  BlockMode mode = BlockMode::Replacing;
  std::int64_t position = 0;
};

// Channel memory that ends at a guard page, for the host session's channel sets.
class GuardedSamples;
class GuardedBuffers : public BufferSource {
 public:
  GuardedBuffers();
  ~GuardedBuffers() override;
  float* channel(std::size_t frames) override;

 private:
  std::vector<std::unique_ptr<GuardedSamples>> channels;
};

// Channel buffers for one effect, every channel ending at a guard page.
class ChannelBlock {
 public:
  ChannelBlock(std::int32_t inputs, std::int32_t outputs, std::int32_t frames);
  float** in() { return set.inputArray(); }
  float** out() { return set.outputArray(); }
  std::int32_t frames() const { return count; }
  // Every output sample, channel after channel.
  std::vector<float> outputSamples() const;

 private:
  std::int32_t count;
  GuardedBuffers memory;
  ChannelSet set;
};
