/*
 * Measures processing speed. The input buffers are filled once with fixed-seed noise in -1..1, a
 * warm-up runs, and then several timed runs are made. Their median and spread are reported in
 * millions of frames per second per channel.
 */
#include "throughput.h"

#include <algorithm>
#include <chrono>
#include <random>
#include <vector>

#include "block_runner.h"

namespace {

// Processes blocks for at least `seconds`; returns samples per channel per second.
double timedRun(BlockRunner& runner, std::int32_t blockSize, double seconds) {
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  std::uint64_t frames = 0;
  double elapsed = 0.0;
  do {
    // Eight blocks run between clock reads, keeping the clock's own cost small next to processing.
    for (int i = 0; i < 8; ++i) runner.run(blockSize);
    frames += 8u * static_cast<std::uint64_t>(blockSize);
    elapsed = std::chrono::duration<double>(Clock::now() - start).count();
  } while (elapsed < seconds);
  return static_cast<double>(frames) / elapsed;
}

}  // namespace

Throughput measureThroughput(EffectSession& session, std::int32_t blockSize, double seconds, int runs) {
  BlockMode mode = BlockMode::Replacing;
  chooseBlockMode(session.record(), false, mode);
  BlockRunner runner(session.record(), mode, blockSize);
  // The fixed seed gives every measurement the same input.
  std::mt19937 noise(1);
  for (std::int32_t c = 0; c < runner.channels().inputs(); ++c)
    for (std::int32_t i = 0; i < blockSize; ++i)
      runner.channels().input(c)[i] = static_cast<float>(noise()) / 4294967295.0f * 2.0f - 1.0f;
  // The warm-up's result is discarded.
  timedRun(runner, blockSize, seconds / 10.0);
  std::vector<double> rates;
  for (int r = 0; r < runs; ++r) rates.push_back(timedRun(runner, blockSize, seconds / runs) / 1e6);
  std::sort(rates.begin(), rates.end());
  Throughput t;
  t.blockSize = blockSize;
  t.runs = runs;
  t.lowest = rates.front();
  t.highest = rates.back();
  // With 5 runs the median is rates[2]; with 4 it is the mean of rates[1] and rates[2].
  t.median = runs % 2 ? rates[static_cast<std::size_t>(runs / 2)]
                      : (rates[static_cast<std::size_t>(runs / 2 - 1)] + rates[static_cast<std::size_t>(runs / 2)]) / 2.0;
  return t;
}
