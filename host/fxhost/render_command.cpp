// fxhost render PLUGIN INPUT OUTPUT: runs an audio file through an effect, or a chain of
// them, the way a host plays it: open, sample rate, block size, resume, blocks, suspend,
// close. With --out-dir, any number of inputs one after another, each in a process of its
// own, so that one file's failure or a crash does not touch the others.
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "audio_file.h"
#include "command.h"
#include "crash_guard.h"
#include "effect_chain.h"
#include "plugin_loading.h"
#include "progress_bar.h"
#include "render_summary.h"

namespace {

struct RenderOptions {
  std::string firstPlugin, summaryJson, outDir;
  std::vector<std::string> files;
  std::vector<StageOptions> stages = std::vector<StageOptions>(1);  // one per plug-in, in order
  int blockSize = 512;
  bool accumulate = false, asFloat = false, overwrite = false, quiet = false, compensateLatency = false;
  double timeoutSeconds = 0.0;  // 0: no limit
  double tailSeconds = 0.0;
};

// The blocks: read (then silence for the tail and the latency), run through the chain,
// drop the frames the latency held back, write. The buffers are made once; the loop
// allocates nothing.
void processBlocks(EffectChain& chain, const RenderOptions& o, AudioReader& reader, AudioWriter& writer,
                   RenderSummary& summary) {
  const auto block = static_cast<std::size_t>(o.blockSize);
  const auto fileChannels = static_cast<std::size_t>(reader.channels());
  const auto outputs = static_cast<std::size_t>(chain.outputs());
  std::vector<float> fileBlock(block * fileChannels);
  const std::int64_t latency = summary.latencyFrames > 0 ? summary.latencyFrames : 0;
  const auto tail = static_cast<std::int64_t>(summary.tailFrames);

  ProgressBar progress(static_cast<std::uint64_t>(std::max<std::int64_t>(0, reader.frames()) + tail + latency), o.quiet);
  const auto start = std::chrono::steady_clock::now();
  std::int64_t position = 0, dropped = 0;
  bool inputEnded = false;
  std::int64_t silence = tail + latency;  // frames of silence to render in once the input has ended
  for (;;) {
    // The file's frames, then silence in the same block, so that the blocks fall where
    // they would for the file with the silence in it.
    const auto want = static_cast<std::size_t>(chain.nextBlock(position, o.blockSize));
    std::size_t frames = 0;
    if (!inputEnded) {
      frames = reader.read(fileBlock.data(), want);
      summary.in.add(fileBlock.data(), frames * fileChannels);
      inputEnded = frames < want;
    }
    if (inputEnded) {
      const auto quiet = static_cast<std::size_t>(std::min<std::int64_t>(silence, static_cast<std::int64_t>(want - frames)));
      std::fill_n(fileBlock.begin() + static_cast<std::ptrdiff_t>(frames * fileChannels), quiet * fileChannels, 0.0f);
      frames += quiet;
      silence -= static_cast<std::int64_t>(quiet);
    }
    if (frames == 0) break;
    const float* out = chain.process(fileBlock.data(), static_cast<std::int32_t>(frames), position);
    position += static_cast<std::int64_t>(frames);
    const auto skip = static_cast<std::size_t>(std::min<std::int64_t>(latency - dropped, static_cast<std::int64_t>(frames)));
    dropped += static_cast<std::int64_t>(skip);
    const std::size_t kept = frames - skip;
    summary.out.add(out + skip * outputs, kept * outputs);
    writer.write(out + skip * outputs, kept);
    summary.frames += kept;
    progress.update(static_cast<std::uint64_t>(position));
  }
  summary.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  progress.finish();
}

// One input into one output.
ExitStatus renderFile(const RenderOptions& o, const std::string& input, const std::string& output) {
  if (!o.overwrite && fileExists(output))
    throw CommandError(ExitStatus::OutputExists, output + " exists; add --overwrite to replace it");
  AudioReader reader(input);
  guardAgainstThePlugin();
  crash_guard::watchCalls(o.timeoutSeconds);
  EffectChain chain(o.stages, reader.channels(), reader.sampleRate(), o.blockSize, o.accumulate);
  const int format = chooseOutputFormat(reader.format(), output, o.asFloat);

  AudioWriter writer(output, format, chain.outputs(), reader.sampleRate());
  RenderSummary summary;
  summary.plugin = o.stages.front().plugin;
  summary.input = input;
  summary.output = output;
  summary.sampleRate = reader.sampleRate();
  summary.blockSize = o.blockSize;
  summary.inputChannels = reader.channels();
  summary.outputChannels = chain.outputs();
  summary.outputFormat = describeFormat(format);
  summary.tailFrames = static_cast<std::uint64_t>(std::llround(o.tailSeconds * reader.sampleRate()));

  chain.start();
  if (o.compensateLatency) summary.latencyFrames = chain.latency();
  processBlocks(chain, o, reader, writer, summary);
  chain.stop();

  summary.stages = chain.describe();
  summary.accumulating = summary.stages.front().accumulating;
  summary.program = summary.stages.front().program;
  summary.programName = summary.stages.front().programName;
  summary.parameters = summary.stages.front().parameters;
  for (const StageOptions& stage : o.stages) summary.automated = summary.automated || !stage.automations.empty();
  summary.parameterChanges = chain.parameterChanges();
  writer.commit();
  if (!o.summaryJson.empty()) writeSummaryJson(summary, o.summaryJson);
  if (!o.quiet) printSummary(summary);
  return ExitStatus::Ok;
}

// Failures that belong to one file of a batch; any other (the plug-in, the command line)
// would fail every file the same way and ends the batch.
bool failsOneFileOnly(int status) {
  for (ExitStatus s : {ExitStatus::InputUnreadable, ExitStatus::OutputUnwritable, ExitStatus::OutputExists,
                       ExitStatus::ChannelMismatch, ExitStatus::PluginCrashed, ExitStatus::PluginHung})
    if (status == exitCode(s)) return true;
  return false;
}

// renderFile() in a child process; returns its exit status (the child has said why).
int renderFileApart(const RenderOptions& o, const std::string& input, const std::string& output) {
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child < 0) throw CommandError(ExitStatus::Internal, "cannot start a process for " + input);
  if (child == 0) {
    int status = exitCode(ExitStatus::Internal);
    try {
      status = exitCode(renderFile(o, input, output));
    } catch (const CommandError& e) {
      std::fprintf(stderr, "error: %s\n", e.what());
      status = exitCode(e.status());
    } catch (const std::exception& e) {
      std::fprintf(stderr, "error: %s\n", e.what());
    }
    std::fflush(nullptr);
    _exit(status);
  }
  int waited = 0;
  while (waitpid(child, &waited, 0) < 0)
    if (errno != EINTR) throw CommandError(ExitStatus::Internal, "lost the process rendering " + input);
  if (WIFEXITED(waited)) return WEXITSTATUS(waited);
  std::fprintf(stderr, "error: %s: the render ended by signal %d\n", input.c_str(), WTERMSIG(waited));
  return exitCode(ExitStatus::Internal);
}

