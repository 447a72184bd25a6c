// What both effects' VST classes share, tested over both as one typed test: the program
// bank and its names, the Type boundaries and the texts, indices outside the table, the
// construction failure, and the curve table that is built once.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <string>
#include <type_traits>
#include <vector>

#include "allocation_counter.h"
#include "effect_traits.h"
#include "recording_host.h"

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
// Buffers are prefilled with this byte so any byte the effect writes, a terminator included,
// stands out from untouched ones.
constexpr char kFill = '#';

template <typename T>
class EffectClass : public testing::Test {};
using Effects = testing::Types<PluginOneTraits, PluginTwoTraits>;
// Names each typed instance after the effect's kName rather than its position in the type list.
class EffectNames {
 public:
  template <typename T>
  static std::string GetName(int) {
    return T::kName;
  }
};
TYPED_TEST_SUITE(EffectClass, Effects, EffectNames);

template <typename Effect, typename Operation>
std::string text(Effect& fx, Operation op, std::int32_t index) {
  // The buffer is filled before the call so that a text with no terminator within 128 bytes fails
  // the test and yields an empty string rather than an overread.
  char buffer[128];
  std::memset(buffer, kFill, sizeof buffer);
  (fx.*op)(index, buffer);
  if (!std::memchr(buffer, 0, sizeof buffer)) {
    ADD_FAILURE() << "unterminated text for index " << index;
    return {};
  }
  return buffer;
}

template <typename Effect>
std::string display(Effect& fx, std::int32_t index) {
  return text(fx, &Effect::getParameterDisplay, index);
}

// The current program's name; nothing may be written past its terminator.
template <typename Effect>
std::string programName(Effect& fx) {
  char buffer[64];
  std::memset(buffer, kFill, sizeof buffer);
  fx.getProgramName(buffer);
  // strnlen stops at the buffer's end, so a missing terminator gives a 64-character name and fails
  // the size check instead of reading past the buffer.
  const std::string name(buffer, strnlen(buffer, sizeof buffer));
  EXPECT_LT(name.size(), 24u);
  // Bytes after the terminator must still hold the fill, so a name may use at most 24 bytes,
  // terminator included.
  for (std::size_t i = name.size() + 1; i < sizeof buffer; ++i)
    EXPECT_EQ(buffer[i], kFill) << "written past the name, byte " << i;
  return name;
}

template <typename Effect>
void rename(Effect& fx, const std::string& name) {
  // setProgramName takes a writable pointer, so the name is copied into its own null-terminated
  // buffer.
  std::vector<char> copy(name.begin(), name.end());
  copy.push_back(0);
  fx.setProgramName(copy.data());
}

TYPED_TEST(EffectClass, NewEffectStartsEveryProgramFromTheDefaults) {
  using T = TypeParam;
  // The host's record of requests is cleared so that only requests made by this construction are
  // counted.
  recording_host::reset();
  typename T::Effect fx(recording_host::callback);
  EXPECT_TRUE(recording_host::requests().empty()) << "construction asks the host nothing";
  const AEffect& record = *fx.getAeffect();
  EXPECT_EQ(record.numPrograms, 16);
  EXPECT_EQ(record.numParams, T::kParams);
  EXPECT_EQ(record.numInputs, T::kInputs);
  EXPECT_EQ(record.numOutputs, 2);
  EXPECT_EQ(record.flags, 0x14);
  EXPECT_EQ(record.uniqueID, T::kUniqueId);
  EXPECT_EQ(fx.getProgram(), 0);
  // Each program is made current in turn, and every one must already carry the default name and
  // start values. Type's display must name the third curve, and MIX must show 0 percent.
  for (std::int32_t p = 15; p >= 0; --p) {
    SCOPED_TRACE(p);
    fx.setProgram(p);
    EXPECT_EQ(programName(fx), T::kProgramName);
    // MIX starts at 0 (fully shaped), PreAmp at 1, DEPTH at 0.25, Type on the last curve.
    for (std::int32_t i = 0; i < T::kParams; ++i)
      EXPECT_EQ(fx.getParameter(i), T::kStartValues[i]) << "parameter " << i;
    EXPECT_EQ(display(fx, T::kType), T::kCurveNames[2]);
    EXPECT_EQ(display(fx, T::kMix), " 0 %");
  }
}

