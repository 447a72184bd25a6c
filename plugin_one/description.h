// Plug-in one as data: a mono-in, stereo-out waveshaping distortion with three curves, a
// drive (DEPTH) and a dry share (MIX). Read by its VST class, its LV2 edition and the
// generator of its LV2 data files.
#pragma once

#include "plugin_description.h"

namespace quorv1_01 {

inline constexpr PluginDescription kDescription = {
    "QUORV1_01",
    "urn:quorv1:QUORV1_01",
    fourCharCode('Q', 'V', 'R', '1'),
    "Quorvelandix",
    1,
    2,
    {{"in", "In"}},
    {{"out_left", "Out Left"}, {"out_right", "Out Right"}},
    3,
    {
        {"DEPTH  \t", "depth", "       ", ParameterDisplay::Value, ParameterRole::Depth, 0.0f, 1.0f,
         0.25f},
        // MIX is the dry share: a new program shapes fully.
        {"MIX", "mix", "FX<->Clean", ParameterDisplay::Percent, ParameterRole::Mix, 0.0f, 1.0f,
         0.0f},
        // 0.9 selects the last curve.
        {"Type", "type", "    ", ParameterDisplay::Curve, ParameterRole::Type, 0.0f, 1.0f, 0.9f},
    },
    {0, 1, 2},
    {"A      ", "B       ", "C       "},
};

}  // namespace quorv1_01
