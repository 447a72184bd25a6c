// Plug-ins that crash, abort, hang or hand over an unusable record, run through every
// subcommand that reaches the fault: one "error:" line naming what happened, the status
// for it, fxhost itself never ended by a signal, and the folder exactly as it was.
#include <signal.h>
#include <sndfile.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "audio_fixture.h"
#include "cli_options.h"
#include "cli_runner.h"

namespace {

using PluginFaultTest = CliTest;

std::string fixture(const std::string& name) { return cli_options::fixtureDir() + "/fixture_" + name + ".so"; }

std::string slurp(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

enum Reach : unsigned { Info = 1, Render = 2, Bench = 4, Curves = 8, Validate = 16 };

struct FaultCase {
  const char* fixture;
  unsigned reachedBy;
  int status;
  const char* said;
};

// Processing faults come in the block that holds frame 20000; every subcommand here runs
// blocks of 512 from frame 0.
const FaultCase kFaults[] = {
    {"null_dispatcher", Info | Render | Bench | Curves | Validate, 18,
     "is unusable: an entry point of the record is null"},
    {"null_replacing", Info | Render | Bench | Curves | Validate, 18,
     "is unusable: the record offers replacing but its processReplacing entry point is null"},
    {"crash_in_open", Info | Render | Bench | Curves | Validate, 19, "the plug-in crashed (SIGSEGV) while handling opcode 0 (index 0)"},
    {"crash_in_set_parameter", Render | Curves, 19, "the plug-in crashed (SIGSEGV) while setting parameter 0"},
    {"crash_in_processing", Render | Bench | Curves, 19,
     "the plug-in crashed (SIGSEGV) while processing frames 19968-20479"},
    {"abort_in_processing", Render | Bench | Curves, 19,
     "the plug-in crashed (SIGABRT) while processing frames 19968-20479"},
    {"hang_in_processing", Render | Bench | Curves, 20,
     "the plug-in stopped responding: no return within 1 s while processing frames 19968-20479"},
};

TEST_F(PluginFaultTest, EveryFaultIsReportedByEverySubcommandThatReachesIt) {
  writeAudio(path("in.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, testSignal(30000, 1));
  const std::vector<std::string> before = files();
  for (const FaultCase& c : kFaults) {
    const std::string plugin = fixture(c.fixture);
    const struct {
      Reach subcommand;
      std::vector<std::string> args;
    } runs[] = {
        {Info, {"info", plugin}},
        {Render, {"render", plugin, path("in.wav"), path("out.wav"), "--set", "Gain=0.5", "--timeout", "1"}},
        {Bench, {"bench", plugin, "--block", "512", "--seconds", "0.05", "--runs", "1", "--timeout", "1"}},
        {Curves, {"curves", plugin, "--out", path("curves"), "--timeout", "1"}},
    };
    for (const auto& run : runs) {
      if (!(c.reachedBy & run.subcommand)) continue;
      SCOPED_TRACE(std::string(c.fixture) + " through " + run.args[0]);
      const RunResult r = runFxhost(run.args);
      EXPECT_EQ(r.signal, 0) << "fxhost itself was ended by a signal";
      EXPECT_EQ(r.status, c.status) << r.err;
      EXPECT_EQ(r.err.rfind("error: ", 0), 0u) << r.err;
      EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
      EXPECT_NE(r.err.find(c.said), std::string::npos) << "'" << c.said << "' not in: " << r.err;
      EXPECT_EQ(files(), before) << "neither the output nor its temporary may stay";
    }
    if (c.reachedBy & Validate) {
      // The validator's children take the fault; the run reports it as a failed check.
      SCOPED_TRACE(std::string(c.fixture) + " through validate");
      const RunResult r = runFxhost({"validate", plugin, "--include", "instances.open-close", "--timeout", "5"});
      EXPECT_EQ(r.signal, 0);
      EXPECT_EQ(r.status, 16) << r.out << r.err;
      EXPECT_NE(r.out.find("FAIL"), std::string::npos) << r.out;
    }
  }
}

TEST_F(PluginFaultTest, ACrashedRenderLeavesAnExistingOutputAsItWas) {
  // The output is written under another name and renamed only when complete: a render that
  // ends halfway may not have touched the file it was to replace.
  writeAudio(path("in.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, testSignal(30000, 1));
  { std::ofstream(path("out.wav")) << "the earlier render"; }
  for (const char* fault : {"crash_in_processing", "abort_in_processing"}) {
    SCOPED_TRACE(fault);
    const RunResult r = runFxhost({"render", fixture(fault), path("in.wav"), path("out.wav"), "--overwrite"});
    EXPECT_EQ(r.status, 19) << r.err;
    EXPECT_EQ(slurp(path("out.wav")), "the earlier render");
    EXPECT_EQ(files(), (std::vector<std::string>{"in.wav", "out.wav"}));
  }
}

TEST_F(PluginFaultTest, AnInterruptedRenderRemovesItsTemporary) {
  writeAudio(path("in.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, testSignal(30000, 1));
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal);
    // The plug-in hangs at frame 20000, with the temporary output open beside out.wav.
    RunningFxhost render({"render", fixture("hang_in_processing"), path("in.wav"), path("out.wav")});
    bool temporarySeen = false;
    for (int wait = 0; wait < 500 && !temporarySeen; ++wait) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      for (const std::string& name : files()) temporarySeen |= name.rfind(".out.wav.", 0) == 0;
    }
    ASSERT_TRUE(temporarySeen) << "no temporary output appeared";
    render.sendSignal(signal);
    const RunResult r = render.wait();
    EXPECT_EQ(r.status, 128 + signal) << r.err;
    EXPECT_EQ(files(), std::vector<std::string>{"in.wav"});
  }
}

}  // namespace
