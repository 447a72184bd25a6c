// Opening the plug-in a command names in fxhost's own process, with the record check and
// the crash guard, and each kind of failure turned into fxhost's exit status for it.
#pragma once

#include <string>

#include "plugin_opener.h"

// Installs the crash guard for fxhost's exit statuses; openPluginOrFail() does it too.
// Main thread; allocates once.
void guardAgainstThePlugin();

// Installs the crash guard (a crash in the plug-in from now on is an error line and
// PluginCrashed), then opens. Throws CommandError with the status for the failure; the
// result holds an instance whose record passed the check. Main thread; allocates.
OpenedPlugin openPluginOrFail(const std::string& path);

// A further instance from the same entry, checked the same way; throws CommandError.
EffectInstance openAnotherInstance(const OpenedPlugin& plugin);
