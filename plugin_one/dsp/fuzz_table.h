// Plug-in one's transfer curves: three rows of 512 gain factors. The curve row is the Type
// parameter's curve number, the entry a position scaled by DEPTH.
#pragma once

#include <cstddef>

#include "curve_table.h"

namespace quorv1_01 {

constexpr std::size_t kFuzzRows = 3;
constexpr std::size_t kFuzzRowLength = 512;
// Every position of a row is interpolated; the last segment has no rise, so that the
// position 511 gives exactly the last entry.
constexpr std::size_t kSegmentsPerRow = 512;

using FuzzTable = fx_dsp::CurveTable<kFuzzRowLength, kSegmentsPerRow>;
using fx_dsp::GainSegment;

// The one table of the library, shared by every instance: built by the first call (from an
// effect's construction, never the audio thread), only read afterwards.
const FuzzTable& fuzzTable();

}  // namespace quorv1_01
