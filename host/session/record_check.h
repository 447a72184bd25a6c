// What a host checks of an effect's record before it calls into it: the magic number,
// entry points that are there, and plausible counts. A record that fails is never called.
#pragma once

#include <cstdint>
#include <string>

#include "aeffect.h"

// The most channels, and the most parameters or programs, a record may announce.
constexpr std::int32_t kMostChannels = 64;
constexpr std::int32_t kMostParametersOrPrograms = 100000;

// Empty when the record looks sane, else one line naming the problem. Called on any
// thread; reads only the record's fields; allocates its result.
std::string recordProblem(const AEffect* effect);
