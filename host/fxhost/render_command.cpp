// fxhost render PLUGIN INPUT OUTPUT: runs an audio file through an effect, or a chain of
// them, the way a host plays it: open, sample rate, block size, resume, blocks, suspend,
// close. With --out-dir, any number of inputs one after another, each in a process of its
// own, so that one file's failure or a crash does not touch the others.
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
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
#include "command_line.h"
#include "crash_guard.h"
#include "effect_chain.h"
#include "plugin_loading.h"
#include "progress_bar.h"
#include "render_summary.h"

namespace {

// Everything the command line sets for a render. The per-plug-in options live in `stages`, and the
// rest apply to the whole chain and to every file of a batch.
struct RenderOptions {
  std::string firstPlugin, summaryJson, outDir, format;
  std::vector<std::string> files;
  // Starts with one element for PLUGIN, so options given before any --then land on the first
  // stage.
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
  // latencyFrames stays -1 unless --compensate-latency asked for it, and -1 counts as no latency
  // here.
  const std::int64_t latency = summary.latencyFrames > 0 ? summary.latencyFrames : 0;
  const auto tail = static_cast<std::int64_t>(summary.tailFrames);

  // A stream of unknown length announces nothing (0).
  const std::uint64_t announced = reader.announcedFrames();
  // The bar's total counts the silence as well. For example, 1000 announced frames with a
  // 200-frame tail and 64 frames of latency make 1264. A stream of unknown length gets 0.
  ProgressBar progress(announced > 0 ? announced + static_cast<std::uint64_t>(tail + latency) : 0, o.quiet);
  const auto start = std::chrono::steady_clock::now();
  std::int64_t position = 0, dropped = 0;
  bool inputEnded = false;
  // Rendering tail + latency frames of silence at the end makes up for the latency frames dropped
  // at the start. The output is then as long as the input plus the tail.
  std::int64_t silence = tail + latency;  // frames of silence to render in once the input has ended
  for (;;) {
    // The file's frames, then silence in the same block, so that the blocks fall where
    // they would for the file with the silence in it.
    const auto want = static_cast<std::size_t>(chain.nextBlock(position, o.blockSize));
    std::size_t frames = 0;
    if (!inputEnded) {
      frames = reader.read(fileBlock.data(), want);
      summary.in.add(fileBlock.data(), frames * fileChannels);
      // A short read marks the end of the input. When the file ends exactly on a block boundary,
      // the next read returns 0 and ends it there.
      inputEnded = frames < want;
    }
    if (inputEnded) {
      // Fills the rest of the block with silence, but never more than is still owed. Once
      // `silence` reaches 0, each later pass gets 0 frames and the loop ends.
      const auto quiet = static_cast<std::size_t>(std::min<std::int64_t>(silence, static_cast<std::int64_t>(want - frames)));
      std::fill_n(fileBlock.begin() + static_cast<std::ptrdiff_t>(frames * fileChannels), quiet * fileChannels, 0.0f);
      frames += quiet;
      silence -= static_cast<std::int64_t>(quiet);
    }
    if (frames == 0) break;
    const float* out = chain.process(fileBlock.data(), static_cast<std::int32_t>(frames), position);
    position += static_cast<std::int64_t>(frames);
    // The first `latency` output frames are thrown away across as many blocks as it takes. For
    // example, with latency 100 and blocks of 64, the first block keeps 0, the second drops 36 and
    // keeps 28, and every later block keeps all.
    const auto skip = static_cast<std::size_t>(std::min<std::int64_t>(latency - dropped, static_cast<std::int64_t>(frames)));
    dropped += static_cast<std::int64_t>(skip);
    const std::size_t kept = frames - skip;
    // The chain's output is interleaved with `outputs` channels, so skipping frames means skipping
    // skip * outputs samples.
    summary.out.add(out + skip * outputs, kept * outputs);
    writer.write(out + skip * outputs, kept);
    summary.frames += kept;
    progress.update(static_cast<std::uint64_t>(position));
  }
  // Only the block loop is timed, which is what realtimeFactor divides by.
  summary.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  progress.finish();
}

// One input into one output.
ExitStatus renderFile(const RenderOptions& o, const std::string& input, const std::string& output) {
  // Checks the output path first, so an existing output fails before the plug-in is opened or any
  // audio is read.
  checkOutputPath(output, o.overwrite);
  const std::vector<EffectSettings> settings = readStageSettings(o.stages);
  AudioReader reader(input);
  // The crash guard and the call watch go in before EffectChain opens the plug-ins, so a crash or
  // hang during opening already ends with PluginCrashed or PluginHung.
  guardAgainstThePlugin();
  crash_guard::watchCalls(o.timeoutSeconds);
  EffectChain chain(o.stages, settings, reader.channels(), reader.sampleRate(), o.blockSize, o.accumulate);
  const int format = chooseOutputFormat(reader.format(), output, o.asFloat, o.format);

  // The writer is made after the chain because its channel count is what the last plug-in puts
  // out, not what the file has.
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
  // The tail is counted in whole frames at the input's rate. For example, --tail 0.5 at 44100 Hz
  // gives llround(22050.0) = 22050.
  summary.tailFrames = static_cast<std::uint64_t>(std::llround(o.tailSeconds * reader.sampleRate()));

  chain.start();
  // The latency is read after start(), between resume and the first block.
  if (o.compensateLatency) summary.latencyFrames = chain.latency();
  processBlocks(chain, o, reader, writer, summary);
  chain.stop();

  summary.stages = chain.describe();
  // The top-level fields repeat the first stage, and describe() is read after stop() so the
  // parameters are as the render left them.
  summary.accumulating = summary.stages.front().accumulating;
  summary.program = summary.stages.front().program;
  summary.programName = summary.stages.front().programName;
  summary.parameters = summary.stages.front().parameters;
  for (const StageOptions& stage : o.stages) summary.automated = summary.automated || !stage.automations.empty();
  summary.parameterChanges = chain.parameterChanges();
  // The summary JSON is written only after the audio has been committed.
  writer.commit();
  if (!o.summaryJson.empty()) writeSummaryJson(summary, o.summaryJson);
  // With the audio on standard output, the summary goes to standard error.
  if (!o.quiet) printSummary(summary, output == "-" ? stderr : stdout);
  return ExitStatus::Ok;
}

// Failures that belong to one file of a batch; any other (the plug-in, the command line)
// would fail every file the same way and ends the batch.
bool failsOneFileOnly(int status) {
  // These statuses fail one file of a batch. The function takes the raw int because it receives a
  // child's exit code.
  for (ExitStatus s : {ExitStatus::InputUnreadable, ExitStatus::InputTruncated, ExitStatus::OutputUnwritable,
                       ExitStatus::OutputExists, ExitStatus::OutputNotRegular, ExitStatus::ChannelMismatch,
                       ExitStatus::PluginCrashed, ExitStatus::PluginHung})
    if (status == exitCode(s)) return true;
  return false;
}

// The batch's render in progress, and the signal that asked the batch to stop.
volatile sig_atomic_t renderingChild = 0;
// Both are shared between the signal handler and the batch loop, hence volatile sig_atomic_t.
// renderingChild 0 means no render is running.
volatile sig_atomic_t stopSignal = 0;

// SIGINT, SIGTERM or SIGHUP during a batch: passed on to the render in progress, which
// removes its temporary file; the batch stops once it has ended. Async-signal-safe.
extern "C" void stopBatch(int signal) {
  stopSignal = signal;
  // The > 0 test matters because kill with pid 0 would signal the whole process group, the batch
  // included.
  if (renderingChild > 0) kill(static_cast<pid_t>(renderingChild), signal);
}

// renderFile() in a child process; returns its exit status (the child has said why).
int renderFileApart(const RenderOptions& o, const std::string& input, const std::string& output) {
  // Flushes stdio before fork, so text still buffered in the parent is not written a second time
  // by the child.
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child < 0) throw CommandError(ExitStatus::Internal, "cannot start a process for " + input);
  if (child == 0) {
    // The child goes back to the default actions, so a signal forwarded by stopBatch ends it
    // instead of calling the batch's handler in the child.
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) std::signal(signal, SIG_DFL);
    int status = exitCode(ExitStatus::Internal);
    try {
      // An exception of any other kind leaves `status` at Internal after printing its message.
      status = exitCode(renderFile(o, input, output));
    } catch (const CommandError& e) {
      std::fprintf(stderr, "error: %s\n", e.what());
      status = exitCode(e.status());
    } catch (const std::exception& e) {
      std::fprintf(stderr, "error: %s\n", e.what());
    }
    std::fflush(nullptr);
    // _exit leaves without running the parent's exit handlers and static destructors in the child.
    // Stdio is flushed by hand just before, because _exit does not flush it.
    _exit(status);
  }
  renderingChild = child;
  // Covers a signal that arrived after the handlers were installed but before renderingChild was
  // set, when stopBatch had no child to pass it on to.
  if (stopSignal != 0) kill(child, stopSignal);  // a signal that came while forking
  int waited = 0;
  // The handler can interrupt waitpid, so EINTR retries. Any other error throws.
  while (waitpid(child, &waited, 0) < 0)
    if (errno != EINTR) throw CommandError(ExitStatus::Internal, "lost the process rendering " + input);
  renderingChild = 0;
  // A child killed by a signal has no exit code. It counts as Internal, which failsOneFileOnly
  // does not list, so it ends the batch.
  if (WIFEXITED(waited)) return WEXITSTATUS(waited);
  std::fprintf(stderr, "error: %s: the render ended by signal %d\n", input.c_str(), WTERMSIG(waited));
  return exitCode(ExitStatus::Internal);
}

