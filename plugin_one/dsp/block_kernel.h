// Plug-in one's audio path, a group of samples at a time: the parameters are turned into
// GroupSettings once per group, and a block kernel runs the waveshaper and the dry/wet
// blend over the group with vector instructions.
//
// Audio thread: no allocation, no lock. Every output bit equals what the per-sample
// computation gives for each sample with the group's parameter values, on every path.
#pragma once

#include <cstdint>
#include <cstring>

#include "fuzz_table.h"
#include "simd_path.h"

namespace quorv1_01 {

// The longest group that shares one reading of the parameters: a change made during a
// block is heard within this many samples.
constexpr std::int32_t kGroupFrames = 16;

// The parameter values of one group, in the form the kernels use them.
struct GroupSettings {
  const GainSegment* segments;  // the curve row's interpolation segments
  double scale;                 // 511 * depth: position = |scale * x|
  double reference;             // the gain at the reference position, which divides the sample
  double reciprocal;            // 1 / reference, correctly rounded
  double wet;                   // 1 - mix
  double dry;                   // mix
};

// The live parameter values a group is shaped with, as the effect holds them.
struct ParameterValues {
  float depth;
  float mix;
  std::int32_t curve;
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
inline bool sameValues(const ParameterValues& a, const ParameterValues& b) {
  return sameBits(a.depth, b.depth) &&
         sameBits(a.mix, b.mix) &&
         a.curve == b.curve;
}

// Audio thread; no allocation. Any parameter values, however far out of range.
GroupSettings groupSettings(const ParameterValues& values);

// Where a kernel gets the parameter values: read(owner), called on the audio thread at
// the start of each group of at most kGroupFrames samples.
struct ParameterReader {
  // Fills `values` (a filled-in record, rather than a returned one: returning two or
  // three floats packs them into one register through memory, which stalls).
  void (*read)(const void* owner, ParameterValues& values);
  const void* owner;
};

// A block of samples from `in` to both outputs: `replacing` stores the result,
// `accumulating` adds it to what the outputs hold. The input may be the same buffer as
// either output. Frames of 0 or less touch nothing.
using BlockKernel = void (*)(const ParameterReader& parameters, const float* in, float* out0,
                             float* out1, std::int32_t frames);

struct BlockKernels {
  BlockKernel replacing;
  BlockKernel accumulating;
};

// The kernels of one path, or null where the path does not run on this machine. For the
// tests and benchmarks, which compare every path; an effect uses widestBlockKernels().
const BlockKernels* blockKernelsFor(fx_dsp::SimdPath path);

// The kernels of the widest path this machine runs. Construction thread (see
// fx_dsp::widestSimdPath); no allocation.
const BlockKernels& widestBlockKernels();

}  // namespace quorv1_01
