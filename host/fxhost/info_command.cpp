// fxhost info PLUGIN [--json]: everything a host can learn about an effect.
#include <algorithm>
#include <cstdio>
#include <iostream>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "command.h"
#include "effect_description.h"
#include "effect_session.h"
#include "parameter_choices.h"
#include "plugin_loading.h"
#include "text_escape.h"

namespace {

// The unsigned cast prints all 32 bits as eight hex digits, so -1 gives 0xFFFFFFFF rather than a
// sign.
std::string hex32(std::int32_t v) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", static_cast<std::uint32_t>(v));
  return text;
}

// Joins with commas, or gives "none" for an empty list, as the flags line shows it.
std::string joined(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& w : words) text += (text.empty() ? "" : ", ") + w;
  return text.empty() ? "none" : text;
}

// How long info sweeps one parameter for its choices before it gives up on them.
constexpr double kChoiceSweepSeconds = 0.25;

// The choices of each parameter whose display takes a few texts, index by index.
using Choices = std::vector<std::vector<CurveChoice>>;

// Empty for a parameter without choices; printText uses that to leave its display and choices
// columns bare.
std::string choiceList(const std::vector<CurveChoice>& choices) {
  std::string text;
  for (const CurveChoice& c : choices) text += (text.empty() ? "" : " | ") + c.label;
  return text;
}

// Builds the document render --settings reads back: readSettingsFile takes "currentProgram" and
// each parameter's "name", "index" and "value", and ignores label, display and choices.
nlohmann::json toJson(const std::string& path, const char* entry, const EffectDescription& d, const Choices& choices) {
  nlohmann::json programs = nlohmann::json::array();
  for (const ProgramDescription& p : d.programs) programs.push_back({{"index", p.index}, {"name", p.name}});
  nlohmann::json parameters = nlohmann::json::array();
  for (const ParameterDescription& p : d.parameters) {
    nlohmann::json options = nlohmann::json::array();
    // Indexing by p.index relies on run pushing one choice list per described parameter, in index
    // order.
    for (const CurveChoice& c : choices[static_cast<std::size_t>(p.index)])
      options.push_back({{"text", c.label}, {"value", c.value}});
    parameters.push_back({{"index", p.index}, {"name", p.name}, {"label", p.label},
                          {"value", p.value}, {"display", p.display}, {"choices", options}});
  }
  return {
      {"plugin", path},
      {"entry", entry},
      {"magic", fourCharBytes(d.magic)},
      {"uniqueID", d.uniqueID},
      {"uniqueIDText", fourCharBytes(d.uniqueID)},
      {"version", d.version},
      {"numInputs", d.numInputs},
      {"numOutputs", d.numOutputs},
      {"numPrograms", d.numPrograms},
      {"numParams", d.numParams},
      {"flags", d.flags},
      {"flagWords", flagWords(d.flags)},
      {"initialDelay", d.initialDelay},
      {"realtimeQualities", d.realtimeQualities},
      {"offlineQualities", d.offlineQualities},
      {"ioRatio", d.ioRatio},
      {"identity", d.identity},
      {"currentProgram", d.currentProgram},
      {"programs", programs},
      {"parameters", parameters},
  };
}

