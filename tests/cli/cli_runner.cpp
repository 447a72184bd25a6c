/*
 * Starts a program as a child process with standard output and error redirected into fresh
 * temporary files and standard input read from /dev/null, then polls until it ends or a deadline
 * passes, killing it if it overruns, and reads both files back before deleting them. runFxhost
 * goes through RunningFxhost, whose wait marks the child as gone so that the destructor and
 * sendSignal do nothing afterwards. runShell uses the same two helpers with bash, and CliTest
 * gives each test a fresh folder under /tmp.
 */
#include "cli_runner.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "cli_options.h"

namespace {
std::string slurp(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}
// Starts argv[0] with `argvText`, its output captured into two temporary files.
pid_t startCaptured(std::vector<std::string> argvText, const RunSetup& setup, std::string& outPath,
                    std::string& errPath) {
  // mkstemp overwrites the XXXXXX in place, so the templates are writable arrays, and afterwards
  // they hold the paths.
  char outTemplate[] = "/tmp/fxhost-out-XXXXXX";
  char errTemplate[] = "/tmp/fxhost-err-XXXXXX";
  const int outFd = mkstemp(outTemplate), errFd = mkstemp(errTemplate);
  outPath = outTemplate;
  errPath = errTemplate;
  std::vector<char*> argv;
  // The pointers point into argvText, which this function holds by value, so they stay valid until
  // execv.
  for (std::string& a : argvText) argv.push_back(a.data());
  argv.push_back(nullptr);

  const pid_t pid = fork();
  if (pid == 0) {
    dup2(outFd, STDOUT_FILENO);
    dup2(errFd, STDERR_FILENO);
    const int devNull = open("/dev/null", O_RDONLY);
    dup2(devNull, STDIN_FILENO);
    // A failed chdir ends the child with 127, the same status as a failed execv.
    if (!setup.cwd.empty() && chdir(setup.cwd.c_str()) != 0) _exit(127);
    // An ignored signal stays ignored across exec.
    if (setup.ignoreChildSignals) signal(SIGCHLD, SIG_IGN);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(outFd);
  close(errFd);
  return pid;
}

// Waits for what startCaptured() started (killing it after `seconds`) and collects its output.
RunResult waitCaptured(pid_t pid, const std::string& outPath, const std::string& errPath, double seconds) {
  RunResult result;
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  pid_t done = 0;
  // Polls every 10 ms without blocking; a pid of zero or below skips waiting entirely and leaves
  // status at -1.
  while (pid > 0 && (done = waitpid(pid, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  // On timeout the test is marked failed, the child is killed and then reaped with a blocking
  // wait.
  if (pid > 0 && done == 0) {
    ADD_FAILURE() << "the program did not end within " << seconds << " s; killed";
    kill(pid, SIGKILL);
    done = waitpid(pid, &status, 0);
  }
  if (done == pid) {
    if (WIFEXITED(status)) result.status = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  }
  result.out = slurp(outPath);
  result.err = slurp(errPath);
  unlink(outPath.c_str());
  unlink(errPath.c_str());
  return result;
}

}  // namespace

RunResult runFxhost(const std::vector<std::string>& args, const std::string& cwd) {
  RunSetup setup;
  setup.cwd = cwd;
  return runFxhost(args, setup);
}

RunResult runFxhost(const std::vector<std::string>& args, const RunSetup& setup) {
  RunningFxhost running(args, setup);
  return running.wait();
}

RunningFxhost::RunningFxhost(const std::vector<std::string>& args, const RunSetup& setup) {
  std::vector<std::string> argvText = {cli_options::fxhost()};
  argvText.insert(argvText.end(), args.begin(), args.end());
  pid = startCaptured(argvText, setup, outPath, errPath);
}

// wait(0.0) sets the deadline to now, so a child still running at this point is killed and counted
// as a test failure.
RunningFxhost::~RunningFxhost() {
  if (pid > 0) wait(0.0);
}

void RunningFxhost::sendSignal(int signal) const {
  if (pid > 0) kill(pid, signal);
}

RunResult RunningFxhost::wait(double seconds) {
  const RunResult result = waitCaptured(pid, outPath, errPath, seconds);
  pid = -1;
  return result;
}

RunResult runShell(const std::string& command, const std::string& cwd) {
  // Made absolute so the PATH entry still works after the shell moves to cwd; pipefail lets a
  // failing fxhost inside a pipeline decide the exit status.
  const std::string folder = std::filesystem::absolute(cli_options::fxhost()).parent_path().string();
  RunSetup setup;
  setup.cwd = cwd;
  std::string outPath, errPath;
  const pid_t pid = startCaptured({"/bin/bash", "-c", "set -o pipefail; PATH='" + folder + "':\"$PATH\"; " + command},
                                  setup, outPath, errPath);
  return waitCaptured(pid, outPath, errPath, 300.0);
}

void CliTest::SetUp() {
  char folder[] = "/tmp/fxhost-test-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  dir = folder;
}

void CliTest::TearDown() {
  if (!dir.empty()) std::filesystem::remove_all(dir);
}

std::vector<std::string> CliTest::files() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  // directory_iterator gives no set order; sorting lets tests compare against fixed lists.
  std::sort(names.begin(), names.end());
  return names;
}
