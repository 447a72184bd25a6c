// Runs the built fxhost as a user does and captures what it says, plus a scratch folder
// per test for the files it reads and writes.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

struct RunResult {
  int status = -1;  // exit status, or -1 when it did not exit normally
  int signal = 0;   // the signal that ended it, or 0
  std::string out, err;
};

// How fxhost is started.
struct RunSetup {
  std::string cwd;                 // the working folder (the test's own when empty)
  bool ignoreChildSignals = false; // start it with SIGCHLD ignored, as some shells and services do
};

// Runs fxhost with `args` and waits for it.
RunResult runFxhost(const std::vector<std::string>& args, const std::string& cwd = {});
RunResult runFxhost(const std::vector<std::string>& args, const RunSetup& setup);

// fxhost started and left running, for tests that signal it; waited for when it goes.
class RunningFxhost {
 public:
  explicit RunningFxhost(const std::vector<std::string>& args, const RunSetup& setup = {});
  ~RunningFxhost();
  RunningFxhost(const RunningFxhost&) = delete;
  RunningFxhost& operator=(const RunningFxhost&) = delete;
  void sendSignal(int signal) const;
  // Waits for it to end; kills it after `seconds` (a generous limit: the machine may be busy).
  RunResult wait(double seconds = 300.0);

 private:
  int pid = -1;
  std::string outPath, errPath;
};

// Runs `command` with bash (pipefail set) in the folder `cwd`, with the built fxhost first on
// the PATH, as a user types it; standard input is empty.
RunResult runShell(const std::string& command, const std::string& cwd);

// A test with its own empty scratch folder, removed afterwards.
class CliTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  std::string path(const std::string& name) const { return dir + "/" + name; }
  // The names in the scratch folder, sorted.
  std::vector<std::string> files() const;
  std::string dir;
};
