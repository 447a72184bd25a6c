/*
 * Processing checks, each on a freshly loaded plug-in: block sizes from zero up to the announced
 * maximum, test signals including non-finite ones, sample rates, in-place buffers, repeatability
 * across fresh instances, dependence on how blocks are split, and blocks larger than announced.
 * Each check loads through loadPlugin and starts instances with startInstance. It builds seeded
 * input with makeSignal, runs it through runBlocks and judges the output with firstNonFinite or
 * firstDifference. All findings go into one CheckOutcome.
 */
#include "checks.h"
#include "child_process.h"

namespace {

// The block size checkBlockSizes announces, and also the largest size it runs.
constexpr std::int32_t kAnnouncedMaximum = 8192;

// The sizes come from random.between(1, most), so the same seed yields the same list.
std::vector<std::int32_t> randomBlockSizes(SeededRandom& random, std::size_t count, std::int32_t most) {
  std::vector<std::int32_t> sizes(count);
  for (auto& s : sizes) s = static_cast<std::int32_t>(random.between(1, most));
  return sizes;
}

// Records a non-finite output as a failure; returns whether the output was finite.
bool expectFinite(const Signal& out, const std::string& when, CheckOutcome& outcome) {
  if (firstNonFinite(out) < 0) return true;
  outcome.fail(when + ": " + describeNonFinite(out));
  return false;
}

}  // namespace

CheckOutcome checkBlockSizes(const CheckContext& context) {
  CheckOutcome outcome;
  PluginUnderTest plugin;
  if (!loadPlugin(context, plugin, outcome)) return outcome;
  auto fx = startInstance(plugin, outcome, 44100.0f, kAnnouncedMaximum);
  if (!fx) return outcome;
  SeededRandom random(context.seed);
  // An empty block: every channel ends at a guard page, so any access faults.
  reportStep("an empty block");
  ChannelBlock empty(fx->inputs(), fx->outputs(), 0);
  // The result is not inspected; only a fault would show here.
  fx->process(empty.in(), empty.out(), 0);
  for (std::int32_t size : {1, 7, 64, 4096, kAnnouncedMaximum}) {
    reportStep("blocks of " + std::to_string(size));
    // Each size gets three blocks, so state carried between calls is exercised; the first size
    // with non-finite output stops the loop.
    const Signal in = makeSignal(SignalKind::Noise, inputChannels(*fx), size * 3, random);
    if (!expectFinite(runBlocks(*fx, in, {size}), "blocks of " + std::to_string(size), outcome)) break;
  }
  return outcome;
}

CheckOutcome checkSignals(const CheckContext& context) {
  CheckOutcome outcome;
  PluginUnderTest plugin;
  if (!loadPlugin(context, plugin, outcome)) return outcome;
  SeededRandom random(context.seed);
  for (SignalKind kind : allSignals()) {
    const std::string what = std::string(signalName(kind)) + " in";
    reportStep(what);
    // Each kind gets a fresh instance, and the previous one is destroyed at the end of its
    // iteration.
    auto fx = startInstance(plugin, outcome, 44100.0f, 4096);
    if (!fx) return outcome;
    const Signal in = makeSignal(kind, inputChannels(*fx), 4096, random);
    // Sizes alternate 64 and 4096, so the 4096 frames run as 64 then 4032.
    const Signal out = runBlocks(*fx, in, {64, 4096});
    if (firstNonFinite(out) >= 0) {
      // Infinities or NaN passed on from the input are the host's garbage coming back: a
      // warning. Made from finite input, however large, they are the effect's own.
      const std::string finding = what + ": " + describeNonFinite(out);
      // The input itself is scanned, so only kinds that really contain non-finite samples turn the
      // finding into a warning.
      if (firstNonFinite(in) >= 0) outcome.warn(finding);
      else outcome.fail(finding);
    }
    // Back to ordinary input: the instance must not stay poisoned, whatever came before.
    const Signal after = makeSignal(SignalKind::Noise, inputChannels(*fx), 1024, random);
    // The result is ignored, so a poisoned instance is recorded as a failure but the loop goes on
    // to the next kind.
    expectFinite(runBlocks(*fx, after, {256}), std::string("noise after ") + signalName(kind), outcome);
  }
  return outcome;
}

CheckOutcome checkSampleRates(const CheckContext& context) {
  CheckOutcome outcome;
  PluginUnderTest plugin;
  if (!loadPlugin(context, plugin, outcome)) return outcome;
  SeededRandom random(context.seed);
  // Each rate gets a fresh instance started with 4096 announced, and the first failing rate ends
  // the loop.
  for (float rate : {8000.0f, 11025.0f, 22050.0f, 44100.0f, 48000.0f, 88200.0f, 96000.0f, 192000.0f, 384000.0f, 768000.0f}) {
    auto fx = startInstance(plugin, outcome, rate, 4096);
    if (!fx) return outcome;
    const Signal in = makeSignal(SignalKind::Noise, inputChannels(*fx), 8192, random);
    const std::string when = "at " + std::to_string(static_cast<long>(rate)) + " Hz";
    reportStep("processing " + when);
    // Drawn sizes never exceed the announced 4096, so 8192 frames use only the first few of the 64
    // sizes.
    if (!expectFinite(runBlocks(*fx, in, randomBlockSizes(random, 64, 4096)), when, outcome)) break;
  }
  return outcome;
}

