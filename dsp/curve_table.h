// An effect's three transfer curves as one table of gain factors, row after row, and the
// same rows as the interpolation segments the block kernels read. Built once from the
// effect's curve formula and only read afterwards.
#pragma once

#include <cstddef>
#include <cstdint>

namespace fx_dsp {

// For position i of a row: the entry widened to double and the rise to the next entry
// (their difference in double precision, as the per-sample code computes it), so that one
// 16-byte read serves an interpolation. A row's last entry has no rise.
struct alignas(16) GainSegment {
  double gain;
  double rise;
};

// Curve numbers outside 0..2 (from Type values outside the host range) use the nearest row.
inline std::size_t curveRow(std::int32_t curve) {
  return curve < 0 ? 0 : curve > 2 ? 2 : static_cast<std::size_t>(curve);
}

// The entry of a reference position `depth * scale` inside a row of `rowLength` entries,
// truncated toward zero and kept inside the row (NaN gives 0).
inline std::uint32_t referenceIndex(float depth, float scale, std::size_t rowLength) {
  const auto last = static_cast<std::uint32_t>(rowLength - 1);
  const float reference = depth * scale;
  return !(reference > 0.0f)        ? 0
         : reference >= float(last) ? last
                                    : static_cast<std::uint32_t>(reference);
}

template <std::size_t RowLength, std::size_t SegmentsPerRow>
class CurveTable {
 public:
  static constexpr std::size_t kRows = 3;
  static constexpr std::size_t kRowLength = RowLength;
  static constexpr std::size_t kSegmentsPerRow = SegmentsPerRow;
  static_assert(SegmentsPerRow <= RowLength);

  // entry(row, k) gives entry k of a row. Construction thread; no allocation.
  template <typename Formula>
  explicit CurveTable(Formula entry) {
    for (std::size_t r = 0; r < kRows; ++r)
      for (std::size_t k = 0; k < RowLength; ++k) entries[r * RowLength + k] = entry(r, k);
    for (std::size_t r = 0; r < kRows; ++r) {
      const float* const values = entries + r * RowLength;
      for (std::size_t k = 0; k < SegmentsPerRow; ++k) {
        const double next = values[k + 1 < RowLength ? k + 1 : k];
        segments[r * SegmentsPerRow + k] = {values[k], next - values[k]};
      }
    }
  }
  CurveTable(const CurveTable&) = delete;
  CurveTable& operator=(const CurveTable&) = delete;

  // The row of a curve number, the nearest one for numbers outside 0..2.
  const float* row(std::int32_t curve) const { return entries + curveRow(curve) * RowLength; }
  const GainSegment* rowSegments(std::int32_t curve) const {
    return segments + curveRow(curve) * SegmentsPerRow;
  }
  float at(std::size_t rowIndex, std::size_t k) const { return entries[rowIndex * RowLength + k]; }

 private:
  float entries[kRows * RowLength];
  GainSegment segments[kRows * SegmentsPerRow];
};

}  // namespace fx_dsp
