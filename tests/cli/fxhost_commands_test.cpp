// fxhost validate, curves and bench run as a user runs them: the built program on our
// plug-ins and on the fixture plug-ins, checked through its output, files and exit status.
#include <gtest/gtest.h>


#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli_options.h"
#include "cli_runner.h"

namespace fs = std::filesystem;

namespace {

// Reads the whole file as bytes through the stream buffer. A file that cannot be opened gives an
// empty string, not an error, so the caller's size or content checks are what fail.
std::string slurp(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// fxhost with the words of `arguments` (split at spaces; no word here holds one).
RunResult fxhost(const std::string& arguments) {
  std::vector<std::string> words;
  std::istringstream in(arguments);
  // Extraction with >> splits at any run of whitespace, so doubled spaces make no empty words. A
  // word that holds a space cannot be passed through this helper.
  for (std::string w; in >> w;) words.push_back(w);
  return runFxhost(words);
}

// Fixture plug-ins are named by their fault: fixture("nan_output") gives fixtureDir() +
// "/nan_output.so".
std::string fixture(const std::string& fault) { return cli_options::fixtureDir() + "/" + fault + ".so"; }

// Splits at '\n' and drops it. A trailing newline adds no empty last line, so back() is the last
// printed line, which is where the summary checks look.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> all;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) all.push_back(line);
  return all;
}

// rfind from position 0 can only match at the start: "FAIL  x" matches "FAIL", but "  FAIL" does
// not.
bool startsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

// The rows of a CSV file without its header, split at commas (our files quote nothing
// here: no label holds a comma).
std::vector<std::vector<std::string>> csvRows(const fs::path& path) {
  std::vector<std::vector<std::string>> rows;
  const std::vector<std::string> all = lines(slurp(path));
  // Starting at 1 skips the header, and a file without rows gives an empty result.
  for (std::size_t i = 1; i < all.size(); ++i) {
    std::vector<std::string> fields;
    std::istringstream in(all[i]);
    // getline with ',' drops a trailing empty field, so "a,b," yields two fields, not three. The
    // size checks on rows depend on this.
    for (std::string f; std::getline(in, f, ',');) fields.push_back(f);
    rows.push_back(fields);
  }
  return rows;
}

// These three fixtures add nothing to CliTest; they only give each command its own suite name.
class FxhostValidate : public CliTest {};
class FxhostCurves : public CliTest {};
class FxhostBench : public CliTest {};

}  // namespace

TEST_F(FxhostValidate, OurPluginsPassWithAZeroExitStatus) {
  for (const std::string& plugin : {cli_options::pluginOne(), cli_options::pluginTwo()}) {
    const RunResult r = fxhost(std::string("validate ") + plugin);
    // Each plug-in is run and checked on its own; the streamed name tells which of the two failed.
    EXPECT_EQ(r.status, 0) << plugin << "\n" << r.out;
    const std::vector<std::string> out = lines(r.out);
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out.back(), "17 passed, 0 failed") << plugin;
    // WARN lines are allowed here because, without --strict, a warning still counts as passed.
    for (const std::string& line : out) EXPECT_FALSE(startsWith(line, "FAIL")) << plugin << ": " << line;
  }
}

TEST_F(FxhostValidate, ACrashFailsOneCheckAndTheRunGoesOn) {
  const RunResult r = fxhost("validate " + fixture("crash_on_idle"));
  // 16 is the status validate gives when any check fails, not the pass count: the hang test below
  // also gets 16, with only one failure.
  EXPECT_EQ(r.status, 16);
  const std::vector<std::string> out = lines(r.out);
  ASSERT_FALSE(out.empty());
  EXPECT_EQ(out.back(), "16 passed, 1 failed");
  std::vector<std::string> failed;
  for (const std::string& line : out)
    if (startsWith(line, "FAIL")) failed.push_back(line);
  ASSERT_EQ(failed.size(), 1u) << r.out;
  // The single FAIL line must name both the check and the signal that ended its child.
  EXPECT_NE(failed[0].find("dispatcher.opcodes"), std::string::npos);
  EXPECT_NE(failed[0].find("killed by signal SIGSEGV (Segmentation fault) during opcode 19"), std::string::npos);
  // Checks after the crash still ran.
  EXPECT_NE(r.out.find("  realtime.denormal-cost"), std::string::npos) << r.out;
}

