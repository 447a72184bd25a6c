// Where render reads and writes: the formats libsndfile offers, chosen by extension or
// --format; standard input and output as "-"; and paths that are not regular files, which
// are never replaced.
#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "audio_fixture.h"
#include "cli_options.h"
#include "cli_runner.h"

namespace {

using FilesTest = CliTest;

std::string quoted(const std::string& text) { return "'" + text + "'"; }

struct FormatCase {
  const char* output;
  std::vector<std::string> options;
  int expectedFormat;
};

TEST_F(FilesTest, EveryFormatIsChosenByItsExtensionOrByName) {
  writeAudio(path("in.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, testSignal(960, 1), 48000);
  const FormatCase cases[] = {
      {"out.caf", {}, SF_FORMAT_CAF | SF_FORMAT_PCM_16},
      {"out.au", {}, SF_FORMAT_AU | SF_FORMAT_PCM_16},
      {"out.w64", {}, SF_FORMAT_W64 | SF_FORMAT_PCM_16},
      {"out.aif", {}, SF_FORMAT_AIFF | SF_FORMAT_PCM_16},
      {"out.ogg", {}, SF_FORMAT_OGG | SF_FORMAT_VORBIS},
      {"out.opus", {}, SF_FORMAT_OGG | SF_FORMAT_OPUS},
      {"out.mp3", {}, SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III},
      {"out.rf64", {"--float"}, SF_FORMAT_RF64 | SF_FORMAT_FLOAT},
      {"out.txt", {"--format", "CAF"}, SF_FORMAT_CAF | SF_FORMAT_PCM_16},
      {"out.wav", {"--format", "flac"}, SF_FORMAT_FLAC | SF_FORMAT_PCM_16},
      {"out", {"--format", "wavex"}, SF_FORMAT_WAVEX | SF_FORMAT_PCM_16},
  };
  for (const FormatCase& c : cases) {
    SCOPED_TRACE(c.output);
    std::vector<std::string> args = {"render", cli_options::pluginOne(), path("in.wav"), path(c.output), "-q"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const RunResult run = runFxhost(args);
    ASSERT_EQ(run.status, 0) << run.err;
    const Audio out = readAudio(path(c.output));
    EXPECT_EQ(out.format, c.expectedFormat);
    EXPECT_EQ(out.channels, 2);
    std::filesystem::remove(path(c.output));
  }
  // An extension no format has names those that work, from what libsndfile offers.
  const RunResult refused = runFxhost({"render", cli_options::pluginOne(), path("in.wav"), path("out.txt")});
  EXPECT_EQ(refused.status, 2);
  for (const char* named : {".caf", ".au", ".w64", ".flac", ".opus", "--format"})
    EXPECT_NE(refused.err.find(named), std::string::npos) << named << " not in " << refused.err;
  EXPECT_EQ(files(), std::vector<std::string>{"in.wav"});
}

struct StreamCase {
  const char* name;
  const char* command;  // run by bash in the scratch folder; P is the plug-in
  int status;
  const char* said;     // in stderr
  const char* output;   // the file the shell makes: on success, it must match expected.au
};

TEST_F(FilesTest, DashIsStandardInputOrOutputForFormatsThatStream) {
  writeAudio(path("in.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, testSignal(22050, 1));
  ASSERT_EQ(runFxhost({"render", cli_options::pluginOne(), path("in.wav"), path("expected.au"), "-q"}).status, 0);
  const StreamCase cases[] = {
      {"through two pipes", "cat in.wav | fxhost render P - - --format au | cat > out.au", 0, "rendered 22050 frames",
       "out.au"},
      {"from a redirected file into a pipe", "fxhost render P - - -q --format au < in.wav | cat > out.au", 0, "", "out.au"},
      {"into a redirected file, any format", "fxhost render P in.wav - -q --format au > out.au", 0, "", "out.au"},
      {"a format that cannot stream", "fxhost render P in.wav - | cat > out.wav", 10,
       "cannot stream WAV (Microsoft), Signed 16 bit PCM to standard output", "out.wav"},
      {"a cut stream", "head -c 1000 in.wav | fxhost render P - - --format au | cat > out.au", 21,
       "(standard input) ends after 478 frames; its header announces 22050", "out.au"},
  };
  for (const StreamCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string command = c.command;
    command.replace(command.find(" P "), 3, " " + quoted(cli_options::pluginOne()) + " ");
    const RunResult run = runShell(command, dir);
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("error:") == std::string::npos, c.status == 0) << run.err;
    // A stream cannot be taken back: a failure midway leaves what was written, and the
    // status says so. A format that cannot stream is refused before anything is written.
    if (c.status == 0) {
      EXPECT_EQ(runFxhost({"diff", path(c.output), path("expected.au")}).status, 0);
    }
    if (c.status == 10) {
      EXPECT_EQ(std::filesystem::file_size(path(c.output)), 0u);
    }
    std::filesystem::remove(path(c.output));
    EXPECT_EQ(files(), (std::vector<std::string>{"expected.au", "in.wav"}));
  }
  // The standard streams are refused where they cannot be used: a terminal, or FLAC from a
  // pipe (libsndfile needs to seek in it).
  writeAudio(path("in.flac"), SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 1, testSignal(5000, 1));
  const RunResult flac = runShell("cat in.flac | fxhost render " + quoted(cli_options::pluginOne()) + " - out.wav", dir);
  EXPECT_EQ(flac.status, 9);
  EXPECT_NE(flac.err.find("cannot be read from a pipe"), std::string::npos) << flac.err;
}

TEST_F(FilesTest, OnlyRegularFilesAreEverReplaced) {
  writeAudio(path("in.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, testSignal(100, 1));
  { std::ofstream(path("target.wav")) << "keep me"; }
  std::filesystem::create_symlink("target.wav", path("link.wav"));
  std::filesystem::create_symlink("nowhere.wav", path("dangling.wav"));
  ASSERT_EQ(mkfifo(path("fifo.wav").c_str(), 0600), 0);
  std::filesystem::create_directory(path("folder.wav"));
  const struct {
    const char* output;
    const char* said;
  } cases[] = {
      {"link.wav", "link.wav is a symbolic link; fxhost replaces only regular files"},
      {"dangling.wav", "dangling.wav is a symbolic link"},
      {"fifo.wav", "fifo.wav is a named pipe"},
      {"folder.wav", "folder.wav is a folder"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.output);
    for (bool overwrite : {false, true}) {
      std::vector<std::string> args = {"render", cli_options::pluginOne(), path("in.wav"), path(c.output)};
      if (overwrite) args.push_back("--overwrite");
      const RunResult run = runFxhost(args);
      EXPECT_EQ(run.status, 22) << run.err;
      EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
    }
  }
  EXPECT_TRUE(std::filesystem::is_symlink(path("link.wav")));
  EXPECT_TRUE(std::filesystem::is_symlink(path("dangling.wav")));
  EXPECT_TRUE(std::filesystem::is_fifo(path("fifo.wav")));
  EXPECT_EQ(std::filesystem::file_size(path("target.wav")), 7u);
  EXPECT_EQ(files(), (std::vector<std::string>{"dangling.wav", "fifo.wav", "folder.wav", "in.wav", "link.wav", "target.wav"}));
}

}  // namespace
