// One description of an effect, as plain data: what every plug-in format shows of it (its
// name, identifiers, channels, parameters and curve names) and how its programs start.
// The VST effect class (described_effect.h), the LV2 layer (lv2/) and the tool that writes
// the LV2 data files all read the same constant, so nothing of it is written twice.
//
// Header only and constexpr: the description is a compile-time constant of each plug-in.
#pragma once

#include <cstdint>

#include "aeffect.h"
#include "parameter_text.h"

// What a parameter drives in the shaper: how each format turns its values into the
// settings the block kernels use.
enum class ParameterRole { Depth, Mix, PreAmp, Type };

struct ParameterDescription {
  const char* name;    // the VST name, blanks and tabs included ("DEPTH  \t")
  const char* symbol;  // the LV2 port symbol ("depth")
  const char* label;   // the VST label
  ParameterDisplay display;
  ParameterRole role;
  float minimum;       // the host range
  float maximum;
  float defaultValue;  // every program's starting value
};

// An audio port of the LV2 edition.
struct ChannelDescription {
  const char* symbol;  // "in_left"
  const char* name;    // "In Left"
};

constexpr int kMaxParameters = 4;
constexpr int kMaxChannels = 2;
constexpr int kProgramCount = 16;
constexpr int kProgramNameSize = 24;  // 23 characters and the terminator

struct PluginDescription {
  const char* name;  // the library's name, "QUORV1_01"
  const char* uri;   // the LV2 URI; hosts keep it in saved sessions, so it never changes
  std::int32_t uniqueId;  // the VST four-character id
  const char* programName;  // every program's starting name

  int inputCount;
  int outputCount;
  ChannelDescription inputs[kMaxChannels];
  ChannelDescription outputs[kMaxChannels];

  // By VST parameter index; the LV2 control ports follow the same order.
  int parameterCount;
  ParameterDescription parameters[kMaxParameters];
  // The order in which selecting a program hands its values to setParameter.
  std::int32_t programLoadOrder[kMaxParameters];

  // The names the Type display shows, trailing blanks included.
  const char* curveNames[kCurveCount];
};

// The index of the parameter with `role`, or -1.
constexpr int parameterIndex(const PluginDescription& d, ParameterRole role) {
  for (int i = 0; i < d.parameterCount; ++i)
    if (d.parameters[i].role == role) return i;
  return -1;
}
