/*
 * Decides once how an audio file's channels reach a plug-in's inputs, then applies that decision
 * to every block. chooseChannelMap checks the user's --channel or --downmix request against the
 * channel counts and returns a ChannelMap. feedInputs then reads that map on each call to copy,
 * duplicate or average the interleaved samples into the plug-in's separate input buffers.
 */
#include "channel_map.h"

#include <algorithm>
#include <string>

#include "exit_status.h"

ChannelMap chooseChannelMap(int fileChannels, int pluginInputs, int pickChannel, bool downmix) {
  if (pickChannel != 0 && downmix)
    throw CommandError(ExitStatus::Usage, "--channel and --downmix exclude each other");
  if (pickChannel != 0) {
    // pickChannel counts from 1, so a stereo file accepts 1 and 2; 3, or any negative number,
    // throws ChannelMismatch.
    if (pickChannel < 1 || pickChannel > fileChannels)
      throw CommandError(ExitStatus::ChannelMismatch, "--channel " + std::to_string(pickChannel) +
                                                          " does not exist: the input has " +
                                                          std::to_string(fileChannels) + " channel(s)");
    // Converts to a 0-based index: --channel 2 becomes fileChannel 1.
    return {ChannelMap::Mode::OneToAll, pickChannel - 1};
  }
  if (downmix) return {ChannelMap::Mode::Average, 0};
  if (fileChannels == 1) return {ChannelMap::Mode::OneToAll, 0};
  // Reached only with two or more channels and no choice made: 2 channels into 2 or 4 inputs falls
  // through to Direct, while 6 into 2 is refused.
  if (fileChannels > pluginInputs)
    throw CommandError(ExitStatus::ChannelMismatch,
                       "the input has " + std::to_string(fileChannels) + " channels but the plug-in takes " +
                           std::to_string(pluginInputs) +
                           ": pick one with --channel N or average them with --downmix");
  return {ChannelMap::Mode::Direct, 0};
}

void feedInputs(const ChannelMap& map, const float* interleaved, std::size_t frames, int fileChannels,
                float* const* inputs, std::size_t inputCount) {
  const auto stride = static_cast<std::size_t>(fileChannels);
  for (std::size_t input = 0; input < inputCount; ++input) {
    float* to = inputs[input];
    switch (map.mode) {
      case ChannelMap::Mode::Direct:
        // With 2 file channels and 4 inputs, inputs 0 and 1 take channels 0 and 1, and inputs 2
        // and 3 are zeroed.
        if (input < stride) {
          for (std::size_t f = 0; f < frames; ++f) to[f] = interleaved[f * stride + input];
        } else {
          std::fill(to, to + frames, 0.0f);
        }
        break;
      case ChannelMap::Mode::OneToAll: {
        const auto from = static_cast<std::size_t>(map.fileChannel);
        for (std::size_t f = 0; f < frames; ++f) to[f] = interleaved[f * stride + from];
        break;
      }
      case ChannelMap::Mode::Average:
        for (std::size_t f = 0; f < frames; ++f) {
          double sum = 0.0;
          // Summed in double, then divided by the channel count: a frame of 0.5 and -0.25 gives
          // 0.125 on every input.
          for (std::size_t c = 0; c < stride; ++c) sum += interleaved[f * stride + c];
          to[f] = static_cast<float>(sum / static_cast<double>(stride));
        }
        break;
    }
  }
}
