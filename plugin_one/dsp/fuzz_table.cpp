#include "fuzz_table.h"

namespace quorv1_01 {

namespace {
float curveEntry(std::size_t row, std::size_t k) {
  const int position = static_cast<int>(k);
  // A compressor over the whole range.
  if (row == 0) return static_cast<float>(49.99 / (50 + position));
  // Rows 1 and 2 are flat over their first half and bend over in the second.
  if (k < 256) return 1.0f;
  if (row == 1) return static_cast<float>(512.0 / (position + 256.0));
  const double bracket = (position * 0.001953125) * 0.5 + 0.75;
  return static_cast<float>(1.0 / (bracket * bracket));
}
}  // namespace

const FuzzTable& fuzzTable() {
  static const FuzzTable table(&curveEntry);
  return table;
}

}  // namespace quorv1_01
