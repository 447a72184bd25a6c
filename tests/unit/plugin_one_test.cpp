// Tests of plug-in one: its curve table and shaper, its processing, its programs and
// parameters, and the library entry that creates it.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "allocation_counter.h"
#include "aum.h"
#include "dsp/fuzz_table.h"
#include "entry.h"
#include "recording_host.h"

namespace {

using quorv1_01::AUM;
using quorv1_01::kDepth;
using quorv1_01::kMix;
using quorv1_01::kType;

// A quiet NaN and infinity, used below both as parameter values and as input samples.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
// Absolute tolerance for expected values given to six significant digits.
constexpr double kTol = 1e-6;
// Type values that select curve rows 0, 1 and 2.
constexpr float kTypeOfRow[3] = {0.0f, 0.5f, 1.0f};
// Gain ratio at the end of row 0 against its middle: (49.99 / 561) / (49.99 / 306).
constexpr double kRow0EndRatio = 306.0 / 561.0;

// Reads one entry of the shared curve table; the loops below use rows 0 to 2 and positions 0 to
// 511.
float tableEntry(int row, int k) {
  return quorv1_01::fuzzTable().at(static_cast<std::size_t>(row), static_cast<std::size_t>(k));
}

// Sets the three parameters in a fixed order through setParameter, the same path a host takes.
void configure(AUM& effect, float depth, float mix, float type) {
  effect.setParameter(kDepth, depth);
  effect.setParameter(kMix, mix);
  effect.setParameter(kType, type);
}

// The two outputs for one input sample; the record has one input and two outputs, and the
// processing tests expect both outputs to carry the same value.
struct Frame {
  float left;
  float right;
};

// One sample through processReplacing (or process, onto the given output contents).
Frame render(AUM& effect, float x, bool accumulate = false, float left = 0.0f,
             float right = 0.0f) {
  // Single-sample buffers; the outputs start at left and right so that process has something to
  // add onto, while processReplacing overwrites them.
  float in[] = {x};
  float out0[] = {left};
  float out1[] = {right};
  float* ins[] = {in};
  float* outs[] = {out0, out1};
  if (accumulate)
    effect.process(ins, outs, 1);
  else
    effect.processReplacing(ins, outs, 1);
  return {out0[0], out1[0]};
}

using TextOp = void (AUM::*)(std::int32_t, char*);
// Fill byte that a text getter overwrites only as far as it writes.
constexpr char kFill = '#';

std::string text(AUM& effect, TextOp op, std::int32_t index) {
  char buffer[128];
  // Filling with a non-zero byte first means a getter that writes no terminator leaves no zero
  // behind for memchr to find.
  std::memset(buffer, kFill, sizeof buffer);
  (effect.*op)(index, buffer);
  // Without a zero byte anywhere in the 128 bytes, building a string would read past the buffer,
  // so the case fails and yields an empty string instead.
  if (!std::memchr(buffer, 0, sizeof buffer)) {
    ADD_FAILURE() << "unterminated text for index " << index;
    return {};
  }
  return buffer;
}

// --- Curves and shaper ---------------------------------------------------------------

TEST(PluginOneCurves, CheckValues) {
  // Exact entries must match bit for bit, the others within kTol; rows 1 and 2 hold exactly 1.0
  // through position 256 and first fall at 257.
  const struct {
    int row;
    int k;
    double value;
    bool exact;
  } cases[] = {{0, 0, 0.9998, false},     {0, 256, 0.163366, false}, {0, 511, 0.0891087, false},
               {1, 0, 1.0, true},         {1, 255, 1.0, true},       {1, 256, 1.0, true},
               {1, 257, 0.998051, false}, {1, 511, 0.667536, false}, {2, 0, 1.0, true},
               {2, 255, 1.0, true},       {2, 256, 1.0, true},       {2, 257, 0.998050, false},
               {2, 511, 0.641001, false}};
  for (const auto& c : cases) {
    if (c.exact)
      EXPECT_EQ(tableEntry(c.row, c.k), c.value) << "row " << c.row << " k " << c.k;
    else
      EXPECT_NEAR(tableEntry(c.row, c.k), c.value, kTol) << "row " << c.row << " k " << c.k;
  }
}

TEST(PluginOneCurves, RowsArePositiveNonIncreasingAndFlatOverTheirFirstHalf) {
  // Row 0 has no flat start: its second entry is already below its first, 0.9998.
  EXPECT_LT(tableEntry(0, 1), tableEntry(0, 0)) << "row 0 falls from its first entry on";
  for (int row = 0; row < 3; ++row) {
    for (int k = 0; k < 512; ++k) {
      EXPECT_GT(tableEntry(row, k), 0.0f) << row << " " << k;
      EXPECT_LE(tableEntry(row, k), 1.0f) << row << " " << k;
      if (k > 0) {
        EXPECT_LE(tableEntry(row, k), tableEntry(row, k - 1)) << row << " " << k;
      }
      // Rows 1 and 2 are exactly 1.0 over positions 0 to 255, the first half of their 512 entries.
      if (row > 0 && k < 256) {
        EXPECT_EQ(tableEntry(row, k), 1.0f) << row << " " << k;
      }
    }
  }
}

// Besides the expected value, each case requires Fuzz(-x) to be exactly the negation of Fuzz(x).
TEST(PluginOneShaper, CheckValuesAreOddInTheSample) {
  const struct {
    int row;
    float depth;
    float x;
    double y;
  } cases[] = {
      {0, 1.0f, 0.1f, 0.302673},  {0, 1.0f, 0.25f, 0.430382}, {0, 1.0f, 0.5f, 0.500820},
      {0, 1.0f, 0.75f, 0.529718}, {0, 1.0f, 1.0f, 0.545455},  {1, 1.0f, 1.0f, 0.667536},
      {2, 1.0f, 1.0f, 0.641001},  {1, 1.0f, 0.75f, 0.600704}, {2, 1.0f, 0.75f, 0.593365},
      // The end of the curve holds its gain for positions beyond it.
      {0, 1.0f, 1.2f, 1.2 * kRow0EndRatio}, {0, 1.0f, 3.0f, 3.0 * kRow0EndRatio},
      {2, 1.0f, 1.5f, 1.5 * 0.641001},
  };
  // Row 0 at x = 1.0 gives 0.545455, which is 306/561; beyond the end the same gain holds, so x =
  // 1.2 gives 1.2 × 306/561 ≈ 0.6545.
  for (const auto& c : cases) {
    // A fresh effect for each case, so no setting from an earlier case can carry over.
    AUM effect(nullptr);
    configure(effect, c.depth, 0.0f, kTypeOfRow[c.row]);
    // Fuzz is called directly, so mix plays no part here and is set to 0 only to complete the
    // configuration.
    EXPECT_NEAR(effect.Fuzz(c.x), c.y, kTol) << "row " << c.row << " x " << c.x;
    EXPECT_EQ(effect.Fuzz(-c.x), -effect.Fuzz(c.x)) << "row " << c.row << " x " << c.x;
  }
}

// At depth 0 every row leaves the sample as it is, even for magnitudes far beyond 1.
TEST(PluginOneShaper, PassesSamplesUnchangedWhereTheCurveIsFlat) {
  const struct {
    int row;
    float depth;
    std::vector<float> xs;
  } cases[] = {
      {0, 0.0f, {0.3f, -0.8f, 1.0f, 5.0f, -100.0f, 1e-3f}},
      {1, 0.0f, {0.3f, -0.8f, 1.0f, 5.0f, -100.0f}},
      {2, 0.0f, {0.3f, -0.8f, 1.0f, 5.0f, -100.0f}},
      // Linear up to 256/511 at full depth, and over the whole range at half depth.
      {1, 1.0f, {0.5f, -0.25f, 0.125f, 0.5009f, 0.0f}},
      {2, 1.0f, {0.5f, -0.25f, 0.125f, 0.5009f, 0.0f}},
      {1, 0.5f, {1.0f, -1.0f, 0.7f, -0.3f, 0.999f}},
      {2, 0.5f, {1.0f, -1.0f, 0.7f, -0.3f, 0.999f}},
  };
  for (const auto& c : cases) {
    AUM effect(nullptr);
    configure(effect, c.depth, 0.0f, kTypeOfRow[c.row]);
    for (float x : c.xs) {
      // Row 0 only has to match within a relative 1e-6 of the sample, while rows 1 and 2 must
      // return the sample exactly.
      if (c.row == 0)
        EXPECT_NEAR(effect.Fuzz(x), x, 1e-6 * std::fabs(x)) << "x " << x;
      else
        EXPECT_EQ(effect.Fuzz(x), x) << "row " << c.row << " depth " << c.depth << " x " << x;
    }
  }
}

TEST(PluginOneShaper, SmallSignalGainOfRowZeroFollowsDepth) {
  // (50 + floor(256 * depth)) / 50.
  const struct {
    float depth;
    double gain;
  } cases[] = {{1.0f, 6.12}, {0.5f, 3.56}, {0.25f, 2.28}};
  // Worked through the formula: at depth 0.5, floor(256 × 0.5) = 128 and (50 + 128) / 50 = 3.56;
  // at depth 0.25, (50 + 64) / 50 = 2.28.
  for (const auto& c : cases) {
    AUM effect(nullptr);
    configure(effect, c.depth, 0.0f, kTypeOfRow[0]);
    // Dividing the output for a sample of 1e-7 by that sample reads the slope at zero, checked to
    // within 1e-4.
    EXPECT_NEAR(effect.Fuzz(1e-7f) / 1e-7f, c.gain, 1e-4) << c.depth;
  }
}

// --- Processing ----------------------------------------------------------------------

struct BlendCase {
  float depth;
  float mix;
  float type;
  float x;
  // Expected output for sample x, with the other three fields as the parameters.
  double y;
};

// The cases fit y = mix × x + (1 − mix) × shaped, clipped to −1..1. For example, depth 1, mix 0.5,
// row 0 and x 0.1 give 0.5 × 0.1 + 0.5 × 0.302673 = 0.201337. Row 1 at 1.5 gives 1.0013, which
// clips to 1.0, while row 2 gives 0.9615, which stays.
TEST(PluginOneProcessing, BlendsClipsAndFeedsBothOutputs) {
  const BlendCase cases[] = {
      {0.25f, 1.0f, 0.9f, 2.0f, 1.0},      {0.25f, 1.0f, 0.9f, -0.3f, -0.3f},
      {0.25f, 1.0f, 0.9f, -7.0f, -1.0},    {1.0f, 0.0f, 0.5f, 1.0f, 0.667536},
      {0.0f, 0.3f, 0.0f, 0.4f, 0.4},       {0.0f, 0.0f, 1.0f, -0.6f, -0.6},
      {0.0f, 0.7f, 0.5f, 3.0f, 1.0},       {0.0f, 0.0f, 0.0f, -3.0f, -1.0},
      {1.0f, 0.5f, 0.0f, 0.1f, 0.201337},  {1.0f, 0.0f, 0.0f, 1.2f, 1.2 * kRow0EndRatio},
      {1.0f, 0.0f, 1.0f, 1.5f, 1.5 * 0.641001}, {1.0f, 0.0f, 0.5f, 1.5f, 1.0},
  };
  for (const BlendCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "depth " << c.depth << " mix " << c.mix << " type "
                                    << c.type << " x " << c.x);
    AUM effect(nullptr);
    configure(effect, c.depth, c.mix, c.type);
    // The same effect and parameters serve the accumulating render that follows.
    const Frame replaced = render(effect, c.x);
    EXPECT_NEAR(replaced.left, c.y, kTol);
    EXPECT_EQ(replaced.left, replaced.right);
    // Accumulating adds the clipped sample, so the sums may leave -1..1.
    const Frame added = render(effect, c.x, true, 0.25f, -0.25f);
    // Accumulating starts the outputs at 0.25 and −0.25, so each output reads the replaced value
    // plus its own start.
    EXPECT_NEAR(added.left, c.y + 0.25, kTol);
    EXPECT_NEAR(added.right, c.y - 0.25, kTol);
  }
}

