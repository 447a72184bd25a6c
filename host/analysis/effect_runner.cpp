/*
 * Drives a signal through an effect in blocks with a BlockRunner. The same mono input is copied
 * into every input channel, and each output channel is collected at the same offset.
 */
#include "effect_runner.h"

#include <algorithm>
#include <cstring>

std::vector<std::vector<float>> runThrough(EffectSession& session, const std::vector<float>& input,
                                           std::int32_t blockSize) {
  BlockMode mode = BlockMode::Replacing;
  chooseBlockMode(session.record(), false, mode);
  BlockRunner runner(session.record(), mode, blockSize);
  ChannelSet& channels = runner.channels();
  std::vector<std::vector<float>> result(static_cast<std::size_t>(channels.outputs()), std::vector<float>(input.size()));
  for (std::size_t at = 0; at < input.size(); at += static_cast<std::size_t>(blockSize)) {
    // The last block may be shorter: 1000 samples in blocks of 256 run as 256, 256, 256 and 232.
    const std::size_t n = std::min(input.size() - at, static_cast<std::size_t>(blockSize));
    for (std::int32_t c = 0; c < channels.inputs(); ++c) std::memcpy(channels.input(c), input.data() + at, n * sizeof(float));
    runner.run(static_cast<std::int32_t>(n));
    for (std::size_t c = 0; c < result.size(); ++c)
      std::memcpy(result[c].data() + at, channels.output(static_cast<std::int32_t>(c)), n * sizeof(float));
  }
  return result;
}
