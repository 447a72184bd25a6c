/*
 * Turns a settings file and the command line into an EffectSettings, then applies it to an effect.
 * readSettingsFile parses the JSON and addCommandLine appends --program and --set after it.
 * applySettings then selects the program and sets each parameter in list order, so a later entry
 * for the same parameter overwrites an earlier one. Values stay text until applySettings resolves
 * each one, as a number or as a choice's label. Every problem is thrown as a CommandError with its
 * own status.
 */
#include "effect_settings.h"

#include <cctype>
#include <cstdio>
#include <fstream>

#include <nlohmann/json.hpp>

#include "effect_description.h"
#include "exit_status.h"
#include "parameter_choices.h"
#include "text_escape.h"

namespace {

std::string lowered(std::string text) {
  // The unsigned char cast keeps bytes above 127 from reaching tolower as negative values, for
  // which it is undefined.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

[[noreturn]] void unreadable(const std::string& path, const std::string& why) {
  throw CommandError(ExitStatus::SettingsUnreadable, "settings file " + path + ": " + why);
}

// A value as the settings hold it: numbers exactly as written, texts as they are.
std::string valueText(const nlohmann::json& value, const std::string& path, const std::string& parameter) {
  // A number is turned back into text so that it later takes the same path as a typed --set value;
  // 0.5 becomes "0.5".
  if (value.is_number()) return value.dump();
  if (value.is_string()) return value.get<std::string>();
  unreadable(path, "the value of " + parameter + " is neither a number nor a text");
}

}  // namespace

EffectSettings readSettingsFile(const std::string& path) {
  std::ifstream file(path);
  if (!file) unreadable(path, "cannot be read");
  nlohmann::json json;
  try {
    json = nlohmann::json::parse(file);
  } catch (const nlohmann::json::parse_error& e) {
    unreadable(path, std::string("not JSON (") + e.what() + ")");
  }
  if (!json.is_object()) unreadable(path, "not a JSON object");
  EffectSettings settings;
  // "program" is tried first, and the break means that when both keys are present "currentProgram"
  // is neither checked nor used.
  for (const char* key : {"program", "currentProgram"}) {
    if (!json.contains(key)) continue;
    if (!json[key].is_number_integer()) unreadable(path, std::string("\"") + key + "\" is not a whole number");
    settings.program = json[key].get<int>();
    break;
  }
  if (json.contains("parameters")) {
    const nlohmann::json& parameters = json["parameters"];
    if (parameters.is_object()) {
      // Keys come out in nlohmann::json's sorted key order, not the file's, and that order decides
      // which of two entries for one parameter wins.
      for (const auto& [name, value] : parameters.items())
        settings.parameters.push_back({name, valueText(value, path, name)});
    } else if (parameters.is_array()) {
      for (const nlohmann::json& entry : parameters) {
        if (!entry.is_object() || !entry.contains("value"))
          unreadable(path, "each parameter needs a \"value\" and a \"name\" or an \"index\"");
        std::string parameter;
        // A text "name" is preferred; otherwise an unsigned whole "index" becomes decimal text,
        // which findParameter then reads as an index.
        if (entry.contains("name") && entry["name"].is_string()) parameter = entry["name"].get<std::string>();
        else if (entry.contains("index") && entry["index"].is_number_unsigned()) parameter = std::to_string(entry["index"].get<unsigned>());
        else unreadable(path, "each parameter needs a \"name\" or an \"index\"");
        settings.parameters.push_back({parameter, valueText(entry["value"], path, parameter)});
      }
    } else {
      unreadable(path, "\"parameters\" is neither an object nor a list");
    }
  }
  // A file that sets nothing, such as one whose "parameters" list is empty, is refused.
  if (!settings.program && settings.parameters.empty()) unreadable(path, "holds neither \"program\" nor \"parameters\"");
  return settings;
}

void addCommandLine(EffectSettings& settings, std::optional<int> program, const std::vector<std::string>& sets) {
  if (program) settings.program = program;
  for (const std::string& text : sets) settings.parameters.push_back(splitSetting(text));
}

float resolveParameterValue(const EffectInstance& fx, std::int32_t index, const std::string& text,
                            const std::string& parameter) {
  float value = 0.0f;
  // Any text read as a number, even one beyond the float range, goes to parseParameterValue, which
  // returns it or throws BadValue; only non-numbers reach the choices.
  if (readParameterNumber(text, value) != NumberReading::NotANumber) return parseParameterValue(text, parameter);
  const std::vector<CurveChoice> choices = findParameterChoices(fx, index);
  // Only the typed text is trimmed and both sides lowered, so "LOW  " matches a label "low".
  const std::string wanted = lowered(trimTrailingBlanks(text));
  for (const CurveChoice& c : choices)
    if (lowered(c.label) == wanted) return c.value;
  // With no choices the text is known not to be a number, so this throws BadValue saying so.
  if (choices.empty()) return parseParameterValue(text, parameter);
  std::string known;
  for (const CurveChoice& c : choices) known += (known.empty() ? "" : ", ") + visibleText(c.label);
  throw CommandError(ExitStatus::BadValue, "the value " + visibleText(text) + " for parameter " + visibleText(parameter) +
                                               " is neither a number nor one of its choices " + known);
}

void applySettings(const EffectInstance& fx, const EffectSettings& settings) {
  if (settings.program) {
    const int program = *settings.program;
    // With 4 programs the range is 0 to 3; with none, every program is refused and the message
    // gives no range.
    if (program < 0 || program >= fx->numPrograms)
      throw CommandError(ExitStatus::ProgramOutOfRange,
                         "program " + std::to_string(program) + " is out of range: the plug-in has " +
                             std::to_string(fx->numPrograms) +
                             (fx->numPrograms > 0 ? " (0 to " + std::to_string(fx->numPrograms - 1) + ")" : ""));
    fx.dispatch(effSetProgram, 0, program);
  }
  if (settings.parameters.empty()) return;
  // Names are read once, after the program is selected, and reused for every setting.
  const std::vector<std::string> names = parameterNames(fx);
  for (const ParameterSetting& setting : settings.parameters) {
    const std::int32_t index = findParameter(setting.parameter, names);
    const float value = resolveParameterValue(fx, index, setting.value, setting.parameter);
    if (value < 0.0f || value > 1.0f)
      std::fprintf(stderr, "warning: %s=%g is outside the host range 0 to 1\n", setting.parameter.c_str(),
                   static_cast<double>(value));
    // A failure on a later setting throws after earlier ones were already set on the effect.
    fx.set(index, value);
  }
}
