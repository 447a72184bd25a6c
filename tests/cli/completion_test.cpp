// The bash completion offers what fxhost takes: its subcommands, and each subcommand's
// options as its --help lists them, so that neither drifts from the other.
#include <set>
#include <sstream>

#include "cli_options.h"
#include "cli_runner.h"

namespace {

using CompletionTest = CliTest;

// The words bash would offer after `line` (the last word being completed).
std::set<std::string> completions(const std::string& line, const std::string& dir) {
  const RunResult run = runShell("source '" FX_SOURCE_DIR "/host/fxhost/fxhost.bash'; COMP_WORDS=(" + line +
                                     "); COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); _fxhost; printf '%s\\n' \"${COMPREPLY[@]}\"",
                                 dir);
  EXPECT_EQ(run.status, 0) << run.err;
  std::set<std::string> words;
  std::istringstream lines(run.out);
  for (std::string word; std::getline(lines, word);)
    if (!word.empty()) words.insert(word);
  return words;
}

// The first word of each entry of a help text's section that starts with `heading`: the
// subcommands, or the long options ("-q,--quiet N" gives "--quiet").
std::set<std::string> listed(const std::string& help, const std::string& heading) {
  std::set<std::string> names;
  std::istringstream lines(help.substr(help.find(heading)));
  std::string line;
  std::getline(lines, line);
  while (std::getline(lines, line) && !line.empty()) {
    if (line.rfind("  ", 0) != 0 || line[2] == ' ') continue;  // a description's second line
    std::string word = line.substr(2, line.find(' ', 2) - 2);
    if (word.find(',') != std::string::npos) word = word.substr(word.find(',') + 1);
    names.insert(word);
  }
  return names;
}

TEST_F(CompletionTest, OffersEverySubcommandAndEachOneOptions) {
  std::set<std::string> top = listed(runFxhost({"--help"}).out, "Subcommands:");
  ASSERT_EQ(top.size(), 6u);
  const std::set<std::string> subcommands = top;
  top.insert({"--help", "--version"});
  EXPECT_EQ(completions("fxhost ''", dir), top);
  EXPECT_EQ(completions("fxhost re", dir), std::set<std::string>{"render"});
  for (const std::string& sub : subcommands) {
    SCOPED_TRACE(sub);
    const std::set<std::string> options = listed(runFxhost({sub, "--help"}).out, "Options:");
    EXPECT_GE(options.size(), 1u);
    EXPECT_EQ(completions("fxhost " + sub + " -", dir), options);
  }
  EXPECT_EQ(completions("fxhost render a.so in.wav out.wav --format fl", dir), std::set<std::string>{"flac"});
}

}  // namespace
