// The plug-ins of one render in a row: each opened with the record check, given its
// program, parameter settings and automation, and fed by the one before it (the first by
// the file) under the same channel rules as a file, then all of them run block by block.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "block_runner.h"
#include "channel_map.h"
#include "effect_description.h"
#include "effect_settings.h"

// What the command line says about one plug-in of the chain.
struct StageOptions {
  std::string plugin;
  std::optional<int> program;
  std::vector<std::string> settings;     // "NAME_OR_INDEX=VALUE"
  std::string settingsFile;              // --settings
  std::vector<std::string> automations;  // what --automate takes
  int channel = 0;                       // --channel: what feeds this plug-in (counted from 1)
  bool downmix = false;
};

// Each plug-in's settings file (when it has one) and then its --program and --set. Throws
// CommandError (SettingsUnreadable, Usage). Main thread; allocates.
std::vector<EffectSettings> readStageSettings(const std::vector<StageOptions>& stages);

// One plug-in of a finished render, for the summary.
struct StageSummary {
  std::string plugin;
  bool accumulating = false;
  std::int32_t initialDelay = 0;
  std::int32_t program = 0;
  std::string programName;
  std::vector<ParameterDescription> parameters;  // as they were when the render ended
};

class EffectChain {
 public:
  // Opens every plug-in and sets it up (open, program and parameters from `settings`, one
  // per stage, sample rate, block size), with the crash guard installed; warns about an
  // instrument, which gets no notes. Throws CommandError for the first problem: a plug-in
  // that does not open or has no outputs, an unknown parameter, a bad value or program,
  // channels that do not fit. Main thread; allocates.
  EffectChain(const std::vector<StageOptions>& stages, const std::vector<EffectSettings>& settings, int fileChannels,
              int sampleRate, int blockSize, bool accumulate);
  ~EffectChain();
  EffectChain(const EffectChain&) = delete;
  EffectChain& operator=(const EffectChain&) = delete;

  std::int32_t outputs() const;
  // Resume and suspend every plug-in (opcode 12). Main thread.
  void start();
  void stop();
  // The frames all plug-ins hold back together (their initialDelay fields after start(),
  // negative ones counted as 0).
  std::int64_t latency() const;

  // How many frames the block at `position` may hold, at most `most`: a block ends where an
  // automated value changes. Allocates nothing.
  std::int32_t nextBlock(std::int64_t position, std::int32_t most) const;
  // Sends the automated values for `position` that changed, then runs `frames` interleaved
  // frames of the file's channels through every plug-in; returns the last one's output,
  // interleaved, valid until the next call. Audio thread; allocates nothing.
  const float* process(const float* interleaved, std::int32_t frames, std::int64_t position);
  // setParameter calls made for automation so far.
  std::uint64_t parameterChanges() const { return changes; }

  // Program and parameters of each plug-in as they are now. Main thread; allocates.
  std::vector<StageSummary> describe() const;

 private:
  struct Stage;
  std::vector<std::unique_ptr<Stage>> stages;
  std::uint64_t changes = 0;
};
