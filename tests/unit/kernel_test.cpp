// Both effects' fast processing against their plain per-sample references: every block
// kernel this machine can run, and the effects' own entries, bit for bit over long varied
// signals and hostile parameter values.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "allocation_counter.h"
#include "effect_traits.h"
#include "oracle_input.h"
#include "parameter_text.h"
#include "relaxed.h"
#include "runnable_paths.h"

namespace {

using fx_dsp::SimdPath;
using oracle_input::exact;
using oracle_input::firstDifference;

// The group size the README promises, written out: the parameters are read afresh at
// least every 16 frames.
constexpr std::size_t kGroup = 16;

// Two channels of a block; an effect with one input reads the first only.
struct Stereo {
  std::vector<float> left, right;
  Stereo(std::size_t frames, float start) : left(frames, start), right(frames, -start) {}
  Stereo(std::vector<float> l, std::vector<float> r) : left(std::move(l)), right(std::move(r)) {}
  oracle_input::Channels at(std::size_t k) const { return {&left[k], &right[k]}; }
};

// Two different signals: the second runs backwards.
Stereo stereoSignal(std::size_t frames, std::uint32_t seed) {
  std::vector<float> right = oracle_input::signal(frames, seed + 1);
  std::reverse(right.begin(), right.end());
  return {oracle_input::signal(frames, seed), std::move(right)};
}

EffectValues drawValues(oracle_input::Draw& draw) {
  return {draw.parameter(), draw.parameter(), draw.parameter(), draw.parameter()};
}

std::string describe(const EffectValues& v) {
  return "depth " + exact(v.depth) + " mix " + exact(v.mix) + " preAmp " + exact(v.preAmp) +
         " type " + exact(v.type);
}

template <typename T>
const typename T::Reference& oracle() {
  static const typename T::Reference instance;
  return instance;
}

fx_dsp::ShaperControls controlsOf(const EffectValues& v) {
  return {v.depth, v.mix, v.preAmp, curveNumber(v.type)};
}

// Hands a kernel the parameters of every group, and keeps them: a fresh set for the first
// group, then for each further one the same set again or one value changed, so that
// settings kept from an earlier group would show.
template <typename T>
struct ChangingParameters {
  oracle_input::Draw draw{4};
  std::vector<EffectValues> given;

  static void read(const void* self, fx_dsp::ShaperControls& values) {
    auto& me = *static_cast<ChangingParameters*>(const_cast<void*>(self));
    EffectValues v = me.given.empty() ? drawValues(me.draw) : me.given.back();
    float* const fields[] = {&v.depth, &v.mix, &v.preAmp, &v.type};
    const std::uint32_t change = me.draw.next() % 6;
    if (change < 4) *fields[change] = me.draw.parameter();
    me.given.push_back(v);
    values = controlsOf(v);
  }
};

template <typename T, typename Kernel>
void runKernel(Kernel kernel, ChangingParameters<T>& parameters, const float* in0, const float* in1,
               float* out0, float* out1, std::int32_t frames) {
  const float* in[] = {in0, in1};
  float* out[] = {out0, out1};
  kernel({&ChangingParameters<T>::read, &parameters}, in, out, frames);
}

// Each kernel over two signals, cut into blocks of any length that go alternately through
// the replacing and the accumulating kernel. The parameters may change at any group: each
// group of up to 16 frames must match the reference with the values read at its start.
template <typename T>
void expectPathMatchesTheReference(SimdPath path) {
  const auto* kernels = T::Dsp::blockKernelsFor(path);
  ASSERT_NE(kernels, nullptr);
  T::Dsp::prepare();
  const Stereo input = stereoSignal(20000, 78);
  const std::size_t frames = input.left.size();
  oracle_input::Draw draw(6);

  for (int pass = 0; pass < 50; ++pass) {
    Stereo got(frames, 0.375f), expected(frames, 0.375f);
    for (std::size_t at = 0; at < frames;) {
      const auto n = static_cast<std::size_t>(
          std::min<std::int32_t>(draw.count(700), static_cast<std::int32_t>(frames - at)));
      const bool accumulate = draw.next() % 2 == 0;
      ChangingParameters<T> parameters;
      parameters.draw = oracle_input::Draw(draw.next());
      runKernel<T>(accumulate ? kernels->accumulating : kernels->replacing, parameters,
                   &input.left[at], &input.right[at], &got.left[at], &got.right[at],
                   static_cast<std::int32_t>(n));
      ASSERT_EQ(parameters.given.size(), (n + kGroup - 1) / kGroup) << "groups in " << n;
      for (std::size_t g = 0; g * kGroup < n; ++g) {
        const std::size_t from = at + g * kGroup;
        const auto length = static_cast<std::int32_t>(std::min(kGroup, n - g * kGroup));
        const EffectValues& v = parameters.given[g];
        const float* in[] = {&input.left[from], &input.right[from]};
        float* out[] = {&expected.left[from], &expected.right[from]};
        T::reference(oracle<T>(), accumulate, in, out, length, v);
        ASSERT_EQ(firstDifference(input.at(from), got.at(from), expected.at(from),
                                  static_cast<std::size_t>(length)),
                  "")
            << "group at " << from << ", " << describe(v) << (accumulate ? ", accumulating" : "");
      }
      at += n;
    }
  }
}

// Live values that a control thread changes while a kernel runs, in lockstep with the
// kernel's readings: before each reading after the first, the control thread changes one
// value or none and the reading waits for it. Each group must then be shaped with the
// values as they were at its start, not with settings kept from before the change. With
// more or fewer readings than `last`, neither side waits for the other any longer, and
// the count of readings fails the test.
struct ValuesFromAnotherThread {
  explicit ValuesFromAnotherThread(int groups) : last(groups) {}
  const int last;
  Relaxed<float> depth{0.5f}, mix{0.25f}, preAmp{0.75f}, type{0.5f};
  std::atomic<int> asked{0}, answered{0};
  std::atomic<bool> finished{false};
  int readings = 0;
  std::vector<EffectValues> read;

