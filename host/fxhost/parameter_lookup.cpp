/*
 * Maps what the user typed to a parameter index and a float. splitSetting cuts a --set at its last
 * '=', and findParameter turns the left side into an index, by number or by name.
 * readParameterNumber and parseParameterValue read the right side. Each failure is thrown as a
 * CommandError with its status.
 */
#include "parameter_lookup.h"

#include <cctype>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdlib>

#include "exit_status.h"
#include "text_escape.h"

namespace {

// Compares byte by byte through tolower; texts of different lengths never match.
bool sameIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

bool allDigits(const std::string& text) {
  // Nine digits at most keep strtol's result below 1,000,000,000, inside a long and an int32;
  // longer digit strings are looked up as names.
  if (text.empty() || text.size() > 9) return false;
  for (unsigned char c : text)
    if (!std::isdigit(c)) return false;
  return true;
}

}  // namespace

ParameterSetting splitSetting(const std::string& setting) {
  // The last '=' splits, so "a=b=c" names parameter "a=b" with value "c"; a leading '=' is
  // refused, while an empty value passes through.
  const std::size_t eq = setting.rfind('=');
  if (eq == std::string::npos || eq == 0)
    throw CommandError(ExitStatus::Usage, "--set takes NAME_OR_INDEX=VALUE, not '" + setting + "'");
  return {setting.substr(0, eq), setting.substr(eq + 1)};
}

std::int32_t findParameter(const std::string& wanted, const std::vector<std::string>& names) {
  if (allDigits(wanted)) {
    const long index = std::strtol(wanted.c_str(), nullptr, 10);
    // allDigits rules out a sign, so only the upper bound is checked: with 8 names, "7" is found
    // and "8" throws.
    if (index < static_cast<long>(names.size())) return static_cast<std::int32_t>(index);
    throw CommandError(ExitStatus::UnknownParameter, "no parameter " + wanted + ": the plug-in has " +
                                                         std::to_string(names.size()) + " (0 to " +
                                                         std::to_string(static_cast<long>(names.size()) - 1) + ")");
  }
  // Both sides lose trailing blanks only, and when two names match, the first wins.
  const std::string key = trimTrailingBlanks(wanted);
  for (std::size_t i = 0; i < names.size(); ++i)
    if (sameIgnoringCase(trimTrailingBlanks(names[i]), key)) return static_cast<std::int32_t>(i);
  std::string known;
  for (const std::string& name : names) known += (known.empty() ? "" : ", ") + visibleText(trimTrailingBlanks(name));
  throw CommandError(ExitStatus::UnknownParameter,
                     "no parameter named " + visibleText(wanted) + "; the plug-in has " + (known.empty() ? "none" : known));
}

NumberReading readParameterNumber(const std::string& text, float& value) {
  const char* begin = text.c_str();
  char* end = nullptr;
  errno = 0;
  const double number = std::strtod(begin, &end);
  // strtod skips leading whitespace, hence the text[0] test; *end must be the terminator, so
  // "0.5x", trailing blanks and empty text are no number.
  const bool whole = end != begin && *end == '\0' && !std::isspace(static_cast<unsigned char>(text[0]));
  if (!whole || std::isnan(number)) return NumberReading::NotANumber;
  // strtod reads "inf" and values like "1e39" beyond FLT_MAX; both are refused rather than
  // narrowed to an infinite float.
  if (std::isinf(number) || std::fabs(number) > FLT_MAX) return NumberReading::OutOfFloatRange;
  // ERANGE below 1 is an underflow: the float nearest to the value is 0 or a subnormal.
  value = static_cast<float>(number);
  return NumberReading::Number;
}

float parseParameterValue(const std::string& text, const std::string& parameter) {
  float value = 0.0f;
  switch (readParameterNumber(text, value)) {
    case NumberReading::Number: return value;
    case NumberReading::OutOfFloatRange:
      throw CommandError(ExitStatus::BadValue, "the value " + visibleText(text) + " for parameter " +
                                                   visibleText(parameter) +
                                                   " is outside the range of a 32-bit float (-3.4e38 to 3.4e38)");
    case NumberReading::NotANumber: break;
  }
  throw CommandError(ExitStatus::BadValue,
                     "the value " + visibleText(text) + " for parameter " + visibleText(parameter) + " is not a number");
}