// Every input into the output folder under its own file name.
ExitStatus renderBatch(const RenderOptions& o) {
  namespace fs = std::filesystem;
  // All usage checks run before the folder is made or anything is rendered, so a usage error
  // leaves nothing behind.
  if (!o.summaryJson.empty())
    throw CommandError(ExitStatus::Usage, "--summary-json writes one render's summary; it does not go with --out-dir");
  std::vector<std::string> outputs;
  std::set<std::string> names;
  for (const std::string& input : o.files) {
    if (input == "-") throw CommandError(ExitStatus::Usage, "standard input (-) does not go with --out-dir");
    // The output keeps the input's file name with its extension. For example, in/a.wav goes to
    // DIR/a.wav.
    const std::string name = fs::path(input).filename().string();
    if (name.empty() || name == "." || name == "..")
      throw CommandError(ExitStatus::Usage, "the input " + input + " names no file");
    // Names are compared after the folder part is gone. For example, x/take.wav and y/take.wav
    // would both write DIR/take.wav.
    if (!names.insert(name).second)
      throw CommandError(ExitStatus::Usage, "two inputs are named " + name + "; their outputs would collide in " + o.outDir);
    outputs.push_back((fs::path(o.outDir) / name).string());
  }
  std::error_code error;
  // Set only when this call created the folder, so a folder that was already there is never
  // removed.
  bool made = false;  // the folder is ours to remove again while it is empty
  if (!fs::is_directory(o.outDir, error)) {
    made = fs::create_directory(o.outDir, error);
    if (!made)
      throw CommandError(ExitStatus::OutputUnwritable, "cannot make the output folder " + o.outDir +
                                                           (error ? ": " + error.message() : ": it is not a folder"));
  }
  const auto removeIfUnused = [&] {
    // Removes the folder only while it is empty, so rendered outputs stay and so does the folder
    // holding them.
    if (made && fs::is_empty(o.outDir, error)) fs::remove(o.outDir, error);
  };
  std::string failed;
  std::size_t failures = 0;
  // The handlers go in only once the batch is about to render, so the usage checks above still end
  // on the default action.
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) std::signal(signal, stopBatch);
  for (std::size_t i = 0; i < o.files.size(); ++i) {
    const int status = renderFileApart(o, o.files[i], outputs[i]);
    if (stopSignal != 0) {
      removeIfUnused();
      std::fflush(nullptr);
      // Exits at once with the shell's code for a death by that signal. For example, SIGINT (2)
      // gives 130.
      _exit(128 + stopSignal);
    }
    if (status == 0) continue;
    // The first failure that is not per-file ends the batch with that status, and later inputs are
    // not tried.
    if (!failsOneFileOnly(status)) {
      removeIfUnused();
      return static_cast<ExitStatus>(status);
    }
    ++failures;
    // Builds the list of failed inputs, for example "a.wav (status N), b.wav (status M)".
    failed += (failed.empty() ? "" : ", ") + o.files[i] + " (status " + std::to_string(status) + ")";
  }
  if (!o.quiet) {
    std::printf("batch: %zu of %zu inputs rendered into %s\n", o.files.size() - failures, o.files.size(),
                o.outDir.c_str());
    if (failures > 0) std::printf("  failed: %s\n", failed.c_str());
  }
  removeIfUnused();
  // Some inputs may still have rendered when BatchIncomplete is returned.
  return failures == 0 ? ExitStatus::Ok : ExitStatus::BatchIncomplete;
}

