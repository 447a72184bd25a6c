// fxhost render PLUGIN INPUT OUTPUT: runs an audio file through an effect the way a host
// plays it: open, sample rate, block size, resume, blocks, suspend, close.
#include <algorithm>
#include <chrono>
#include <optional>
#include <cstdio>
#include <string>
#include <vector>

#include "audio_file.h"
#include "channel_map.h"
#include "command.h"
#include "command_line.h"
#include "effect_description.h"
#include "effect_settings.h"
#include "plugin_loading.h"
#include "progress_bar.h"
#include "render_summary.h"

namespace {

struct RenderOptions {
  std::string plugin, input, output, summaryJson, format, settingsFile;
  std::optional<int> program;
  std::vector<std::string> settings;
  int blockSize = 512;
  int channel = 0;
  bool accumulate = false, downmix = false, asFloat = false, overwrite = false, quiet = false;
};

// The blocks: read, spread over the inputs, process, interleave, write. The buffers are
// made once; the loop allocates nothing.
void processBlocks(const EffectInstance& fx, const RenderOptions& o, const ChannelMap& map, AudioReader& reader,
                   AudioWriter& writer, RenderSummary& summary) {
  const auto block = static_cast<std::size_t>(o.blockSize);
  const auto fileChannels = static_cast<std::size_t>(reader.channels());
  const auto outputs = static_cast<std::size_t>(fx->numOutputs);
  std::vector<float> fileBlock(block * fileChannels), outBlock(block * outputs);
  std::vector<std::vector<float>> in(static_cast<std::size_t>(std::max(0, fx->numInputs)), std::vector<float>(block));
  std::vector<std::vector<float>> out(outputs, std::vector<float>(block));
  std::vector<float*> inPtr, outPtr;
  for (auto& c : in) inPtr.push_back(c.data());
  for (auto& c : out) outPtr.push_back(c.data());
  const bool replacing = !o.accumulate && fx.canReplace();
  summary.accumulating = !replacing;

  ProgressBar progress(static_cast<std::uint64_t>(std::max<std::int64_t>(0, reader.frames())), o.quiet);
  const auto start = std::chrono::steady_clock::now();
  for (;;) {
    const std::size_t frames = reader.read(fileBlock.data(), block);
    if (frames == 0) break;
    summary.in.add(fileBlock.data(), frames * fileChannels);
    feedInputs(map, fileBlock.data(), frames, reader.channels(), in);
    const auto n = static_cast<std::int32_t>(frames);
    if (replacing) {
      fx->processReplacing(fx.get(), inPtr.data(), outPtr.data(), n);
    } else {
      for (auto& c : out) std::fill(c.begin(), c.end(), 0.0f);
      fx->process(fx.get(), inPtr.data(), outPtr.data(), n);
    }
    for (std::size_t f = 0; f < frames; ++f)
      for (std::size_t c = 0; c < outputs; ++c) outBlock[f * outputs + c] = out[c][f];
    summary.out.add(outBlock.data(), frames * outputs);
    writer.write(outBlock.data(), frames);
    summary.frames += frames;
    progress.update(summary.frames);
  }
  summary.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  progress.finish();
}

class RenderCommand : public Command {
 public:
  explicit RenderCommand(CLI::App* sub) : Command(sub) {
    sub->add_option("PLUGIN", o.plugin, "the plug-in library (.so)")->required();
    sub->add_option("INPUT", o.input, "audio file to process (WAV, FLAC, AIFF, OGG...; - reads standard input)")->required();
    sub->add_option("OUTPUT", o.output,
                    "audio file to write; its extension may choose another format (- writes standard output)")
        ->required();
    sub->add_option("--program", o.program, "select this program first (counted from 0)")
        ->type_name("N")
        ->check(wholeNumber());
    sub->add_option("--set", o.settings,
                    "set a parameter, by index or by name (case and trailing blanks ignored), to a number or "
                    "to one of its choices by text (fxhost info shows them)")
        ->type_name("NAME_OR_INDEX=VALUE")
        ->allow_extra_args(false);
    sub->add_option("--settings", o.settingsFile,
                    "program and parameter values from a JSON file ({\"program\": 3, \"parameters\": {\"DEPTH\": 0.8}}, "
                    "or what info --json wrote); --program and --set override it")
        ->type_name("FILE");
    sub->add_option("--block", o.blockSize, "frames per processing call, 1 to 1048576")
        ->type_name("N")
        ->check(wholeNumber(1, 1 << 20))
        ->capture_default_str();
    sub->add_flag("--accumulate", o.accumulate, "process through the accumulating entry into zeroed buffers");
    sub->add_option("--channel", o.channel, "feed this input channel (counted from 1) to every plug-in input")
        ->type_name("N")
        ->check(wholeNumberFrom(1));
    sub->add_flag("--downmix", o.downmix, "feed the average of the input's channels to every plug-in input");
    sub->add_option("--format", o.format,
                    "write this format whatever the extension: wav, aiff, flac, ogg, opus, mp3, caf, w64, au, raw... "
                    "(an unknown name lists them all)")
        ->type_name("NAME");
    sub->add_flag("--float", o.asFloat, "write 32-bit float samples");
    sub->add_flag("--overwrite", o.overwrite, "replace an existing output file (never a link or a device)");
    sub->add_flag("-q,--quiet", o.quiet, "no progress bar and no summary");
    sub->add_option("--summary-json", o.summaryJson, "also write the summary as JSON to this file")->type_name("FILE");
    sub->footer(
        "Examples:\n"
        "  fxhost render QUORV1_01.so in.wav out.wav --set DEPTH=0.8 --set Type=A\n"
        "  fxhost render QUORV1_02.so in.flac out.flac --program 3 --block 256\n"
        "  fxhost render QUORV1_01.so in.wav out.caf --float --settings saved.json\n"
        "  cat in.au | fxhost render QUORV1_01.so - - --format flac > out.flac");
  }

