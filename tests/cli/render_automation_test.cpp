// fxhost render --automate: a parameter moved over time reaches the plug-in as a host
// sends it, between blocks, whatever the block size.
#include <sndfile.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "audio_fixture.h"
#include "cli_options.h"
#include "cli_runner.h"
#include "effect_instance.h"

namespace {

using RenderAutomationTest = CliTest;

// DEPTH (parameter 0) from 0.125 up to 0.875 over frames 0..640, down to 0.375 at frame
// 1280, then held: straight lines, written out here on their own.
float depthAt(std::size_t frame) {
  const double f = static_cast<double>(frame);
  // Linear between keyframes: frame 320 gives 0.125 + 0.75 × 0.5 = 0.5, and frame 960 gives 0.875
  // − 0.5 × 0.5 = 0.625.
  if (frame < 640) return static_cast<float>(0.125 + (0.875 - 0.125) * (f / 640.0));
  if (frame < 1280) return static_cast<float>(0.875 + (0.375 - 0.875) * ((f - 640.0) / 640.0));
  // From frame 1280 on, the last keyframe's value holds.
  return 0.375f;
}

TEST_F(RenderAutomationTest, ARampMatchesARenderMadeBlockByBlockWithTheSameValues) {
  const std::vector<float> signal = testSignal(1500, 1);
  writeAudio(path("in.wav"), SF_FORMAT_WAV | SF_FORMAT_FLOAT, 1, signal);
  // A host that sets DEPTH before each block of 32 frames.
  const std::vector<float> expected =
      referenceRender(cli_options::pluginOne(), signal, 1, 32, {{2, 0.0f}}, false, -1, 44100.0f,
                      [](const EffectInstance& fx, std::size_t first) { fx.set(0, depthAt(first)); });
  {
    std::ofstream json(path("ramp.json"));
    // The JSON form names the parameter in lower case and mixes a bare 0 with "640f" frame
    // strings.
    json << R"({"depth": [[0, 0.125], ["640f", 0.875], ["1280f", 0.375]]})";
  }
  const struct { const char* name; const char* automate; const char* block; } cases[] = {
      {"frames, blocks of 100", "DEPTH=0f:0.125,640f:0.875,1280f:0.375", "100"},
      {"frames, one block of 4096", "DEPTH=0f:0.125,640f:0.875,1280f:0.375", "4096"},
      {"JSON file, blocks of 7", "ramp.json", "7"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // "ramp.json" is the only case starting with 'r', so only the file name is turned into a path
    // in the test folder.
    const std::string automate = c.automate[0] == 'r' ? path(c.automate) : c.automate;
    const RunResult run = runFxhost({"render", cli_options::pluginOne(), path("in.wav"), path("out.wav"), "--overwrite",
                                     "--set", "Type=0", "--automate", automate, "--block", c.block, "--summary-json",
                                     path("summary.json")});
    ASSERT_EQ(run.status, 0) << run.err;
    // 20 steps up, 20 down and the final value.
    EXPECT_NE(run.out.find("automation: 41 parameter changes sent"), std::string::npos) << run.out;
    std::ifstream file(path("summary.json"));
    // 640 / 32 = 20 changes per ramp. The count is 41 for blocks of 100, 4096 and 7 alike, so
    // changes follow the 32-frame grid, not the render's block size.
    EXPECT_EQ(nlohmann::json::parse(file)["parameterChanges"], 41);
    const Audio out = readAudio(path("out.wav"));
    ASSERT_EQ(out.samples.size(), expected.size());
    // The samples must match bit for bit, for every block size.
    EXPECT_TRUE(out.samples == expected);
  }
}

TEST_F(RenderAutomationTest, SecondsAndFramesNameTheSameMoments) {
  writeAudio(path("in.wav"), SF_FORMAT_WAV | SF_FORMAT_FLOAT, 1, testSignal(4000, 1), 8000);
  // At 8000 Hz, 0.1 s is 800 frames and 0.25 s is 2000 frames, so both specs name the same two
  // keyframes. A time without a suffix is in seconds.
  const struct { const char* automate; const char* output; } cases[] = {{"MIX=0.1:0,0.25s:1", "s.wav"},
                                                                       {"MIX=800f:0,2000f:1", "f.wav"}};
  for (const auto& c : cases) {
    const RunResult run =
        runFxhost({"render", cli_options::pluginOne(), path("in.wav"), path(c.output), "-q", "--automate", c.automate});
    ASSERT_EQ(run.status, 0) << run.err;
  }
  EXPECT_TRUE(sameAudio(path("s.wav"), path("f.wav")));
}

TEST_F(RenderAutomationTest, RefusalsLeaveNothingBehind) {
  writeAudio(path("in.wav"), SF_FORMAT_WAV | SF_FORMAT_FLOAT, 1, testSignal(300, 1));
  {
    std::ofstream json(path("bad.json"));
    json << R"({"DEPTH": [[0, "high"]]})";
  }
  const struct { const char* automate; int status; const char* said; } cases[] = {
      {"VOLUME=0:1", 12, "no parameter named \"VOLUME\""},
      {"DEPTH=0:loud", 13, "\"loud\" for parameter \"DEPTH\" is not a number"},
      {"DEPTH=1:0,0.5:1", 2, "keyframes must be in time order"},
      {"DEPTH=0-1", 2, "is not TIME:VALUE"},
      {"bad.json", 2, "is not an object of NAME: [[TIME, VALUE], ...]"},
      {"missing.json", 2, "cannot read the automation file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.automate);
    // Only names containing ".json" are file cases, turned into paths in the test folder.
    const std::string automate = std::string(c.automate).find(".json") != std::string::npos ? path(c.automate) : c.automate;
    const RunResult run = runFxhost({"render", cli_options::pluginOne(), path("in.wav"), path("out.wav"), "--automate", automate});
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_EQ(run.err.rfind("error: ", 0), 0u) << run.err;
    EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
    // The first newline must be the last character, so the error is exactly one line.
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line: " << run.err;
    // Only the test's own inputs may remain: no output and no temporary. missing.json is never
    // created.
    EXPECT_EQ(files(), (std::vector<std::string>{"bad.json", "in.wav"}));
  }
  // The same parameter twice, by name and by index.
  const RunResult twice =
      runFxhost({"render", cli_options::pluginOne(), path("in.wav"), path("out.wav"), "--automate", "DEPTH=0:1", "--automate", "0=0:0"});
  // DEPTH is parameter 0, so naming it once by name and once by index automates the same parameter
  // twice, and this is refused with status 2.
  EXPECT_EQ(twice.status, 2);
  EXPECT_NE(twice.err.find("automated twice"), std::string::npos) << twice.err;
}

}  // namespace
