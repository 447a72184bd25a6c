// Each bundle's library as an LV2 host uses it: loaded, its descriptor asked for, an
// instance made, its ports connected and run, compared bit for bit with the plain
// reference processing of the same effect.
#include <gtest/gtest.h>
#include <dlfcn.h>
#include <lv2/core/lv2.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "allocation_counter.h"
#include "lv2_effects.h"
#include "lv2_options.h"
#include "oracle_input.h"

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

using DescriptorFunction = const LV2_Descriptor* (*)(std::uint32_t);

DescriptorFunction entry(const Lv2Effect& e) {
  static void* handles[2] = {};
  void*& handle = handles[e.index];
  if (!handle) handle = dlopen(lv2_options::bundleLibrary(e.index).c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    ADD_FAILURE() << "cannot load " << lv2_options::bundleLibrary(e.index) << ": " << dlerror();
    return nullptr;
  }
  return reinterpret_cast<DescriptorFunction>(dlsym(handle, "lv2_descriptor"));
}

// One instance with its audio buffers and control values, cleaned up when it goes.
class Instance {
 public:
  Instance(const Lv2Effect& effect, std::size_t frames, double rate = 44100.0)
      : e(effect), in(2, std::vector<float>(frames)), out(2, std::vector<float>(frames)),
        controls(effect.controls.size()) {
    DescriptorFunction f = entry(e);
    d = f ? f(0) : nullptr;
    if (d) handle = d->instantiate(d, rate, "/nonexistent/", nullptr);
    connect();
  }
  ~Instance() {
    if (handle) d->cleanup(handle);
  }
  bool ok() const { return handle != nullptr; }

  // Separate buffers, or the outputs as the inputs (each its own, or crossed), from frame
  // `at` on, as a host connects the ports again for each block.
  enum class Buffers { Separate, InPlace, Crossed };
  void connect(Buffers b = Buffers::Separate, std::size_t at = 0) {
    if (!handle) return;
    std::uint32_t port = 0;
    for (int c = 0; c < e.inputs; ++c) {
      const int shared = b == Buffers::Crossed ? 1 - c : c;
      d->connect_port(handle, port++,
                      (b == Buffers::Separate ? in[c].data() : out[shared].data()) + at);
    }
    for (int c = 0; c < 2; ++c) d->connect_port(handle, port++, out[c].data() + at);
    for (float& v : controls) d->connect_port(handle, port++, &v);
  }
  void set(const Lv2Settings& s) {
    for (std::size_t k = 0; k < controls.size(); ++k) controls[k] = e.value(e.controls[k], s);
  }
  void run(std::uint32_t frames) { d->run(handle, frames); }

  const Lv2Effect& e;
  const LV2_Descriptor* d = nullptr;
  LV2_Handle handle = nullptr;
  std::vector<std::vector<float>> in, out;
  std::vector<float> controls;
};

class Lv2Plugin : public testing::TestWithParam<Lv2Effect> {};

TEST_P(Lv2Plugin, TheLibraryDescribesItsOnePluginUnderItsUri) {
  const Lv2Effect& e = GetParam();
  DescriptorFunction f = entry(e);
  ASSERT_NE(f, nullptr);
  ASSERT_NE(f(0), nullptr);
  EXPECT_STREQ(f(0)->URI, e.uri);
  EXPECT_EQ(f(0), f(0));
  for (std::uint32_t index : {1u, 2u, 0xFFFFFFFFu}) EXPECT_EQ(f(index), nullptr) << index;
  // Without memory there is no instance, and nothing is kept.
  const auto live = allocation_counter::live();
  allocation_counter::failAfter(1);
  EXPECT_EQ(f(0)->instantiate(f(0), 44100.0, "/", nullptr), nullptr);
  allocation_counter::failAfter(0);
  EXPECT_EQ(allocation_counter::live(), live);
  // No feature is needed, and any sample rate will do.
  for (double rate : {1.0, 22050.0, 768000.0}) {
    Instance fx(e, 4, rate);
    EXPECT_TRUE(fx.ok()) << rate;
  }
}

