#include "fuzz_table.h"

namespace quorv1_02 {

namespace {
// Higher powers keep the gain near 1 for longer, then fall off harder.
float curveEntry(std::size_t row, std::size_t k) {
  const double u = static_cast<double>(k) * 0.00048828125;  // k / 2048, exact
  if (row == 0) return static_cast<float>(1.0 / (1.0 + 8.0 * u));
  if (row == 1) return static_cast<float>(1.0 / (1.0 + 32.0 * u * u));
  return static_cast<float>(1.0 / (1.0 + (64.0 * u) * (u * u)));
}
}  // namespace

const FuzzTable& fuzzTable() {
  static const FuzzTable table(&curveEntry);
  return table;
}

}  // namespace quorv1_02
