/*
 * Keeps the paths handed to the test binary in file-local strings, read back through the accessors
 * below; main takes those options out of argv before GoogleTest parses the rest, so the strings
 * are empty until parse has run.
 */
#include "cli_options.h"

#include <gtest/gtest.h>

#include "command_line_options.h"

namespace {
std::string fxhostPath, one, two, fixtures, peer, peerDelay;
}  // namespace

namespace cli_options {
const std::string& fxhost() { return fxhostPath; }
const std::string& pluginOne() { return one; }
const std::string& pluginTwo() { return two; }
const std::string& fixtureDir() { return fixtures; }
const std::string& peerPlugin() { return peer; }
const std::string& peerDelayPlugin() { return peerDelay; }

void parse(int& argc, char** argv) {
  takeCommandLineOptions(argc, argv, {{"--fxhost=", &fxhostPath}, {"--plugin-one=", &one}, {"--plugin-two=", &two},
                                      {"--fixtures=", &fixtures}, {"--peer=", &peer},
                                      {"--peer-delay=", &peerDelay}});
}
}  // namespace cli_options

int main(int argc, char** argv) {
  // Runs first, so the paths are set before any test and GoogleTest is left with its own arguments
  // only.
  cli_options::parse(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
