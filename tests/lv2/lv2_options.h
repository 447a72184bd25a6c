// Options of the LV2 test program: the built bundles' libraries, the VST libraries built
// from the same descriptions, and fxhost.
#pragma once

#include <string>

namespace lv2_options {
const std::string& bundleLibrary(int plugin);  // plugin 0 or 1
const std::string& vstLibrary(int plugin);
const std::string& fxhost();
}  // namespace lv2_options
