// Plug-in one's audio path, a group of samples at a time (dsp/block_kernels.h): the mono
// input through the waveshaper and the dry/wet blend, the one result to both outputs.
#pragma once

#include <cstdint>

#include "block_kernels.h"
#include "fuzz_table.h"
#include "shaper_controls.h"

namespace quorv1_01 {

// The parameter values of one group, in the form the kernels use them.
struct GroupSettings {
  const GainSegment* segments;  // the curve row's interpolation segments
  double scale;                 // 511 * depth: position = |scale * x|
  double reference;             // the gain at the reference position, which divides the sample
  double reciprocal;            // 1 / reference, correctly rounded
  double wet;                   // 1 - mix
  double dry;                   // mix
};

// Audio thread; no allocation. Any parameter values, however far out of range.
GroupSettings groupSettings(float depth, float mix, std::int32_t curve);

using ParameterReader = fx_dsp::ParameterReader;
using BlockKernel = fx_dsp::BlockKernel;
using BlockKernels = fx_dsp::BlockKernels;

// The effect's DSP as every format uses it: one input, two outputs.
struct EffectDsp {
  using Settings = GroupSettings;
  using Kernels = BlockKernels;
  static constexpr int kInputs = 1;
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
    return groupSettings(c.depth, c.mix, c.curve);
  }
  // One sample through the shaper alone, for tests. Any thread.
  static double shape(float x, const fx_dsp::ShaperControls& c);
  // V::kWidth frames: defined in block_kernel_body.h.
  template <typename V, bool accumulate>
  static void lanes(const Settings& s, const float* const* in, float* const* out);
};

}  // namespace quorv1_01