// Prints a block of aligned fields, then the programs and a parameter table; texts from the
// plug-in pass through visibleText first.
void printText(const std::string& path, const char* entry, const EffectDescription& d, const Choices& choices) {
  std::printf("plug-in             %s\n", path.c_str());
  std::printf("entry               %s\n", entry);
  std::printf("magic               %s (%s)\n", fourCharText(d.magic).c_str(), hex32(d.magic).c_str());
  std::printf("unique id           %s (%s)\n", fourCharText(d.uniqueID).c_str(), hex32(d.uniqueID).c_str());
  std::printf("version             %d\n", d.version);
  std::printf("inputs              %d\n", d.numInputs);
  std::printf("outputs             %d\n", d.numOutputs);
  std::printf("flags               %s (%s)\n", hex32(d.flags).c_str(), joined(flagWords(d.flags)).c_str());
  std::printf("initial delay       %d frames\n", d.initialDelay);
  std::printf("realtime qualities  %d\n", d.realtimeQualities);
  std::printf("offline qualities   %d\n", d.offlineQualities);
  std::printf("io ratio            %g\n", static_cast<double>(d.ioRatio));
  std::printf("identity (op 22)    %s\n", fourCharText(static_cast<std::int32_t>(d.identity)).c_str());
  std::printf("\nprograms            %d (current %d)\n", d.numPrograms, d.currentProgram);
  for (const ProgramDescription& p : d.programs) std::printf("  %3d  %s\n", p.index, visibleText(p.name).c_str());
  std::printf("\nparameters          %d\n", d.numParams);
  // Columns as wide as their longest quoted text, so long names keep the table straight.
  int nameWidth = 4, labelWidth = 5, displayWidth = 7;
  // Set when any parameter has choices; only then is the display column padded and a choices
  // heading printed.
  bool anyChoices = false;
  // Widths start at the header words' lengths, "name" 4, "label" 5 and "display" 7, and grow to
  // the longest visible text; a name printing as 12 characters widens its column to 12.
  for (const ParameterDescription& p : d.parameters) {
    nameWidth = std::max(nameWidth, static_cast<int>(visibleText(p.name).size()));
    labelWidth = std::max(labelWidth, static_cast<int>(visibleText(p.label).size()));
    displayWidth = std::max(displayWidth, static_cast<int>(visibleText(p.display).size()));
    anyChoices |= !choices[static_cast<std::size_t>(p.index)].empty();
  }
  // Choices are shown without their trailing blanks, as --set NAME=CHOICE takes them.
  std::printf("  %3s  %-*s  %-*s  %-10s %-*s%s\n", "#", nameWidth, "name", labelWidth, "label", "value",
              anyChoices ? displayWidth : 0, "display", anyChoices ? "  choices" : "");
  for (const ParameterDescription& p : d.parameters) {
    const std::string options = choiceList(choices[static_cast<std::size_t>(p.index)]);
    // A row without choices gets display width 0, so its display ends the line with no padding;
    // %-10.6f gives the value six decimals in ten columns.
    std::printf("  %3d  %-*s  %-*s  %-10.6f %-*s%s%s\n", p.index, nameWidth, visibleText(p.name).c_str(), labelWidth,
                visibleText(p.label).c_str(), static_cast<double>(p.value), options.empty() ? 0 : displayWidth,
                visibleText(p.display).c_str(), options.empty() ? "" : "  ", options.c_str());
  }
}

// Registers the subcommand's arguments in its constructor; main calls run only when this
// subcommand was chosen.
class InfoCommand : public Command {
 public:
  explicit InfoCommand(CLI::App* sub) : Command(sub) {
    sub->add_option("PLUGIN", plugin, "the plug-in library (.so)")->required();
    sub->add_flag("--json", json, "print JSON instead of text (render --settings reads it back)");
    sub->footer(
        "Examples:\n"
        "  fxhost info QUORV1_01.so\n"
        "  fxhost info QUORV1_01.so --json > saved.json   # edit, then: render ... --settings saved.json");
  }

  ExitStatus run() override {
    OpenedPlugin opened = openPluginOrFail(plugin);
    // The instance moves into the session, which owns it from here; opened is used afterwards only
    // for its entry name.
    EffectSession session(std::move(opened.instance));
    session.open();
    const EffectInstance& fx = session.effect();
    const EffectDescription description = describeEffect(fx);
    // After the values are read: finding the choices sweeps each parameter and sets it back.
    // An effect that works hard on every change is not swept for long.
    Choices choices;
    // One list per parameter, pushed in parameter order, so choices[p.index] in toJson and
    // printText finds each parameter's own list.
    for (const ParameterDescription& p : description.parameters)
      choices.push_back(findParameterChoices(fx, p.index, kChoiceSweepSeconds));
    // error_handler_t::replace writes invalid UTF-8 in plug-in texts as U+FFFD; with the default
    // handler dump would throw, and main would report an internal failure. Passing false leaves
    // non-ASCII characters unescaped.
    if (json)
      std::cout << toJson(plugin, opened.entryName, description, choices)
                       .dump(2, ' ', false, nlohmann::json::error_handler_t::replace)
                << '\n';
    else
      printText(plugin, opened.entryName, description, choices);
    // Failures leave run as exceptions, so reaching here means success.
    return ExitStatus::Ok;
  }

 private:
  std::string plugin;
  bool json = false;
};

}  // namespace

// main calls this once and keeps the returned command, which must outlive parsing because the
// options write into its fields.
std::unique_ptr<Command> addInfoCommand(CLI::App& app) {
  CLI::App* sub = app.add_subcommand("info", "show everything a host can learn about a plug-in: its record, programs and parameters");
  return std::make_unique<InfoCommand>(sub);
}
