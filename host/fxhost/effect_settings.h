// What a render sets on the effect before it plays: a program, then parameter values by
// name or index, each a number or one of the parameter's choices by its text. They come
// from a settings file (--settings) and the command line (--program, --set), in that order,
// so that the command line wins.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "effect_instance.h"
#include "parameter_lookup.h"

struct EffectSettings {
  std::optional<int> program;
  std::vector<ParameterSetting> parameters;  // in order; a later one wins
};

// Reads a settings file: a JSON object with "program" (or "currentProgram", as `info --json`
// writes it) and "parameters", either an object of NAME_OR_INDEX: value or an array of
// objects with "name" or "index" and "value" (as `info --json` writes it). A value is a
// number or a choice's text. Throws CommandError(SettingsUnreadable).
EffectSettings readSettingsFile(const std::string& path);

// The --program and --set of the command line, after the file's.
void addCommandLine(EffectSettings& settings, std::optional<int> program, const std::vector<std::string>& sets);

// Selects the program, then sets each parameter. A value outside 0..1 is set with a warning
// on stderr. Throws CommandError (ProgramOutOfRange, UnknownParameter, BadValue). Called on
// the host's main thread before processing; allocates.
void applySettings(const EffectInstance& fx, const EffectSettings& settings);

// The value `text` gives parameter `index`: a number, else the choice whose text it is
// (case and trailing blanks ignored). Throws CommandError(BadValue) naming the choices.
float resolveParameterValue(const EffectInstance& fx, std::int32_t index, const std::string& text,
                            const std::string& parameter);
