// Bad input, as a user meets it: one line on stderr starting "error:" that names the
// problem, the exit status for that kind of failure, and no output file left behind.
#include <sndfile.h>

#include <filesystem>
#include <fstream>

#include "audio_fixture.h"
#include "binary_headers.h"
#include "cli_options.h"
#include "cli_runner.h"

namespace {

using ErrorTest = CliTest;

// Writes text as is; used for files that are neither plug-ins nor audio, and for small JSON
// settings files.
void writeText(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

// Copies at most count bytes of from into to; gcount keeps a shorter source from padding the copy
// with zeros.
void writeFirstBytes(const std::string& from, const std::string& to, std::size_t count) {
  std::ifstream in(from, std::ios::binary);
  std::vector<char> bytes(count);
  in.read(bytes.data(), static_cast<std::streamsize>(count));
  std::ofstream(to, std::ios::binary).write(bytes.data(), in.gcount());
}

// Expects the one-line error and the status, and that the folder holds only `inputs`.
void expectError(const RunResult& run, int status, const std::string& said) {
  EXPECT_EQ(run.status, status) << run.err;
  // rfind at position 0 is a prefix test; together with the single newline below, stderr must be
  // one line starting with "error: " that holds said somewhere.
  EXPECT_EQ(run.err.rfind("error: ", 0), 0u) << run.err;
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  EXPECT_NE(run.err.find(said), std::string::npos) << "'" << said << "' not in: " << run.err;
}

// One plug-in that cannot be loaded: file is a scratch name, or a fixture library when it starts
// with '@'; status is the exit status both info and render must give, and said a piece of the
// error line.
struct PluginCase {
  const char* name;
  const char* file;  // in the scratch folder, made by the test; or a fixture library
  int status;
  const char* said;
};

TEST_F(ErrorTest, PluginsThatCannotBeLoadedAreNamedForWhatTheyAre) {
  writeText(path("notes.txt"), "this is not a plug-in\n");
  // The first 2000 bytes and the first 10 bytes of a real plug-in; both must be reported as cut
  // short.
  writeFirstBytes(cli_options::pluginOne(), path("cut.so"), 2000);
  writeFirstBytes(cli_options::pluginOne(), path("stub.so"), 10);
  // Headers alone, each named for the platform its matching case expects fxhost to report.
  binary_headers::write(path("win32.dll"), binary_headers::windowsLibrary(0x14c));
  binary_headers::write(path("win64.dll"), binary_headers::windowsLibrary(0x8664));
  binary_headers::write(path("elf32.so"), binary_headers::elf(32, 3));
  binary_headers::write(path("arm64.so"), binary_headers::elf(64, 183));
  // A folder carrying a plug-in's extension, reported apart from a missing file although both give
  // status 3.
  std::filesystem::create_directory(path("folder.so"));
  const std::string fixtures = cli_options::fixtureDir() + "/";
  // Statuses by kind: 3 when there is no file to open, 4 when it is not a loadable library, 5 for
  // another platform, 6 for no entry point, 7 when the entry point returns no effect, 8 for a
  // wrong magic number.
  const PluginCase cases[] = {
      {"missing", "missing.so", 3, "no plug-in file"},
      {"a folder", "folder.so", 3, "is a directory"},
      {"a text file", "notes.txt", 4, "is not a plug-in library"},
      {"a library cut short", "cut.so", 4, "the file is cut short"},
      {"ten bytes of a library", "stub.so", 4, "the file is cut short"},
      {"32-bit Windows", "win32.dll", 5, "this is a 32-bit Windows plug-in; fxhost loads 64-bit Linux plug-ins"},
      {"64-bit Windows", "win64.dll", 5, "this is a 64-bit Windows plug-in; fxhost loads 64-bit Linux plug-ins"},
      {"32-bit Linux", "elf32.so", 5, "this is a 32-bit Linux library for x86 (i386)"},
      {"another processor", "arm64.so", 5, "this is a 64-bit Linux library for aarch64; fxhost loads 64-bit Linux plug-ins for x86-64"},
      {"refused by the loader", "@fixture_unresolved.so", 4, "undefined symbol: fixtureSymbolNobodyDefines"},
      {"no main", "@fixture_no_main.so", 6, "exports neither VSTPluginMain nor main"},
      {"main answers null", "@fixture_null_main.so", 7, "returned no effect"},
      {"wrong magic", "@fixture_bad_magic.so", 8, "wrong magic number 0x4E6F7065"},
  };
  // Written before the snapshot, so before lists the input and any file a failed run leaves behind
  // shows up as a difference.
  writeAudio(path("in.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, testSignal(64, 1));
  const std::vector<std::string> before = files();
  for (const PluginCase& c : cases) {
    SCOPED_TRACE(c.name);
    // c.file + 1 drops the '@' marker before the name is joined to the fixture folder.
    const std::string plugin = c.file[0] == '@' ? fixtures + (c.file + 1) : path(c.file);
    expectError(runFxhost({"info", plugin}), c.status, c.said);
    expectError(runFxhost({"render", plugin, path("in.wav"), path("out.wav")}), c.status, c.said);
    // Checked after each case, since both info and render run for every case.
    EXPECT_EQ(files(), before);
  }
}

struct RenderCase {
  const char* name;
  std::vector<std::string> args;  // after "render PLUGIN"; "@x" is the scratch file x
  int status;
  const char* said;
};

TEST_F(ErrorTest, RenderRefusesBadInputsAndLeavesNoOutput) {
  writeAudio(path("in.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, testSignal(64, 1));
  // 22050 frames of 16-bit mono hold 44100 bytes of samples, the count the cut-short cases expect
  // the header to announce; each cut copy keeps only the first 1000 bytes of its file.
  writeAudio(path("long.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, testSignal(22050, 1));
  writeAudio(path("long.aiff"), SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 1, testSignal(22050, 1));
  writeAudio(path("long.au"), SF_FORMAT_AU | SF_FORMAT_PCM_16, 1, testSignal(22050, 1));
  for (const char* type : {"wav", "aiff", "au"})
    writeFirstBytes(path(std::string("long.") + type), path(std::string("cut.") + type), 1000);
  writeText(path("notes.txt"), "not audio\n");
  // Holds only a plug-in key, so it sets neither a program nor a parameter and must give status
  // 23.
  writeText(path("empty.json"), "{\"plugin\": \"QUORV1_01.so\"}");
  // A parameter the plug-in lacks and a program past its bank of 0 to 15: mistakes read from a
  // settings file must give the same statuses as the same mistakes made with --set or --program.
  writeText(path("volume.json"), "{\"parameters\": {\"Volume\": 0.5}}");
  writeText(path("bank.json"), "{\"program\": 99}");
  // Statuses follow the failure's kind: 9 unreadable input, 21 input shorter than its header, 10
  // unwritable output, 2 bad command line, 12 unknown parameter, 13 bad value, 14 program out of
  // range, 23 unusable settings file.
  const RenderCase cases[] = {
      {"missing input", {"@nothing.wav", "@out.wav"}, 9, "cannot read input"},
      {"input that is not audio", {"@notes.txt", "@out.wav"}, 9, "cannot read input"},
      {"WAV input cut short", {"@cut.wav", "@out.wav"}, 21, "cut.wav is cut short: its header announces 44100 bytes"},
      {"AIFF input cut short", {"@cut.aiff", "@out.wav"}, 21, "cut.aiff is cut short: its header announces"},
      {"AU input cut short", {"@cut.au", "@out.wav"}, 21, "cut.au is cut short: its header announces 44100 bytes"},
      {"output folder missing", {"@in.wav", "@no/such/out.wav"}, 10, "cannot write"},
      {"float into FLAC", {"@in.wav", "@out.flac", "--float"}, 2, "cannot hold 32-bit float"},
      {"an extension no format has", {"@in.wav", "@out.txt"}, 2, "no audio format has the extension .txt"},
      {"a format name that does not exist", {"@in.wav", "@out.wav", "--format", "mp4"}, 2, "no format named 'mp4'"},
      {"unknown parameter name", {"@in.wav", "@out.wav", "--set", "Volume=0.5"}, 12, "no parameter named \"Volume\""},
      {"parameter index past the end", {"@in.wav", "@out.wav", "--set", "3=0.5"}, 12, "no parameter 3"},
      {"value that is not a number", {"@in.wav", "@out.wav", "--set", "DEPTH=loud"}, 13, "\"loud\""},
      {"value NaN", {"@in.wav", "@out.wav", "--set", "DEPTH=nan"}, 13, "is not a number"},
      {"value with trailing junk", {"@in.wav", "@out.wav", "--set", "DEPTH=0.5x"}, 13, "is not a number"},
      {"value beyond the float range", {"@in.wav", "@out.wav", "--set", "DEPTH=1e40"}, 13,
       "\"1e40\" for parameter \"DEPTH\" is outside the range of a 32-bit float"},
      {"a choice the parameter lacks", {"@in.wav", "@out.wav", "--set", "Type=D"}, 13,
       "\"D\" for parameter \"Type\" is neither a number nor one of its choices \"A\", \"B\", \"C\""},
      {"setting without a value", {"@in.wav", "@out.wav", "--set", "DEPTH"}, 2, "NAME_OR_INDEX=VALUE"},
      {"program past the bank", {"@in.wav", "@out.wav", "--program", "16"}, 14, "0 to 15"},
      {"negative program", {"@in.wav", "@out.wav", "--program", "-1"}, 14, "out of range"},
      {"settings file missing", {"@in.wav", "@out.wav", "--settings", "@none.json"}, 23, "cannot be read"},
      {"settings file that is not JSON", {"@in.wav", "@out.wav", "--settings", "@notes.txt"}, 23, "not JSON"},
      {"settings file with nothing to set", {"@in.wav", "@out.wav", "--settings", "@empty.json"}, 23,
       "holds neither \"program\" nor \"parameters\""},
      {"settings file naming no parameter", {"@in.wav", "@out.wav", "--settings", "@volume.json"}, 12,
       "no parameter named \"Volume\""},
      {"settings file's program past the bank", {"@in.wav", "@out.wav", "--settings", "@bank.json"}, 14, "0 to 15"},
  };
  const std::vector<std::string> before = files();
  for (const RenderCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args = {"render", cli_options::pluginOne()};
    // Arguments starting with '@' become scratch paths; the rest, options and their values, pass
    // through as they are.
    for (const std::string& a : c.args) args.push_back(a[0] == '@' ? path(a.substr(1)) : a);
    expectError(runFxhost(args), c.status, c.said);
    // Every case must leave the folder exactly as the inputs made it; files() lists names, so even
    // an empty output file would fail this.
    EXPECT_EQ(files(), before);
  }
}

struct UsageCase {
  std::vector<std::string> args;
  const char* said;
};

TEST_F(ErrorTest, EveryCommandLineMistakeIsOneErrorLineWithTheUsageStatus) {
  const std::string one = cli_options::pluginOne();
  // Every case expects status 2; paths such as a, b and c do not exist, so each error must be
  // found from the arguments alone, before any file is opened.
  const UsageCase cases[] = {
      {{}, "no subcommand given; the subcommands are info, render, diff, validate, curves, bench"},
      {{"play"}, "unknown subcommand 'play'"},
      {{"--colour"}, "unknown option --colour"},
      {{"info"}, "info: PLUGIN is required"},
      {{"info", "a.so", "--colour"}, "info: unknown option --colour"},
      {{"render", "a.so", "in.wav"}, "render: OUTPUT is required"},
      {{"render", "a", "b", "c", "d", "e"}, "render: unexpected arguments d e"},
      {{"render", "a", "b", "c", "--set"}, "render: --set needs a value"},
      {{"render", "a", "b", "c", "--block", "0"}, "render: --block must be a whole number from 1 to 1048576, not '0'"},
      {{"render", "a", "b", "c", "--channel", "0"}, "render: --channel must be a whole number from 1 up, not '0'"},
      {{"render", "a", "b", "c", "--program", "abc"}, "render: --program must be a whole number, not 'abc'"},
      {{"bench", one, "--runs", "0"}, "bench: --runs must be a whole number from 1 to 100, not '0'"},
      {{"bench", one, "--seconds", "-1"}, "bench: --seconds must be a number above 0, not '-1'"},
      {{"validate", one, "--timeout", "0"}, "validate: --timeout must be a number above 0, not '0'"},
      {{"validate", one, "--seed", "x"}, "validate: --seed must be a whole number from 0 to 4294967295, not 'x'"},
      {{"curves", one}, "curves: --out is required"},
      {{"curves", one, "--out", "x", "--level", "2"}, "curves: --level must be a number from 0.001 to 1.5, not '2'"},
  };
  for (const UsageCase& c : cases) {
    // The command as a user would type it, shown with any failure through the trace.
    std::string line = "fxhost";
    for (const std::string& a : c.args) line += " " + a;
    SCOPED_TRACE(line);
    expectError(runFxhost(c.args), 2, c.said);
  }
  // No case creates anything and the test writes no input, so the folder must still be empty.
  EXPECT_EQ(files(), std::vector<std::string>{});
}

TEST_F(ErrorTest, VersionAndHelp) {
  const RunResult version = runFxhost({"--version"});
  EXPECT_EQ(version.status, 0);
  // The version must be a single line starting with "fxhost ".
  EXPECT_EQ(version.out.rfind("fxhost ", 0), 0u) << version.out;
  EXPECT_EQ(std::count(version.out.begin(), version.out.end(), '\n'), 1) << version.out;

  // The exit statuses are listed once, by fxhost --help; each subcommand's help shows examples.
  const RunResult help = runFxhost({"--help"});
  EXPECT_EQ(help.status, 0);
  // The leading spaces are part of each expected line: one-digit statuses carry two spaces and
  // two-digit ones a single space.
  for (const char* line : {"  2  wrong command line", "  5  plug-in for another platform", " 15  input channels",
                           " 18  the plug-in's record is unusable", " 19  the plug-in crashed",
                           " 20  the plug-in stopped responding", " 21  the input ends before",
                           " 22  the output is not a regular file", " 23  settings file", " 24  render --out-dir"})
    EXPECT_NE(help.out.find(line), std::string::npos) << line;
  for (const char* sub : {"info", "render", "diff", "validate", "curves", "bench"}) {
    SCOPED_TRACE(sub);
    const RunResult subHelp = runFxhost({sub, "--help"});
    EXPECT_EQ(subHelp.status, 0);
    // A subcommand's help must not repeat the exit-status list, and must open its Examples section
    // with an example that runs that subcommand.
    EXPECT_EQ(subHelp.out.find("Exit statuses"), std::string::npos);
    EXPECT_NE(subHelp.out.find("Examples:\n  fxhost " + std::string(sub) + " "), std::string::npos) << subHelp.out;
  }
}

}  // namespace
