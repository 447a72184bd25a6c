// fxhost info, read back: the JSON carries what the plug-ins tell a host, texts exactly
// (trailing blanks included), and the text form makes those blanks visible.
#include <nlohmann/json.hpp>

#include <cstdint>

#include "cli_options.h"
#include "cli_runner.h"

namespace {

using InfoTest = CliTest;

// Names and displays are compared exactly, trailing blanks and tabs included: "DEPTH  \t" must
// keep its tab.
TEST_F(InfoTest, JsonCarriesTheRecordProgramsAndParameters) {
  struct Case {
    const std::string& plugin;
    int inputs, params;
    const char* firstName;
    const char* firstDisplay;
    const char* programName;
    const char* id;
    std::int64_t idValue;
  } cases[] = {{cli_options::pluginOne(), 1, 3, "DEPTH  \t", " 0.250000 ", "Quorvelandix", "QVR1", 0x51565231},
               {cli_options::pluginTwo(), 2, 4, "Type", "Tape      ", "Quorvelandix.02", "QVR2", 0x51565232}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.plugin);
    const RunResult run = runFxhost({"info", c.plugin, "--json"});
    ASSERT_EQ(run.status, 0) << run.err;
    const nlohmann::json info = nlohmann::json::parse(run.out);
    // These fields are the same for both plug-ins; only the inputs, parameter count, names and ID
    // differ.
    EXPECT_EQ(info["entry"], "VSTPluginMain");
    EXPECT_EQ(info["magic"], "VstP");
    EXPECT_EQ(info["uniqueIDText"], c.id);
    // The ID is checked both as its text and as its number, and each plug-in has its own pair.
    EXPECT_EQ(info["uniqueID"], c.idValue);
    EXPECT_EQ(info["numInputs"], c.inputs);
    EXPECT_EQ(info["numOutputs"], 2);
    EXPECT_EQ(info["flags"], 0x14);
    EXPECT_EQ(info["flagWords"], (nlohmann::json{"replacing", "vu"}));
    EXPECT_EQ(info["identity"], 0x4E764566);
    ASSERT_EQ(info["programs"].size(), 16u);
    // All 16 program slots carry the same name, so every one is checked, not just the first.
    for (std::size_t p = 0; p < 16; ++p) EXPECT_EQ(info["programs"][p]["name"], c.programName) << p;
    EXPECT_EQ(info["numParams"], c.params);
    ASSERT_EQ(info["parameters"].size(), static_cast<std::size_t>(c.params));
    EXPECT_EQ(info["parameters"][0]["name"], c.firstName);
    EXPECT_EQ(info["parameters"][0]["display"], c.firstDisplay);
  }
}

TEST_F(InfoTest, TextShowsTrailingBlanksAndTabs) {
  const RunResult run = runFxhost({"info", cli_options::pluginOne()});
  ASSERT_EQ(run.status, 0) << run.err;
  // The text form quotes names so trailing blanks show and writes a tab as \t. It prints the ID as
  // text with its hex, and the flags in hex with their words.
  for (const char* shown : {"\"DEPTH  \\t\"", "\"       \"", "\"FX<->Clean\"", "\"C       \"", "'QVR1' (0x51565231)",
                            "0x00000014 (replacing, vu)"})
    EXPECT_NE(run.out.find(shown), std::string::npos) << shown << " not in:\n" << run.out;
}

}  // namespace
