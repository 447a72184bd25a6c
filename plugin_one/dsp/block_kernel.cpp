/*
 * Converts one group's parameter values into kernel settings, so the reference gain and its
 * reciprocal are computed once per group.
 */
#include "block_kernel.h"

#include "shaper.h"

namespace quorv1_01 {

GroupSettings groupSettings(float depth, float mix, std::int32_t curve) {
  const FuzzTable& table = fuzzTable();
  const double reference = table.row(curve)[referenceIndex(depth)];
  return {table.rowSegments(curve),
          511.0 * depth,
          reference,
          1.0 / reference,
          1.0 - mix,
          static_cast<double>(mix)};
}

}  // namespace quorv1_01