// Covers zero and negative frame counts for both entries; neither output nor the input may change.
TEST(PluginOneProcessing, EmptyOrNegativeBlocksLeaveTheBuffers) {
  for (std::int32_t frames : {0, -1, -1000}) {
    for (bool accumulate : {false, true}) {
      AUM effect(nullptr);
      float in[] = {0.5f, -0.5f};
      float out0[] = {0.125f, 0.25f};
      float out1[] = {-0.125f, -0.25f};
      float* ins[] = {in};
      float* outs[] = {out0, out1};
      if (accumulate)
        effect.process(ins, outs, frames);
      else
        effect.processReplacing(ins, outs, frames);
      EXPECT_EQ(out0[0], 0.125f);
      EXPECT_EQ(out0[1], 0.25f);
      EXPECT_EQ(out1[0], -0.125f);
      EXPECT_EQ(out1[1], -0.25f);
      EXPECT_EQ(in[0], 0.5f);
    }
  }
}

// Each entry runs with the input buffer also passed as the left or as the right output, and the
// result must equal a run on separate buffers.
TEST(PluginOneProcessing, InputMayShareABufferWithEitherOutput) {
  const std::vector<float> signal = {0.1f, -0.4f, 0.75f, 2.0f, -1.2f, 0.0f, 0.5f};
  const auto frames = static_cast<std::int32_t>(signal.size());
  AUM effect(nullptr);
  configure(effect, 1.0f, 0.25f, 0.0f);
  // expected takes the left output of a run on separate buffers, the value every shared run is
  // compared with; spare takes the right output and is not read.
  std::vector<float> in = signal, expected(signal.size()), spare(signal.size());
  {
    float* ins[] = {in.data()};
    float* outs[] = {expected.data(), spare.data()};
    effect.processReplacing(ins, outs, frames);
  }
  // When shared is 0 the input doubles as the left output, and when it is 1 as the right; the
  // other output is a separate buffer that starts at zero.
  for (int shared = 0; shared < 2; ++shared) {
    for (bool accumulate : {false, true}) {
      SCOPED_TRACE(testing::Message() << "output " << shared << " accumulate " << accumulate);
      std::vector<float> buffer = signal, other(signal.size(), 0.0f);
      float* ins[] = {buffer.data()};
      float* outs[] = {shared == 0 ? buffer.data() : other.data(),
                       shared == 0 ? other.data() : buffer.data()};
      if (accumulate)
        effect.process(ins, outs, frames);
      else
        effect.processReplacing(ins, outs, frames);
      for (std::size_t k = 0; k < signal.size(); ++k) {
        // In place, accumulating adds onto the input sample still in the buffer, so the expected
        // value is the signal plus the replaced output.
        const float base = accumulate ? signal[k] : 0.0f;
        // The sum is formed in double and rounded once to float, which gives the same result as a
        // single float addition.
        EXPECT_EQ(buffer[k], static_cast<float>(base + static_cast<double>(expected[k]))) << k;
        // The other buffer starts at zero, so accumulating onto it gives exactly the replaced
        // value.
        EXPECT_EQ(other[k], expected[k]) << k;
      }
    }
  }
}

