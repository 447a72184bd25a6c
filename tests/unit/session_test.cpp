// The host session's record check and block runner, on records made here.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "block_runner.h"
#include "record_check.h"

namespace {

// Tests the host's record check and block runner on an AEffect record built by goodRecord, whose
// entry points either do nothing or write values that are easy to recognize. The record check test
// spoils one field of a fresh good record per case and expects recordProblem to return empty text
// for an acceptable record, or text containing the given phrase otherwise. The block runner tests
// pick a mode with chooseBlockMode, build a BlockRunner for a block length, and fill inputs
// through its ChannelSet. They then check the outputs and the frame position after each run.
std::intptr_t answerNothing(AEffect*, std::int32_t, std::int32_t, std::intptr_t, void*, float) { return 0; }
void setNothing(AEffect*, std::int32_t, float) {}
float getZero(AEffect*, std::int32_t) { return 0.0f; }

// Replacing writes 1 + input; adding adds 2 to what the output holds.
void replaceWithOnePlus(AEffect* e, float** in, float** out, std::int32_t frames) {
  // Only in[0] is read, so every output channel gets 1 plus the first input, and exactly 1.0 when
  // there are no inputs.
  for (std::int32_t c = 0; c < e->numOutputs; ++c)
    for (std::int32_t i = 0; i < frames; ++i) out[c][i] = 1.0f + (e->numInputs ? in[0][i] : 0.0f);
}
void addTwo(AEffect* e, float**, float** out, std::int32_t frames) {
  // The result depends on what the output already held, so it is exactly 2 only if the runner
  // zeroed the output first.
  for (std::int32_t c = 0; c < e->numOutputs; ++c)
    for (std::int32_t i = 0; i < frames; ++i) out[c][i] += 2.0f;
}

AEffect goodRecord() {
  AEffect r;
  // Zeroing first leaves every field not set below at zero.
  std::memset(&r, 0, sizeof r);
  r.magic = kEffectMagic;
  r.dispatcher = answerNothing;
  r.setParameter = setNothing;
  r.getParameter = getZero;
  r.process = addTwo;
  r.processReplacing = replaceWithOnePlus;
  r.flags = effFlagsCanReplacing;
  r.numInputs = 1;
  r.numOutputs = 2;
  r.numParams = 3;
  r.numPrograms = 16;
  return r;
}

TEST(RecordCheck, RefusesEveryRecordAHostCannotSafelyCall) {
  const struct {
    const char* name;
    void (*spoil)(AEffect&);
    const char* problem;  // part of the text; empty for a good record
  } cases[] = {
      {"good", [](AEffect&) {}, ""},
      {"accumulating only", [](AEffect& r) { r.flags = 0; r.processReplacing = nullptr; }, ""},
      {"replacing only", [](AEffect& r) { r.process = nullptr; }, ""},
      {"64 channels each way", [](AEffect& r) { r.numInputs = r.numOutputs = 64; }, ""},
      {"no inputs", [](AEffect& r) { r.numInputs = 0; }, ""},
      {"wrong magic", [](AEffect& r) { r.magic = 1; }, "wrong magic"},
      {"null dispatcher", [](AEffect& r) { r.dispatcher = nullptr; }, "entry point of the record is null"},
      {"null setParameter", [](AEffect& r) { r.setParameter = nullptr; }, "entry point of the record is null"},
      {"null getParameter", [](AEffect& r) { r.getParameter = nullptr; }, "entry point of the record is null"},
      {"flag without replacing", [](AEffect& r) { r.processReplacing = nullptr; }, "offers replacing"},
      {"no processing at all", [](AEffect& r) { r.flags = 0; r.process = r.processReplacing = nullptr; }, "no processing"},
      {"replacing not offered, no process", [](AEffect& r) { r.flags = 0; r.process = nullptr; }, "does not offer replacing"},
      {"negative inputs", [](AEffect& r) { r.numInputs = -1; }, "implausible channel counts -1 in"},
      {"65 outputs", [](AEffect& r) { r.numOutputs = 65; }, "implausible channel counts"},
      {"negative parameters", [](AEffect& r) { r.numParams = -2; }, "implausible parameter"},
      {"too many programs", [](AEffect& r) { r.numPrograms = 100001; }, "implausible parameter or program"},
  };
  EXPECT_EQ(recordProblem(nullptr), "the entry returned no record");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AEffect r = goodRecord();
    c.spoil(r);
    const std::string problem = recordProblem(&r);
    // An empty expected phrase demands empty text; otherwise the phrase need only appear somewhere
    // in the problem text.
    if (c.problem[0] == '\0') EXPECT_EQ(problem, "");
    else EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
  }
}

TEST(BlockRunner, HandsOverNullTerminatedArraysAndRunsTheChosenEntry) {
  AEffect r = goodRecord();
  BlockMode mode = BlockMode::Accumulating;
  ASSERT_TRUE(chooseBlockMode(&r, false, mode));
  EXPECT_EQ(mode, BlockMode::Replacing);
  BlockRunner runner(&r, mode, 8);
  ChannelSet& set = runner.channels();
  // The arrays end in a null entry: with one input, index 1 is null; with two outputs, index 2 is
  // null.
  EXPECT_EQ(set.inputArray()[1], nullptr);
  EXPECT_EQ(set.outputArray()[2], nullptr);
  set.input(0)[0] = 0.5f;
  runner.run(1);
  // An input of 0.5 becomes 1 + 0.5 = 1.5 on the second output.
  EXPECT_EQ(set.output(1)[0], 1.5f);
  EXPECT_EQ(runner.position(), 1);

  // Accumulating: the outputs are zeroed before each call, so the result is exactly 2.
  ASSERT_TRUE(chooseBlockMode(&r, true, mode));
  BlockRunner adding(&r, mode, 8);
  // Three runs of 8 frames leave the position at 24, and the outputs at 2 rather than 6 because
  // they are cleared before each call.
  for (int call = 0; call < 3; ++call) adding.run(8);
  for (std::int32_t c = 0; c < 2; ++c)
    for (int i = 0; i < 8; ++i) ASSERT_EQ(adding.channels().output(c)[i], 2.0f);
  EXPECT_EQ(adding.position(), 24);
}

TEST(BlockRunner, AnEffectWithoutInputsStillGetsAnArrayAndModesFollowTheEntries) {
  AEffect r = goodRecord();
  r.numInputs = 0;
  BlockRunner runner(&r, BlockMode::Replacing, 4);
  ASSERT_NE(runner.channels().inputArray(), nullptr);
  // Even with no inputs the array exists, holding only its null terminator.
  EXPECT_EQ(runner.channels().inputArray()[0], nullptr);
  runner.run(4);
  EXPECT_EQ(runner.channels().output(0)[3], 1.0f);

  BlockMode mode = BlockMode::Replacing;
  r.process = nullptr;
  // Accumulating is requested, but there is no process entry to run it.
  EXPECT_FALSE(chooseBlockMode(&r, true, mode)) << "no accumulating entry to choose";
  r.process = addTwo;
  // With the replacing flag cleared, the mode falls back to accumulating even though it was not
  // requested.
  r.flags = 0;
  ASSERT_TRUE(chooseBlockMode(&r, false, mode));
  EXPECT_EQ(mode, BlockMode::Accumulating) << "replacing not offered";

  r.numOutputs = kMostChannels + 1;
  // One channel beyond kMostChannels makes construction throw.
  EXPECT_THROW(BlockRunner(&r, mode, 4), std::length_error);
}

}  // namespace
