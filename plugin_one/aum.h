// Plug-in one: a mono-in, stereo-out waveshaping distortion with three curves, a drive
// (DEPTH) and a dry share (MIX), and a bank of 16 programs. Everything it shares with
// plug-in two comes from the framework and is driven by its description (description.h).
#pragma once

#include <cstdint>

#include "described_effect.h"
#include "description.h"
#include "dsp/block_kernel.h"

namespace quorv1_01 {

constexpr std::int32_t kNumPrograms = kProgramCount;
constexpr std::int32_t kNumParams = 3;
static_assert(kDescription.parameterCount == kNumParams);

// Host parameter indices.
enum Parameter : std::int32_t { kDepth = 0, kMix = 1, kType = 2 };

using AUMProgram = EffectProgram;

class AUM : public ShapingEffect<EffectDsp> {
 public:
  // Called from the library's entry on the host's loading thread; may throw std::bad_alloc.
  explicit AUM(audioMasterCallback host) : ShapingEffect(host, kDescription) {}
};

}  // namespace quorv1_01