CheckOutcome checkInPlace(const CheckContext& context) {
  CheckOutcome outcome;
  PluginUnderTest plugin;
  if (!loadPlugin(context, plugin, outcome)) return outcome;
  auto separate = startInstance(plugin, outcome);
  // There are two instances so that both runs start from the same fresh state; one instance run
  // twice would carry state over.
  auto inPlace = startInstance(plugin, outcome);
  if (!separate || !inPlace) return outcome;
  // Applicability is judged from the separate instance alone; both come from the same plug-in.
  if (!separate->replacing() || separate->inputs() == 0 || separate->outputs() == 0) {
    outcome.note("not applicable: the effect " +
                 std::string(separate->replacing() ? "has no inputs or no outputs" : "only adds to its outputs"));
    return outcome;
  }
  SeededRandom random(context.seed);
  const Signal in = makeSignal(SignalKind::Noise, inputChannels(*separate), 4096, random);
  const Signal a = runBlocks(*separate, in, {512});
  // Both runs use 512-sample blocks, so only the sharing of buffers differs.
  const Signal b = runBlocks(*inPlace, in, {512}, true);
  const std::int64_t at = firstDifference(a, b);
  if (at >= 0) outcome.fail("in-place output differs from separate buffers from sample " + std::to_string(at));
  return outcome;
}

CheckOutcome checkRepeatable(const CheckContext& context) {
  CheckOutcome outcome;
  PluginUnderTest plugin;
  if (!loadPlugin(context, plugin, outcome)) return outcome;
  SeededRandom random(context.seed);
  auto first = startInstance(plugin, outcome);
  if (!first) return outcome;
  const Signal in = makeSignal(SignalKind::Noise, inputChannels(*first), 8192, random);
  const std::vector<std::int32_t> sizes = randomBlockSizes(random, 32, 1024);
  const Signal a = runBlocks(*first, in, sizes);
  // The first instance is torn down before the second is opened, so the two never exist at once.
  first.reset();
  auto second = startInstance(plugin, outcome);
  if (!second) return outcome;
  // The input and block sizes are the same, so any difference comes from the instance and not from
  // the run.
  const Signal b = runBlocks(*second, in, sizes);
  const std::int64_t at = firstDifference(a, b);
  if (at >= 0) outcome.fail("two fresh instances differ from sample " + std::to_string(at));
  return outcome;
}

CheckOutcome checkBlockSplit(const CheckContext& context) {
  CheckOutcome outcome;
  PluginUnderTest plugin;
  if (!loadPlugin(context, plugin, outcome)) return outcome;
  SeededRandom random(context.seed);
  auto whole = startInstance(plugin, outcome);
  auto split = startInstance(plugin, outcome);
  auto single = startInstance(plugin, outcome);
  if (!whole || !split || !single) return outcome;
  const Signal in = makeSignal(SignalKind::Noise, inputChannels(*whole), 4096, random);
  // One 4096-sample block is the reference. Random sizes up to 1000 and single samples are
  // compared against it, each on its own fresh instance.
  const Signal a = runBlocks(*whole, in, {4096});
  const std::int64_t randomAt = firstDifference(a, runBlocks(*split, in, randomBlockSizes(random, 32, 1000)));
  const std::int64_t singleAt = firstDifference(a, runBlocks(*single, in, {1}));
  // Effects that work in fixed frames legitimately depend on the block size.
  if (randomAt >= 0) outcome.warn("random block sizes differ from one 4096-sample block from sample " + std::to_string(randomAt));
  if (singleAt >= 0) outcome.warn("one-sample blocks differ from one 4096-sample block from sample " + std::to_string(singleAt));
  return outcome;
}

CheckOutcome checkOversizedBlocks(const CheckContext& context) {
  CheckOutcome outcome;
  PluginUnderTest plugin;
  if (!loadPlugin(context, plugin, outcome)) return outcome;
  SeededRandom random(context.seed);
  // This announces 64 and then hands over a 4096-sample block; non-finite output there fails and
  // ends the check.
  auto fx = startInstance(plugin, outcome, 44100.0f, 64);
  if (!fx) return outcome;
  const Signal in = makeSignal(SignalKind::Noise, inputChannels(*fx), 4096, random);
  if (!expectFinite(runBlocks(*fx, in, {4096}), "a 4096-sample block after announcing 64", outcome)) return outcome;
  // A host changes the block size the proper way (suspended) and then carelessly (running).
  fx->dispatch(effMainsChanged, 0, 0);
  fx->dispatch(effSetBlockSize, 0, 32);
  fx->dispatch(effMainsChanged, 0, 1);
  if (!expectFinite(runBlocks(*fx, in, {32}), "blocks of 32 after a suspended change", outcome)) return outcome;
  // Set without suspending, unlike the step above.
  fx->dispatch(effSetBlockSize, 0, 1024);
  if (!expectFinite(runBlocks(*fx, in, {1024}), "blocks of 1024 after a change while running", outcome)) return outcome;
  // Over 4096 frames the sizes run 2048, 3, 1024 and 1021, and the 2048 is twice the announced
  // 1024.
  expectFinite(runBlocks(*fx, in, {2048, 3, 1024}), "blocks of 2048 after announcing 1024", outcome);
  return outcome;
}
