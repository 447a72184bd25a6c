/*
 * Formats a finished render's figures in two ways. printSummary writes short human-readable lines
 * to a given stream. writeSummaryJson writes the same figures, plus each chain stage's plug-in,
 * delay and parameters, as an indented JSON object to a file. Both read levels through
 * SignalStats, and only the printed form passes names through visibleText.
 */
#include "render_summary.h"

#include <cmath>
#include <cstdio>
#include <fstream>

#include <nlohmann/json.hpp>

#include "exit_status.h"
#include "text_escape.h"

namespace {

// Zero or a negative level has no finite decibel value, so silence prints as -inf dBFS.
std::string decibels(double level) {
  if (level <= 0.0) return "-inf dBFS";
  char text[32];
  std::snprintf(text, sizeof text, "%.2f dBFS", toDecibels(level));
  return text;
}

// One line of levels, with the full-scale count cast to unsigned long long for %llu.
void printLevels(std::FILE* to, const char* what, const SignalStats& s) {
  std::fprintf(to, "  %-6s  peak %.6f (%s)  RMS %.6f (%s)  crest %.2f  at full scale %llu (%.3f %%)\n", what, s.peak(),
              decibels(s.peak()).c_str(), s.rms(), decibels(s.rms()).c_str(), s.crestFactor(),
              static_cast<unsigned long long>(s.fullScaleSamples()), s.fullScalePercent());
}

nlohmann::json levels(const SignalStats& s) {
  return {{"peak", s.peak()},
          {"rms", s.rms()},
          {"crestFactor", s.crestFactor()},
          {"fullScaleSamples", s.fullScaleSamples()},
          {"fullScalePercent", s.fullScalePercent()}};
}

// Keeps the given order and records both the raw value and the plug-in's display text.
nlohmann::json describeJson(const std::vector<ParameterDescription>& list) {
  nlohmann::json parameters = nlohmann::json::array();
  for (const ParameterDescription& p : list)
    parameters.push_back({{"index", p.index}, {"name", p.name}, {"label", p.label},
                          {"value", p.value}, {"display", p.display}});
  return parameters;
}

}  // namespace

void printSummary(const RenderSummary& s, std::FILE* to) {
  std::string through;
  bool accumulating = s.accumulating;
  // Joins the stage names with " then ", for example "a.so then b.so", and reports accumulating
  // when any stage accumulates.
  for (const StageSummary& stage : s.stages) {
    through += (through.empty() ? "" : " then ") + stage.plugin;
    accumulating = accumulating || stage.accumulating;
  }
  // Falls back to the single plug-in name when no stage was described.
  if (through.empty()) through = s.plugin;
  std::fprintf(to, "rendered %llu frames (%.3f s at %d Hz) in blocks of %d through %s%s\n",
              static_cast<unsigned long long>(s.frames), s.duration(), s.sampleRate, s.blockSize,
              through.c_str(), accumulating ? " (accumulating)" : "");
  const auto printProgram = [&](const char* prefix, std::int32_t program, const std::string& name,
                                const std::vector<ParameterDescription>& parameters) {
    std::fprintf(to, "  %sprogram %d %s;", prefix, program, visibleText(name).c_str());
    for (const ParameterDescription& p : parameters)
      std::fprintf(to, " %s=%s", visibleText(p.name).c_str(), visibleText(p.display).c_str());
    std::fprintf(to, "\n");
  };
  // With a chain, each stage gets its own line numbered from 1. A single plug-in uses the first
  // stage's copy held at the top level.
  if (s.stages.size() > 1) {
    for (std::size_t i = 0; i < s.stages.size(); ++i) {
      const std::string prefix = std::to_string(i + 1) + ": ";
      printProgram(prefix.c_str(), s.stages[i].program, s.stages[i].programName, s.stages[i].parameters);
    }
  } else {
    printProgram("", s.program, s.programName, s.parameters);
  }
  if (s.automated)
    std::fprintf(to, "  automation: %llu parameter changes sent\n", static_cast<unsigned long long>(s.parameterChanges));
  if (s.tailFrames > 0)
    std::fprintf(to, "  tail of %llu frames after the input\n", static_cast<unsigned long long>(s.tailFrames));
  // -1 means the compensation was not asked for, so a compensated latency of 0 is still printed.
  if (s.latencyFrames >= 0)
    std::fprintf(to, "  latency of %lld frames compensated\n", static_cast<long long>(s.latencyFrames));
  printLevels(to, "input", s.in);
  printLevels(to, "output", s.out);
  // The real-time factor is audio duration over processing time. It is 0 when no time was
  // measured.
  std::fprintf(to, "  output format %s, %d channel(s); real-time factor %.1f\n", s.outputFormat.c_str(),
              s.outputChannels, s.realtimeFactor());
}

void writeSummaryJson(const RenderSummary& s, const std::string& path) {
  const nlohmann::json parameters = describeJson(s.parameters);
  nlohmann::json chain = nlohmann::json::array();
  for (const StageSummary& stage : s.stages)
    chain.push_back({{"plugin", stage.plugin},
                     {"accumulating", stage.accumulating},
                     {"initialDelay", stage.initialDelay},
                     {"program", stage.program},
                     {"programName", stage.programName},
                     {"parameters", describeJson(stage.parameters)}});
  const nlohmann::json j = {
      {"plugin", s.plugin},
      {"inputFile", s.input},
      {"outputFile", s.output},
      {"frames", s.frames},
      {"sampleRate", s.sampleRate},
      {"duration", s.duration()},
      {"blockSize", s.blockSize},
      {"inputChannels", s.inputChannels},
      {"outputChannels", s.outputChannels},
      {"accumulating", s.accumulating},
      {"program", s.program},
      {"programName", s.programName},
      {"parameters", parameters},
      {"chain", chain},
      {"tailFrames", s.tailFrames},
      {"latencyFrames", s.latencyFrames},
      {"parameterChanges", s.parameterChanges},
      {"input", levels(s.in)},
      {"output", levels(s.out)},
      {"outputFormat", s.outputFormat},
      {"seconds", s.seconds},
      {"realtimeFactor", s.realtimeFactor()},
  };
  // trunc replaces the contents of an existing file.
  std::ofstream file(path, std::ios::trunc);
  // Indents by 2 and keeps non-ASCII as UTF-8. Invalid UTF-8 in plug-in texts is replaced with
  // U+FFFD instead of making dump throw.
  file << j.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
  // Checked once after the write, so failing to open the file and failing to write it both give
  // OutputUnwritable.
  if (!file.good()) throw CommandError(ExitStatus::OutputUnwritable, "cannot write the summary to " + path);
}
