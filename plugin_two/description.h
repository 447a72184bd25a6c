// Plug-in two as data: a stereo waveshaping distortion with three curves, a pre-amp in
// front of the shaper (PreAmp), a drive (DEPTH) and a dry share (MIX). Read by its VST
// class, its LV2 edition and the generator of its LV2 data files.
#pragma once

#include "plugin_description.h"

namespace quorv1_02 {

// Earlier builds carried plug-in one's id 'QVR1' as well, so hosts that tell plug-ins
// apart by it offered only one of the two, or brought back the wrong one from a session.
inline constexpr PluginDescription kDescription = {
    "QUORV1_02",
    "urn:quorv1:QUORV1_02",
    fourCharCode('Q', 'V', 'R', '2'),
    "Quorvelandix.02",
    2,
    2,
    {{"in_left", "In Left"}, {"in_right", "In Right"}},
    {{"out_left", "Out Left"}, {"out_right", "Out Right"}},
    4,
    {
        // 0.9 selects the last curve.
        {"Type", "type", "    ", ParameterDisplay::Curve, ParameterRole::Type, 0.0f, 1.0f, 0.9f},
        // A new program drives hardest: a pre-amp gain of 2.
        {"PreAmp  \t       ", "preamp", "       ", ParameterDisplay::GainOfValue,
         ParameterRole::PreAmp, 0.0f, 1.0f, 1.0f},
        {"DEPTH  \t       ", "depth", "       ", ParameterDisplay::Value, ParameterRole::Depth,
         0.0f, 1.0f, 0.25f},
        // MIX is the dry share: a new program shapes fully.
        {"MIX", "mix", "FX<->Clean", ParameterDisplay::Percent, ParameterRole::Mix, 0.0f, 1.0f,
         0.0f},
    },
    // DEPTH, PreAmp, MIX, then Type.
    {2, 1, 3, 0},
    {"Dist      ", "Valve     ", "Tape      "},
};

}  // namespace quorv1_02
