// The figures of a finished render, printed for the user or written as JSON for scripts.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "effect_chain.h"
#include "effect_description.h"
#include "signal_stats.h"

struct RenderSummary {
  std::string plugin, input, output;
  std::uint64_t frames = 0;
  int sampleRate = 0;
  int blockSize = 0;
  int inputChannels = 0, outputChannels = 0;
  bool accumulating = false;
  std::int32_t program = 0;
  std::string programName;
  std::vector<ParameterDescription> parameters;  // as they were when the render ended
  SignalStats in, out;
  double seconds = 0.0;  // wall-clock time of the processing
  std::string outputFormat;
  std::vector<StageSummary> stages;  // every plug-in of the chain, the first one also above
  std::uint64_t tailFrames = 0;      // rendered after the input ended (--tail)
  std::int64_t latencyFrames = -1;   // dropped at the start and rendered at the end; -1 when not asked
  bool automated = false;
  std::uint64_t parameterChanges = 0;  // setParameter calls sent for automation

  double duration() const { return sampleRate > 0 ? static_cast<double>(frames) / sampleRate : 0.0; }
  double realtimeFactor() const { return seconds > 0.0 ? duration() / seconds : 0.0; }
};

// Prints to `to` (stdout, or stderr when the audio goes to standard output).
void printSummary(const RenderSummary& s, std::FILE* to = stdout);
// Throws CommandError(OutputUnwritable) when the file cannot be written.
void writeSummaryJson(const RenderSummary& s, const std::string& path);
