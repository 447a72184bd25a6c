// What the shared tests need to know of each effect, written out here rather than taken
// from the effect's description, so that a change to the description is caught.
#pragma once

#include <cstddef>
#include <cstdint>

#include "plugin_one/aum.h"
#include "plugin_one_reference.h"
#include "plugin_two/aum.h"
#include "plugin_two_reference.h"

// A full set of parameter values; plug-in one has no pre-amp and ignores it.
struct EffectValues {
  float depth;
  float mix;
  float preAmp;
  float type;
};

struct PluginOneTraits {
  using Effect = quorv1_01::AUM;
  using Dsp = quorv1_01::EffectDsp;
  using Reference = reference::PluginOne;
  static constexpr const char* kName = "QUORV1_01";
  static constexpr const char* kProgramName = "Quorvelandix";
  static constexpr std::int32_t kUniqueId = 0x51565231;  // 'QVR1'
  static constexpr std::int32_t kParams = 3;
  static constexpr int kInputs = 1;
  static constexpr std::int32_t kDepth = 0, kMix = 1, kType = 2, kPreAmp = -1;
  static constexpr const char* kCurveNames[3] = {"A      ", "B       ", "C       "};
  // What a new effect reads back for each parameter, by index.
  static constexpr float kStartValues[3] = {0.25f, 0.0f, 0.99f};
  static constexpr std::int32_t kLoadOrder[3] = {kDepth, kMix, kType};
  static constexpr std::size_t kRowLength = 512;

  static const quorv1_01::FuzzTable& table() { return quorv1_01::fuzzTable(); }
  static void reference(const Reference& r, bool accumulate, const float* const* in,
                        float* const* out, std::int32_t frames, const EffectValues& v) {
    const Reference::Parameters p{v.depth, v.mix, v.type};
    if (accumulate)
      r.accumulating(in[0], out[0], out[1], frames, p);
    else
      r.replacing(in[0], out[0], out[1], frames, p);
  }
};

struct PluginTwoTraits {
  using Effect = quorv1_02::AUM;
  using Dsp = quorv1_02::EffectDsp;
  using Reference = reference::PluginTwo;
  static constexpr const char* kName = "QUORV1_02";
  static constexpr const char* kProgramName = "Quorvelandix.02";
  static constexpr std::int32_t kUniqueId = 0x51565232;  // 'QVR2'
  static constexpr std::int32_t kParams = 4;
  static constexpr int kInputs = 2;
  static constexpr std::int32_t kType = 0, kPreAmp = 1, kDepth = 2, kMix = 3;
  static constexpr const char* kCurveNames[3] = {"Dist      ", "Valve     ", "Tape      "};
  static constexpr float kStartValues[4] = {0.99f, 1.0f, 0.25f, 0.0f};
  static constexpr std::int32_t kLoadOrder[4] = {kDepth, kPreAmp, kMix, kType};
  static constexpr std::size_t kRowLength = 2048;

  static const quorv1_02::FuzzTable& table() { return quorv1_02::fuzzTable(); }
  static void reference(const Reference& r, bool accumulate, const float* const* in,
                        float* const* out, std::int32_t frames, const EffectValues& v) {
    const Reference::Parameters p{v.preAmp, v.depth, v.mix, v.type};
    if (accumulate)
      r.accumulating(in[0], in[1], out[0], out[1], frames, p);
    else
      r.replacing(in[0], in[1], out[0], out[1], frames, p);
  }
};

// Sets every parameter the effect has.
template <typename T>
void setValues(typename T::Effect& fx, const EffectValues& v) {
  fx.setParameter(T::kDepth, v.depth);
  fx.setParameter(T::kMix, v.mix);
  if (T::kPreAmp >= 0) fx.setParameter(T::kPreAmp, v.preAmp);
  fx.setParameter(T::kType, v.type);
}
