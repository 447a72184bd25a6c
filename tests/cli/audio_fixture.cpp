/*
 * Moves audio between files, test signals and an effect library for the command-line tests.
 * Interleaved float audio is written and read through libsndfile, and two files are compared bit
 * for bit. referenceRender loads a plug-in library and opens one effect instance through the host
 * callback. It applies a program and parameter settings, then feeds the signal in blocks through
 * process or processReplacing and collects the outputs interleaved. Failures are reported as gtest
 * failures, and the function returns early.
 */
#include "audio_fixture.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <cstring>

#include "effect_instance.h"
#include "host_callback.h"
#include "plugin_library.h"

void writeAudio(const std::string& path, int format, int channels, const std::vector<float>& interleaved, int rate) {
  SF_INFO info{};
  info.format = format;
  info.channels = channels;
  info.samplerate = rate;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  ASSERT_NE(file, nullptr) << path << ": " << sf_strerror(nullptr);
  // Clipping is on, so float samples beyond ±1 are limited rather than wrapped when written to an
  // integer format.
  sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
  EXPECT_EQ(sf_writef_float(file, interleaved.data(), static_cast<sf_count_t>(interleaved.size()) / channels),
            static_cast<sf_count_t>(interleaved.size()) / channels);
  sf_close(file);
}

Audio readAudio(const std::string& path) {
  Audio audio;
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  // An unreadable file records a failure and returns an Audio with no samples, so a comparison
  // against it fails on size or format.
  if (!file) {
    ADD_FAILURE() << "cannot read " << path << ": " << sf_strerror(nullptr);
    return audio;
  }
  audio.format = info.format;
  audio.channels = info.channels;
  audio.rate = info.samplerate;
  // The buffer holds frames times channels interleaved samples; for example, 1000 stereo frames
  // need 2000 floats.
  audio.samples.resize(static_cast<std::size_t>(info.frames * info.channels));
  EXPECT_EQ(sf_readf_float(file, audio.samples.data(), info.frames), info.frames);
  sf_close(file);
  return audio;
}

::testing::AssertionResult sameAudio(const std::string& pathA, const std::string& pathB) {
  const Audio a = readAudio(pathA), b = readAudio(pathB);
  if (a.format != b.format || a.channels != b.channels || a.rate != b.rate)
    return ::testing::AssertionFailure() << "format " << std::hex << a.format << " / " << b.format << std::dec
                                         << ", channels " << a.channels << " / " << b.channels << ", rate " << a.rate
                                         << " / " << b.rate;
  if (a.samples.size() != b.samples.size())
    return ::testing::AssertionFailure() << a.frames() << " frames against " << b.frames();
  // memcmp compares bits, so NaNs with equal bits match and 0.0 differs from -0.0, unlike the ==
  // operator.
  for (std::size_t i = 0; i < a.samples.size(); ++i)
    if (std::memcmp(&a.samples[i], &b.samples[i], sizeof(float)) != 0)
      return ::testing::AssertionFailure() << "sample " << i << " (interleaved) is " << a.samples[i] << " against "
                                           << b.samples[i];
  return ::testing::AssertionSuccess();
}

std::vector<float> testSignal(std::size_t frames, int channels) {
  std::vector<float> out(frames * static_cast<std::size_t>(channels));
  for (std::size_t f = 0; f < frames; ++f)
    for (int c = 0; c < channels; ++c) {
      const double t = static_cast<double>(f);
      // The level ramps up linearly and reaches 1.4 at the last frame. Dividing by 1.3, the sum of
      // the two sines' amplitudes, keeps each sample within ±level, so the end of the signal goes
      // past full scale.
      const double level = 1.4 * static_cast<double>(f + 1) / static_cast<double>(frames);
      // Each channel gets its own frequency and phase, so the channels of a multichannel signal
      // differ.
      const double x = std::sin(t * (0.031 + 0.007 * c)) + 0.3 * std::sin(t * 0.27 + c);
      out[f * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)] = static_cast<float>(level * x / 1.3);
    }
  return out;
}

std::vector<float> referenceRender(const std::string& plugin, const std::vector<float>& interleaved, int channels,
                                   int block, const std::vector<std::pair<int, float>>& settings, bool accumulate,
                                   int program, float sampleRate, const BlockHook& beforeBlock) {
  PluginLibrary library;
  if (!library.load(plugin)) {
    ADD_FAILURE() << library.error();
    return {};
  }
  std::vector<float> result;
  {
    EffectInstance fx(library.hostEntry(), host_callback::answer);
    if (!fx.hasValidMagic()) {
      ADD_FAILURE() << "no effect from " << plugin;
      return {};
    }
    fx.dispatch(effOpen);
    // A negative program keeps the effect's own initial program. The settings come after it, so
    // they override that program's values.
    if (program >= 0) fx.dispatch(effSetProgram, 0, program);
    for (const auto& [index, value] : settings) fx.set(index, value);
    fx.dispatch(effSetSampleRate, 0, 0, nullptr, sampleRate);
    fx.dispatch(effSetBlockSize, 0, block);
    // Sample rate and block size are set before the effect is switched on.
    fx.dispatch(effMainsChanged, 0, 1);
    const auto inputs = static_cast<std::size_t>(fx->numInputs), outputs = static_cast<std::size_t>(fx->numOutputs);
    const auto stride = static_cast<std::size_t>(channels);
    const std::size_t frames = interleaved.size() / stride;
    // The buffers hold one full block; a shorter final block uses only its first n frames.
    std::vector<std::vector<float>> in(inputs, std::vector<float>(static_cast<std::size_t>(block)));
    std::vector<std::vector<float>> out(outputs, std::vector<float>(static_cast<std::size_t>(block)));
    std::vector<float*> inPtr, outPtr;
    for (auto& c : in) inPtr.push_back(c.data());
    for (auto& c : out) outPtr.push_back(c.data());
    for (std::size_t start = 0; start < frames; start += static_cast<std::size_t>(block)) {
      const std::size_t n = std::min(frames - start, static_cast<std::size_t>(block));
      for (std::size_t i = 0; i < inputs; ++i)
        for (std::size_t f = 0; f < n; ++f) in[i][f] = interleaved[(start + f) * stride + (stride == 1 ? 0 : i)];
      if (beforeBlock) beforeBlock(fx, start);
      if (accumulate) {
        // process adds into its outputs, so they are zeroed before each block to capture only this
        // block's result.
        for (auto& c : out) std::fill(c.begin(), c.end(), 0.0f);
        fx->process(fx.get(), inPtr.data(), outPtr.data(), static_cast<std::int32_t>(n));
      } else {
        fx->processReplacing(fx.get(), inPtr.data(), outPtr.data(), static_cast<std::int32_t>(n));
      }
      // The result is interleaved by the effect's output count, not the source's channel count.
      for (std::size_t f = 0; f < n; ++f)
        for (std::size_t c = 0; c < outputs; ++c) result.push_back(out[c][f]);
    }
    // The effect is switched off before the instance is destroyed at the end of this scope.
    fx.dispatch(effMainsChanged, 0, 0);
  }
  return result;
}
