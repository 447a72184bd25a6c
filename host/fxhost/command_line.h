// The command line as a user meets it: option checks whose messages say the accepted range
// as people write it, and every parse failure turned into one `error:` line.
#pragma once

#include <string>

#include <CLI/CLI.hpp>

// A whole number from `lowest` to `highest`; "must be a whole number from 1 to 1048576, not 0".
CLI::Validator wholeNumber(long long lowest, long long highest);
// Any whole number that fits 32 bits.
CLI::Validator wholeNumber();
// A whole number from `lowest` up.
CLI::Validator wholeNumberFrom(long long lowest);
// A finite number above `lowest` (exclusive).
CLI::Validator numberAbove(double lowest);
// A finite number from `lowest` to `highest` (inclusive).
CLI::Validator numberFromTo(double lowest, double highest);

// The one line (without "error: " and without a newline) that tells what is wrong with the
// command line: a missing or unknown subcommand, a missing argument, an unknown option, a
// value out of range. Called by main after `app.parse` threw.
std::string describeParseError(const CLI::App& app, const CLI::ParseError& error, int argc, char** argv);