// Types beyond the host's 0..1, up to ±infinity, must act as the nearest end: anything above 1 as
// 1, and anything below 0 as 0.
TEST(PluginOneProcessing, TypeOutsideTheHostRangeUsesTheNearestCurve) {
  // Depth 1, all shaped, x = 0.75: row 0 gives 0.529718, row 2 gives 0.593365.
  const struct {
    float type;
    double y;
  } cases[] = {{1.1f, 0.593365}, {2.0f, 0.593365}, {1e9f, 0.593365}, {kInf, 0.593365},
               {-0.5f, 0.529718}, {-1.0f, 0.529718}, {-1e9f, 0.529718}, {-kInf, 0.529718}};
  for (const auto& c : cases) {
    AUM effect(nullptr);
    configure(effect, 1.0f, 0.0f, c.type);
    EXPECT_NEAR(render(effect, 0.75f).left, c.y, kTol) << c.type;
    // A negative sample gives the negated value from the same curve.
    EXPECT_NEAR(render(effect, -0.75f).left, -c.y, kTol) << c.type;
  }
}

// Runs every combination of the listed depths, types and mixes, including NaN, infinities and
// out-of-range values, over every sample.
TEST(PluginOneProcessing, AnyParameterOrSampleGivesAFiniteSampleInRange) {
  const float depths[] = {0.0f, 0.25f, 1.0f, 2.0f, 1e30f, kInf, kNaN, -0.5f, -kInf};
  const float types[] = {0.0f, 0.5f, 1.0f, 1.1f, -1.0f, 1e9f, kNaN};
  const float mixes[] = {0.0f, 0.5f, 1.0f, 3.0f, -2.0f, kNaN};
  // The samples include ±infinity, −FLT_MAX and the subnormal 1e-40.
  std::vector<float> samples = {0.3f, -0.9f, 1.0f, -1.5f, 1e30f, -FLT_MAX, kInf, -kInf,
                                1e-40f, 0.0f};
  const auto frames = static_cast<std::int32_t>(samples.size());
  for (float depth : depths)
    for (float type : types)
      for (float mix : mixes) {
        AUM effect(nullptr);
        configure(effect, depth, mix, type);
        std::vector<float> out0(samples.size()), out1(samples.size());
        float* ins[] = {samples.data()};
        float* outs[] = {out0.data(), out1.data()};
        effect.processReplacing(ins, outs, frames);
        for (std::size_t k = 0; k < samples.size(); ++k) {
          const float y = out0[k];
          EXPECT_TRUE(std::isfinite(y) && y >= -1.0f && y <= 1.0f)
              << "depth " << depth << " type " << type << " mix " << mix << " x "
              << samples[k] << " gives " << y;
          // The outputs are compared as bytes, so they must also agree in the sign of zero.
          EXPECT_EQ(std::memcmp(&out0[k], &out1[k], sizeof(float)), 0);
        }
      }
}

