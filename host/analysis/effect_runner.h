// Running a signal through one effect instance in the host tools' own process, through the
// host session's block runner.
#pragma once

#include <cstdint>
#include <vector>

#include "block_runner.h"
#include "effect_session.h"

// Feeds `input` to every input of the started `session` in blocks of `blockSize`; returns
// every output channel, each as long as the input. Allocates its buffers once per call.
std::vector<std::vector<float>> runThrough(EffectSession& session, const std::vector<float>& input,
                                           std::int32_t blockSize);