TEST_F(FxhostValidate, AHangTimesOut) {
  // --include narrows the run to one check and --timeout 0.5 bounds it, so the hang costs about
  // half a second and the summary counts exactly one check.
  const RunResult r = fxhost("validate " + fixture("hang_in_process") + " --include processing.block-sizes --timeout 0.5");
  EXPECT_EQ(r.status, 16);
  EXPECT_NE(r.out.find("FAIL  processing.block-sizes"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("timed out after 0.5 s"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("0 passed, 1 failed"), std::string::npos) << r.out;
}

TEST_F(FxhostValidate, IncludeExcludeAndOnlyFailedChooseWhatRunsAndWhatShows) {
  // --include processing selects the processing checks, and --exclude *rates removes one of them.
  // --only-failed hides the PASS lines, but the summary still counts them.
  const RunResult r = fxhost("validate " + fixture("nan_output") + " --include processing --exclude *rates --only-failed");
  EXPECT_EQ(r.status, 16);
  const std::vector<std::string> out = lines(r.out);
  ASSERT_GE(out.size(), 2u);
  // Six of the seven processing checks run; the NaN writer fails the three that look at
  // the output itself and passes the three that compare two runs (both hold the same NaN).
  EXPECT_EQ(out.back(), "3 passed, 3 failed");
  std::set<std::string> shown;
  for (const std::string& line : out)
    if (startsWith(line, "PASS") || startsWith(line, "WARN") || startsWith(line, "FAIL"))
      shown.insert(line.substr(0, line.find(' ', 6)));
  EXPECT_EQ(shown, (std::set<std::string>{"FAIL  processing.block-sizes", "FAIL  processing.signals",
                                          "FAIL  processing.oversized-blocks"}))
      << r.out;
}

TEST_F(FxhostValidate, OneSeedRepeatsARunAndJsonReadsBack) {
  // Leaving out the realtime group leaves 15 of the 17 checks, which the counts below expect.
  const std::string args = "validate " + fixture("long_display") + " --json --seed 5 --exclude realtime";
  const RunResult first = fxhost(args), second = fxhost(args);
  EXPECT_EQ(first.status, 0);
  // Two runs with the same seed must print byte-identical output, so whatever the checks randomise
  // depends on the seed alone.
  EXPECT_EQ(first.out, second.out);
  const nlohmann::json doc = nlohmann::json::parse(first.out);
  EXPECT_EQ(doc["seed"], 5);
  EXPECT_EQ(doc["failed"], 0);
  EXPECT_EQ(doc["passed"], 15);
  std::map<std::string, std::string> verdicts;
  // A duplicate check name would collapse into one map entry and make the size check below fail.
  for (const auto& check : doc["checks"]) verdicts[check["name"]] = check["verdict"];
  EXPECT_EQ(verdicts.size(), 15u);
  EXPECT_EQ(verdicts["parameters.texts"], "WARN");
  EXPECT_EQ(verdicts["processing.signals"], "PASS");
}

TEST_F(FxhostValidate, StrictFailsOnAWarningAndOurPluginsPassIt) {
  struct Case {
    std::string args;
    int status;
    const char* summary;
    std::set<std::string> failed;  // the FAIL lines' check names
  };
  // The long display text warns in the two checks that read it.
  const std::string warns = "validate " + fixture("long_display") + " --exclude realtime";
  // The fixture gives two WARN results among 15 checks. Without --strict they count as passed (15
  // passed, 0 failed). With --strict they count as failed (13 passed, 2 failed).
  const Case cases[] = {
      {warns, 0, "15 passed, 0 failed", {}},
      {warns + " --strict", 16, "13 passed, 2 failed", {"parameters.texts", "parameters.sweep"}},
      // Without the denormal cost, which depends on the processor as much as on them.
      {"validate " + cli_options::pluginOne() + " --strict --exclude realtime.denormal-cost", 0, "16 passed, 0 failed", {}},
      {"validate " + cli_options::pluginTwo() + " --strict --exclude realtime.denormal-cost", 0, "16 passed, 0 failed", {}},
  };
  for (const Case& c : cases) {
    const RunResult r = fxhost(c.args);
    EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.out;
    const std::vector<std::string> out = lines(r.out);
    ASSERT_FALSE(out.empty()) << c.args;
    EXPECT_EQ(out.back(), c.summary) << c.args;
    std::set<std::string> failed;
    for (const std::string& line : out)
      if (startsWith(line, "FAIL  ")) failed.insert(line.substr(6, line.find(' ', 6) - 6));
    EXPECT_EQ(failed, c.failed) << c.args << "\n" << r.out;
  }
  // In JSON, the check's own verdict stays beside the one that counts.
  const nlohmann::json doc = nlohmann::json::parse(fxhost(warns + " --strict --json --include parameters.texts").out);
  // The JSON echoes the --strict flag, so a reader can tell why a WARN was counted as FAIL.
  EXPECT_EQ(doc["strict"], true);
  ASSERT_EQ(doc["checks"].size(), 1u);
  EXPECT_EQ(doc["checks"][0]["verdict"], "FAIL");
  EXPECT_EQ(doc["checks"][0]["found"], "WARN");
}

TEST_F(FxhostValidate, BadCommandLinesAndFilesAreErrors) {
  struct Case {
    std::string args;
    int status;
    const char* message;
  };
  const Case cases[] = {
      {"validate " + path("none.so"), 3, "error: cannot read plug-in"},
      {"validate " + std::string(cli_options::pluginOne()) + " --include nothing", 2, "error: no check matches"},
      {"validate " + std::string(cli_options::pluginOne()) + " --timeout 0", 2, ""},
  };
  for (const Case& c : cases) {
    const RunResult r = fxhost(c.args);
    EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << "\n" << r.err;
  }
}

TEST_F(FxhostCurves, AtDepthZeroPluginOneIsTheIdentityAndPluginTwoHalvesTheInput) {
  struct Case {
    std::string plugin;
    const char* stem;
    const char* depthZero;  // the setting label at DEPTH 0 (and PreAmp 0)
    std::set<std::string> curves;
    // At DEPTH 0 the expected curve is y = gain·x, clipped to [-1, 1].
    double gain;     // slope at DEPTH 0
  };
  const Case cases[] = {
      {cli_options::pluginOne(), "QUORV1_01", "DEPTH 0", {"A", "B", "C"}, 1.0},
      {cli_options::pluginTwo(), "QUORV1_02", "DEPTH 0 PreAmp 0", {"Dist", "Valve", "Tape"}, 0.5},
  };
  for (const Case& c : cases) {
    // Each plug-in writes into its own folder, named after its stem, so the file names below
    // cannot collide.
    const fs::path out = path(c.stem);
    const RunResult r = fxhost(std::string("curves ") + c.plugin + " --out " + out.string());
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("MIX set to 0"), std::string::npos);

    std::set<std::string> curves;
    std::size_t checked = 0;
    // Each transfer row is curve name, setting label, input x, output y.
    for (const auto& row : csvRows(out / (std::string(c.stem) + "_transfer.csv"))) {
      ASSERT_EQ(row.size(), 4u);
      curves.insert(row[0]);
      // The label is compared exactly, so for plug-in two, rows at "DEPTH 0 PreAmp 0.5" are
      // skipped.
      if (row[1] != c.depthZero) continue;
      const double x = std::stod(row[2]), y = std::stod(row[3]);
      // For plug-in two at x = 0.8 the expected output is 0.4. For plug-in one at x = 1.2 it would
      // be min(1, 1.2) = 1.0.
      const double expected = std::max(-1.0, std::min(1.0, c.gain * x));
      EXPECT_NEAR(y, expected, 1e-6) << c.stem << " curve " << row[0] << " at " << x;
      ++checked;
    }
    EXPECT_EQ(curves, c.curves);
    // 3 × 601 = 1803: each of the three curves must have all 601 points at the DEPTH 0 setting, no
    // more and no fewer.
    EXPECT_EQ(checked, 3u * 601u) << "every point of the three DEPTH 0 curves";

    // A straight line has no harmonics; full drive has plenty on every curve.
    for (const auto& row : csvRows(out / (std::string(c.stem) + "_thd.csv"))) {
      const double thd = std::stod(row[2]);
      // The THD figure is column 2. Only DEPTH 0 rows and rows whose label starts with "DEPTH 1"
      // are checked; rows in between are left unchecked.
      if (row[1] == c.depthZero) {
        EXPECT_LT(thd, 0.001) << c.stem << " " << row[0];
      } else if (startsWith(row[1], "DEPTH 1")) {
        EXPECT_GT(thd, 1.0) << c.stem << " " << row[0] << " " << row[1];
      }
    }
    const std::string png = slurp(out / (std::string(c.stem) + "_curves.png"));
    ASSERT_GT(png.size(), 8u);
    // These eight bytes are the standard PNG file signature. The size check above ensures substr
    // has all eight to compare.
    EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
  }
}

TEST_F(FxhostCurves, LearnsHowGnuplotEndedWhenStartedWithChildSignalsIgnored) {
  // With SIGCHLD ignored the system reaps gnuplot itself; curves must still wait for it
  // and finish, not spin or guess.
  RunSetup setup;
  // Child signals are ignored in the fxhost process, which is the setting the comment above
  // describes.
  setup.ignoreChildSignals = true;
  const fs::path out = path("curves");
  // Called with a word vector, so the output path reaches fxhost as one argument.
  const RunResult r = runFxhost({"curves", cli_options::pluginOne(), "--out", out.string()}, setup);
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(slurp(out / "QUORV1_01_curves.png").substr(0, 8), "\x89PNG\r\n\x1a\n");
}

TEST_F(FxhostCurves, ACurveChosenWithSetNamesItsColumn) {
  struct Case {
    std::string plugin;
    const char* stem;
    const char* set;
    const char* curve;
    // For plug-in one, the three DEPTH values give three series. Plug-in two also varies PreAmp
    // over two values: 3 × 2 = 6.
    std::size_t series;  // DEPTH 0, 0.5, 1 (times PreAmp 0, 0.5)
  };
  const Case cases[] = {
      {cli_options::pluginOne(), "QUORV1_01", "Type=0.5", "B", 3},
      {cli_options::pluginTwo(), "QUORV1_02", "type=0", "Dist", 6},
  };
  for (const Case& c : cases) {
    // The folder name joins stem and setting, as in "QUORV1_01Type=0.5", so the two cases write
    // apart.
    const fs::path out = path(std::string(c.stem) + c.set);
    const RunResult r = fxhost("curves " + c.plugin + " --out " + out.string() + " --set " + c.set);
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    std::set<std::string> curves, settings;
    for (const auto& row : csvRows(out / (std::string(c.stem) + "_thd.csv"))) {
      ASSERT_EQ(row.size(), 3u);
      curves.insert(row[0]);
      settings.insert(row[1]);
    }
    // With the curve chosen by --set, the THD file may name only that one curve.
    EXPECT_EQ(curves, std::set<std::string>{c.curve}) << c.stem << " " << c.set;
    EXPECT_EQ(settings.size(), c.series) << c.stem << " " << c.set;
  }
}

TEST_F(FxhostBench, PrintsPositiveFiguresForEachPluginAndBlock) {
  // Two plug-ins times two block sizes must give four result rows.
  const RunResult r = fxhost(std::string("bench ") + cli_options::pluginOne() + " " + fixture("well_behaved") +
                       " --block 64 --block 512 --seconds 0.05 --runs 3");
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<std::string> rows;
  for (const std::string& line : lines(r.out))
    if (startsWith(line, "QUORV1_01.so") || startsWith(line, "well_behaved.so")) rows.push_back(line);
  ASSERT_EQ(rows.size(), 4u) << r.out;
  for (const std::string& row : rows) {
    char name[64], spread[64];
    int block = 0;
    double median = 0, factor = 0;
    // A row reads: name, block, median, spread as "low..high", and a factor followed by 'x'. The
    // %63s width keeps each word within its 64-byte buffer.
    ASSERT_EQ(std::sscanf(row.c_str(), "%63s %d %lf %63s %lfx", name, &block, &median, spread, &factor), 5) << row;
    double low = 0, high = 0;
    ASSERT_EQ(std::sscanf(spread, "%lf..%lf", &low, &high), 2) << row;
    EXPECT_TRUE(block == 64 || block == 512);
    EXPECT_GT(median, 0.0) << row;
    EXPECT_LE(low, median) << row;
    EXPECT_GE(high, median) << row;
    // The factor must equal median·1e6/44100 within 1 % plus 1. A median of 441 gives 10000,
    // accepted from 9899 to 10101.
    EXPECT_NEAR(factor, median * 1e6 / 44100.0, median * 1e6 / 44100.0 * 0.01 + 1.0) << row;
  }
}

TEST_F(FxhostBench, AMissingPluginIsAnError) {
  const RunResult r = fxhost("bench " + path("none.so") + " --seconds 0.01");
  EXPECT_EQ(r.status, 3);
  // Bench reports the missing file with the same status 3 as validate.
  EXPECT_TRUE(startsWith(r.err, "error: ")) << r.err;
}
