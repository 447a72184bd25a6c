// Running audio through an effect in blocks, the one way every host tool does it:
// processReplacing where the record offers it, else process into zeroed outputs; channel
// pointer arrays that always end with a null entry (so an effect without inputs still gets
// a valid array); channel counts bounded by the record check; buffers from a pluggable
// source, so that the validator can hand over channels that end at a guard page.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "aeffect.h"

enum class BlockMode {
  Replacing,     // processReplacing overwrites the outputs
  Accumulating,  // process adds to outputs the host zeroed first
};

// Replacing when the record offers it and `preferAccumulating` is false, else Accumulating.
// The record must have passed recordProblem(); returns false (and leaves `mode`) when the
// record has no entry for the mode asked.
bool chooseBlockMode(const AEffect* effect, bool preferAccumulating, BlockMode& mode);

// One block: zeroes the first `outputs` output channels for Accumulating, then calls the
// entry, marked as processing frames firstFrame..firstFrame+frames-1. Called on the audio
// thread; allocates nothing. `in` and `out` are the host's arrays, each with a channel per
// input or output of the record.
void processBlock(AEffect* effect, BlockMode mode, float** in, float** out, std::int32_t outputs,
                  std::int32_t frames, std::int64_t firstFrame);

// Where channel memory comes from.
class BufferSource {
 public:
  virtual ~BufferSource() = default;
  // Zeroed memory for one channel of `frames` samples (a valid pointer also for 0),
  // valid as long as the source lives.
  virtual float* channel(std::size_t frames) = 0;
};

// Channels on the heap.
class HeapBuffers : public BufferSource {
 public:
  float* channel(std::size_t frames) override;

 private:
  std::vector<std::unique_ptr<float[]>> channels;
};

// The channel buffers of one effect and their null-terminated pointer arrays.
class ChannelSet {
 public:
  // Throws std::length_error for channel counts outside 0..kMostChannels.
  ChannelSet(std::int32_t inputs, std::int32_t outputs, std::size_t frames, BufferSource& source);
  std::int32_t inputs() const { return static_cast<std::int32_t>(in.size()) - 1; }
  std::int32_t outputs() const { return static_cast<std::int32_t>(out.size()) - 1; }
  std::size_t frames() const { return length; }
  float** inputArray() { return in.data(); }
  float** outputArray() { return out.data(); }
  float* input(std::int32_t c) const { return in[static_cast<std::size_t>(c)]; }
  float* output(std::int32_t c) const { return out[static_cast<std::size_t>(c)]; }

 private:
  std::size_t length;
  std::vector<float*> in, out;
};

// Blocks of up to `maxFrames` through one effect, counting the frames it has processed.
// Made before audio runs (allocates); run() allocates nothing.
class BlockRunner {
 public:
  // Buffers from `source`, or from the heap when it is null.
  BlockRunner(AEffect* effect, BlockMode mode, std::int32_t maxFrames, BufferSource* source = nullptr);
  ChannelSet& channels() { return set; }
  BlockMode mode() const { return blockMode; }
  // Processes `frames` (1..maxFrames) of what the input buffers hold into the outputs.
  void run(std::int32_t frames);
  std::int64_t position() const { return done; }

 private:
  AEffect* effect;
  BlockMode blockMode;
  std::unique_ptr<HeapBuffers> heap;
  ChannelSet set;
  std::int64_t done = 0;
};
