// Plug-in two's transfer curves: three rows of 2048 gain factors of the family
// 1 / (1 + a * u^n). The curve row is the Type parameter's curve number, the entry a
// position scaled by DEPTH.
#pragma once

#include <cstddef>

#include "curve_table.h"

namespace quorv1_02 {

constexpr std::size_t kFuzzRows = 3;
constexpr std::size_t kFuzzRowLength = 2048;
// Only the first 512 positions of a row are ever interpolated.
constexpr std::size_t kSegmentsPerRow = 512;

using FuzzTable = fx_dsp::CurveTable<kFuzzRowLength, kSegmentsPerRow>;
using fx_dsp::GainSegment;

// The one table of the library, shared by every instance: built by the first call (from an
// effect's construction, never the audio thread), only read afterwards.
const FuzzTable& fuzzTable();

}  // namespace quorv1_02
