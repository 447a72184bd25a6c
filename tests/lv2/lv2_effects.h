// What the LV2 tests know of each effect's LV2 edition, written out from what a user is
// promised: URI, ports in order, the matching VST settings, and the plain reference.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "plugin_one_reference.h"
#include "plugin_two_reference.h"

struct Lv2Settings {
  float depth;
  float mix;
  float preAmp;  // plug-in one has none
  float type;    // the `type` port: a curve 0..2
};

struct Lv2Effect {
  int index;                         // 0 or 1: which plug-in
  const char* uri;
  const char* vstName;               // the VST library's name
  int inputs;
  std::vector<std::string> symbols;  // every port, in order
  std::vector<std::string> names;
  std::vector<std::string> controls; // the control symbols, in port order

  // The reference processing with the VST Type value that selects the same curve.
  void reference(const float* const* in, float* const* out, std::int32_t frames,
                 const Lv2Settings& s, float vstType) const {
    if (index == 0) {
      static const reference::PluginOne one;
      one.replacing(in[0], out[0], out[1], frames, {s.depth, s.mix, vstType});
    } else {
      static const reference::PluginTwo two;
      two.replacing(in[0], in[1], out[0], out[1], frames, {s.preAmp, s.depth, s.mix, vstType});
    }
  }
  // The value of a control port's symbol in `s`.
  float value(const std::string& symbol, const Lv2Settings& s) const {
    if (symbol == "depth") return s.depth;
    if (symbol == "mix") return s.mix;
    if (symbol == "preamp") return s.preAmp;
    return s.type;
  }
};

// How GoogleTest names an effect in its messages.
inline void PrintTo(const Lv2Effect& e, std::ostream* os) { *os << e.vstName; }

// A VST Type value for each curve.
constexpr float kVstTypeOfCurve[3] = {0.0f, 0.5f, 1.0f};

inline const std::vector<Lv2Effect>& lv2Effects() {
  static const std::vector<Lv2Effect> effects = {
      {0, "urn:quorv1:QUORV1_01", "QUORV1_01", 1,
       {"in", "out_left", "out_right", "depth", "mix", "type"},
       {"In", "Out Left", "Out Right", "DEPTH", "MIX", "Type"},
       {"depth", "mix", "type"}},
      {1, "urn:quorv1:QUORV1_02", "QUORV1_02", 2,
       {"in_left", "in_right", "out_left", "out_right", "type", "preamp", "depth", "mix"},
       {"In Left", "In Right", "Out Left", "Out Right", "Type", "PreAmp", "DEPTH", "MIX"},
       {"type", "preamp", "depth", "mix"}},
  };
  return effects;
}
