// Finding parameters by what users type, and reading their values.
#include <gtest/gtest.h>

#include "exit_status.h"
#include "parameter_lookup.h"

namespace {

// Runs the call and turns a thrown CommandError into that error's status, so a test can compare
// outcomes without a try block of its own; a call that returns normally gives ExitStatus::Ok.
ExitStatus statusOf(void (*call)()) {
  try {
    call();
  } catch (const CommandError& e) {
    return e.status();
  }
  return ExitStatus::Ok;
}

// Three of the names carry trailing spaces and tabs, as a plug-in may report them.
const std::vector<std::string> kNames = {"Type", "PreAmp  \t       ", "DEPTH  \t       ", "MIX"};

TEST(ParameterLookup, ByIndexOrByNameIgnoringCaseAndTrailingBlanks) {
  // Digits are taken as an index and other text as a name, so "3" gives 3 while "PREAMP\t" matches
  // the padded "PreAmp" at 1.
  const struct { const char* typed; std::int32_t index; } cases[] = {
      {"0", 0}, {"3", 3}, {"Type", 0}, {"preamp", 1}, {"PREAMP\t", 1}, {"depth", 2}, {"DEPTH  ", 2}, {"mix", 3}};
  for (const auto& c : cases) EXPECT_EQ(findParameter(c.typed, kNames), c.index) << c.typed;
}

TEST(ParameterLookup, UnknownNamesAndIndicesAreRefusedWithTheKnownNames) {
  // A leading blank, a prefix such as "DEP", a negative or out-of-range index and the empty string
  // are all refused.
  for (const char* typed : {"4", "Volume", " depth", "DEP", "-1", ""}) {
    try {
      findParameter(typed, kNames);
      ADD_FAILURE() << typed << " was found";
    } catch (const CommandError& e) {
      EXPECT_EQ(e.status(), ExitStatus::UnknownParameter) << typed;
    }
  }
  try {
    findParameter("Volume", kNames);
  } catch (const CommandError& e) {
    // The message lists every known name in index order, with its trailing blanks dropped.
    EXPECT_STREQ(e.what(), "no parameter named \"Volume\"; the plug-in has \"Type\", \"PreAmp\", \"DEPTH\", \"MIX\"");
  }
}

TEST(ParameterLookup, ValuesMustBeFiniteNumbers) {
  EXPECT_EQ(parseParameterValue("0.5", "x"), 0.5f);
  EXPECT_EQ(parseParameterValue("1", "x"), 1.0f);
  EXPECT_EQ(parseParameterValue("-0.25", "x"), -0.25f);
  EXPECT_EQ(parseParameterValue("1e-3", "x"), 0.001f);
  // Too small for a float is the float nearest to it, not an error.
  EXPECT_EQ(parseParameterValue("1e-50", "x"), 0.0f);
  // -3.4e38 still fits a float and is taken, while -1e40 below is refused.
  EXPECT_EQ(parseParameterValue("-3.4e38", "x"), -3.4e38f);
  // NaN counts as not a number, but infinity counts as out of range; a leading blank or a decimal
  // comma is refused.
  const struct { const char* text; const char* said; } bad[] = {
      {"", "is not a number"}, {"loud", "is not a number"}, {"0.5x", "is not a number"}, {" 0.5", "is not a number"},
      {"nan", "is not a number"}, {"0,5", "is not a number"}, {"inf", "outside the range of a 32-bit float"},
      {"1e39", "outside the range of a 32-bit float"}, {"-1e40", "outside the range of a 32-bit float"},
      {"1e400", "outside the range of a 32-bit float"}};
  for (const auto& b : bad) {
    try {
      parseParameterValue(b.text, "DEPTH");
      ADD_FAILURE() << "'" << b.text << "' was taken";
    } catch (const CommandError& e) {
      EXPECT_EQ(e.status(), ExitStatus::BadValue) << b.text;
      // Only the phrase is required in the message, so its surrounding wording may change.
      EXPECT_NE(std::string(e.what()).find(b.said), std::string::npos) << e.what();
    }
  }
}

TEST(ParameterLookup, SettingsSplitAtTheLastEqualsSign) {
  // Splitting at the last '=' lets a name contain '=': "a=b=0.5" gives "a=b" and "0.5".
  const ParameterSetting s = splitSetting("a=b=0.5");
  EXPECT_EQ(s.parameter, "a=b");
  EXPECT_EQ(s.value, "0.5");
  // A setting without '=', or with nothing before it, is a usage error rather than an unknown
  // parameter.
  EXPECT_EQ(statusOf([] { splitSetting("DEPTH"); }), ExitStatus::Usage);
  EXPECT_EQ(statusOf([] { splitSetting("=0.5"); }), ExitStatus::Usage);
}

}  // namespace
