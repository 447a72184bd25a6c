// The check behind the wide kernels' quotient: for a divisor d, its reciprocal and a run of
// float numerators, whether the lane operation quotient(x, d, 1 / d) gives the bits of the
// IEEE division x / d. Each path's check is built with that path's flags and the same lane
// operations its kernels use.
#pragma once

#include <cstdint>

namespace quotient_check {

// The numerators of one run: the float significands m * 2^-23, m from 2^23 + first to
// 2^24 - 1 in steps of `step` (every one with first 0 and step 1), each with both signs.
struct Numerators {
  std::uint32_t first;
  std::uint32_t step;
};

struct Mismatch {
  double numerator;
  double divisor;
};

// How many numerators of the run give other bits than the division by `divisor`; the
// first of them into `first` when there is one.
using CheckRun = std::uint64_t (*)(double divisor, Numerators numerators, Mismatch* first);

// Also a handful of special numerators: signed zeros, the smallest and largest floats.
using CheckSpecial = std::uint64_t (*)(double divisor, Mismatch* first);

struct PathCheck {
  CheckRun run;
  CheckSpecial special;
};

extern const PathCheck kAvx2Check;
extern const PathCheck kAvx512Check;

}  // namespace quotient_check
