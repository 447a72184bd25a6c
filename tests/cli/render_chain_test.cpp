// fxhost render A ... --then B ...: a chain gives what the renders one after the other
// give, each plug-in with its own program and settings, the channel rules between them.
#include <sndfile.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "audio_fixture.h"
#include "cli_options.h"
#include "cli_runner.h"

namespace {

using RenderChainTest = CliTest;

// One chain is run twice: once as two separate renders and once as a single --then call. The block
// size is passed to all three runs so that block boundaries fall in the same places.
struct ChainCase {
  const char* name;
  int channels;                            // of the input file
  bool firstIsTwo, secondIsTwo;            // QUORV1_02, else QUORV1_01
  std::vector<std::string> first, second;  // the options of each
  const char* block;
};

TEST_F(RenderChainTest, TwoPluginsInAChainGiveWhatTwoRendersOneAfterTheOtherGive) {
  const ChainCase cases[] = {
      {"one then two, programs and settings of their own", 1, false, true,
       {"--program", "3", "--set", "DEPTH=0.8", "--set", "Type=0"},
       {"--set", "PreAmp=0.6", "--program", "5", "--set", "DEPTH=0.3"}, "512"},
      {"two then one, stereo averaged between them", 2, true, false, {"--set", "Type=0.5"}, {"--downmix", "--set", "MIX=0.2"}, "100"},
      {"two then one, the right channel between them", 2, true, false, {}, {"--channel", "2", "--set", "DEPTH=0.9"}, "4096"},
      {"one then two, with automation on the second", 1, false, true, {"--set", "DEPTH=0.6"},
       {"--automate", "DEPTH=0:0,0.02:1"}, "64"},
      {"one then two, a settings file for each", 1, false, true, {"--settings", path("one.json")},
       {"--settings", path("two.json"), "--set", "MIX=0.1"}, "256"},
  };
  // The settings files are written once, before the loop, because the fourth case's --settings
  // paths must exist at run time.
  std::ofstream(path("one.json")) << R"({"program": 2, "parameters": {"DEPTH": 0.9, "Type": "B"}})";
  std::ofstream(path("two.json")) << R"({"program": 7, "parameters": {"PreAmp": 0.4, "Type": "Valve"}})";
  for (const ChainCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The input is rewritten for each case with that case's channel count. For the stereo cases,
    // the second plug-in gets its own --downmix or --channel so that it can take the first
    // plug-in's stereo output.
    writeAudio(path("in.wav"), SF_FORMAT_WAV | SF_FORMAT_FLOAT, c.channels, testSignal(3000, c.channels));
    const std::string& a = c.firstIsTwo ? cli_options::pluginTwo() : cli_options::pluginOne();
    const std::string& second = c.secondIsTwo ? cli_options::pluginTwo() : cli_options::pluginOne();
    // This is the first of the two separate renders: in.wav goes through plug-in a into mid.wav,
    // which the next render reads.
    std::vector<std::string> first = {"render", a, path("in.wav"), path("mid.wav"), "-q", "--overwrite", "--block", c.block};
    first.insert(first.end(), c.first.begin(), c.first.end());
    std::vector<std::string> then = {"render", second, path("mid.wav"), path("two-runs.wav"), "-q", "--overwrite", "--block", c.block};
    then.insert(then.end(), c.second.begin(), c.second.end());
    // The chain call gets the first plug-in's options, then --then, the second plug-in and its
    // options. Options after --then belong to the second plug-in.
    std::vector<std::string> chain = {"render", a, path("in.wav"), path("chain.wav"), "--overwrite", "--block", c.block,
                                      "--summary-json", path("summary.json")};
    chain.insert(chain.end(), c.first.begin(), c.first.end());
    chain.insert(chain.end(), {"--then", second});
    chain.insert(chain.end(), c.second.begin(), c.second.end());
    // All three runs must succeed; an ASSERT failure ends the test, so later runs never see a
    // missing mid.wav.
    for (const auto& args : {first, then, chain}) {
      const RunResult run = runFxhost(args);
      ASSERT_EQ(run.status, 0) << run.err;
    }
    // The one-call chain must give exactly the audio of the two renders done one after the other.
    EXPECT_TRUE(sameAudio(path("chain.wav"), path("two-runs.wav")));
    std::ifstream file(path("summary.json"));
    const nlohmann::json summary = nlohmann::json::parse(file);
    // The summary lists the chain in order, one entry per plug-in, each entry with the path it was
    // given.
    ASSERT_EQ(summary["chain"].size(), 2u);
    EXPECT_EQ(summary["chain"][0]["plugin"], a);
    EXPECT_EQ(summary["chain"][1]["plugin"], second);
  }
}

// Each chain has a flaw in its second link. It must be refused with a status for that problem: 15
// for channels, 12 for an unknown parameter, 14 for a program out of range, 3 for a missing
// plug-in.
TEST_F(RenderChainTest, RefusalsNameThePluginAndLeaveNothingBehind) {
  writeAudio(path("in.wav"), SF_FORMAT_WAV | SF_FORMAT_FLOAT, 2, testSignal(300, 2));
  const struct { const char* name; std::vector<std::string> chain; int status; std::string said; } cases[] = {
      {"stereo out into a mono input", {cli_options::pluginTwo(), "--then", cli_options::pluginOne()}, 15,
       "gives 2 channels but " + cli_options::pluginOne() + " takes 1"},
      {"a channel the plug-in before has not", {cli_options::pluginTwo(), "--then", cli_options::pluginOne(), "--channel", "3"}, 15,
       "--channel 3 does not exist"},
      {"an unknown parameter of the second", {cli_options::pluginTwo(), "--then", cli_options::pluginOne(), "--downmix", "--set", "PreAmp=1"},
       12, "no parameter named \"PreAmp\""},
      {"a program the second has not", {cli_options::pluginTwo(), "--then", cli_options::pluginTwo(), "--program", "16"}, 14,
       "program 16 is out of range"},
      {"a missing plug-in", {cli_options::pluginTwo(), "--then", path("none.so")}, 3, "none.so"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The first chain entry is the first plug-in and goes before the file paths; the rest follows
    // the output path.
    std::vector<std::string> args = {"render", c.chain[0], path("in.wav"), path("out.wav")};
    args.insert(args.end(), c.chain.begin() + 1, c.chain.end());
    const RunResult run = runFxhost(args);
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
    // A refusal writes no output, so the test folder still holds only the input file.
    EXPECT_EQ(files(), std::vector<std::string>{"in.wav"});
  }
}

}  // namespace
