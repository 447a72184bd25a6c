/*
 * Maps plug-in opening onto fxhost's exit statuses. statusFor turns each OpenFailure into the
 * ExitStatus a command ends with. openPluginOrFail installs the crash guard before any plug-in
 * code runs, then opens the plug-in and throws CommandError on failure. openAnotherInstance calls
 * the already loaded entry again and throws when the new record is unusable.
 */
#include "plugin_loading.h"

#include "crash_guard.h"
#include "effect_session.h"
#include "exit_status.h"
#include "host_callback.h"

namespace {

// Missing and Unreadable share one status. A value outside the listed enumerators leaves the
// switch and becomes Internal.
ExitStatus statusFor(OpenFailure failure) {
  switch (failure) {
    case OpenFailure::None: return ExitStatus::Ok;
    case OpenFailure::Missing:
    case OpenFailure::Unreadable: return ExitStatus::PluginUnreadable;
    case OpenFailure::NotALibrary: return ExitStatus::NotAPlugin;
    case OpenFailure::WrongPlatform: return ExitStatus::WrongPlatform;
    case OpenFailure::NoEntry: return ExitStatus::NoEntry;
    case OpenFailure::EntryReturnedNull: return ExitStatus::EntryReturnedNull;
    case OpenFailure::BadMagic: return ExitStatus::BadMagic;
    case OpenFailure::UnusableRecord: return ExitStatus::UnusableRecord;
  }
  return ExitStatus::Internal;
}

}  // namespace

void guardAgainstThePlugin() {
  crash_guard::install({exitCode(ExitStatus::PluginCrashed), exitCode(ExitStatus::PluginHung),
                        exitCode(ExitStatus::Internal)});
}

OpenedPlugin openPluginOrFail(const std::string& path) {
  // The guard goes in before openCheckedPlugin, so a crash inside the library's entry is already
  // caught and reported as PluginCrashed.
  guardAgainstThePlugin();
  OpenedPlugin plugin = openCheckedPlugin(path, host_callback::answer);
  if (plugin.failure != OpenFailure::None) throw CommandError(statusFor(plugin.failure), plugin.message);
  return plugin;
}

EffectInstance openAnotherInstance(const OpenedPlugin& plugin) {
  std::string problem;
  EffectInstance instance =
      openCheckedInstance(plugin.library->entry(plugin.entryName), host_callback::answer, problem);
  // openCheckedInstance reports through `problem`, and an empty string means the record passed the
  // check.
  if (!problem.empty()) throw CommandError(ExitStatus::UnusableRecord, "another instance of the plug-in is unusable: " + problem);
  return instance;
}
