// Plug-in two's waveshaper, one sample at a time (the audio path runs the same
// computation, pre-amp and blend included, a group of frames at a time: block_kernel.h).
//
// Reads only FuzzTable and its arguments; whatever the sample and parameter values (out of
// range, NaN, infinite), every table read stays inside the chosen row.
#pragma once

#include <cmath>
#include <cstdint>

#include "fuzz_table.h"

namespace quorv1_02 {

// The entry of the reference position 512 * depth, kept inside the row (NaN gives 0).
inline std::uint32_t referenceIndex(float depth) {
  return fx_dsp::referenceIndex(depth, 512.0f, kFuzzRowLength);
}

// Shaped sample: the gain at position |511 * depth * x|, interpolated between two entries,
// divided by the gain at the reference position 512 * depth, and halved.
inline double fuzz(float x, float depth, std::int32_t curve) {
  const float* const table = fuzzTable().row(curve);

  double position = std::fabs((511.0 * depth) * x);
  // Beyond the limit the gain holds, so loud samples grow linearly again. Written so that
  // a NaN position is limited too.
  if (!(position <= 510.99)) position = static_cast<double>(510.99f);
  const auto i = static_cast<std::uint32_t>(position);
  const double fraction = position - i;
  const double gain = table[i] + fraction * (static_cast<double>(table[i + 1]) - table[i]);

  return ((static_cast<double>(x) / table[referenceIndex(depth)]) * gain) * 0.5;
}

}  // namespace quorv1_02
