/*
 * Runs each selected check in a child process with the configured timeout and turns its found
 * verdict into the counted one, where strict makes a warning fail. It tallies passed, warned and
 * failed, then prints one aligned line per check with its first findings, or collects entries into
 * a JSON document printed at the end. Counts are updated before the only-failed filter, so hidden
 * checks still count.
 */
#include "validator.h"

#include <fnmatch.h>

#include <cstdio>
#include <cstring>

#include <nlohmann/json.hpp>

#include "checks.h"
#include "child_process.h"

namespace {

// fnmatch runs with no flags. The fallback is a group prefix: "processing" matches
// "processing.silence" because its first 11 characters equal "processing.", but not "processingX"
// or "processing" itself.
bool matches(const std::string& pattern, const std::string& name) {
  if (fnmatch(pattern.c_str(), name.c_str(), 0) == 0) return true;
  // "processing" selects every processing.* check.
  return name.compare(0, pattern.size() + 1, pattern + ".") == 0;
}

// More findings than this are left to --json.
constexpr std::size_t kFindingsShown = 4;
// Reasons start in one column.
constexpr std::size_t kNameColumn = 30;

}  // namespace

bool checkSelected(const std::string& name, const std::vector<std::string>& include,
                   const std::vector<std::string>& exclude) {
  // With no include patterns every check is selected, and any matching exclude pattern overrides a
  // match from the include list.
  bool selected = include.empty();
  for (const std::string& p : include) selected = selected || matches(p, name);
  for (const std::string& p : exclude)
    if (matches(p, name)) selected = false;
  return selected;
}

// Only WARN changes; PASS and FAIL are returned as found.
Verdict countedVerdict(Verdict found, bool strict) {
  return strict && found == Verdict::Warn ? Verdict::Fail : found;
}

ValidatorSummary runValidator(const ValidatorOptions& options, std::ostream& out) {
  ValidatorSummary summary;
  CheckContext context{options.pluginPath, options.seed};
  nlohmann::json document = {{"plugin", options.pluginPath},
                              {"seed", options.seed},
                              {"strict", options.strict},
                              {"checks", nlohmann::json::array()}};
  if (!options.json)
    out << "validating " << options.pluginPath << " (seed " << options.seed
        << (options.strict ? ", strict: a warning fails" : "") << ")\n";

  for (const ValidatorCheck& check : validatorChecks()) {
    if (!checkSelected(check.name, options.include, options.exclude)) continue;
    const CheckOutcome outcome = runInChild([&] { return check.run(context); }, options.timeoutSeconds);
    const Verdict verdict = countedVerdict(outcome.verdict, options.strict);
    if (verdict == Verdict::Fail) ++summary.failed;
    else ++summary.passed;
    // `warned` follows the found verdict, so under strict a warned check is counted in both
    // `warned` and `failed`.
    if (outcome.verdict == Verdict::Warn) ++summary.warned;
    // Skipped checks have already been counted in the summary.
    if (options.onlyFailed && verdict != Verdict::Fail) continue;

    if (options.json) {
      // "verdict" is the counted word and "found" the check's own; they differ only when strict
      // turns a WARN into a FAIL. "reason" is the first finding or an empty string.
      document["checks"].push_back({{"name", check.name},
                                    {"verdict", verdictWord(verdict)},
                                    {"found", verdictWord(outcome.verdict)},
                                    {"reason", outcome.findings.empty() ? "" : outcome.findings.front()},
                                    {"findings", outcome.findings}});
      continue;
    }
    out << verdictWord(verdict) << "  " << check.name;
    // The padding starts the reason 30 columns after the start of the name: a 10-character name
    // gets 20 spaces, and a name of 30 or more characters gets a single space.
    if (!outcome.findings.empty())
      out << std::string(kNameColumn > std::strlen(check.name) ? kNameColumn - std::strlen(check.name) : 1, ' ')
          << outcome.findings.front();
    out << "\n";
    // Findings two to four are shown on their own lines; with 6 findings, the last line reads "...
    // and 2 more".
    for (std::size_t i = 1; i < outcome.findings.size() && i < kFindingsShown; ++i)
      out << "      " << outcome.findings[i] << "\n";
    if (outcome.findings.size() > kFindingsShown)
      out << "      ... and " << outcome.findings.size() - kFindingsShown << " more (--json lists all)\n";
    out.flush();
  }

  if (options.json) {
    document["passed"] = summary.passed;
    document["warned"] = summary.warned;
    document["failed"] = summary.failed;
    // Indent of 2, non-ASCII text kept as is, and invalid UTF-8 in a finding replaced instead of
    // throwing during the dump.
    out << document.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
  } else {
    // The wording follows strict, because warned checks fall among the failed checks then and
    // among the passed checks otherwise.
    if (summary.warned)
      out << summary.warned << (options.strict ? " of the failed checks only warned\n" : " of the passed checks warned\n");
    out << summary.passed << " passed, " << summary.failed << " failed\n";
  }
  return summary;
}
