// The group loop of every block kernel, written once over an effect's lanes and the lane
// operations of simd_*.h, and compiled once per instruction set.
//
// `Effect` supplies `Settings` and `settings(controls)`, its channel counts kInputs and
// kOutputs, and `lanes<V, accumulate>(settings, inputs, outputs)`, which reads V::kWidth
// frames of every input before it writes those of any output.
#pragma once

#include <cstdint>

#include "block_kernels.h"

namespace fx_dsp {

// Whole vectors straight from the buffers; a last partial vector through zero-padded
// copies, so that nothing outside the caller's `frames` frames is read or written.
template <typename Effect, typename V, bool accumulate>
void shapeGroup(const typename Effect::Settings& s, const float* const* in, float* const* out,
                std::int32_t frames) {
  constexpr std::int32_t w = V::kWidth;
  constexpr int ins = Effect::kInputs;
  constexpr int outs = Effect::kOutputs;
  std::int32_t k = 0;
  for (; k + w <= frames; k += w) {
    const float* x[ins];
    float* y[outs];
    for (int c = 0; c < ins; ++c) x[c] = in[c] + k;
    for (int c = 0; c < outs; ++c) y[c] = out[c] + k;
    Effect::template lanes<V, accumulate>(s, x, y);
  }
  if (k == frames) return;
  float x[ins][w] = {}, y[outs][w] = {};
  const std::int32_t n = frames - k;
  for (std::int32_t j = 0; j < n; ++j) {
    for (int c = 0; c < ins; ++c) x[c][j] = in[c][k + j];
    for (int c = 0; c < outs; ++c) y[c][j] = out[c][k + j];
  }
  const float* xs[ins];
  float* ys[outs];
  for (int c = 0; c < ins; ++c) xs[c] = x[c];
  for (int c = 0; c < outs; ++c) ys[c] = y[c];
  Effect::template lanes<V, accumulate>(s, xs, ys);
  for (std::int32_t j = 0; j < n; ++j)
    for (int c = 0; c < outs; ++c) out[c][k + j] = y[c][j];
}

// Group after group, each with the parameter values read at its start. The settings are
// worked out afresh for the first group of a call, and again only when a reading differs
// from the one they came from.
template <typename Effect, typename V, bool accumulate>
void shapeBlock(const ParameterReader& parameters, const float* const* inputs,
                float* const* outputs, std::int32_t frames) {
  if (frames <= 0) return;
  const float* in[Effect::kInputs];
  float* out[Effect::kOutputs];
  for (int c = 0; c < Effect::kInputs; ++c) in[c] = inputs[c];
  for (int c = 0; c < Effect::kOutputs; ++c) out[c] = outputs[c];
  ShaperControls values, now;
  parameters.read(parameters.owner, values);
  typename Effect::Settings settings = Effect::settings(values);
  for (std::int32_t left = frames;;) {
    const std::int32_t n = left < kGroupFrames ? left : kGroupFrames;
    shapeGroup<Effect, V, accumulate>(settings, in, out, n);
    for (auto& p : in) p += n;
    for (auto& p : out) p += n;
    left -= n;
    if (left <= 0) return;
    parameters.read(parameters.owner, now);
    if (!sameControls(now, values)) {
      values = now;
      settings = Effect::settings(values);
    }
  }
}

template <typename Effect, typename V>
constexpr BlockKernels kernelsFor() {
  return {&shapeBlock<Effect, V, false>, &shapeBlock<Effect, V, true>};
}

}  // namespace fx_dsp