TYPED_TEST(EffectClass, EachProgramKeepsTheValuesSetWhileItWasCurrent) {
  using T = TypeParam;
  // seen is what the effect reads back. Type 0.5 reads 0.5263158, the representative of curve 1,
  // not the value that was set.
  const struct {
    std::int32_t index;
    float value;
    float seen;
  } cases[] = {{T::kDepth, 0.7f, 0.7f},
               {T::kMix, 0.3f, 0.3f},
               {T::kType, 0.5f, 0.5263158f},
               {T::kPreAmp, 0.6f, 0.6f}};
  for (const auto& c : cases) {
    // A negative index marks a parameter the effect does not have.
    if (c.index < 0) continue;  // plug-in one has no pre-amp
    SCOPED_TRACE(c.index);
    typename T::Effect fx(nullptr);
    const float initial = fx.getParameter(c.index);
    // The test expects dispatcher opcode 2, with the program number as its third argument, to
    // switch programs as setProgram does and to answer 0.
    EXPECT_EQ(fx.dispatcher(2, 0, 1, nullptr, 0.0f), 0);
    fx.setParameter(c.index, c.value);
    fx.dispatcher(2, 0, 2, nullptr, 0.0f);
    EXPECT_EQ(fx.getParameter(c.index), initial);
    fx.dispatcher(2, 0, 1, nullptr, 0.0f);
    EXPECT_EQ(fx.getParameter(c.index), c.seen);
    // Selecting the already current program must not reload the stored values over the live ones.
    fx.setProgram(1);  // selecting the current program again changes nothing
    EXPECT_EQ(fx.getParameter(c.index), c.seen);
    fx.setProgram(0);
    EXPECT_EQ(fx.getParameter(c.index), initial);
  }
}

// Records the order in which a program switch hands its values to setParameter.
template <typename Effect>
class ParameterOrder : public Effect {
 public:
  using Effect::Effect;
  // Each index is recorded before forwarding, so the base effect still stores the value and the
  // program switch behaves as usual.
  void setParameter(std::int32_t index, float value) override {
    order.push_back(index);
    Effect::setParameter(index, value);
  }
  std::vector<std::int32_t> order;
};

TYPED_TEST(EffectClass, AProgramArrivesInTheEffectsOrder) {
  using T = TypeParam;
  ParameterOrder<typename T::Effect> fx(nullptr);
  // Cleared after construction so that only the calls made by setProgram(3) are compared.
  fx.order.clear();
  fx.setProgram(3);
  // For example, plug-in one must receive depth, mix, type, and plug-in two depth, preAmp, mix,
  // type.
  EXPECT_EQ(fx.order, std::vector<std::int32_t>(std::begin(T::kLoadOrder), std::end(T::kLoadOrder)));
}

TYPED_TEST(EffectClass, RenamingAddressesTheCurrentProgramOnly) {
  using T = TypeParam;
  const std::string twentyThree = "Twenty-three characters";
  ASSERT_EQ(twentyThree.size(), 23u);
  const struct {
    std::string given;
    std::string kept;
  } cases[] = {{"Night Drive", "Night Drive"},
               {"", ""},
               {twentyThree, twentyThree},
               {twentyThree + "!", twentyThree},
               {std::string(300, 'n'), std::string(23, 'n')}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.given);
    typename T::Effect fx(nullptr);
    fx.setProgram(5);
    rename(fx, c.given);
    EXPECT_EQ(programName(fx), c.kept);
    fx.setProgram(6);
    // Program 6's depth must still read 0.25, so even a 300-character name on program 5 cannot
    // spill into the next program's record.
    EXPECT_EQ(fx.getParameter(T::kDepth), 0.25f) << "the next record is intact";
    fx.setProgram(5);
    EXPECT_EQ(programName(fx), c.kept);
    // Every program other than 5 must keep the default name.
    for (std::int32_t p = 0; p < 16; ++p) {
      if (p == 5) continue;
      fx.setProgram(p);
      EXPECT_EQ(programName(fx), T::kProgramName) << p;
    }
  }
}

// A rename and value changes in one instance must not show in the other, whose program 3 still has
// the default name, depth 0.25 and Type 0.99.
TYPED_TEST(EffectClass, TwoEffectsHaveSeparateBanksAndValues) {
  using T = TypeParam;
  typename T::Effect first(nullptr);
  typename T::Effect second(nullptr);
  first.setProgram(3);
  rename(first, "Only Here");
  first.setParameter(T::kDepth, 0.9f);
  first.setParameter(T::kType, 0.0f);
  second.setProgram(3);
  EXPECT_EQ(programName(second), T::kProgramName);
  EXPECT_EQ(second.getParameter(T::kDepth), 0.25f);
  EXPECT_EQ(second.getParameter(T::kType), 0.99f);
  EXPECT_EQ(programName(first), "Only Here");
  EXPECT_EQ(first.getParameter(T::kDepth), 0.9f);
}

