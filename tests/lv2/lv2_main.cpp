/*
 * Runs the LV2 tests after taking the two bundle libraries, the two VST libraries and the fxhost
 * path from the command line. The lv2_options accessors then hand these to the tests.
 */
#include <gtest/gtest.h>

#include "command_line_options.h"
#include "lv2_options.h"

namespace {
// Slot 0 is plug-in one and slot 1 is plug-in two; each stays empty unless its option is given.
std::string bundles[2], vsts[2], host;
}  // namespace

namespace lv2_options {
const std::string& bundleLibrary(int plugin) { return bundles[plugin]; }
const std::string& vstLibrary(int plugin) { return vsts[plugin]; }
const std::string& fxhost() { return host; }
}  // namespace lv2_options

int main(int argc, char** argv) {
  takeCommandLineOptions(argc, argv,
                         {{"--lv2-one=", &bundles[0]}, {"--lv2-two=", &bundles[1]},
                          {"--vst-one=", &vsts[0]}, {"--vst-two=", &vsts[1]},
                          {"--fxhost=", &host}});
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
