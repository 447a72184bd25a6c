#include <atomic>
#include <thread>

#include "checks.h"

CheckOutcome checkTwoThreads(const CheckContext& context) {
  CheckOutcome outcome;
  PluginUnderTest plugin;
  if (!loadPlugin(context, plugin, outcome)) return outcome;
  SeededRandom random(context.seed);
  // Each thread gets a signal of its own, so that state the two instances wrongly share
  // shows even when the threads run in step; each is compared with an instance that
  // processed the same signal alone.
  std::unique_ptr<TestedInstance> alone[2], together[2];
  for (auto* set : {&alone, &together})
    for (auto& fx : *set)
      if (!(fx = startInstance(plugin, outcome))) return outcome;
  Signal in[2], expected[2], out[2];
  for (int t = 0; t < 2; ++t) {
    in[t] = makeSignal(SignalKind::Noise, inputChannels(*alone[t]), 16384, random);
    expected[t] = runBlocks(*alone[t], in[t], {256});
  }

  // Both threads start together and each processes its whole signal in small blocks.
  std::atomic<int> ready{0};
  auto work = [&](int t) {
    ++ready;
    while (ready.load() < 2) std::this_thread::yield();
    out[t] = runBlocks(*together[t], in[t], {256});
  };
  std::thread first(work, 0);
  std::thread second(work, 1);
  first.join();
  second.join();
  for (int t = 0; t < 2; ++t) {
    const std::int64_t at = firstDifference(expected[t], out[t]);
    if (at >= 0) {
      outcome.fail("an instance processing beside another differs from one processing alone, from sample " + std::to_string(at));
      break;
    }
  }
  return outcome;
}

CheckOutcome checkParameterThread(const CheckContext& context) {
  CheckOutcome outcome;
  PluginUnderTest plugin;
  if (!loadPlugin(context, plugin, outcome)) return outcome;
  SeededRandom random(context.seed);
  auto fx = startInstance(plugin, outcome, 44100.0f, 64);
  if (!fx) return outcome;
  const Signal in = makeSignal(SignalKind::Noise, inputChannels(*fx), 32768, random);
  std::vector<float> values(4096);
  for (auto& v : values) v = random.unit();

  // A user turning knobs on the interface thread while the audio thread plays; the audio
  // starts once the knobs have begun to turn, so that the two overlap however the
  // threads are scheduled.
  std::atomic<bool> done{false}, turning{false};
  AEffect* e = fx->get();
  std::thread knobs([&] {
    std::size_t i = 0;
    while (!done.load()) {
      if (e->numParams > 0) e->setParameter(e, static_cast<std::int32_t>(i % static_cast<std::size_t>(e->numParams)), values[i % values.size()]);
      ++i;
      turning = true;
    }
  });
  while (!turning.load()) std::this_thread::yield();
  const Signal out = runBlocks(*fx, in, {64});
  done = true;
  knobs.join();
  if (firstNonFinite(out) >= 0) outcome.fail("while parameters changed: " + describeNonFinite(out));
  if (e->numParams == 0) outcome.note("the effect has no parameters to change");
  return outcome;
}
