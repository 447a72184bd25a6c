// How an effect's audio path runs a group of samples at a time: the parameters are read at
// the start of every group and turned into the effect's settings when they changed, and a
// block kernel runs the effect's lanes over the group with vector instructions. Shared by
// every effect and every format.
//
// Audio thread: no allocation, no lock. Every output bit equals what the per-sample
// computation gives for each sample with the group's parameter values, on every path.
#pragma once

#include <cstdint>
#include <cstring>

#include "shaper_controls.h"
#include "simd_path.h"

namespace fx_dsp {

// The longest group that shares one reading of the parameters: a change made during a
// block is heard within this many frames.
constexpr std::int32_t kGroupFrames = 16;

// Where a kernel gets the parameter values: read(owner, values), called on the audio
// thread at the start of each group of at most kGroupFrames frames; it must not allocate,
// lock or call the host.
struct ParameterReader {
  // Fills `values` (a filled-in record, rather than a returned one: returning the record's
  // floats packs them into registers through memory, which stalls at every group).
  void (*read)(const void* owner, ShaperControls& values);
  const void* owner;
};

// Whether two readings are the same in every bit, so that their settings are the same.
// Field by field: the kernels ask it at every group, right after the fields were stored
// one by one, and wider loads across them would stall.
inline bool sameBits(float a, float b) {
  std::uint32_t x, y;
  std::memcpy(&x, &a, sizeof x);
  std::memcpy(&y, &b, sizeof y);
  return x == y;
}
inline bool sameControls(const ShaperControls& a, const ShaperControls& b) {
  return sameBits(a.depth, b.depth) && sameBits(a.mix, b.mix) &&
         sameBits(a.preAmp, b.preAmp) && a.curve == b.curve;
}

// A block of frames from the effect's inputs to its outputs (one pointer per channel):
// `replacing` stores the result, `accumulating` adds it to what the outputs hold. The
// inputs may be the same buffers as the outputs, in any pairing. Frames of 0 or less touch
// nothing.
using BlockKernel = void (*)(const ParameterReader& parameters, const float* const* inputs,
                             float* const* outputs, std::int32_t frames);

struct BlockKernels {
  BlockKernel replacing;
  BlockKernel accumulating;
};

}  // namespace fx_dsp