  static void readValues(const void* self, fx_dsp::ShaperControls& values) {
    auto& me = *static_cast<ValuesFromAnotherThread*>(const_cast<void*>(self));
    if (++me.readings > 1 && me.readings <= me.last) {
      me.asked.store(me.readings, std::memory_order_release);
      while (me.answered.load(std::memory_order_acquire) != me.readings) std::this_thread::yield();
    }
    const EffectValues v{me.depth.load(), me.mix.load(), me.preAmp.load(), me.type.load()};
    me.read.push_back(v);
    values = controlsOf(v);
  }

  // The control thread's side, until `last` readings have been answered or the kernel has
  // finished.
  void control(std::uint32_t seed) {
    oracle_input::Draw draw(seed);
    Relaxed<float>* const values[] = {&depth, &mix, &preAmp, &type};
    for (int turn = 2; turn <= last; ++turn) {
      while (asked.load(std::memory_order_acquire) != turn) {
        if (finished.load(std::memory_order_acquire)) return;
        std::this_thread::yield();
      }
      const std::uint32_t change = draw.next() % 5;
      if (change < 4) values[change]->store(draw.parameter());
      answered.store(turn, std::memory_order_release);
    }
  }
};

template <typename T>
void expectChangesFromAnotherThreadFollowedFromTheNextGroup(SimdPath path) {
  const auto* kernels = T::Dsp::blockKernelsFor(path);
  ASSERT_NE(kernels, nullptr);
  T::Dsp::prepare();
  constexpr std::int32_t kFrames = 2048;
  constexpr int kGroups = kFrames / 16;
  const Stereo input = stereoSignal(kFrames, 31);
  for (std::uint32_t seed = 1; seed <= 4; ++seed) {
    ValuesFromAnotherThread live(kGroups);
    Stereo got(kFrames, 0.0f), expected(kFrames, 0.0f);
    std::thread control(&ValuesFromAnotherThread::control, &live, seed);
    const float* in[] = {input.left.data(), input.right.data()};
    float* out[] = {got.left.data(), got.right.data()};
    kernels->replacing({&ValuesFromAnotherThread::readValues, &live}, in, out, kFrames);
    live.finished.store(true, std::memory_order_release);
    control.join();
    ASSERT_EQ(live.read.size(), static_cast<std::size_t>(kGroups));
    for (std::size_t g = 0; g < live.read.size(); ++g) {
      const std::size_t from = g * 16;
      const float* x[] = {&input.left[from], &input.right[from]};
      float* want[] = {&expected.left[from], &expected.right[from]};
      T::reference(oracle<T>(), false, x, want, 16, live.read[g]);
      ASSERT_EQ(firstDifference(input.at(from), got.at(from), expected.at(from), 16), "")
          << "group " << g << ", " << describe(live.read[g]) << ", seed " << seed;
    }
  }
}

// Empty and negative blocks read no parameters and touch no sample.
template <typename T>
void expectEmptyBlocksTouchNothing(SimdPath path) {
  const auto* kernels = T::Dsp::blockKernelsFor(path);
  ASSERT_NE(kernels, nullptr);
  float in0[] = {0.5f}, in1[] = {0.25f}, left[] = {7.0f}, right[] = {-7.0f};
  for (std::int32_t frames : {0, -1, -2147483647 - 1})
    for (auto kernel : {kernels->replacing, kernels->accumulating}) {
      ChangingParameters<T> parameters;
      runKernel<T>(kernel, parameters, in0, in1, left, right, frames);
      EXPECT_TRUE(parameters.given.empty()) << frames;
      EXPECT_EQ(left[0], 7.0f) << frames;
      EXPECT_EQ(right[0], -7.0f) << frames;
    }
}

// The effect's entries, as a host calls them: blocks of any length, with the parameters
// changed between calls from another thread, separate buffers or the outputs as inputs in
// either pairing.
// Each change is exact from the next call's first frame.
template <typename T>
void expectEntriesMatchTheReference() {
  typename T::Effect fx(nullptr);
  const Stereo input = stereoSignal(60000, 92);
  const std::size_t frames = input.left.size();
  oracle_input::Draw draw(12);
  Stereo got(frames, 0.25f), expected(frames, 0.25f);
  Stereo source = input;

  for (std::size_t at = 0; at < frames;) {
    const EffectValues v = drawValues(draw);
    // Set from another thread, as a host's interface thread does.
    std::thread([&] { setValues<T>(fx, v); }).join();
    const std::int32_t n =
        std::min<std::int32_t>(draw.count(700), static_cast<std::int32_t>(frames - at));
    const bool accumulate = draw.next() % 2 == 0;
    // 0: separate buffers; 1: each output is its own input; 2: each is the other's.
    const std::uint32_t sharing = draw.next() % 3;
    const float* x[] = {&input.left[at], &input.right[at]};
    float* out[] = {&got.left[at], &got.right[at]};
    float* in[] = {&source.left[at], &source.right[at]};
    if (sharing != 0) {
      in[0] = sharing == 1 ? out[0] : out[1];
      in[1] = sharing == 1 ? out[1] : out[0];
      std::copy(x[0], x[0] + n, in[0]);
      if (T::kInputs == 2) std::copy(x[1], x[1] + n, in[1]);
      // Accumulating onto the inputs: each output starts from what its buffer holds.
      std::copy(out[0], out[0] + n, &expected.left[at]);
      std::copy(out[1], out[1] + n, &expected.right[at]);
    }
    if (accumulate)
      fx.process(in, out, n);
    else
      fx.processReplacing(in, out, n);
    float* want[] = {&expected.left[at], &expected.right[at]};
    T::reference(oracle<T>(), accumulate, x, want, n, v);
    ASSERT_EQ(firstDifference({x[0], x[1]}, got.at(at), expected.at(at), static_cast<std::size_t>(n)), "")
        << "block at " << at << ", " << describe(v) << (accumulate ? ", accumulating" : "")
        << ", sharing " << sharing;
    at += static_cast<std::size_t>(n);
  }
}

template <typename T>
void expectProcessingAllocatesNothing() {
  typename T::Effect fx(nullptr);
  std::vector<float> in0(5000, 0.5f), in1(5000, -0.5f), left(5000), right(5000);
  float* ins[] = {in0.data(), in1.data()};
  float* outs[] = {left.data(), right.data()};
  const std::size_t before = allocation_counter::allocations();
  fx.processReplacing(ins, outs, 5000);
  fx.process(ins, outs, 4999);
  fx.processReplacing(ins, outs, 3);
  EXPECT_EQ(allocation_counter::allocations(), before);
}

// Each effect with each path this machine runs.
struct Case {
  const char* effect;
  SimdPath path;
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.effect << " " << fx_dsp::simdPathName(c.path);
}

std::vector<Case> cases() {
  std::vector<Case> all;
  for (const char* effect : {PluginOneTraits::kName, PluginTwoTraits::kName})
    for (SimdPath path : runnablePaths()) all.push_back({effect, path});
  return all;
}

class Kernel : public testing::TestWithParam<Case> {
 protected:
  bool one() const { return std::string(GetParam().effect) == PluginOneTraits::kName; }
};

TEST_P(Kernel, MatchesTheReferenceBitForBit) {
  if (one())
    expectPathMatchesTheReference<PluginOneTraits>(GetParam().path);
  else
    expectPathMatchesTheReference<PluginTwoTraits>(GetParam().path);
}

TEST_P(Kernel, FollowsChangesFromAnotherThreadFromTheNextGroup) {
  if (one())
    expectChangesFromAnotherThreadFollowedFromTheNextGroup<PluginOneTraits>(GetParam().path);
  else
    expectChangesFromAnotherThreadFollowedFromTheNextGroup<PluginTwoTraits>(GetParam().path);
}

TEST_P(Kernel, EmptyBlocksTouchNothing) {
  if (one())
    expectEmptyBlocksTouchNothing<PluginOneTraits>(GetParam().path);
  else
    expectEmptyBlocksTouchNothing<PluginTwoTraits>(GetParam().path);
}

INSTANTIATE_TEST_SUITE_P(EveryEffectAndPathThatRunsHere, Kernel, testing::ValuesIn(cases()),
                         [](const testing::TestParamInfo<Case>& c) {
                           return std::string(c.param.effect) + "_" +
                                  fx_dsp::simdPathName(c.param.path);
                         });
testing::Environment* const kPathReport =
    testing::AddGlobalTestEnvironment(new PathReport("both effects' block kernels"));

template <typename T>
class EffectProcessing : public testing::Test {};
using Effects = testing::Types<PluginOneTraits, PluginTwoTraits>;
TYPED_TEST_SUITE(EffectProcessing, Effects);

TYPED_TEST(EffectProcessing, MatchesTheReferenceWithParametersChangedBetweenBlocks) {
  expectEntriesMatchTheReference<TypeParam>();
}

TYPED_TEST(EffectProcessing, AllocatesNothing) { expectProcessingAllocatesNothing<TypeParam>(); }

}  // namespace
