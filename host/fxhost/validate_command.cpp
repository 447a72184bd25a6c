// fxhost validate PLUGIN: runs the validator's checks, each in a child process of its own,
// and exits with ChecksFailed when any check failed.
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "checks.h"
#include "command.h"
#include "command_line.h"
#include "plugin_precheck.h"
#include "validator.h"

namespace {

// Parses the validate options into ValidatorOptions and hands the run to runValidator, after
// checks that need no child process.
class ValidateCommand : public Command {
 public:
  explicit ValidateCommand(CLI::App* sub) : Command(sub) {
    // PLUGIN is not required here because --list works without one. run() enforces it otherwise.
    sub->add_option("PLUGIN", options.pluginPath, "plug-in library (.so)");
    sub->add_flag("--json", options.json, "print the results as JSON");
    sub->add_option("--include", options.include, "run only checks matching these patterns (glob, or a group such as 'processing')");
    sub->add_option("--exclude", options.exclude, "skip checks matching these patterns");
    sub->add_flag("--only-failed", options.onlyFailed, "print only the failed checks (the count covers all)");
    sub->add_flag("--strict", options.strict, "count every WARN as a FAIL (exit status 16 when a check warned)");
    // The range keeps the seed within 32 unsigned bits.
    sub->add_option("--seed", options.seed, "seed of the random inputs and block sizes, to repeat a run exactly")
        ->type_name("N")
        ->check(wholeNumber(0, 4294967295LL))
        ->capture_default_str();
    sub->add_option("--timeout", options.timeoutSeconds, "seconds each check may take before it counts as hung")
        ->type_name("S")
        ->capture_default_str()
        ->check(numberAbove(0.0));
    sub->add_flag("--list", list, "list the checks and exit");
    sub->footer(
        "A crash or a hang fails only the check it happens in. Exit status 16 when a check failed.\n\n"
        "Examples:\n"
        "  fxhost validate QUORV1_01.so\n"
        "  fxhost validate effect.so --include processing --exclude '*rates' --only-failed\n"
        "  fxhost validate effect.so --seed 7 --json > report.json\n"
        "  fxhost validate --list");
  }

  ExitStatus run() override {
    // --list wins over everything else and never touches a plug-in.
    if (list) {
      for (const ValidatorCheck& c : validatorChecks()) std::printf("%-28s %s\n", c.name, c.what);
      return ExitStatus::Ok;
    }
    if (options.pluginPath.empty()) throw CommandError(ExitStatus::Usage, "validate needs a PLUGIN");
    // The file is prechecked before any check is selected or started.
    precheckPluginFile(options.pluginPath);
    std::size_t selected = 0;
    // Counting the selected checks first turns a filter that matches nothing into a usage error,
    // instead of a run that passes with zero checks.
    for (const ValidatorCheck& c : validatorChecks())
      if (checkSelected(c.name, options.include, options.exclude)) ++selected;
    if (selected == 0) throw CommandError(ExitStatus::Usage, "no check matches --include/--exclude (see --list)");
    const ValidatorSummary summary = runValidator(options, std::cout);
    // Only summary.failed decides the status. Whether a warning counts as a failure is settled
    // inside the validator by --strict.
    return summary.failed ? ExitStatus::ChecksFailed : ExitStatus::Ok;
  }

 private:
  ValidatorOptions options;
  bool list = false;
};

}  // namespace

std::unique_ptr<Command> addValidateCommand(CLI::App& app) {
  return std::make_unique<ValidateCommand>(
      app.add_subcommand("validate", "check that a plug-in survives what hosts do to it, each check in a child process"));
}
