// How an effect's audio path runs a group of samples at a time: the parameters are turned
// into the effect's settings once per group, and a block kernel runs the effect's lanes
// over the group with vector instructions. Shared by every effect and every format.
//
// Audio thread: no allocation, no lock. Every output bit equals what the per-sample
// computation gives for each sample with the group's parameter values, on every path.
#pragma once

#include <cstdint>

#include "simd_path.h"

namespace fx_dsp {

// The longest group that shares one reading of the parameters: a change made during a
// block is heard within this many frames.
constexpr std::int32_t kGroupFrames = 16;

// Where a kernel gets the parameter values: read(owner), called on the audio thread at
// the start of each group of at most kGroupFrames frames.
template <typename Settings>
struct ParameterReader {
  Settings (*read)(const void* owner);
  const void* owner;
};

// A block of frames from the effect's inputs to its outputs (one pointer per channel):
// `replacing` stores the result, `accumulating` adds it to what the outputs hold. The
// inputs may be the same buffers as the outputs, in any pairing. Frames of 0 or less touch
// nothing.
template <typename Settings>
using BlockKernel = void (*)(const ParameterReader<Settings>& parameters,
                             const float* const* inputs, float* const* outputs,
                             std::int32_t frames);

template <typename Settings>
struct BlockKernels {
  BlockKernel<Settings> replacing;
  BlockKernel<Settings> accumulating;
};

}  // namespace fx_dsp
