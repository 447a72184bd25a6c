/*
 * Builds a chain of plug-ins and runs it block by block. The constructor opens each stage in
 * order, checks that it has outputs and can run in the requested mode, and chooses its channel map
 * from the channels feeding it. It then applies the stage's settings and automation lanes and
 * prepares it. Per block, process sends the automated values that changed, feeds each stage from
 * the file or the previous stage's interleaved buffer, runs it and interleaves its outputs.
 * nextBlock shortens blocks so every automation change falls on a block start.
 */
#include "effect_chain.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "automation.h"
#include "effect_session.h"
#include "exit_status.h"
#include "parameter_lookup.h"
#include "plugin_loading.h"
#include "text_escape.h"

struct EffectChain::Stage {
  OpenedPlugin opened;
  // Declared after `opened`: suspended and closed before the library goes.
  std::unique_ptr<EffectSession> session;
  std::unique_ptr<BlockRunner> runner;
  std::string path;
  ChannelMap map;
  int feedChannels = 0;  // channels of what feeds it: the file's, or the plug-in's before
  std::vector<AutomationLane> lanes;
  // Starts at 0 for each lane. Because anySent is false until the first process call, every lane
  // sends its value on the first block, even a value of 0.
  std::vector<float> sent;  // the value last sent per lane
  bool anySent = false;
  std::vector<float> output;  // interleaved
};

namespace {

void warnOutsideRange(const std::string& parameter, float value) {
  if (value < 0.0f || value > 1.0f)
    std::fprintf(stderr, "warning: %s=%g is outside the host range 0 to 1\n", parameter.c_str(),
                 static_cast<double>(value));
}

std::vector<AutomationLane> automationLanes(const EffectInstance& fx, const std::vector<std::string>& automations,
                                            int sampleRate) {
  const std::vector<std::string> names = parameterNames(fx);
  std::vector<AutomationLane> lanes;
  for (const std::string& text : automations)
    for (const AutomationRequest& request : parseAutomation(text)) {
      const std::int32_t index = findParameter(request.parameter, names);
      for (const AutomationLane& lane : lanes)
        if (lane.parameter() == index)
          throw CommandError(ExitStatus::Usage, "parameter " + visibleText(request.parameter) + " is automated twice");
      for (const Keyframe& key : request.keyframes) warnOutsideRange(request.parameter, key.value);
      lanes.emplace_back(index, request.parameter, request.keyframes, sampleRate);
    }
  return lanes;
}

}  // namespace

std::vector<EffectSettings> readStageSettings(const std::vector<StageOptions>& stages) {
  std::vector<EffectSettings> result;
  for (const StageOptions& o : stages) {
    EffectSettings settings;
    if (!o.settingsFile.empty()) settings = readSettingsFile(o.settingsFile);
    addCommandLine(settings, o.program, o.settings);
    result.push_back(std::move(settings));
  }
  return result;
}

EffectChain::EffectChain(const std::vector<StageOptions>& options, const std::vector<EffectSettings>& settings,
                         int fileChannels, int sampleRate, int blockSize, bool accumulate) {
  // Starts at the file's channel count and becomes each stage's numOutputs for the stage after it.
  int feeding = fileChannels;
  for (std::size_t i = 0; i < options.size(); ++i) {
    const StageOptions& o = options[i];
    auto stage = std::make_unique<Stage>();
    stage->path = o.plugin;
    stage->opened = openPluginOrFail(o.plugin);
    // The instance moves into the session, while `opened` stays in the Stage to keep the library
    // loaded behind it.
    stage->session = std::make_unique<EffectSession>(std::move(stage->opened.instance));
    const EffectInstance& fx = stage->session->effect();
    if (fx->numOutputs <= 0) throw CommandError(ExitStatus::NotAPlugin, o.plugin + " has no outputs to render");
    BlockMode mode = BlockMode::Replacing;
    if (!chooseBlockMode(fx.get(), accumulate, mode))
      throw CommandError(ExitStatus::UnusableRecord, o.plugin + " cannot accumulate: its process entry point is null");
    // Checked only from the second stage on, so the message names the previous plug-in rather than
    // the file. A single channel passes because it feeds every input.
    if (!stages.empty() && o.channel == 0 && !o.downmix && feeding > 1 && feeding > fx->numInputs)
      throw CommandError(ExitStatus::ChannelMismatch,
                         stages.back()->path + " gives " + std::to_string(feeding) + " channels but " + o.plugin +
                             " takes " + std::to_string(fx->numInputs) +
                             ": pick one with --channel N or average them with --downmix after --then");
    stage->map = chooseChannelMap(feeding, fx->numInputs, o.channel, o.downmix);
    stage->feedChannels = feeding;
    if (declaresInstrument(fx))
      std::fprintf(stderr, "warning: %s declares itself an instrument; fxhost sends it no notes, so it may render silence\n",
                   o.plugin.c_str());

    // The order is open, settings, lanes (which read the parameter names), then sample rate and
    // block size.
    stage->session->open();
    applySettings(fx, settings[i]);
    stage->lanes = automationLanes(fx, o.automations, sampleRate);
    stage->sent.assign(stage->lanes.size(), 0.0f);
    stage->session->prepare(static_cast<float>(sampleRate), blockSize);
    stage->runner = std::make_unique<BlockRunner>(fx.get(), mode, blockSize);
    // The interleaved buffer holds blockSize × numOutputs samples, which is sized for blocks of at
    // most blockSize frames.
    stage->output.assign(static_cast<std::size_t>(blockSize) * static_cast<std::size_t>(fx->numOutputs), 0.0f);
    feeding = fx->numOutputs;
    stages.push_back(std::move(stage));
  }
}

