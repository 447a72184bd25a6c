// Plug-in one's waveshaper, one sample at a time (the audio path runs the same
// computation a group of samples at a time: block_kernel.h).
//
// Reads only FuzzTable and its arguments; whatever the sample and parameter values (out of
// range, NaN, infinite), every table read stays inside the chosen row.
#pragma once

#include <cmath>
#include <cstdint>

#include "fuzz_table.h"

namespace quorv1_01 {

// The entry of the reference position 256 * depth, kept inside the row (NaN gives 0).
inline std::uint32_t referenceIndex(float depth) {
  return fx_dsp::referenceIndex(depth, 256.0f, kFuzzRowLength);
}

// Shaped sample: the gain at position |511 * depth * x|, interpolated between two entries,
// divided by the gain at the reference position 256 * depth.
inline double fuzz(float x, float depth, std::int32_t curve) {
  const float* const table = fuzzTable().row(curve);
  constexpr std::uint32_t last = kFuzzRowLength - 1;

  const double position = std::fabs((511.0 * depth) * x);
  double gain;
  if (position < 511.0) {
    const auto i = static_cast<std::uint32_t>(position);
    const double fraction = position - i;
    gain = table[i] + fraction * (static_cast<double>(table[i + 1]) - table[i]);
  } else {
    // At the end of the curve and beyond it (and for a NaN position) the gain holds.
    gain = table[last];
  }

  return (static_cast<double>(x) / table[referenceIndex(depth)]) * gain;
}

}  // namespace quorv1_01