class RenderCommand : public Command {
 public:
  // The options bind to members of `o`, so the command must outlive the parse. The per-stage
  // options use trigger_on_parse, so they run in command-line order and stages.back() is the
  // plug-in named last.
  explicit RenderCommand(CLI::App* sub) : Command(sub) {
    sub->add_option("PLUGIN", o.firstPlugin, "the plug-in library (.so)")->required();
    sub->add_option("FILES", o.files,
                    "INPUT OUTPUT: the audio file to process (WAV, FLAC, AIFF, OGG...; - reads standard input) and "
                    "the file to write, whose extension may choose another format (- writes standard output); "
                    "with --out-dir, any number of INPUTs")
        ->required();
    // The options of one plug-in apply to the last one named before them: PLUGIN, or the
    // one after the latest --then.
    sub->add_option_function<std::string>(
           "--then", [this](const std::string& plugin) {
             StageOptions next;
             next.plugin = plugin;
             // A new stage starts with default options. The --program, --set and other stage
             // options that follow it fill this stage.
             o.stages.push_back(next);
           },
           "then run the output through this plug-in; --program, --set, --settings, --automate, --channel and "
           "--downmix after it are its own")
        ->type_name("PLUGIN")
        ->trigger_on_parse();
    sub->add_option_function<int>(
           "--program", [this](int program) { o.stages.back().program = program; },
           "select this program first (counted from 0)")
        ->type_name("N")
        ->check(wholeNumber())
        ->trigger_on_parse();
    sub->add_option_function<std::string>(
           "--set", [this](const std::string& setting) { o.stages.back().settings.push_back(setting); },
           "set a parameter, by index or by name (case and trailing blanks ignored), to a number or "
           "to one of its choices by text (fxhost info shows them)")
        ->type_name("NAME_OR_INDEX=VALUE")
        ->trigger_on_parse();
    sub->add_option_function<std::string>(
           "--settings", [this](const std::string& file) { o.stages.back().settingsFile = file; },
           "program and parameter values from a JSON file ({\"program\": 3, \"parameters\": {\"DEPTH\": 0.8}}, "
           "or what info --json wrote); --program and --set override it")
        ->type_name("FILE")
        ->trigger_on_parse();
    sub->add_option_function<std::string>(
           "--automate", [this](const std::string& lane) { o.stages.back().automations.push_back(lane); },
           "move a parameter over time: keyframes TIME:VALUE with straight ramps between them, TIME in seconds "
           "(1.5 or 1.5s) or frames (66150f); or a JSON file {\"NAME\": [[TIME, VALUE], ...]}")
        ->type_name("NAME=TIME:VALUE,...|FILE")
        ->trigger_on_parse();
    // The check keeps the size between 1 and 1 << 20 = 1048576 frames.
    sub->add_option("--block", o.blockSize, "frames per processing call, 1 to 1048576")
        ->type_name("N")
        ->check(wholeNumber(1, 1 << 20))
        ->capture_default_str();
    sub->add_flag("--accumulate", o.accumulate, "process through the accumulating entry into zeroed buffers");
    sub->add_option_function<int>(
           "--channel", [this](int channel) { o.stages.back().channel = channel; },
           "feed this channel of the input (or of the plug-in before, after --then; counted from 1) to every input")
        ->type_name("N")
        ->check(wholeNumberFrom(1))
        ->trigger_on_parse();
    sub->add_flag_callback(
           "--downmix", [this]() { o.stages.back().downmix = true; },
           "feed the average of the input's channels (or the plug-in's before, after --then) to every input")
        ->trigger_on_parse();
    // 3600 seconds is the upper bound the check enforces.
    sub->add_option("--tail", o.tailSeconds, "go on rendering silence in for S seconds (0 to 3600) after the input ends")
        ->type_name("S")
        ->check(numberFromTo(0.0, 3600.0));
    sub->add_flag("--compensate-latency", o.compensateLatency,
                  "drop the frames the plug-ins hold back (their initial delay) from the start and render as many "
                  "more at the end");
    sub->add_option("--out-dir", o.outDir, "render every INPUT into this folder under its own name")->type_name("DIR");
    sub->add_option("--format", o.format,
                    "write this format whatever the extension: wav, aiff, flac, ogg, opus, mp3, caf, w64, au, raw... "
                    "(an unknown name lists them all)")
        ->type_name("NAME");
    sub->add_flag("--float", o.asFloat, "write 32-bit float samples");
    sub->add_flag("--overwrite", o.overwrite, "replace an existing output file (never a link or a device)");
    sub->add_flag("-q,--quiet", o.quiet, "no progress bar and no summary");
    sub->add_option("--summary-json", o.summaryJson, "also write the summary as JSON to this file")->type_name("FILE");
    // numberAbove(0.0) keeps an explicit value positive, and the default 0 means no limit.
    sub->add_option("--timeout", o.timeoutSeconds, "end the render when one call into the plug-in takes longer than S seconds")
        ->type_name("S")
        ->check(numberAbove(0.0));
    sub->footer(
        "Examples:\n"
        "  fxhost render QUORV1_01.so in.wav out.wav --set DEPTH=0.8 --set Type=A\n"
        "  fxhost render QUORV1_02.so in.flac out.flac --program 3 --block 256\n"
        "  fxhost render QUORV1_01.so in.wav out.caf --float --settings saved.json\n"
        "  cat in.au | fxhost render QUORV1_01.so - - --format flac > out.flac\n"
        "  fxhost render QUORV1_01.so in.wav out.wav --set Type=A --then QUORV1_02.so --program 3\n"
        "  fxhost render QUORV1_01.so in.wav out.wav --automate DEPTH=0:0.2,2s:1 --tail 1\n"
        "  fxhost render QUORV1_02.so a.wav b.flac --out-dir renders/");
  }

