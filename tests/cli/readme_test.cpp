// Every fxhost example of the README runs as written: each line of its shell blocks that
// calls fxhost, in order, in a folder that holds what the examples name (the built plug-ins
// under dist/linux-x86_64/, in.wav and in.flac).
#include <sndfile.h>

#include <filesystem>
#include <fstream>

#include "audio_fixture.h"
#include "cli_options.h"
#include "cli_runner.h"

namespace {

using ReadmeTest = CliTest;

std::vector<std::string> fxhostExamples(const std::string& readme) {
  std::ifstream file(readme);
  std::vector<std::string> examples;
  bool inShell = false;
  for (std::string line; std::getline(file, line);) {
    const std::size_t start = line.find_first_not_of(' ');
    const std::string text = start == std::string::npos ? "" : line.substr(start);
    if (text.rfind("```", 0) == 0) {
      inShell = !inShell && text == "```sh";
      continue;
    }
    if (inShell && (text.rfind("fxhost ", 0) == 0 || text.find("| fxhost ") != std::string::npos))
      examples.push_back(text);
  }
  return examples;
}

TEST_F(ReadmeTest, EveryFxhostExampleRunsAsWritten) {
  const std::vector<std::string> examples = fxhostExamples(FX_SOURCE_DIR "/README.md");
  ASSERT_GE(examples.size(), 10u) << "the README's shell blocks were not found";
  std::filesystem::create_directories(path("dist"));
  std::filesystem::create_directory_symlink(
      std::filesystem::absolute(cli_options::pluginOne()).parent_path(), path("dist/linux-x86_64"));
  writeAudio(path("in.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, testSignal(44100, 1));
  writeAudio(path("in.flac"), SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 2, testSignal(44100, 2));
  for (const std::string& example : examples) {
    SCOPED_TRACE(example);
    const RunResult run = runShell(example, dir);
    // validate reports what it finds in another maker's plug-in with its own status.
    const bool validate = example.rfind("fxhost validate ", 0) == 0;
    EXPECT_TRUE(run.status == 0 || (validate && run.status == 16)) << "status " << run.status << "\n" << run.err;
    EXPECT_EQ(run.err.find("error:"), std::string::npos) << run.err;
  }
}

}  // namespace
