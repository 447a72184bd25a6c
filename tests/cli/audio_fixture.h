// Audio files for the CLI tests, written and read with libsndfile directly, and the
// reference a render must match: the same samples processed in this process through the
// shared loader, as a host does.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

class EffectInstance;

struct Audio {
  int format = 0, channels = 0, rate = 0;
  std::vector<float> samples;  // interleaved
  std::size_t frames() const { return channels ? samples.size() / static_cast<std::size_t>(channels) : 0; }
};

void writeAudio(const std::string& path, int format, int channels, const std::vector<float>& interleaved,
                int rate = 44100);
Audio readAudio(const std::string& path);

// Whether two files hold the same audio: format, channels, rate and every sample's bits.
// Two renders are compared this way rather than byte for byte, because a float WAV file
// carries the second it was written in its peak chunk.
::testing::AssertionResult sameAudio(const std::string& pathA, const std::string& pathB);

// A deterministic signal of a few partials whose level rises past full scale (up to 1.4),
// different in each channel.
std::vector<float> testSignal(std::size_t frames, int channels);

// The plug-in's own processing of `interleaved` (mono or one channel per input): opened,
// program `program` selected (none when negative), parameters set, sample rate and block
// size told, resumed, processed in blocks of `block` (the last one shorter), through
// `process` into zeroed buffers when `accumulate`. `beforeBlock`, when given, is called
// with the effect and the first frame of each block before it is processed.
using BlockHook = std::function<void(const EffectInstance&, std::size_t firstFrame)>;
std::vector<float> referenceRender(const std::string& plugin, const std::vector<float>& interleaved, int channels,
                                   int block, const std::vector<std::pair<int, float>>& settings, bool accumulate,
                                   int program = -1, float sampleRate = 44100.0f, const BlockHook& beforeBlock = {});
