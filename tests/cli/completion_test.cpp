// The bash completion offers what fxhost takes: its subcommands, and each subcommand's
// options as its --help lists them, so that neither drifts from the other.
#include <regex>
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

// The long options (or subcommands) a help text lists in the section that starts with `heading`.
std::set<std::string> listed(const std::string& help, const std::string& heading, const std::regex& entry) {
  std::set<std::string> names;
  std::istringstream lines(help.substr(help.find(heading)));
  std::string headingLine;
  std::getline(lines, headingLine);
  for (std::string line; std::getline(lines, line) && !line.empty();) {
    std::smatch m;
    if (std::regex_search(line, m, entry)) names.insert(m[1]);
  }
  return names;
}

TEST_F(CompletionTest, OffersEverySubcommandAndEachOneOptions) {
  const std::regex subcommand(R"(^  ([a-z]+)\s)"), option(R"(^  (?:-\w,)?(--[a-z-]+))");
  std::set<std::string> top = listed(runFxhost({"--help"}).out, "Subcommands:", subcommand);
  ASSERT_EQ(top.size(), 6u);
  const std::set<std::string> subcommands = top;
  top.insert({"--help", "--version"});
  EXPECT_EQ(completions("fxhost ''", dir), top);
  EXPECT_EQ(completions("fxhost re", dir), std::set<std::string>{"render"});
  for (const std::string& sub : subcommands) {
    SCOPED_TRACE(sub);
    const std::set<std::string> options = listed(runFxhost({sub, "--help"}).out, "Options:", option);
    EXPECT_GE(options.size(), 1u);
    EXPECT_EQ(completions("fxhost " + sub + " -", dir), options);
  }
  EXPECT_EQ(completions("fxhost render a.so in.wav out.wav --format fl", dir), std::set<std::string>{"flac"});
}

}  // namespace
