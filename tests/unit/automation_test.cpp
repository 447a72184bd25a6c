// Automation keyframes as users type them, and the values and change points of a lane.
#include <gtest/gtest.h>

#include "automation.h"
#include "exit_status.h"

namespace {

// An f suffix marks frames, while no suffix or s means seconds, and ".25" parses without a leading
// zero. The name keeps its trailing blank, and keyframes may go back in time at this stage; time
// order is refused later, when a lane is built.
TEST(Automation, KeyframesInSecondsOrFrames) {
  const std::vector<AutomationRequest> parsed = parseAutomation("DEPTH =0:0.2,1.5s:0.9,66150f:1,.25:-0.5");
  ASSERT_EQ(parsed.size(), 1u);
  EXPECT_EQ(parsed[0].parameter, "DEPTH ");
  const struct { double time; bool inFrames; float value; } expected[] = {
      {0.0, false, 0.2f}, {1.5, false, 0.9f}, {66150.0, true, 1.0f}, {0.25, false, -0.5f}};
  ASSERT_EQ(parsed[0].keyframes.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(parsed[0].keyframes[i].time, expected[i].time) << i;
    EXPECT_EQ(parsed[0].keyframes[i].inFrames, expected[i].inFrames) << i;
    EXPECT_EQ(parsed[0].keyframes[i].value, expected[i].value) << i;
  }
}

// Faults in the form or the time are usage errors, and only a value that is not a number gives
// BadValue. Fractional frame counts, negative or infinite times, a trailing comma and text with no
// NAME= part are all refused.
TEST(Automation, MalformedKeyframesAreRefusedWithTheirKind) {
  const struct { const char* typed; ExitStatus status; } cases[] = {
      {"DEPTH=", ExitStatus::Usage},           {"=0:1", ExitStatus::Usage},
      {"DEPTH=0.5", ExitStatus::Usage},        {"DEPTH=0:1,", ExitStatus::Usage},
      {"DEPTH=x:1", ExitStatus::Usage},        {"DEPTH=-1:1", ExitStatus::Usage},
      {"DEPTH=1.5f:1", ExitStatus::Usage},     {"DEPTH=inf:1", ExitStatus::Usage},
      {"DEPTH=0:abc", ExitStatus::BadValue},   {"DEPTH=0:nan", ExitStatus::BadValue},
      {"no-such-file.json", ExitStatus::Usage},
  };
  for (const auto& c : cases) {
    try {
      parseAutomation(c.typed);
      ADD_FAILURE() << c.typed << " was accepted";
    } catch (const CommandError& e) {
      EXPECT_EQ(e.status(), c.status) << c.typed << ": " << e.what();
    }
  }
}

TEST(Automation, RampsHoldsAndJumps) {
  // Held at 0 until frame 100, a ramp to 1 at 164 in steps of 32 frames, a jump to 0.5
  // there, held from then on.
  const AutomationLane lane(3, "DEPTH",
                            {{100, true, 0.0f}, {164, true, 1.0f}, {164, true, 0.5f}, {300, true, 0.5f}}, 44100);
  EXPECT_EQ(lane.parameter(), 3);
  // The ramp moves in steps of 32 frames from its start, holding each step's value: at 132 the
  // value is 32/64 = 0.5. Frame 164 has two keyframes and the later 0.5 wins. From 164 the value
  // stays 0.5, yet 300 is still reported as a change.
  const struct { std::int64_t frame; float value; std::int64_t next; } cases[] = {
      {0, 0.0f, 100},   {99, 0.0f, 100},  {100, 0.0f, 132}, {116, 0.0f, 132},
      {131, 0.0f, 132}, {132, 0.5f, 164}, {163, 0.5f, 164}, {164, 0.5f, 300},
      {299, 0.5f, 300},   {300, 0.5f, AutomationLane::kNever}, {1 << 30, 0.5f, AutomationLane::kNever},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(lane.valueAt(c.frame), c.value) << c.frame;
    EXPECT_EQ(lane.nextChange(c.frame), c.next) << c.frame;
  }
}

TEST(Automation, SecondsBecomeFramesAtTheRateAndMustNotGoBack) {
  // 0.5 s at 48000 is frame 24000. With 32-frame steps, 12000/24000 = 0.5 holds from 12000 through
  // 12031, and frame 12032 gives 12032/24000.
  const AutomationLane lane(0, "MIX", {{0.0, false, 0.0f}, {0.5, false, 1.0f}}, 48000);
  EXPECT_EQ(lane.valueAt(12000), 0.5f);
  EXPECT_EQ(lane.valueAt(12031), 0.5f);
  EXPECT_EQ(lane.valueAt(12032), 12032.0f / 24000);
  EXPECT_EQ(lane.nextChange(23990), 24000);
  EXPECT_EQ(lane.valueAt(24000), 1.0f);
  try {
    // 1.0 s is frame 48000, which comes after frame 47999, so the keyframes go back in time across
    // units and the lane is refused with a Usage status.
    AutomationLane(0, "MIX", {{1.0, false, 0.0f}, {47999, true, 1.0f}}, 48000);
    ADD_FAILURE() << "a keyframe before the one before it was accepted";
  } catch (const CommandError& e) {
    EXPECT_EQ(e.status(), ExitStatus::Usage);
    EXPECT_NE(std::string(e.what()).find("time order"), std::string::npos) << e.what();
  }
}

}  // namespace
