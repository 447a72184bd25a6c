/*
 * Picks a processing mode from the effect record, builds null-terminated channel arrays from a
 * BufferSource and feeds blocks to the effect while counting frames. BlockRunner owns the
 * ChannelSet and, when no source is given, the heap buffers it draws from. run passes its running
 * count to processBlock as the first frame of each block.
 */
#include "block_runner.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>

#include "plugin_call.h"
#include "record_check.h"

bool chooseBlockMode(const AEffect* effect, bool preferAccumulating, BlockMode& mode) {
  // Replacing needs both the flag and a non-null entry.
  const bool canReplace = (effect->flags & effFlagsCanReplacing) && effect->processReplacing;
  if (preferAccumulating) {
    if (!effect->process) return false;
    mode = BlockMode::Accumulating;
    return true;
  }
  if (canReplace) mode = BlockMode::Replacing;
  else if (effect->process) mode = BlockMode::Accumulating;
  else return false;
  return true;
}

void processBlock(AEffect* effect, BlockMode mode, float** in, float** out, std::int32_t outputs,
                  std::int32_t frames, std::int64_t firstFrame) {
  plugin_call::Scope call(plugin_call::Kind::Processing, firstFrame, firstFrame + frames - 1);
  if (mode == BlockMode::Replacing) {
    effect->processReplacing(effect, in, out, frames);
    return;
  }
  // process adds to the outputs, so they start from zero; the frames > 0 test skips the zeroing
  // for empty or negative blocks.
  for (std::int32_t c = 0; c < outputs && frames > 0; ++c)
    std::memset(out[c], 0, sizeof(float) * static_cast<std::size_t>(frames));
  effect->process(effect, in, out, frames);
}

float* HeapBuffers::channel(std::size_t frames) {
  // At least one sample, so zero frames still yields a valid pointer; the array is
  // value-initialised, hence zeroed.
  channels.push_back(std::make_unique<float[]>(std::max<std::size_t>(frames, 1)));
  return channels.back().get();
}

ChannelSet::ChannelSet(std::int32_t inputs, std::int32_t outputs, std::size_t frames, BufferSource& source)
    : length(frames) {
  if (inputs < 0 || inputs > kMostChannels || outputs < 0 || outputs > kMostChannels)
    throw std::length_error("channel counts " + std::to_string(inputs) + " in, " + std::to_string(outputs) +
                            " out are outside 0 to " + std::to_string(kMostChannels));
  for (std::int32_t c = 0; c < inputs; ++c) in.push_back(source.channel(frames));
  for (std::int32_t c = 0; c < outputs; ++c) out.push_back(source.channel(frames));
  in.push_back(nullptr);
  out.push_back(nullptr);
}

// Relies on heap being declared before set, since set's constructor reads *heap; a negative
// maxFrames counts as 0.
BlockRunner::BlockRunner(AEffect* fx, BlockMode mode, std::int32_t maxFrames, BufferSource* source)
    : effect(fx),
      blockMode(mode),
      heap(source ? nullptr : std::make_unique<HeapBuffers>()),
      set(fx->numInputs, fx->numOutputs, static_cast<std::size_t>(std::max(maxFrames, 0)),
          source ? *source : *heap) {}

void BlockRunner::run(std::int32_t frames) {
  processBlock(effect, blockMode, set.inputArray(), set.outputArray(), set.outputs(), frames, done);
  done += frames;
}