// Every input into the output folder under its own file name.
ExitStatus renderBatch(const RenderOptions& o) {
  namespace fs = std::filesystem;
  if (!o.summaryJson.empty())
    throw CommandError(ExitStatus::Usage, "--summary-json writes one render's summary; it does not go with --out-dir");
  std::vector<std::string> outputs;
  std::set<std::string> names;
  for (const std::string& input : o.files) {
    const std::string name = fs::path(input).filename().string();
    if (name.empty() || name == "." || name == "..")
      throw CommandError(ExitStatus::Usage, "the input " + input + " names no file");
    if (!names.insert(name).second)
      throw CommandError(ExitStatus::Usage, "two inputs are named " + name + "; their outputs would collide in " + o.outDir);
    outputs.push_back((fs::path(o.outDir) / name).string());
  }
  std::error_code error;
  bool made = false;  // the folder is ours to remove again while it is empty
  if (!fs::is_directory(o.outDir, error)) {
    made = fs::create_directory(o.outDir, error);
    if (!made)
      throw CommandError(ExitStatus::OutputUnwritable, "cannot make the output folder " + o.outDir +
                                                           (error ? ": " + error.message() : ": it is not a folder"));
  }
  const auto removeIfUnused = [&] {
    if (made && fs::is_empty(o.outDir, error)) fs::remove(o.outDir, error);
  };
  std::string failed;
  std::size_t failures = 0;
  for (std::size_t i = 0; i < o.files.size(); ++i) {
    const int status = renderFileApart(o, o.files[i], outputs[i]);
    if (status == 0) continue;
    if (!failsOneFileOnly(status)) {
      removeIfUnused();
      return static_cast<ExitStatus>(status);
    }
    ++failures;
    failed += (failed.empty() ? "" : ", ") + o.files[i] + " (status " + std::to_string(status) + ")";
  }
  if (!o.quiet) {
    std::printf("batch: %zu of %zu inputs rendered into %s\n", o.files.size() - failures, o.files.size(),
                o.outDir.c_str());
    if (failures > 0) std::printf("  failed: %s\n", failed.c_str());
  }
  removeIfUnused();
  return failures == 0 ? ExitStatus::Ok : ExitStatus::BatchIncomplete;
}

