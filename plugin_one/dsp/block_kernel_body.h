// Plug-in one's lanes of the block kernel, written once over the lane operations of
// dsp/simd_*.h; the group loop (dsp/block_loop.h) runs them, compiled once per instruction
// set from sources generated at build time.
//
// Each lane gets the bits the per-sample computation gives, from the same IEEE double
// operations in the same order: x / reference is the IEEE quotient (a division, or on the
// paths with FMA the reciprocal's product corrected to the same bits), the blend is
// (1 - mix) * shaped + mix * x. The answers to hostile input come out the same too, some
// by a shorter route:
// - infinite samples are limited to the largest finite floats, and a NaN sample is left
//   NaN: it makes the result NaN, which becomes 0, the silence the per-sample code gives;
// - positions at or beyond the row's end, and NaN ones, become 511, whose segment has no
//   rise, so the interpolation gives exactly the last entry.
#pragma once

#include <cfloat>
#include <cstdint>

#include "block_kernel.h"

namespace quorv1_01 {

template <typename V, bool accumulate>
void shapeLanes(const GroupSettings& s, const float* in, float* out0, float* out1) {
  using D = typename V::Doubles;
  const D x = V::atLeast(V::atMost(V::load(in), V::all(FLT_MAX)), V::all(-FLT_MAX));

  const D position = V::lessOr(V::abs(V::mul(V::all(s.scale), x)), V::all(511.0));
  const auto i = V::truncate(position);
  const D fraction = V::sub(position, V::widen(i));
  D start, rise;
  V::gatherSegments(s.segments, i, start, rise);
  const D gain = V::add(start, V::mul(fraction, rise));
  const D shaped = V::mul(V::quotient(x, V::all(s.reference), V::all(s.reciprocal)), gain);

  D y = V::add(V::mul(V::all(s.wet), shaped), V::mul(V::all(s.dry), x));
  y = V::clip(y);

  if (accumulate) {
    V::store(out0, V::add(V::load(out0), y));
    V::store(out1, V::add(V::load(out1), y));
  } else {
    V::store(out0, y);
    V::store(out1, y);
  }
}

template <typename V, bool accumulate>
void EffectDsp::lanes(const GroupSettings& s, const float* const* in, float* const* out) {
  shapeLanes<V, accumulate>(s, in[0], out[0], out[1]);
}

}  // namespace quorv1_01