  ExitStatus run() override {
    // PLUGIN is bound to firstPlugin, not to a stage, so it is copied into stage 0 only after
    // parsing.
    o.stages.front().plugin = o.firstPlugin;
    // --out-dir is tested before the file count, so a batch may have a single input.
    if (!o.outDir.empty()) return renderBatch(o);
    if (o.files.size() < 2)
      throw CommandError(ExitStatus::Usage, "render: OUTPUT is required (or --out-dir DIR for the outputs)");
    if (o.files.size() > 2) {
      std::string extra;
      for (std::size_t i = 2; i < o.files.size(); ++i) extra += " " + o.files[i];
      throw CommandError(ExitStatus::Usage, "render: unexpected arguments" + extra + " (many inputs need --out-dir DIR)");
    }
    // Reached only with exactly INPUT and OUTPUT, for example `render p.so in.wav out.wav`.
    return renderFile(o, o.files[0], o.files[1]);
  }

 private:
  RenderOptions o;
};

}  // namespace

// The returned Command owns the options the subcommand is bound to and runs once CLI11 has parsed
// "render".
std::unique_ptr<Command> addRenderCommand(CLI::App& app) {
  CLI::App* sub = app.add_subcommand("render", "run an audio file through a plug-in, or a chain of them, as a host plays it");
  return std::make_unique<RenderCommand>(sub);
}
