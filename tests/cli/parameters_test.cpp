// Setting up an effect from the command line: choices found from the display texts and
// taken by their text, settings files (hand-written, or saved by info --json), and the
// warning for an instrument, which gets no notes.
#include <sndfile.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "audio_fixture.h"
#include "cli_options.h"
#include "cli_runner.h"

namespace {

// nlohmann::json::parse throws on malformed input, so a broken summary ends the test with an
// exception.
nlohmann::json readJson(const std::string& file) {
  std::ifstream in(file);
  return nlohmann::json::parse(in);
}

// Strips only trailing blanks and tabs: "C       " becomes "C", while leading blanks stay.
std::string trimmed(std::string text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.pop_back();
  return text;
}

class ParametersTest : public CliTest {
 protected:
  // Renders in.wav with `options` and returns the summary.
  nlohmann::json renderSummary(const std::string& plugin, const std::vector<std::string>& options) {
    // --overwrite is needed because every call writes the same out.wav, and -q keeps the output
    // short.
    std::vector<std::string> args = {"render", plugin, path("in.wav"), path("out.wav"), "--overwrite", "-q",
                                     "--summary-json", path("summary.json")};
    args.insert(args.end(), options.begin(), options.end());
    const RunResult run = runFxhost(args);
    EXPECT_EQ(run.status, 0) << run.err;
    // On failure, an empty object is returned instead of reading summary.json, which could hold an
    // earlier run's summary.
    return run.status == 0 ? readJson(path("summary.json")) : nlohmann::json::object();
  }
};

struct ChoiceCase {
  const std::string& plugin;
  int type;                            // the index of the Type parameter
  std::vector<std::string> choices;    // as info shows them
  std::vector<std::string> typed;      // the same, as a user may type them
};

TEST_F(ParametersTest, ChoicesAreShownByInfoAndTakenByTheirText) {
  writeAudio(path("in.wav"), SF_FORMAT_WAV | SF_FORMAT_FLOAT, 1, testSignal(300, 1));
  const ChoiceCase cases[] = {
      {cli_options::pluginOne(), 2, {"A", "B", "C"}, {"a", "B  ", "c\t"}},
      {cli_options::pluginTwo(), 0, {"Dist", "Valve", "Tape"}, {"DIST", "Valve     ", "tape"}},
  };
  for (const ChoiceCase& c : cases) {
    SCOPED_TRACE(c.plugin);
    const RunResult info = runFxhost({"info", c.plugin, "--json"});
    ASSERT_EQ(info.status, 0) << info.err;
    const nlohmann::json parameters = nlohmann::json::parse(info.out)["parameters"];
    for (std::size_t p = 0; p < parameters.size(); ++p) {
      std::vector<std::string> shown;
      for (const auto& choice : parameters[p]["choices"]) shown.push_back(choice["text"]);
      // Only the Type parameter may list choices; every other parameter must show an empty list.
      EXPECT_EQ(shown, p == static_cast<std::size_t>(c.type) ? c.choices : std::vector<std::string>{}) << p;
    }
    const RunResult text = runFxhost({"info", c.plugin});
    // The text form joins the choices with " | ", in the plug-in's order.
    EXPECT_NE(text.out.find(c.choices[0] + " | " + c.choices[1] + " | " + c.choices[2]), std::string::npos) << text.out;

    // Each choice, typed in another case or with blanks, is the value that displays it.
    for (std::size_t i = 0; i < c.typed.size(); ++i) {
      // Each typed form differs from the shown text only in case or trailing blanks: "c\t" must
      // select C, and "DIST" must select Dist.
      const nlohmann::json summary = renderSummary(c.plugin, {"--set", "Type=" + c.typed[i]});
      EXPECT_EQ(trimmed(summary["parameters"][c.type]["display"]), c.choices[i]) << c.typed[i];
    }
  }
}

TEST_F(ParametersTest, SettingsFilesSetProgramAndParametersAndTheCommandLineWins) {
  writeAudio(path("in.wav"), SF_FORMAT_WAV | SF_FORMAT_FLOAT, 1, testSignal(300, 1));
  const std::string& one = cli_options::pluginOne();
  // The hand-written file sets the program and three parameters, each named a different way:
  // "depth" in another case, "Type" by its choice text, and "1" as an index written as a string.
  std::ofstream(path("hand.json")) << R"({"program": 3, "parameters": {"depth": 0.8, "Type": "A", "1": 0.25}})";
  // What info --json saves, edited: program 5, DEPTH 0.9.
  const RunResult info = runFxhost({"info", one, "--json"});
  ASSERT_EQ(info.status, 0);
  nlohmann::json saved = nlohmann::json::parse(info.out);
  // The current program and the first parameter's value are edited; everything else stays as info
  // reported it.
  saved["currentProgram"] = 5;
  saved["parameters"][0]["value"] = 0.9;
  std::ofstream(path("saved.json")) << saved.dump(2);

  const struct {
    const char* name;
    std::vector<std::string> options;
    int program;
    float depth, mix;
    const char* type;
  } cases[] = {
      {"hand-written", {"--settings", path("hand.json")}, 3, 0.8f, 0.25f, "A"},
      {"saved by info", {"--settings", path("saved.json")}, 5, 0.9f, 0.0f, "C"},
      {"--set and --program override the file", {"--settings", path("hand.json"), "--set", "DEPTH=0.3", "--program", "2"},
       2, 0.3f, 0.25f, "A"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const nlohmann::json summary = renderSummary(one, c.options);
    EXPECT_EQ(summary["program"], c.program);
    // The values are compared exactly as floats: 0.8 written in JSON must come back as the float
    // 0.8f.
    EXPECT_EQ(summary["parameters"][0]["value"].get<float>(), c.depth);
    EXPECT_EQ(summary["parameters"][1]["value"].get<float>(), c.mix);
    EXPECT_EQ(trimmed(summary["parameters"][2]["display"]), c.type);
  }
}

TEST_F(ParametersTest, AnInstrumentRendersWithAWarningThatItGetsNoNotes) {
  const std::string instrument = cli_options::fixtureDir() + "/fixture_instrument.so";
  writeAudio(path("in.wav"), SF_FORMAT_WAV | SF_FORMAT_FLOAT, 1, testSignal(300, 1));
  const RunResult run = runFxhost({"render", instrument, path("in.wav"), path("out.wav"), "-q"});
  EXPECT_EQ(run.status, 0) << run.err;
  // The whole stderr is compared exactly: one warning line that names the file, and nothing else.
  EXPECT_EQ(run.err, "warning: " + instrument + " declares itself an instrument; fxhost sends it no notes, so it may "
                                                "render silence\n");
  // The instrument still renders all 300 input frames.
  EXPECT_EQ(readAudio(path("out.wav")).frames(), 300u);
  const RunResult info = runFxhost({"info", instrument, "--json"});
  // The flag words name instrument in place of vu.
  EXPECT_EQ(nlohmann::json::parse(info.out)["flagWords"], (nlohmann::json{"replacing", "instrument"}));
}

}  // namespace
