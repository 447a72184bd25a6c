// How a described effect's parameters appear as LV2 control ports: the curve becomes an
// integer enumeration 0..2 that starts on the curve a new VST instance starts on; every
// other parameter keeps its host range and default.
#pragma once

#include "plugin_description.h"

namespace fx_lv2 {

struct PortRange {
  float minimum;
  float maximum;
  float defaultValue;
  bool curve;  // an integer enumeration of the curves
};

inline PortRange portRange(const ParameterDescription& p) {
  if (p.display == ParameterDisplay::Curve)
    return {0.0f, static_cast<float>(kCurveCount - 1), static_cast<float>(curveNumber(p.defaultValue)),
            true};
  return {p.minimum, p.maximum, p.defaultValue, false};
}

}  // namespace fx_lv2
