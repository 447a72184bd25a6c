// The checks on fixture plug-ins that misbehave on purpose (each fault caught by the right
// check with the right verdict) and on our own plug-ins (no failure, no warning).
#include <gtest/gtest.h>

#include <string>

#include "checks.h"
#include "child_process.h"
#include "validator.h"

namespace {

std::string fixture(const std::string& fault) { return std::string(FX_FIXTURE_DIR) + "/" + fault + ".so"; }
std::string faulty(const std::string& fault) { return std::string(FX_FAULTY_EFFECT_DIR) + "/" + fault + ".so"; }

const ValidatorCheck& named(const std::string& name) {
  for (const ValidatorCheck& c : validatorChecks())
    if (name == c.name) return c;
  throw std::runtime_error("no check " + name);
}

CheckOutcome runCheck(const std::string& plugin, const std::string& check, double timeout = 20.0) {
  const CheckContext context{plugin, 1};
  const ValidatorCheck& c = named(check);
  return runInChild([&] { return c.run(context); }, timeout);
}

}  // namespace

// Every verdict a check can give for a fault, each shown by a fixture that has that fault.
TEST(ValidatorChecks, EachFaultIsCaughtByItsCheck) {
  struct Case {
    std::string plugin;
    const char* check;
    Verdict verdict;
    const char* reasonStart;
    double timeout = 20.0;
  };
  const Case cases[] = {
      {fixture("missing"), "instances.open-close", Verdict::Fail, "cannot load: "},
      {FX_NULL_MAIN, "instances.open-close", Verdict::Fail, "the entry returned no record"},
      {FX_BAD_MAGIC, "instances.open-close", Verdict::Fail, "wrong magic number"},
      {faulty("implausible_counts"), "instances.open-close", Verdict::Fail, "implausible channel counts 1000 in, 2 out"},
      {faulty("shared_record"), "instances.many-alive", Verdict::Fail, "two open instances share one record"},
      {faulty("shared_object"), "instances.many-alive", Verdict::Fail, "two open instances share one object pointer"},
      {fixture("crash_on_idle"), "dispatcher.opcodes", Verdict::Fail,
       "killed by signal SIGSEGV (Segmentation fault) during opcode 19"},
      {faulty("unterminated_display"), "dispatcher.opcodes", Verdict::Fail, "opcode 7 left its text unterminated"},
      {faulty("unterminated_name"), "dispatcher.opcodes", Verdict::Fail, "opcode 5 left its text unterminated"},
      {faulty("last_program_refused"), "dispatcher.opcodes", Verdict::Fail, "program 3 selected, opcode 3 answers 0"},
      {fixture("nan_output"), "dispatcher.opcodes", Verdict::Fail, "after the opcodes: NaN out at sample 99"},
      {faulty("unterminated_display"), "parameters.texts", Verdict::Fail,
       "parameter 0 display text is not terminated within 256 bytes"},
      {fixture("long_display"), "parameters.texts", Verdict::Warn,
       "parameter 0 display text \"a display text far longer than hosts pass, longer than a 64-byte buffer\" has 71 "
       "characters, more than a 64-byte buffer holds"},
      {faulty("unterminated_display"), "parameters.sweep", Verdict::Fail,
       "parameter 0 display text at 0.000000 is not terminated"},
      {faulty("infinite_at_top"), "parameters.sweep", Verdict::Fail, "parameter 0 at 1.000000: infinity out at sample "},
      {faulty("reads_back_decibels"), "parameters.sweep", Verdict::Fail, "parameter 0 set to 0.000000 reads back non-finite"},
      {faulty("unterminated_name"), "programs.names", Verdict::Fail, "name of program 0 is not terminated within 256 bytes"},
      {faulty("last_program_refused"), "programs.names", Verdict::Fail, "program 3 selected, opcode 3 answers 2"},
      {faulty("renames_first_program"), "programs.names", Verdict::Fail,
       "program 1 renamed to 0 characters also changed program 0's name"},
      {faulty("name_skips_first"), "programs.names", Verdict::Fail,
       "program 0 renamed to 23 characters reads back \"alidatedxxxxxxxxxxxxxx\""},
      {fixture("hang_in_process"), "processing.block-sizes", Verdict::Fail, "timed out after 1 s during an empty block", 1.0},
      // Blocks of 64 first: the fixture's sample 99 of the second block.
      {fixture("nan_output"), "processing.signals", Verdict::Fail, "silence in: NaN out at sample 163 of channel 0"},
      // NaN in, NaN out is the input's fault; an instance that stays poisoned afterwards
      // puts out NaN from ordinary input, which is its own.
      {faulty("passes_nan"), "processing.signals", Verdict::Warn, "NaN in: NaN out at sample 0 of channel 0"},
      {faulty("stays_poisoned"), "processing.signals", Verdict::Fail, "noise after infinities: NaN out at sample 0"},
      {fixture("nan_output"), "processing.sample-rates", Verdict::Fail, "at 8000 Hz: NaN out at sample 99"},
      {faulty("not_in_place"), "processing.in-place", Verdict::Fail, "in-place output differs from separate buffers from sample 0"},
      {faulty("global_state"), "processing.repeatable", Verdict::Fail, "two fresh instances differ from sample 0"},
      {faulty("block_rate"), "processing.block-split", Verdict::Warn, "random block sizes differ from one 4096-sample block"},
      {faulty("asserts_block_size"), "processing.oversized-blocks", Verdict::Fail, "killed by signal SIGABRT (Aborted)"},
      {faulty("shared_scratch"), "threads.two-instances", Verdict::Fail,
       "an instance processing beside another differs from one processing alone"},
      {faulty("torn_parameter"), "threads.parameter-changes", Verdict::Fail, "while parameters changed: NaN out"},
#ifdef FX_COUNTS_ALLOCATIONS
      {fixture("allocates"), "realtime.allocations", Verdict::Warn, "64 heap allocations in 64 process calls"},
#endif
      {faulty("slow_denormals"), "realtime.denormal-cost", Verdict::Warn, "denormal input takes "},
  };
  for (const Case& c : cases) {
    const CheckOutcome o = runCheck(c.plugin, c.check, c.timeout);
    EXPECT_EQ(o.verdict, c.verdict) << c.plugin << " " << c.check << ": " << o.reason();
    EXPECT_EQ(o.reason().rfind(c.reasonStart, 0), 0u) << c.plugin << " " << c.check << ": " << o.reason();
  }
}