EffectChain::~EffectChain() = default;

std::int32_t EffectChain::outputs() const { return stages.back()->session->effect()->numOutputs; }

void EffectChain::start() {
  for (auto& stage : stages) stage->session->resume();
}

void EffectChain::stop() {
  for (auto& stage : stages) stage->session->suspend();
}

std::int64_t EffectChain::latency() const {
  std::int64_t total = 0;
  // Negative delays count as 0, so stages reporting 64 and -1 give 64.
  for (const auto& stage : stages) total += std::max<std::int32_t>(0, stage->session->effect()->initialDelay);
  return total;
}

std::int32_t EffectChain::nextBlock(std::int64_t position, std::int32_t most) const {
  std::int64_t frames = most;
  for (const auto& stage : stages)
    for (const AutomationLane& lane : stage->lanes) frames = std::min(frames, lane.nextChange(position) - position);
  return static_cast<std::int32_t>(frames);
}

const float* EffectChain::process(const float* interleaved, std::int32_t frames, std::int64_t position) {
  const float* feed = interleaved;
  const auto n = static_cast<std::size_t>(frames);
  for (auto& stage : stages) {
    const EffectInstance& fx = stage->session->effect();
    for (std::size_t i = 0; i < stage->lanes.size(); ++i) {
      const float value = stage->lanes[i].valueAt(position);
      // After the first block, an unchanged value is skipped, so `changes` counts only
      // setParameter calls actually made.
      if (stage->anySent && value == stage->sent[i]) continue;
      fx.set(stage->lanes[i].parameter(), value);
      stage->sent[i] = value;
      ++changes;
    }
    stage->anySent = true;

    ChannelSet& channels = stage->runner->channels();
    // The first stage reads the caller's interleaved frames; each later stage reads the previous
    // stage's output buffer.
    feedInputs(stage->map, feed, n, stage->feedChannels, channels.inputArray(),
               static_cast<std::size_t>(channels.inputs()));
    stage->runner->run(frames);
    const auto outputs = static_cast<std::size_t>(channels.outputs());
    for (std::size_t c = 0; c < outputs; ++c) {
      const float* from = channels.output(static_cast<std::int32_t>(c));
      // Output channel c of frame f lands at f × outputs + c, the layout the next stage's
      // feedInputs expects.
      for (std::size_t f = 0; f < n; ++f) stage->output[f * outputs + c] = from[f];
    }
    // The pointer refers to this stage's own buffer, so the final result stays valid until process
    // runs again.
    feed = stage->output.data();
  }
  return feed;
}

std::vector<StageSummary> EffectChain::describe() const {
  std::vector<StageSummary> result;
  for (const auto& stage : stages) {
    const EffectInstance& fx = stage->session->effect();
    StageSummary s;
    s.plugin = stage->path;
    s.accumulating = stage->runner->mode() == BlockMode::Accumulating;
    s.initialDelay = fx->initialDelay;
    // The program number returned by the effGetProgram dispatch is narrowed to 32 bits.
    s.program = static_cast<std::int32_t>(fx.dispatch(effGetProgram));
    s.programName = fx.text(effGetProgramName);
    s.parameters = describeParameters(fx);
    result.push_back(std::move(s));
  }
  return result;
}