// A NaN sample contributes nothing: replacing writes 0 to both outputs, and accumulating leaves
// them as they were.
TEST(PluginOneProcessing, NaNSampleGivesSilence) {
  const struct {
    float depth;
    float mix;
    float type;
  } cases[] = {{0.25f, 0.0f, 0.9f}, {1.0f, 0.5f, 0.0f}, {0.0f, 1.0f, 0.5f}, {2.0f, 0.0f, 1.1f}};
  for (const auto& c : cases) {
    AUM effect(nullptr);
    configure(effect, c.depth, c.mix, c.type);
    const Frame replaced = render(effect, kNaN, false, 0.5f, 0.5f);
    EXPECT_EQ(replaced.left, 0.0f);
    EXPECT_EQ(replaced.right, 0.0f);
    // The accumulating run uses a NaN with its sign bit set.
    const Frame added = render(effect, -kNaN, true, 0.5f, -0.5f);
    EXPECT_EQ(added.left, 0.5f);
    EXPECT_EQ(added.right, -0.5f);
  }
}

// --- Parameters ----------------------------------------------------------------------

TEST(PluginOneParameters, NamesAndLabels) {
  // Names and labels are expected with their padding kept, such as the tab in "DEPTH  \t".
  const struct {
    std::int32_t index;
    const char* name;
    const char* label;
  } cases[] = {{kDepth, "DEPTH  \t", "       "}, {kMix, "MIX", "FX<->Clean"}, {kType, "Type", "    "}};
  AUM effect(nullptr);
  EXPECT_EQ(effect.getAeffect()->numParams, 3);
  for (const auto& c : cases) {
    EXPECT_EQ(text(effect, &AUM::getParameterName, c.index), c.name);
    EXPECT_EQ(text(effect, &AUM::getParameterLabel, c.index), c.label);
    char buffer[16] = {};
    // Dispatcher opcode 6 must fill the buffer with the label and opcode 8 with the name, each
    // returning 0, matching the direct getters.
    EXPECT_EQ(effect.dispatcher(6, c.index, 0, buffer, 0.0f), 0);
    EXPECT_STREQ(buffer, c.label);
    EXPECT_EQ(effect.dispatcher(8, c.index, 0, buffer, 0.0f), 0);
    EXPECT_STREQ(buffer, c.name);
  }
}

