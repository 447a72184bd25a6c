// The effects' descriptions as every format reads them: port symbols an LV2 host accepts,
// each once; defaults inside their ranges; a program order that sets every parameter once;
// and the LV2 names made from the VST texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "plugin_one/description.h"
#include "plugin_two/description.h"
#include "ttl_writer.h"

namespace {

bool isSymbol(const std::string& s) {
  // A symbol must start with a letter or underscore, and an empty string fails. The unsigned char
  // casts keep negative chars out of the ctype functions, where they would be undefined.
  if (s.empty() || !(std::isalpha(static_cast<unsigned char>(s[0])) || s[0] == '_')) return false;
  return std::all_of(s.begin(), s.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
  });
}

// Each instance gets one effect's description pointer.
class Description : public testing::TestWithParam<const PluginDescription*> {};

TEST_P(Description, PortSymbolsAreValidAndUnique) {
  const PluginDescription& d = *GetParam();
  std::vector<std::string> symbols;
  for (int k = 0; k < d.inputCount; ++k) symbols.push_back(d.inputs[k].symbol);
  for (int k = 0; k < d.outputCount; ++k) symbols.push_back(d.outputs[k].symbol);
  for (int k = 0; k < d.parameterCount; ++k) symbols.push_back(d.parameters[k].symbol);
  for (const std::string& s : symbols) EXPECT_TRUE(isSymbol(s)) << s;
  // A duplicate would shrink the set, so equal sizes show that each symbol appears once across
  // inputs, outputs and parameters.
  EXPECT_EQ(std::set<std::string>(symbols.begin(), symbols.end()).size(), symbols.size());
}

TEST_P(Description, ProgramsSetEveryParameterOnceWithinItsRange) {
  const PluginDescription& d = *GetParam();
  // Sorted, the load order must read 0, 1, 2, and so on, which makes it a permutation. For example
  // {2, 0, 1} sorts to {0, 1, 2}, but {1, 1, 0} fails at index 0.
  std::vector<std::int32_t> order(d.programLoadOrder, d.programLoadOrder + d.parameterCount);
  std::sort(order.begin(), order.end());
  for (int k = 0; k < d.parameterCount; ++k) {
    EXPECT_EQ(order[static_cast<std::size_t>(k)], k);
    const ParameterDescription& p = d.parameters[k];
    EXPECT_TRUE(p.minimum <= p.defaultValue && p.defaultValue <= p.maximum) << p.symbol;
  }
  // One parameter per role, the curve among them.
  for (ParameterRole role : {ParameterRole::Depth, ParameterRole::Mix, ParameterRole::Type})
    EXPECT_GE(parameterIndex(d, role), 0);
}

INSTANTIATE_TEST_SUITE_P(BothEffects, Description,
                         testing::Values(&quorv1_01::kDescription, &quorv1_02::kDescription),
                         [](const testing::TestParamInfo<const PluginDescription*>& p) {
                           // Tests are named after each description's name field.
                           return std::string(p.param->name);
                         });

TEST(Lv2Names, AreTheVstTextsWithoutTrailingBlanks) {
  const struct {
    const char* vst;
    const char* lv2;
  } cases[] = {{"DEPTH  \t", "DEPTH"},          {"PreAmp  \t       ", "PreAmp"},
               {"MIX", "MIX"},                  {"A      ", "A"},
               {"Tape      ", "Tape"},          {"Two words \t ", "Two words"},
               {" \t ", ""},                    {"", ""}};
  // Trailing spaces and tabs go, inner spaces stay, and an all-blank or empty text gives an empty
  // name.
  for (const auto& c : cases) EXPECT_EQ(fx_lv2::portName(c.vst), c.lv2) << '"' << c.vst << '"';
}

}  // namespace
