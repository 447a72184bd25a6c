// Finding a plug-in's parameter from what the user typed, and reading the value to set.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "text_blanks.h"

// A "--set NAME_OR_INDEX=VALUE" taken apart; throws CommandError(Usage) without '='.
struct ParameterSetting {
  std::string parameter;
  std::string value;
};
ParameterSetting splitSetting(const std::string& setting);

// The index of the parameter named `wanted`: a decimal index below names.size(), or a name
// that equals one of `names` once trailing spaces and tabs are dropped from both, ignoring
// case. Throws CommandError(UnknownParameter), listing the names, when there is none.
std::int32_t findParameter(const std::string& wanted, const std::vector<std::string>& names);

// Reading a typed value as a number: a whole decimal number within the float range (a
// value too small for a float becomes 0 or a subnormal).
enum class NumberReading { Number, NotANumber, OutOfFloatRange };
NumberReading readParameterNumber(const std::string& text, float& value);

// A parameter value: a finite decimal number; throws CommandError(BadValue) otherwise,
// saying whether it is no number or one outside the float range.
float parseParameterValue(const std::string& text, const std::string& parameter);