// --- Library entry -------------------------------------------------------------------

// Approves the version request without allocating, for the allocation counts.
std::intptr_t FX_CDECL approvingHost(AEffect*, std::int32_t opcode, std::int32_t, std::intptr_t,
                                     void*, float) {
  // The entry takes a non-zero answer to opcode 1 as consent, as the refusing hosts below show.
  return opcode == 1 ? 1 : 0;
}

std::intptr_t FX_CDECL refusingHost(AEffect*, std::int32_t, std::int32_t, std::intptr_t, void*,
                                    float) {
  // Answers 0 to every request, which pluginMain treats as a refusal.
  return 0;
}

TEST(PluginOneEntry, RefusesWithoutAHostOrWhenTheHostSaysNo) {
  // live() counts allocations still held, so an unchanged count shows that nothing was left
  // behind.
  const auto live = allocation_counter::live();
  EXPECT_EQ(pluginMain(nullptr), nullptr);
  EXPECT_EQ(pluginMain(refusingHost), nullptr);
  EXPECT_EQ(allocation_counter::live(), live) << "nothing is created";

  // The recording host also answers 0, and it must have been asked exactly once, with opcode 1,
  // before the refusal.
  recording_host::reset(0);
  EXPECT_EQ(pluginMain(recording_host::callback), nullptr);
  ASSERT_EQ(recording_host::requests().size(), 1u);
  EXPECT_EQ(recording_host::requests()[0].opcode, 1);
}

