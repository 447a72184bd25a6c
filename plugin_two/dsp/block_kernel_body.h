// Plug-in two's lanes of the block kernel, written once over the lane operations of
// dsp/simd_*.h; the group loop (dsp/block_loop.h) runs them, compiled once per instruction
// set from sources generated at build time.
//
// Each lane gets the bits the per-sample computation gives, from the same IEEE double
// operations in the same order: x / reference is the IEEE quotient (a division, or on the
// paths with FMA the reciprocal's product corrected to the same bits), the blend is
// (1 - mix) * shaped + mix * x, the amplified sample is rounded to a float as a cast does.
// The answers to hostile input come out the same too, some by a shorter route:
// - infinite samples are limited to the largest finite floats, and a NaN sample is left
//   NaN: it makes the result NaN, which becomes 0, the silence the per-sample code gives;
// - an amplified sample beyond the float range takes the range's end;
// - the position, NaN included, is limited to 510.99 in its float form.
#pragma once

#include <cfloat>
#include <cstdint>

#include "block_kernel.h"

namespace quorv1_02 {

// One channel's samples of a vector's worth of frames, ready to store. Inlined into the
// frame loop, so that the settings stay in registers across both channels.
template <typename V>
[[gnu::always_inline]] inline typename V::Doubles shapeLanes(const GroupSettings& s,
                                                           typename V::Doubles input) {
  using D = typename V::Doubles;
  const D x = V::atLeast(V::atMost(input, V::all(FLT_MAX)), V::all(-FLT_MAX));
  const D amplified = V::atLeast(V::atMost(V::mul(V::all(s.preGain), x), V::all(FLT_MAX)),
                                 V::all(-FLT_MAX));
  const D a = V::roundToFloat(amplified);

  D position = V::abs(V::mul(V::all(s.scale), a));
  position = V::select(V::notLessEqual(position, V::all(510.99)),
                       V::all(static_cast<double>(510.99f)), position);
  const auto i = V::truncate(position);
  const D fraction = V::sub(position, V::widen(i));
  D start, rise;
  V::gatherSegments(s.segments, i, start, rise);
  const D gain = V::add(start, V::mul(fraction, rise));
  // The halving is in the divisor (GroupSettings::reference).
  const D shaped = V::mul(V::quotient(a, V::all(s.reference), V::all(s.reciprocal)), gain);

  const D y = V::add(V::mul(V::all(s.wet), shaped), V::mul(V::all(s.dry), x));
  return V::clip(y);
}

template <typename V, bool accumulate>
void shapeFrames(const GroupSettings& s, const float* in0, const float* in1, float* out0,
                 float* out1) {
  // Both inputs are read before either output is written.
  const auto x0 = V::load(in0);
  const auto x1 = V::load(in1);
  const auto y0 = shapeLanes<V>(s, x0);
  const auto y1 = shapeLanes<V>(s, x1);
  if (accumulate) {
    V::store(out0, V::add(V::load(out0), y0));
    V::store(out1, V::add(V::load(out1), y1));
  } else {
    V::store(out0, y0);
    V::store(out1, y1);
  }
}

template <typename V, bool accumulate>
void EffectDsp::lanes(const GroupSettings& s, const float* const* in, float* const* out) {
  shapeFrames<V, accumulate>(s, in[0], in[1], out[0], out[1]);
}

}  // namespace quorv1_02
