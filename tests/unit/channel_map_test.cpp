// Which file channels feed which plug-in inputs.
#include <gtest/gtest.h>

#include "channel_map.h"
#include "exit_status.h"

namespace {

struct MapCase {
  int fileChannels, inputs, pick;
  bool downmix;
  std::vector<float> frame;     // one interleaved frame of the file
  std::vector<float> expected;  // what each input gets
};

// Each row builds a map and pushes one frame through it. The rows show that pick counts channels
// from 1 and 0 picks none: pick 2 sends the second channel, 0.2, and pick 1 sends the first to
// every input even when two channels would fit. With downmix, three channels reach both inputs as
// their mean, (0.3 + 0.6 + 0.9) / 3 = 0.6.
TEST(ChannelMap, FeedsInputsByTheRules) {
  const MapCase cases[] = {
      {1, 2, 0, false, {0.5f}, {0.5f, 0.5f}},                      // mono feeds both
      {2, 2, 0, false, {0.1f, 0.2f}, {0.1f, 0.2f}},                // direct
      {2, 4, 0, false, {0.1f, 0.2f}, {0.1f, 0.2f, 0.0f, 0.0f}},    // the rest silent
      {2, 1, 2, false, {0.1f, 0.2f}, {0.2f}},                      // picked channel
      {3, 2, 0, true, {0.3f, 0.6f, 0.9f}, {0.6f, 0.6f}},           // averaged
      {2, 2, 1, false, {0.1f, 0.2f}, {0.1f, 0.1f}},                // picked even when it fits
  };
  for (const MapCase& c : cases) {
    const ChannelMap map = chooseChannelMap(c.fileChannels, c.inputs, c.pick, c.downmix);
    // Every input starts at -9 so an input the map leaves unwritten cannot pass for the 0.0 that
    // silent inputs must receive.
    std::vector<std::vector<float>> inputs(static_cast<std::size_t>(c.inputs), std::vector<float>(1, -9.0f));
    std::vector<float*> pointers;
    for (auto& input : inputs) pointers.push_back(input.data());
    feedInputs(map, c.frame.data(), 1, c.fileChannels, pointers.data(), pointers.size());
    for (std::size_t i = 0; i < inputs.size(); ++i) EXPECT_FLOAT_EQ(inputs[i][0], c.expected[i]) << i;
  }
}

TEST(ChannelMap, RefusesWhatItCannotMapWithTheRightStatus) {
  // Two channels into one input without a pick, six into two, and a pick of 3 from two channels
  // are channel mismatches. A pick combined with downmix is a usage error.
  const struct { int fileChannels, inputs, pick; bool downmix; ExitStatus status; } cases[] = {
      {2, 1, 0, false, ExitStatus::ChannelMismatch},
      {6, 2, 0, false, ExitStatus::ChannelMismatch},
      {2, 1, 3, false, ExitStatus::ChannelMismatch},
      {2, 1, 1, true, ExitStatus::Usage},
  };
  for (const auto& c : cases) {
    try {
      chooseChannelMap(c.fileChannels, c.inputs, c.pick, c.downmix);
      // Reached only when chooseChannelMap returned instead of throwing a CommandError.
      ADD_FAILURE() << c.fileChannels << " into " << c.inputs << " was mapped";
    } catch (const CommandError& e) {
      EXPECT_EQ(e.status(), c.status);
    }
  }
}

}  // namespace
