/*
 * Holds the table of statuses and meanings that main prints under fxhost --help, one line per
 * entry, in the order listed here.
 */
#include "exit_status.h"

// A status appears in the help only if it has an entry here, and the entries' order is the order
// printed.
const ExitStatusInfo kExitStatuses[] = {
    {ExitStatus::Ok, "success (diff: the files are identical)"},
    {ExitStatus::FilesDiffer, "diff: the files differ"},
    {ExitStatus::Usage, "wrong command line"},
    {ExitStatus::PluginUnreadable, "plug-in file missing or unreadable"},
    {ExitStatus::NotAPlugin, "not a plug-in library"},
    {ExitStatus::WrongPlatform, "plug-in for another platform"},
    {ExitStatus::NoEntry, "no VSTPluginMain or main exported"},
    {ExitStatus::EntryReturnedNull, "the entry returned no effect"},
    {ExitStatus::BadMagic, "wrong magic number in the effect record"},
    {ExitStatus::InputUnreadable, "audio input unreadable or unsupported"},
    {ExitStatus::OutputUnwritable, "output cannot be written"},
    {ExitStatus::OutputExists, "output exists (use --overwrite)"},
    {ExitStatus::UnknownParameter, "unknown parameter name or index"},
    {ExitStatus::BadValue, "parameter value is not a number (or not one of its choices)"},
    {ExitStatus::ProgramOutOfRange, "program number out of range"},
    {ExitStatus::ChannelMismatch, "input channels do not fit the plug-in (see --channel, --downmix)"},
    {ExitStatus::ChecksFailed, "validate: at least one check failed"},
    {ExitStatus::PlotFailed, "curves: gnuplot missing or failed"},
    {ExitStatus::InputTruncated, "the input ends before its header said it would"},
    {ExitStatus::OutputNotRegular, "the output is not a regular file (refused)"},
    {ExitStatus::SettingsUnreadable, "settings file unreadable or not a settings file"},
    {ExitStatus::Internal, "internal failure of fxhost"},
};
// The count is computed here, where the array's length is known; the header declares the array
// without a bound, so other files cannot apply sizeof to it and use this count instead.
const std::size_t kExitStatusCount = sizeof kExitStatuses / sizeof kExitStatuses[0];
