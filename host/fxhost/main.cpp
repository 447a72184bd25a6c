// fxhost: a command-line host for 64-bit Linux plug-ins of this interface. Each subcommand
// lives in its own *_command.cpp; this file registers them, parses and maps failures to
// exit statuses.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "command.h"
#include "command_line.h"
#include "exit_status.h"

namespace {

const CommandFactory kCommands[] = {addInfoCommand,     addRenderCommand, addDiffCommand,
                                     addValidateCommand, addCurvesCommand, addBenchCommand};

std::string exitStatusFooter() {
  std::string text = "Exit statuses:\n";
  for (std::size_t i = 0; i < kExitStatusCount; ++i) {
    char line[160];
    std::snprintf(line, sizeof line, "  %3d  %s\n", exitCode(kExitStatuses[i].status), kExitStatuses[i].meaning);
    text += line;
  }
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"fxhost: loads a 64-bit Linux plug-in of the VST 1.x interface, shows what it offers and runs audio files through it",
               "fxhost"};
  app.require_subcommand(1);
  app.set_version_flag("--version", "fxhost " FX_VERSION, "print the version and exit");

  std::vector<std::unique_ptr<Command>> commands;
  for (CommandFactory add : kCommands) commands.push_back(add(app));
  // Set after the subcommands exist, so that only `fxhost --help` lists the statuses.
  app.footer(exitStatusFooter());

  try {
    app.parse(argc, argv);
  } catch (const CLI::Success& e) {  // --help, --version
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    std::fprintf(stderr, "error: %s\n", describeParseError(app, e, argc, argv).c_str());
    return exitCode(ExitStatus::Usage);
  }

  try {
    for (auto& command : commands)
      if (command->chosen()) return exitCode(command->run());
  } catch (const CommandError& e) {
    std::fprintf(stderr, "error: %s\n", e.what());
    return exitCode(e.status());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "error: %s\n", e.what());
    return exitCode(ExitStatus::Internal);
  }
  return exitCode(ExitStatus::Usage);
}