TEST(PluginOneEntry, AsksForTheVersionAndHandsOutTheEffectsRecord) {
  // Any non-zero answer is accepted, including a negative one and a large one.
  for (std::intptr_t answer : {std::intptr_t{1}, std::intptr_t{2}, std::intptr_t{-1},
                               std::intptr_t{2400}}) {
    SCOPED_TRACE(answer);
    recording_host::reset(answer);
    AEffect* record = pluginMain(recording_host::callback);
    ASSERT_NE(record, nullptr);
    ASSERT_EQ(recording_host::requests().size(), 1u);
    const HostRequest& r = recording_host::requests()[0];
    // The request goes out with no effect record and every other argument zero or null.
    EXPECT_EQ(r.effect, nullptr);
    EXPECT_EQ(r.opcode, 1);
    EXPECT_EQ(r.index, 0);
    EXPECT_EQ(r.value, 0);
    EXPECT_EQ(r.ptr, nullptr);
    EXPECT_EQ(r.opt, 0.0f);

    EXPECT_EQ(record->magic, 0x56737450);
    EXPECT_EQ(record->numPrograms, 16);
    EXPECT_EQ(record->numParams, 3);
    // One input and two outputs, matching the buffers the processing tests pass.
    EXPECT_EQ(record->numInputs, 1);
    EXPECT_EQ(record->numOutputs, 2);
    EXPECT_EQ(record->flags, 0x14);
    EXPECT_EQ(record->uniqueID, 0x51565231);
    EXPECT_EQ(record->version, 1);
    EXPECT_EQ(record->ioRatio, 1.0f);
    EXPECT_EQ(record->initialDelay, 0);
    // record->object is the effect, and its getAeffect leads back to the same record.
    EXPECT_EQ(static_cast<AudioEffect*>(record->object)->getAeffect(), record);
    // A new effect starts with depth 0.25.
    EXPECT_EQ(record->getParameter(record, kDepth), 0.25f);
    // Dispatching opcode 1 to the record returns 1; the next test shows this frees the effect.
    EXPECT_EQ(record->dispatcher(record, 1, 0, 0, nullptr, 0.0f), 1);
    EXPECT_EQ(recording_host::requests().size(), 1u) << "closing asks the host nothing";
  }
}

// Two calls give distinct records and effects, and a parameter set on one leaves the other at its
// default of 0.25.
TEST(PluginOneEntry, EachCallCreatesItsOwnEffectAndCloseFreesIt) {
  const auto live = allocation_counter::live();
  AEffect* first = pluginMain(approvingHost);
  AEffect* second = pluginMain(approvingHost);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first, second);
  EXPECT_NE(first->object, second->object);
  first->setParameter(first, kDepth, 0.8f);
  EXPECT_EQ(second->getParameter(second, kDepth), 0.25f);
  EXPECT_EQ(first->dispatcher(first, 1, 0, 0, nullptr, 0.0f), 1);
  EXPECT_EQ(second->dispatcher(second, 1, 0, 0, nullptr, 0.0f), 1);
  // After opcode 1 on both records the live count is back where it was, so closing freed each
  // effect and everything it held.
  EXPECT_EQ(allocation_counter::live(), live);
}

// Makes the k-th allocation fail, for k = 1, 2, … up to 64, until pluginMain gets through; each
// attempt that fails must return null and leave the live count unchanged.
TEST(PluginOneEntry, AFailedAllocationGivesNullAndLeavesNothingBehind) {
  bool sawFailure = false;
  bool succeeded = false;
  for (std::size_t k = 1; k <= 64 && !succeeded; ++k) {
    const auto live = allocation_counter::live();
    allocation_counter::failAfter(k);
    AEffect* record = pluginMain(approvingHost);
    // Failure injection is set back with 0 straight after the call, before the record is used or
    // closed.
    allocation_counter::failAfter(0);
    // The first success ends the loop; that record is then closed and the live count checked.
    if (record) {
      succeeded = true;
      EXPECT_EQ(record->dispatcher(record, 1, 0, 0, nullptr, 0.0f), 1);
      EXPECT_EQ(allocation_counter::live(), live) << "closing frees everything";
    } else {
      sawFailure = true;
      EXPECT_EQ(allocation_counter::live(), live) << "allocation " << k << " failed";
    }
  }
  // Both outcomes must have occurred: at least one injected failure, and a success within 64
  // attempts.
  EXPECT_TRUE(sawFailure);
  EXPECT_TRUE(succeeded);
}

}  // namespace
