// The check written once over a path's lane operations; included by the source built for
// each path (quotient_check_<set>.cpp), after that path's dsp/simd_<set>.h.
#pragma once

#include <cfloat>
#include <cstring>
#include <initializer_list>

#include "quotient_check.h"

namespace quotient_check {

// Counts the lanes where a and b differ in any bit, and keeps the first such numerator.
// Called only once a vector has a difference.
template <typename V>
void countDifferences(typename V::Doubles a, typename V::Doubles b, typename V::Doubles x,
                      double divisor, std::uint64_t& differing, Mismatch* first) {
  constexpr int w = V::kWidth;
  alignas(64) double qa[w], qb[w], xs[w];
  V::storeDoubles(qa, a);
  V::storeDoubles(qb, b);
  V::storeDoubles(xs, x);
  for (int j = 0; j < w; ++j)
    if (std::memcmp(&qa[j], &qb[j], sizeof(double)) != 0) {
      if (differing == 0 && first) *first = {xs[j], divisor};
      ++differing;
    }
}

// Whether the lane operation's quotient of x by d has the division's bits in every lane;
// any lane that has not is counted.
template <typename V>
void compare(typename V::Doubles x, typename V::Doubles d, typename V::Doubles r,
             double divisor, std::uint64_t& differing, Mismatch* first) {
  const typename V::Doubles fast = V::quotient(x, d, r);
  const typename V::Doubles exact = V::div(x, d);
  if (!V::sameBitsEverywhere(fast, exact))
    countDifferences<V>(fast, exact, x, divisor, differing, first);
}

template <typename V>
std::uint64_t checkRun(double divisor, Numerators numerators, Mismatch* first) {
  using D = typename V::Doubles;
  constexpr int w = V::kWidth;
  const double reciprocal = 1.0 / divisor;
  const D d = V::all(divisor), r = V::all(reciprocal);
  const double scale = 1.0 / 8388608.0;  // 2^-23
  std::uint64_t differing = 0;
  alignas(64) double start[w];
  const std::uint32_t end = 1u << 24;
  std::uint32_t m = (1u << 23) + numerators.first;
  for (; m + (w - 1) * numerators.step < end; m += w * numerators.step) {
    for (int j = 0; j < w; ++j) start[j] = (m + j * numerators.step) * scale;
    const D x = V::loadDoubles(start);
    compare<V>(x, d, r, divisor, differing, first);
    compare<V>(V::sub(V::all(0.0), x), d, r, divisor, differing, first);
  }
  // The last few, fewer than a vector, one lane at a time.
  for (; m < end; m += numerators.step)
    for (const double x : {m * scale, -(m * scale)})
      compare<V>(V::all(x), d, r, divisor, differing, first);
  return differing;
}

template <typename V>
std::uint64_t checkSpecial(double divisor, Mismatch* first) {
  using D = typename V::Doubles;
  const D d = V::all(divisor), r = V::all(1.0 / divisor);
  std::uint64_t differing = 0;
  const float numerators[] = {0.0f,    -0.0f,        FLT_MAX,        -FLT_MAX,
                              FLT_MIN, -FLT_MIN,     FLT_TRUE_MIN,   -FLT_TRUE_MIN,
                              1.0f,    FLT_MIN / 3,  -FLT_MAX / 3};
  for (const float x : numerators)
    compare<V>(V::all(static_cast<double>(x)), d, r, divisor, differing, first);
  return differing;
}

template <typename V>
constexpr PathCheck pathCheck() {
  return {&checkRun<V>, &checkSpecial<V>};
}

}  // namespace quotient_check