TYPED_TEST(EffectClass, VuReadsZeroBeforeAndAfterProcessing) {
  using T = TypeParam;
  typename T::Effect fx(nullptr);
  // The meter must read 0 both on a new effect and after both processing entries and dispatcher
  // opcode 9 have run.
  EXPECT_EQ(fx.getVu(), 0.0f);
  float in0[] = {0.9f}, in1[] = {-0.9f}, out0[] = {0.0f}, out1[] = {0.0f};
  float* ins[] = {in0, in1};
  float* outs[] = {out0, out1};
  fx.processReplacing(ins, outs, 1);
  fx.process(ins, outs, 1);
  EXPECT_EQ(fx.dispatcher(9, 0, 0, nullptr, 0.0f), 0);
  EXPECT_EQ(fx.getVu(), 0.0f);
}

// The curve rule at its boundaries and beyond the host range, the value read back, and the
// display. NaN must select curve 0, not whatever a bare float-to-int conversion gives.
TYPED_TEST(EffectClass, TypeSelectsItsCurveAndReadsBackAsItsRepresentative) {
  using T = TypeParam;
  // The value each curve reads back, indexed by curve number.
  const float representative[] = {0.0f, 0.5263158f, 0.99f};
  const struct {
    float type;
    int curve;
  } cases[] = {{0.0f, 0},        {0.3448275625705719f, 0}, {0.3448275923728943f, 1},
               {0.5f, 1},        {0.6896551251411438f, 1}, {0.6896551847457886f, 2},
               {0.9f, 2},        {1.0f, 2},                {kNaN, 0},
               {-kNaN, 0},       {-0.0f, 0},               {0.3448275f, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    typename T::Effect fx(nullptr);
    fx.setParameter(T::kType, c.type);
    const float readBack = fx.getParameter(T::kType);
    EXPECT_EQ(readBack, representative[c.curve]);
    EXPECT_EQ(display(fx, T::kType), T::kCurveNames[c.curve]);
    // Writing back the representative must select the same curve again. For example, 0.5263158
    // lands in curve 1 and reads 0.5263158 once more.
    fx.setParameter(T::kType, readBack);  // a host writing back what it read
    EXPECT_EQ(fx.getParameter(T::kType), representative[c.curve]);
    EXPECT_EQ(display(fx, T::kType), T::kCurveNames[c.curve]);
  }
  // Outside the host range the curve number has no name, and the nearest curve is used.
  const struct {
    float type;
    const char* shown;
    float readBack;
  } outside[] = {{1.1f, "i=3 f=1.100000", 0.99f},
                 {-0.5f, "i=-1 f=-0.500000", -0.5263158f},
                 {1e10f, "i=2147483647 f=10000000000.000000", 0.99f},
                 {-kInf, "i=-2147483648 f=-inf", -1130254592.0f}};
  for (const auto& c : outside) {
    typename T::Effect fx(nullptr);
    fx.setParameter(T::kType, c.type);
    EXPECT_EQ(display(fx, T::kType), c.shown);
    EXPECT_EQ(fx.getParameter(T::kType), c.readBack) << c.type;
  }
}

TYPED_TEST(EffectClass, DisplayTextsOfDepthAndMix) {
  using T = TypeParam;
  const struct {
    std::int32_t index;
    float value;
    const char* text;
  } cases[] = {
      {T::kMix, 0.5f, " 50 %"},           {T::kMix, 1.0f, " 100 %"},
      {T::kMix, 0.9f, " 89 %"},           {T::kMix, 0.29f, " 28 %"},
      {T::kMix, 1.5f, " 150 %"},          {T::kMix, kNaN, " 0 %"},
      {T::kMix, -kInf, " -2147483648 %"}, {T::kDepth, 0.25f, " 0.250000 "},
      {T::kDepth, 1.0f, " 1.000000 "},    {T::kDepth, -2.5f, " -2.500000 "},
  };
  for (const auto& c : cases) {
    typename T::Effect fx(nullptr);
    fx.setParameter(c.index, c.value);
    EXPECT_EQ(display(fx, c.index), c.text) << c.index << " " << c.value;
    const float stored = fx.getParameter(c.index);
    // Compared bit for bit because EXPECT_EQ would fail on the stored NaN even when it is kept
    // exactly.
    EXPECT_EQ(std::memcmp(&stored, &c.value, sizeof stored), 0) << "stored as given";
  }
}

TYPED_TEST(EffectClass, IndicesOutsideTheTableStoreNothingAndWriteNothing) {
  using T = TypeParam;
  // Indices just past the table, far past it, negative, and the int32 minimum.
  for (std::int32_t index : {-1, T::kParams, T::kParams + 1, 1000,
                             std::numeric_limits<std::int32_t>::min()}) {
    SCOPED_TRACE(index);
    typename T::Effect fx(nullptr);
    setValues<T>(fx, {0.6f, 0.4f, 0.3f, 0.5f});
    for (auto op : {&T::Effect::getParameterName, &T::Effect::getParameterLabel,
                    &T::Effect::getParameterDisplay}) {
      char buffer[16];
      std::memset(buffer, kFill, sizeof buffer);
      (fx.*op)(index, buffer);
      // Not even a terminator may be written for an index the effect does not have.
      for (char ch : buffer) ASSERT_EQ(ch, kFill);
    }
    EXPECT_EQ(fx.getParameter(index), 0.0f);
    fx.setParameter(index, 0.77f);
    // Switching away and back reloads program 0 from its stored record, so a write that the bad
    // index sent into the record would show here.
    fx.setProgram(1);
    fx.setProgram(0);
    EXPECT_EQ(fx.getParameter(T::kDepth), 0.6f);
    EXPECT_EQ(fx.getParameter(T::kMix), 0.4f);
    EXPECT_EQ(fx.getParameter(T::kType), 0.5263158f);
    if (T::kPreAmp >= 0) {
      EXPECT_EQ(fx.getParameter(T::kPreAmp), 0.3f);
    }
  }
}

// Every allocation that construction makes is failed in turn: each failure ends the
// construction with std::bad_alloc and leaves nothing allocated.
TYPED_TEST(EffectClass, AFailedAllocationEndsConstructionAndLeavesNothingBehind) {
  using T = TypeParam;
  bool sawFailure = false;
  bool succeeded = false;
  // k picks which allocation fails, first the first, then the second, and so on. The loop stops at
  // the first construction that gets through, which shows that every earlier k hit an allocation
  // made during construction.
  for (std::size_t k = 1; k <= 64 && !succeeded; ++k) {
    const auto live = allocation_counter::live();
    allocation_counter::failAfter(k);
    typename T::Effect* fx = nullptr;
    try {
      fx = new typename T::Effect(nullptr);
    } catch (const std::bad_alloc&) {
      sawFailure = true;
    }
    // Failure injection is switched off before the effect is deleted and before the live count is
    // checked.
    allocation_counter::failAfter(0);
    if (fx) {
      succeeded = true;
      delete fx;
    }
    // Whether construction threw or succeeded and was deleted, the count of live allocations must
    // match the count before.
    EXPECT_EQ(allocation_counter::live(), live) << "allocation " << k;
  }
  // At least one allocation must have been failed, and a construction must have succeeded within
  // 64 attempts.
  EXPECT_TRUE(sawFailure);
  EXPECT_TRUE(succeeded);
}

// The curve table: one per library, built from the curve formula before the first effect
// exists, never written again (the interface gives no way to write it).
TYPED_TEST(EffectClass, TheCurveTableIsBuiltOnceFromTheFormula) {
  using T = TypeParam;
  // table() hands out only a const reference, so nothing reached through it can change an entry.
  static_assert(std::is_const_v<std::remove_reference_t<decltype(T::table())>>);
  const auto* before = &T::table();
  typename T::Effect first(nullptr);
  typename T::Effect second(nullptr);
  // The same address before and after two constructions shows the effects share a single table
  // rather than building their own.
  EXPECT_EQ(&T::table(), before);
  const typename T::Reference formula;
  for (int row = 0; row < 3; ++row)
    for (std::size_t k = 0; k < T::kRowLength; ++k) {
      const float entry = T::table().at(static_cast<std::size_t>(row), k);
      const float expected = formula.curve(row, static_cast<int>(k));
      // Compared byte for byte so that a -0.0 against 0.0, or any differing NaN, counts as a
      // mismatch.
      ASSERT_EQ(std::memcmp(&entry, &expected, sizeof entry), 0) << "row " << row << " k " << k;
    }
}

}  // namespace
