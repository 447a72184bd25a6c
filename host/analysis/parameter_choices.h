// The choices of a parameter whose display text takes a few distinct values over 0..1
// (a curve Type showing "A", "B", "C"), each with a value in the middle of the stretch of
// 0..1 that shows it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "effect_instance.h"

struct CurveChoice {
  std::string label;  // the display text, trailing blanks dropped
  float value;        // a parameter value in the middle of the range that shows it
};

// A choice's label: its display text without trailing blanks, and a word for a blank one.
std::string choiceLabel(const std::string& display);

// Sweeps the parameter over 0..1 and sets it back to the value it read before. Empty when
// the texts are continuous (more than a few, or one that comes back), and when the sweep
// takes longer than `budgetSeconds` (when above 0): some effects do heavy work on every
// change, such as loading an impulse response. Called on the main thread before
// processing; allocates.
std::vector<CurveChoice> findParameterChoices(const EffectInstance& fx, std::int32_t index, double budgetSeconds = 0.0);