class RenderCommand : public Command {
 public:
  explicit RenderCommand(CLI::App* sub) : Command(sub) {
    sub->add_option("PLUGIN", o.firstPlugin, "the plug-in library (.so)")->required();
    sub->add_option("FILES", o.files,
                    "INPUT OUTPUT: the audio file to process (WAV, FLAC, AIFF, OGG...) and the file to write, "
                    "whose extension may choose another format; with --out-dir, any number of INPUTs")
        ->required();
    // The options of one plug-in apply to the last one named before them: PLUGIN, or the
    // one after the latest --then.
    sub->add_option_function<std::string>(
           "--then", [this](const std::string& plugin) { o.stages.push_back(StageOptions{plugin, {}, {}, {}, 0, false}); },
           "then run the output through this plug-in; the options after it are its own")
        ->type_name("PLUGIN")
        ->trigger_on_parse();
    sub->add_option_function<int>(
           "--program", [this](int program) { o.stages.back().program = program; },
           "select this program first (counted from 0)")
        ->type_name("N")
        ->trigger_on_parse();
    sub->add_option_function<std::string>(
           "--set", [this](const std::string& setting) { o.stages.back().settings.push_back(setting); },
           "set a parameter, by index or by name (case and trailing blanks ignored)")
        ->type_name("NAME_OR_INDEX=VALUE")
        ->trigger_on_parse();
    sub->add_option_function<std::string>(
           "--automate", [this](const std::string& lane) { o.stages.back().automations.push_back(lane); },
           "move a parameter over time: keyframes TIME:VALUE with straight ramps between them, TIME in seconds "
           "(1.5 or 1.5s) or frames (66150f); or a JSON file {\"NAME\": [[TIME, VALUE], ...]}")
        ->type_name("NAME=TIME:VALUE,...|FILE")
        ->trigger_on_parse();
    sub->add_option("--block", o.blockSize, "frames per processing call")
        ->check(CLI::Range(1, 1 << 20))
        ->capture_default_str();
    sub->add_flag("--accumulate", o.accumulate, "process through the accumulating entry into zeroed buffers");
    sub->add_option_function<int>(
           "--channel", [this](int channel) { o.stages.back().channel = channel; },
           "feed this channel of the input (or of the plug-in before, after --then; counted from 1) to every input")
        ->type_name("N")
        ->check(CLI::PositiveNumber)
        ->trigger_on_parse();
    sub->add_flag_callback(
           "--downmix", [this]() { o.stages.back().downmix = true; },
           "feed the average of the input's channels (or the plug-in's before, after --then) to every input")
        ->trigger_on_parse();
    sub->add_option("--tail", o.tailSeconds, "go on rendering silence in for S seconds after the input ends")
        ->type_name("S")
        ->check(CLI::Range(0.0, 3600.0));
    sub->add_flag("--compensate-latency", o.compensateLatency,
                  "drop the frames the plug-ins hold back (their initial delay) from the start and render as many "
                  "more at the end");
    sub->add_option("--out-dir", o.outDir, "render every INPUT into this folder under its own name");
    sub->add_flag("--float", o.asFloat, "write 32-bit float samples");
    sub->add_flag("--overwrite", o.overwrite, "replace an existing output file");
    sub->add_flag("-q,--quiet", o.quiet, "no progress bar and no summary");
    sub->add_option("--summary-json", o.summaryJson, "also write the summary as JSON to this file");
    sub->add_option("--timeout", o.timeoutSeconds, "end the render when one call into the plug-in takes longer than S seconds")
        ->type_name("S")
        ->check(CLI::PositiveNumber);
  }

  ExitStatus run() override {
    o.stages.front().plugin = o.firstPlugin;
    if (!o.outDir.empty()) return renderBatch(o);
    if (o.files.size() != 2)
      throw CommandError(ExitStatus::Usage, "render takes INPUT OUTPUT, or any number of INPUTs with --out-dir");
    return renderFile(o, o.files[0], o.files[1]);
  }

 private:
  RenderOptions o;
};

}  // namespace

std::unique_ptr<Command> addRenderCommand(CLI::App& app) {
  CLI::App* sub = app.add_subcommand("render", "run an audio file through a plug-in, or a chain of them, as a host plays it");
  return std::make_unique<RenderCommand>(sub);
}