  ExitStatus run() override {
    checkOutputPath(o.output, o.overwrite);
    EffectSettings settings;
    if (!o.settingsFile.empty()) settings = readSettingsFile(o.settingsFile);
    addCommandLine(settings, o.program, o.settings);
    AudioReader reader(o.input);
    OpenedPlugin opened = openPluginOrFail(o.plugin);
    const EffectInstance& fx = opened.instance;
    if (fx->numOutputs <= 0) throw CommandError(ExitStatus::NotAPlugin, o.plugin + " has no outputs to render");
    const ChannelMap map = chooseChannelMap(reader.channels(), fx->numInputs, o.channel, o.downmix);
    const int format = chooseOutputFormat(reader.format(), o.output, o.asFloat, o.format);
    if (declaresInstrument(fx))
      std::fprintf(stderr, "warning: %s declares itself an instrument; fxhost sends it no notes, so it may render silence\n",
                   o.plugin.c_str());

    fx.dispatch(effOpen);
    applySettings(fx, settings);
    fx.dispatch(effSetSampleRate, 0, 0, nullptr, static_cast<float>(reader.sampleRate()));
    fx.dispatch(effSetBlockSize, 0, o.blockSize);

    AudioWriter writer(o.output, format, fx->numOutputs, reader.sampleRate());
    RenderSummary summary;
    summary.plugin = o.plugin;
    summary.input = o.input;
    summary.output = o.output;
    summary.sampleRate = reader.sampleRate();
    summary.blockSize = o.blockSize;
    summary.inputChannels = reader.channels();
    summary.outputChannels = fx->numOutputs;
    summary.outputFormat = describeFormat(format);

    fx.dispatch(effMainsChanged, 0, 1);
    processBlocks(fx, o, map, reader, writer, summary);
    fx.dispatch(effMainsChanged, 0, 0);

    summary.program = static_cast<std::int32_t>(fx.dispatch(effGetProgram));
    summary.programName = fx.text(effGetProgramName);
    summary.parameters = describeParameters(fx);
    writer.commit();
    if (!o.summaryJson.empty()) writeSummaryJson(summary, o.summaryJson);
    // With the audio on standard output, the summary goes to standard error.
    if (!o.quiet) printSummary(summary, o.output == "-" ? stderr : stdout);
    return ExitStatus::Ok;
  }

 private:
  RenderOptions o;
};

}  // namespace

std::unique_ptr<Command> addRenderCommand(CLI::App& app) {
  CLI::App* sub = app.add_subcommand("render", "run an audio file through a plug-in as a host plays it");
  return std::make_unique<RenderCommand>(sub);
}
