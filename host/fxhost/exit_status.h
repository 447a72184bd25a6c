// Exit statuses of fxhost, one per kind of failure, and the error that carries one from
// wherever a command finds the problem to main, which prints it and exits with it.
#pragma once

#include <stdexcept>
#include <string>

enum class ExitStatus : int {
  Ok = 0,
  FilesDiffer = 1,        // diff: the two files are not identical
  Usage = 2,              // the command line itself is wrong
  PluginUnreadable = 3,   // no plug-in file at the path, or it cannot be read
  NotAPlugin = 4,         // not a library, or the loader refuses it
  WrongPlatform = 5,      // a library for another system, processor or pointer width
  NoEntry = 6,            // neither VSTPluginMain nor main is exported
  EntryReturnedNull = 7,  // the entry gave no effect
  BadMagic = 8,           // the effect record has the wrong magic number
  InputUnreadable = 9,    // an audio input that cannot be read or is not supported
  OutputUnwritable = 10,  // the output cannot be written
  OutputExists = 11,      // the output exists and --overwrite was not given
  UnknownParameter = 12,  // no parameter with that name or index
  BadValue = 13,          // a parameter value that is neither a number nor one of its choices
  ProgramOutOfRange = 14, // a program number outside the plug-in's bank
  ChannelMismatch = 15,   // the input's channels cannot be fed to the plug-in's inputs
  ChecksFailed = 16,      // validate: at least one check failed
  PlotFailed = 17,        // curves: gnuplot is missing or could not draw
  UnusableRecord = 18,    // the record has a null entry point or implausible counts
  PluginCrashed = 19,     // the plug-in crashed (a fatal signal inside a call into it)
  PluginHung = 20,        // a call into the plug-in did not return within --timeout
  InputTruncated = 21,    // the input ends before the frames its header announces
  OutputNotRegular = 22,  // the output path is a link, a device, a folder...: never replaced
  SettingsUnreadable = 23,  // a --settings file that cannot be read or is not a settings file
  BatchIncomplete = 24,   // render --out-dir: at least one input failed (each said why)
  Internal = 70,          // a failure inside fxhost itself (out of memory...)
};

struct ExitStatusInfo {
  ExitStatus status;
  const char* meaning;
};

// Every status with its meaning, in order, for --help and the README.
extern const ExitStatusInfo kExitStatuses[];
extern const std::size_t kExitStatusCount;

inline int exitCode(ExitStatus status) { return static_cast<int>(status); }

// Thrown by the commands; main prints "error: <what()>" on stderr and exits with status.
class CommandError : public std::runtime_error {
 public:
  CommandError(ExitStatus status, const std::string& message)
      : std::runtime_error(message), exitStatus(status) {}
  ExitStatus status() const { return exitStatus; }

 private:
  ExitStatus exitStatus;
};
