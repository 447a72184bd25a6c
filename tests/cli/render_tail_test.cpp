// fxhost render --tail and --compensate-latency: silence rendered in after the input so
// that a delay rings out, and the frames a plug-in holds back dropped at the start and
// made up at the end, so that the output lines up with the input.
#include <sndfile.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "audio_fixture.h"
#include "cli_options.h"
#include "cli_runner.h"

namespace {

using RenderTailTest = CliTest;

TEST_F(RenderTailTest, APeerDelayRingsOutInTheTailAsIfTheInputHadSilenceAfterIt) {
  const std::string& delay = cli_options::peerDelayPlugin();
  ASSERT_TRUE(std::filesystem::exists(delay)) << delay << " is missing: run scripts/install-deps.sh test";
  // 0.1 s of sound; the delay repeats it 160 ms later, after the input has ended. (This
  // delay's output depends on where the blocks fall, so both renders use the same size.)
  const std::vector<float> sound = testSignal(4410, 1);
  std::vector<float> padded = sound;
  padded.resize(4410 + 22050, 0.0f);
  writeAudio(path("in.wav"), SF_FORMAT_WAV | SF_FORMAT_FLOAT, 1, sound);
  writeAudio(path("padded.wav"), SF_FORMAT_WAV | SF_FORMAT_FLOAT, 1, padded);
  const RunResult tail = runFxhost({"render", delay, path("in.wav"), path("tail.wav"), "--tail", "0.5", "--block", "300"});
  ASSERT_EQ(tail.status, 0) << tail.err;
  EXPECT_NE(tail.out.find("rendered 26460 frames"), std::string::npos) << tail.out;
  EXPECT_NE(tail.out.find("tail of 22050 frames"), std::string::npos) << tail.out;
  ASSERT_EQ(runFxhost({"render", delay, path("padded.wav"), path("padded-out.wav"), "-q", "--block", "300"}).status, 0);

  const Audio out = readAudio(path("tail.wav"));
  ASSERT_EQ(out.frames(), padded.size());
  EXPECT_TRUE(out.samples == readAudio(path("padded-out.wav")).samples);
  float echo = 0.0f;
  for (std::size_t f = 4410; f < out.samples.size(); ++f) echo = std::max(echo, std::fabs(out.samples[f]));
  EXPECT_GT(echo, 0.05f) << "nothing rang out after the input";
}

TEST_F(RenderTailTest, TheLatencyIsDroppedAtTheStartAndRenderedAtTheEnd) {
  // The fixture is an exact delay of 100 frames that says so once resumed.
  const std::string latent = cli_options::fixtureDir() + "/fixture_latency.so";
  const std::vector<float> signal = testSignal(1000, 1);
  writeAudio(path("in.wav"), SF_FORMAT_WAV | SF_FORMAT_FLOAT, 1, signal, 8000);
  std::vector<float> delayed(100, 0.0f);
  delayed.insert(delayed.end(), signal.begin(), signal.end() - 100);
  std::vector<float> withTail = signal;
  withTail.resize(1080, 0.0f);
  const struct { const char* name; std::vector<std::string> options; long long latency; std::vector<float> expected; } cases[] = {
      {"not asked: the input comes out late", {}, -1, delayed},
      {"compensated", {"--compensate-latency"}, 100, signal},
      {"two in a chain, compensated", {"--then", latent, "--compensate-latency", "--block", "64"}, 200, signal},
      {"compensated, with a tail", {"--compensate-latency", "--tail", "0.01", "--block", "7"}, 100, withTail},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args = {"render", latent, path("in.wav"), path("out.wav"), "--overwrite", "-q",
                                     "--summary-json", path("summary.json")};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const RunResult run = runFxhost(args);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(readAudio(path("out.wav")).samples == c.expected);
    std::ifstream file(path("summary.json"));
    EXPECT_EQ(nlohmann::json::parse(file)["latencyFrames"], c.latency);
  }
}

TEST_F(RenderTailTest, TheTailIsCountedInFramesOfTheFilesRate) {
  const struct { int rate; const char* tail; std::size_t frames; } cases[] = {
      {44100, "0", 700}, {44100, "1", 700 + 44100}, {48000, "0.25", 700 + 12000}, {22050, "0.00002", 700}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.rate) + " Hz, --tail " + c.tail);
    writeAudio(path("in.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, testSignal(700, 1), c.rate);
    const RunResult run = runFxhost({"render", cli_options::pluginOne(), path("in.wav"), path("out.wav"), "--overwrite",
                                     "-q", "--tail", c.tail});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(readAudio(path("out.wav")).frames(), c.frames);
  }
  const RunResult negative = runFxhost({"render", cli_options::pluginOne(), path("in.wav"), path("x.wav"), "--tail", "-1"});
  EXPECT_EQ(negative.status, 2) << negative.err;
  EXPECT_EQ(files(), (std::vector<std::string>{"in.wav", "out.wav"}));
}

}  // namespace
