// fxhost render --out-dir: many inputs in one call, each rendered, checked and reported
// on its own, a summary, and status 0 only when every one succeeded.
#include <signal.h>
#include <sndfile.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <thread>

#include "audio_fixture.h"
#include "cli_options.h"
#include "cli_runner.h"

namespace {

using RenderBatchTest = CliTest;

// Reads every byte in binary mode, with no newline translation, so the placeholder's exact content
// can be compared after a batch.
std::string readBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Gives bare file names, not full paths, of the folder's direct entries. They are sorted because
// directory_iterator gives no fixed order, so the result can be compared with sorted vectors.
std::vector<std::string> namesIn(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Counts newline characters, so a last line with no newline is not counted. This holds only if
// every message ends in '\n'; for example, "error: x\n" counts 1.
std::size_t lines(const std::string& text) { return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')); }

// Lines that start "error: ".
std::size_t errorLines(const std::string& text) {
  // Each pass starts at the beginning of one line. The next start is one past the following '\n'.
  // For example, "error: a\nwarn\n" checks offsets 0 (counted) and 9 (not counted), then stops at
  // 14, the size.
  std::size_t count = 0;
  for (std::size_t at = 0; at < text.size(); at = text.find('\n', at) + 1) {
    if (text.compare(at, 7, "error: ") == 0) ++count;
    // Without this break, a text with no final newline would make find return npos, and npos + 1
    // wraps to 0, so the loop would rescan from the start forever.
    if (text.find('\n', at) == std::string::npos) break;
  }
  return count;
}

// Two inputs with different formats, rates and channel counts go through one batch call. Each
// output must match a separate single render with the same --set.
TEST_F(RenderBatchTest, EachInputIsRenderedAsAlone) {
  std::filesystem::create_directory(path("in"));
  writeAudio(path("in/a.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, testSignal(900, 1));
  writeAudio(path("in/b.flac"), SF_FORMAT_FLAC | SF_FORMAT_PCM_24, 2, testSignal(1300, 2), 48000);
  // There is no -q here, so the one-line batch summary is printed on stdout and can be checked.
  const RunResult batch = runFxhost({"render", cli_options::pluginTwo(), path("in/a.wav"), path("in/b.flac"),
                                     "--out-dir", path("out"), "--set", "DEPTH=0.7"});
  ASSERT_EQ(batch.status, 0) << batch.err;
  EXPECT_NE(batch.out.find("batch: 2 of 2 inputs rendered into " + path("out")), std::string::npos) << batch.out;
  // Outputs keep each input's base name and extension, so the FLAC input gives a FLAC output.
  EXPECT_EQ(namesIn(path("out")), (std::vector<std::string>{"a.wav", "b.flac"}));
  for (const char* name : {"a.wav", "b.flac"}) {
    SCOPED_TRACE(name);
    const RunResult alone = runFxhost({"render", cli_options::pluginTwo(), path(std::string("in/") + name),
                                       path(std::string("alone-") + name), "-q", "--set", "DEPTH=0.7"});
    ASSERT_EQ(alone.status, 0) << alone.err;
    EXPECT_TRUE(sameAudio(path(std::string("out/") + name), path(std::string("alone-") + name)));
  }
}

// Each case mixes inputs that fail with inputs that succeed. Every failure must add exactly one
// error line while the other inputs are still rendered, and a partial failure gives status 24.
TEST_F(RenderBatchTest, AFailedInputIsReportedAndTheOthersGoOn) {
  writeAudio(path("good.wav"), SF_FORMAT_WAV | SF_FORMAT_FLOAT, 1, testSignal(22050, 1));
  writeAudio(path("stereo.wav"), SF_FORMAT_WAV | SF_FORMAT_FLOAT, 2, testSignal(22050, 2));
  writeAudio(path("kept.wav"), SF_FORMAT_WAV | SF_FORMAT_FLOAT, 1, testSignal(500, 1));
  // This non-audio file serves two roles: an unreadable input, and the content of the out/kept.wav
  // placeholder, so any replacement of that placeholder can be detected byte for byte.
  std::ofstream(path("text.wav")) << "not audio\n";
  std::filesystem::create_directory(path("out"));
  std::filesystem::copy_file(path("text.wav"), path("out/kept.wav"));
  const std::string crashing = cli_options::fixtureDir() + "/fixture_crash_in_processing.so";
  const std::string hanging = cli_options::fixtureDir() + "/fixture_hang_in_processing.so";
  const struct {
    const char* name;
    std::string plugin;
    std::vector<std::string> inputs;
    std::vector<std::string> extra;
    int status;
    std::vector<std::string> said;     // one error line each
    std::vector<std::string> written;  // in out/ afterwards
  } cases[] = {
      {"unreadable, too many channels and an existing output among good ones",
       cli_options::pluginOne(), {"good.wav", "text.wav", "stereo.wav", "kept.wav"}, {}, 24,
       {"text.wav", "the input has 2 channels", "kept.wav exists"}, {"good.wav", "kept.wav"}},
      {"all good", cli_options::pluginOne(), {"good.wav", "kept.wav"}, {"--overwrite"}, 0, {}, {"good.wav", "kept.wav"}},
      {"a plug-in that crashes in each", crashing, {"good.wav", "stereo.wav"}, {"--channel", "1"}, 24,
       {"the plug-in crashed (SIGSEGV)", "the plug-in crashed (SIGSEGV)"}, {}},
      {"a plug-in that hangs", hanging, {"good.wav"}, {"--timeout", "0.5"}, 24, {"the plug-in stopped responding"}, {}},
  };
  // Each case rebuilds out/ with a fresh placeholder, so nothing a case writes can affect the next
  // one.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(path("out"));
    std::filesystem::create_directory(path("out"));
    std::filesystem::copy_file(path("text.wav"), path("out/kept.wav"));
    std::vector<std::string> args = {"render", c.plugin};
    for (const std::string& input : c.inputs) args.push_back(path(input));
    args.insert(args.end(), {"--out-dir", path("out"), "-q"});
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    const RunResult run = runFxhost(args);
    EXPECT_EQ(run.status, c.status) << run.err;
    // With -q, both counts must equal the number of expected messages, so every stderr line is an
    // error line and nothing else is printed.
    EXPECT_EQ(lines(run.err), c.said.size()) << run.err;
    EXPECT_EQ(errorLines(run.err), c.said.size()) << run.err;
    for (const std::string& said : c.said) EXPECT_NE(run.err.find(said), std::string::npos) << run.err;
    std::vector<std::string> expected = c.written;
    // The placeholder is always present in out/, so it is added to the expected names when a case
    // does not list it.
    if (std::find(expected.begin(), expected.end(), "kept.wav") == expected.end()) expected.push_back("kept.wav");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(namesIn(path("out")), expected) << "no temporary file, nothing half written";
    // This check runs only when a case fails. The only case that may replace the placeholder is
    // "all good", which passes --overwrite and ends with status 0.
    if (c.status != 0) {
      EXPECT_EQ(readBytes(path("out/kept.wav")), "not audio\n") << "replaced without --overwrite";
    }
  }
}

// Each case has a problem that every input would share. It must be refused before any render with
// a single error line, and neither out/ nor the summary file may be created.
TEST_F(RenderBatchTest, ProblemsEveryInputWouldHaveEndTheBatchAtOnce) {
  writeAudio(path("a.wav"), SF_FORMAT_WAV | SF_FORMAT_FLOAT, 1, testSignal(300, 1));
  writeAudio(path("b.wav"), SF_FORMAT_WAV | SF_FORMAT_FLOAT, 1, testSignal(300, 1));
  std::filesystem::create_directory(path("sub"));
  writeAudio(path("sub/a.wav"), SF_FORMAT_WAV | SF_FORMAT_FLOAT, 1, testSignal(300, 1));
  std::ofstream(path("file")) << "x";
  const struct { const char* name; std::vector<std::string> args; int status; const char* said; } cases[] = {
      {"an unknown parameter", {path("a.wav"), path("b.wav"), "--out-dir", path("out"), "--set", "GAIN=1"}, 12, "GAIN"},
      {"a missing plug-in", {path("a.wav"), path("b.wav"), "--out-dir", path("out"), "--then", path("no.so")}, 3, "no.so"},
      {"two inputs of one name", {path("a.wav"), path("sub/a.wav"), "--out-dir", path("out")}, 2, "two inputs are named a.wav"},
      {"a summary file for many renders", {path("a.wav"), "--out-dir", path("out"), "--summary-json", path("s.json")}, 2,
       "--summary-json"},
      {"a folder that is a file", {path("a.wav"), "--out-dir", path("file")}, 10, "cannot make the output folder"},
      {"three files without --out-dir", {path("a.wav"), path("b.wav"), path("c.wav")}, 2, "--out-dir"},
      {"standard input", {"-", "--out-dir", path("out")}, 2, "standard input (-) does not go with --out-dir"},
      {"a settings file that is not there", {path("a.wav"), "--out-dir", path("out"), "--settings", path("no.json")}, 23,
       "no.json"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(path("out"));
    std::vector<std::string> args = {"render", cli_options::pluginOne()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const RunResult run = runFxhost(args);
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_EQ(lines(run.err), 1u) << run.err;
    EXPECT_EQ(errorLines(run.err), 1u) << run.err;
    EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
    // The check allows out/ to have been made, as long as it is empty.
    EXPECT_TRUE(!std::filesystem::exists(path("out")) || std::filesystem::is_empty(path("out")));
    // The test folder must still hold only the files made above, so a refusal leaves nothing
    // behind, not even s.json.
    EXPECT_EQ(files(), (std::vector<std::string>{"a.wav", "b.wav", "file", "sub"}));
  }
}

TEST_F(RenderBatchTest, AnInterruptedBatchStopsAndLeavesNothingBehind) {
  writeAudio(path("a.wav"), SF_FORMAT_WAV | SF_FORMAT_FLOAT, 1, testSignal(22050, 1));
  writeAudio(path("b.wav"), SF_FORMAT_WAV | SF_FORMAT_FLOAT, 1, testSignal(22050, 1));
  for (const int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal);
    // The fixture stops responding after 20000 frames of the first input: the batch is
    // busy with a temporary file open when the signal comes.
    RunningFxhost batch({"render", cli_options::fixtureDir() + "/fixture_hang_in_processing.so", path("a.wav"),
                         path("b.wav"), "--out-dir", path("out")});
    // The wait gives the render time to reach the point where the fixture stops responding, so the
    // signal arrives in the middle of a render.
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    batch.sendSignal(signal);
    const RunResult run = batch.wait(10.0);
    // 128 plus the signal number is the shell's convention for death by a signal; for example,
    // SIGTERM (15) gives 143 and SIGINT (2) gives 130.
    EXPECT_EQ(run.status, 128 + signal) << run.err;
    // Both the partly written output and the out/ folder the batch made must be gone. This also
    // lets the second signal start from a clean folder.
    EXPECT_EQ(files(), (std::vector<std::string>{"a.wav", "b.wav"})) << "the made folder, empty again, goes too";
  }
}

}  // namespace