// Every curve and a few settings, blocks of 0, 1 and odd lengths, separate and shared
// buffers: the same bits as the reference processing with the matching VST Type value.
TEST_P(Lv2Plugin, RunsLikeTheReferenceInPlaceOrNot) {
  const Lv2Effect& e = GetParam();
  const std::size_t frames = 1000;
  const std::vector<float> left = oracle_input::signal(frames, 21);
  const std::vector<float> right = oracle_input::signal(frames, 22);
  const Lv2Settings settings[] = {{0.25f, 0.0f, 1.0f, 0}, {1.0f, 0.3f, 0.0f, 1},
                                  {0.7f, 0.0f, 0.5f, 2},  {0.0f, 1.0f, 0.2f, 1},
                                  {0.5f, 0.5f, 1.0f, 0}};
  const std::uint32_t blocks[] = {0, 1, 7, 16, 17, 333, 0, 626};
  for (const Lv2Settings& s : settings)
    for (auto buffers : {Instance::Buffers::Separate, Instance::Buffers::InPlace,
                         Instance::Buffers::Crossed}) {
      if (buffers == Instance::Buffers::Crossed && e.inputs == 1) continue;
      SCOPED_TRACE(testing::Message() << "curve " << s.type << " depth " << s.depth << " mix "
                                      << s.mix << " preamp " << s.preAmp << " buffers "
                                      << static_cast<int>(buffers));
      Instance fx(e, frames);
      ASSERT_TRUE(fx.ok());
      fx.set(s);
      fx.connect(buffers);
      std::vector<float> expected0(frames), expected1(frames);
      std::size_t at = 0;
      for (std::uint32_t n : blocks) {
        // The inputs go where the plug-in reads them, this block only.
        for (std::size_t k = at; k < at + n; ++k) {
          const float x0 = left[k], x1 = right[k];
          if (buffers == Instance::Buffers::Separate) {
            fx.in[0][k] = x0;
            fx.in[1][k] = x1;
          } else {
            fx.out[buffers == Instance::Buffers::Crossed ? 1 : 0][k] = x0;
            if (e.inputs == 2) fx.out[buffers == Instance::Buffers::Crossed ? 0 : 1][k] = x1;
          }
        }
        fx.connect(buffers, at);
        fx.run(n);
        const float* x[] = {&left[at], &right[at]};
        float* want[] = {&expected0[at], &expected1[at]};
        e.reference(x, want, static_cast<std::int32_t>(n), s, kVstTypeOfCurve[static_cast<int>(s.type)]);
        at += n;
      }
      ASSERT_EQ(at, frames);
      EXPECT_EQ(oracle_input::firstDifference({left.data(), right.data()},
                                              {fx.out[0].data(), fx.out[1].data()},
                                              {expected0.data(), expected1.data()}, frames),
                "");
    }
}

// Control values outside the declared ranges, and NaN: the nearest curve (NaN the first),
// the same answers as the VST builds for the other controls, never NaN or infinity out,
// and NaN in gives 0.
TEST_P(Lv2Plugin, HostileControlsAndSamples) {
  const Lv2Effect& e = GetParam();
  const std::size_t frames = 2000;
  const std::vector<float> left = oracle_input::signal(frames, 31);
  const std::vector<float> right = oracle_input::signal(frames, 32);
  const struct {
    float type;
    float vstType;
  } curves[] = {{kNaN, 0.0f}, {-3.0f, 0.0f}, {7.0f, 1.0f}, {kInf, 1.0f}, {-kInf, 0.0f},
                {1.4f, 0.5f}, {1.6f, 1.0f},  {0.49f, 0.0f}};
  const float values[] = {kNaN, kInf, -kInf, -1.0f, 5.0f, 1e30f, 0.5f};
  for (const auto& c : curves)
    for (float v : values) {
      const Lv2Settings s{v, e.index == 0 ? v : 0.5f, v, c.type};
      Instance fx(e, frames);
      ASSERT_TRUE(fx.ok());
      fx.set(s);
      fx.in[0] = left;
      fx.in[1] = right;
      fx.run(static_cast<std::uint32_t>(frames));
      std::vector<float> expected0(frames), expected1(frames);
      const float* x[] = {left.data(), right.data()};
      float* want[] = {expected0.data(), expected1.data()};
      e.reference(x, want, static_cast<std::int32_t>(frames), s, c.vstType);
      ASSERT_EQ(oracle_input::firstDifference({left.data(), right.data()},
                                              {fx.out[0].data(), fx.out[1].data()},
                                              {expected0.data(), expected1.data()}, frames),
                "")
          << "type " << c.type << " other controls " << v;
      for (int ch = 0; ch < 2; ++ch)
        for (std::size_t k = 0; k < frames; ++k) {
          const float y = fx.out[ch][k];
          ASSERT_TRUE(y >= -1.0f && y <= 1.0f) << y;
          const float sample = ch == 0 || e.inputs == 1 ? left[k] : right[k];
          if (std::isnan(sample)) {
            ASSERT_EQ(y, 0.0f);
          }
        }
    }
}

TEST_P(Lv2Plugin, RunAllocatesNothing) {
  const Lv2Effect& e = GetParam();
  Instance fx(e, 4096);
  ASSERT_TRUE(fx.ok());
  fx.set({0.8f, 0.2f, 0.5f, 1});
  fx.d->activate(fx.handle);
  const std::size_t before = allocation_counter::allocations();
  for (std::uint32_t n : {4096u, 1u, 0u, 999u}) fx.run(n);
  fx.connect(Instance::Buffers::InPlace);
  fx.run(4096);
  EXPECT_EQ(allocation_counter::allocations(), before);
  fx.d->deactivate(fx.handle);
}

INSTANTIATE_TEST_SUITE_P(Bundles, Lv2Plugin, testing::ValuesIn(lv2Effects()),
                         [](const testing::TestParamInfo<Lv2Effect>& p) {
                           return std::string(p.param.vstName);
                         });

}  // namespace
