// Plug-in two's audio path, a group of frames at a time (dsp/block_kernels.h): each of the
// two channels through the pre-amp, the waveshaper and the dry/wet blend.
#pragma once

#include <cstdint>

#include "block_kernels.h"
#include "fuzz_table.h"
#include "shaper_controls.h"

namespace quorv1_02 {

// The parameter values of one group, in the form the kernels use them.
struct GroupSettings {
  const GainSegment* segments;  // the curve row's interpolation segments
  double preGain;               // 1 + preAmp, applied in front of the shaper
  double scale;                 // 511 * depth: position = |scale * amplified sample|
  // Twice the gain at the reference position, which divides the sample: the shaper's
  // halving done by the division. Every quotient lies far inside the normal range (above
  // 2^-151), where halving the divisor halves the rounded quotient, and the product with
  // the gain after it, exactly: the bits are those of ((x / gain) * g) * 0.5.
  double reference;
  double reciprocal;            // 1 / reference, correctly rounded
  double wet;                   // 1 - mix
  double dry;                   // mix
};

// Audio thread; no allocation. Any parameter values, however far out of range.
GroupSettings groupSettings(float preAmp, float depth, float mix, std::int32_t curve);

using ParameterReader = fx_dsp::ParameterReader;
using BlockKernel = fx_dsp::BlockKernel;
using BlockKernels = fx_dsp::BlockKernels;

// The effect's DSP as every format uses it: two inputs, two outputs, channel by channel.
struct EffectDsp {
  using Settings = GroupSettings;
  using Kernels = BlockKernels;
  static constexpr int kInputs = 2;
  static constexpr int kOutputs = 2;

  // Builds the curve table and chooses the kernels of the widest path this machine runs.
  // Construction thread, never the audio thread; allocates nothing. (Defined with the
  // choice of path, in a source generated from dsp/kernel_choice.cpp.in.)
  static const Kernels& prepare();
  // The kernels of one path, or null where the path does not run on this machine. For the
  // tests and benchmarks, which compare every path.
  static const Kernels* blockKernelsFor(fx_dsp::SimdPath path);
  // Audio thread; no allocation.
  static Settings settings(const fx_dsp::ShaperControls& c) {
    return groupSettings(c.preAmp, c.depth, c.mix, c.curve);
  }
  // One sample through the shaper alone, for tests. Any thread.
  static double shape(float x, const fx_dsp::ShaperControls& c);
  // V::kWidth frames: defined in block_kernel_body.h.
  template <typename V, bool accumulate>
  static void lanes(const Settings& s, const float* const* in, float* const* out);
};

}  // namespace quorv1_02
