// fxhost bench PLUGIN...: processing throughput of one or more plug-ins on this machine,
// in million samples per second per channel and as a real-time factor at 44.1 kHz.
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "command.h"
#include "command_line.h"
#include "crash_guard.h"
#include "effect_session.h"
#include "plugin_loading.h"
#include "throughput.h"

namespace {

// CLI11 fills the fields below from the options; run() then times every plug-in at every block
// size and prints one table row for each pair.
class BenchCommand : public Command {
 public:
  explicit BenchCommand(CLI::App* sub) : Command(sub) {
    sub->add_option("PLUGIN", plugins, "plug-in libraries (.so), compared in one run")->required();
    sub->add_option("--block", blocks, "block size(s) to time, 1 to 1048576 (default 64, 512 and 4096)")
        ->type_name("N")
        ->check(wholeNumber(1, 1 << 20));
    sub->add_option("--seconds", seconds, "seconds of timed runs per plug-in and block size")
        ->type_name("S")
        ->capture_default_str()
        ->check(numberAbove(0.0));
    sub->add_option("--runs", runs, "timed runs, 1 to 100, of which the median is shown")
        ->type_name("N")
        ->capture_default_str()
        ->check(wholeNumber(1, 100));
    sub->add_option("--timeout", timeoutSeconds, "stop when one call into a plug-in takes longer than S seconds")
        ->type_name("S")
        ->check(numberAbove(0.0));
    sub->footer(
        "Examples:\n"
        "  fxhost bench QUORV1_01.so QUORV1_02.so\n"
        "  fxhost bench QUORV1_01.so --block 32 --block 8192 --seconds 0.5 --runs 3");
  }

  ExitStatus run() override {
    // --block may be repeated; only when it was never given are the three defaults used.
    if (blocks.empty()) blocks = {64, 512, 4096};
    std::printf("%-24s %6s %12s %21s %14s\n", "plug-in", "block", "Msamples/s", "min..max", "x real time");
    guardAgainstThePlugin();
    // Both guards are set up once, before the first plug-in is opened; a timeout of 0 sets no
    // limit.
    crash_guard::watchCalls(timeoutSeconds);
    for (const std::string& path : plugins) {
      OpenedPlugin plugin = openPluginOrFail(path);
      // The session takes the instance and lives only for this iteration, so each plug-in is done
      // with before the next is opened.
      EffectSession session(std::move(plugin.instance));
      const std::string name = std::filesystem::path(path).filename().string();
      session.open();
      for (int block : blocks) {
        // Suspended while the block size changes, as hosts do.
        session.prepare(44100.0f, block);
        session.resume();
        const Throughput t = measureThroughput(session, block, seconds, runs);
        char spread[40];
        // snprintf cuts the text to fit the 40-byte buffer.
        std::snprintf(spread, sizeof spread, "%.2f..%.2f", t.lowest, t.highest);
        std::printf("%-24s %6d %12.2f %21s %13.0fx\n", name.c_str(), block, t.median, spread, t.realtimeFactor());
        // Flushed after each row so results show while slower rows are still running.
        std::fflush(stdout);
      }
      // Suspended once, after its last block size.
      session.suspend();
    }
    std::printf("median of %d runs after a warm-up; per channel; real time at 44.1 kHz\n", runs);
    return ExitStatus::Ok;
  }

 private:
  std::vector<std::string> plugins;
  std::vector<int> blocks;
  double seconds = 1.0;
  int runs = 5;
  double timeoutSeconds = 0.0;  // 0: no limit
};

}  // namespace

std::unique_ptr<Command> addBenchCommand(CLI::App& app) {
  return std::make_unique<BenchCommand>(
      app.add_subcommand("bench", "time the processing of one or more plug-ins at block sizes 64, 512 and 4096"));
}
