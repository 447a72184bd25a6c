// The LV2 data files of a described effect: the bundle's manifest and the plug-in's own
// data file, written from the description so that they never repeat it by hand.
// Build time only (the generator tool and the tests); allocates freely.
#pragma once

#include <string>

#include "plugin_description.h"

namespace fx_lv2 {

// A VST name as an LV2 port name: without its trailing blanks and tabs.
std::string portName(const char* vstName);

// manifest.ttl: the plug-in's URI, its library `binaryName` and its data file.
std::string manifestTtl(const PluginDescription& d, const std::string& binaryName);

// NAME.ttl: the class, the features and every port.
std::string pluginTtl(const PluginDescription& d);

// The data file's name, "QUORV1_01.ttl".
std::string dataFileName(const PluginDescription& d);

}  // namespace fx_lv2
