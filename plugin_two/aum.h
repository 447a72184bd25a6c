// Plug-in two: a stereo waveshaping distortion with three curves, a pre-amp in front of
// the shaper (PreAmp), a drive (DEPTH) and a dry share (MIX), and a bank of 16 programs.
// What it shares with plug-in one comes from the framework, driven by its description.
#pragma once

#include <cstdint>

#include "described_effect.h"
#include "description.h"
#include "dsp/block_kernel.h"

namespace quorv1_02 {

constexpr std::int32_t kNumPrograms = kProgramCount;
constexpr std::int32_t kNumParams = 4;
static_assert(kDescription.parameterCount == kNumParams);

// Host parameter indices.
enum Parameter : std::int32_t { kType = 0, kPreAmp = 1, kDepth = 2, kMix = 3 };

using AUMProgram = EffectProgram;

class AUM : public ShapingEffect<EffectDsp> {
 public:
  // Called from the library's entry on the host's loading thread; may throw std::bad_alloc.
  explicit AUM(audioMasterCallback host) : ShapingEffect(host, kDescription) {}
};

}  // namespace quorv1_02