TEST(ValidatorChecks, AFaultStaysInItsCheck) {
  // The crashing opcode is not sent by the processing checks, the NaN writer passes the
  // checks that do not look at audio, and a text too long for a 64-byte buffer warns
  // wherever it is read. The effect without a fault passes everything without a warning,
  // though it writes its display text only once opened (as some effects do).
  struct Case {
    std::string plugin;
    const char* check;
    Verdict verdict;
  };
  const Case cases[] = {
      {fixture("crash_on_idle"), "processing.signals", Verdict::Pass},
      {fixture("nan_output"), "programs.names", Verdict::Pass},
      {fixture("long_display"), "parameters.sweep", Verdict::Warn},
      {faulty("passes_nan"), "processing.sample-rates", Verdict::Pass},
      {faulty("block_rate"), "processing.repeatable", Verdict::Pass},
  };
  for (const Case& c : cases)
    EXPECT_EQ(runCheck(c.plugin, c.check).verdict, c.verdict) << c.plugin << " " << c.check;
  for (const ValidatorCheck& c : validatorChecks()) {
    const CheckOutcome o = runCheck(faulty("none"), c.name);
    EXPECT_EQ(o.verdict, Verdict::Pass) << c.name << ": " << o.reason();
  }
}

TEST(ValidatorChecks, OurPluginsPassEveryCheckWithoutAWarning) {
  for (const char* plugin : {FX_PLUGIN_ONE, FX_PLUGIN_TWO}) {
    for (const ValidatorCheck& c : validatorChecks()) {
      // What denormal input costs our plug-ins depends on the processor as much as on
      // them; the check itself is shown above by a fixture either way.
      if (std::string(c.name) == "realtime.denormal-cost") continue;
      const CheckOutcome o = runCheck(plugin, c.name);
      EXPECT_EQ(o.verdict, Verdict::Pass) << plugin << " " << c.name << ": " << o.reason();
    }
  }
}
