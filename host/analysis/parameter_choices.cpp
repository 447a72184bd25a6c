/*
 * Detects choice-like parameters by setting 201 evenly spaced values from 0 to 1. Consecutive
 * equal display texts are merged into runs, and the result is accepted only when there are 2 to 8
 * runs, each with a distinct label.
 */
#include "parameter_choices.h"

#include <chrono>

#include "text_blanks.h"

namespace {

// A choice parameter shows between 2 and this many texts, each over one stretch of 0..1.
constexpr std::size_t kMostChoices = 8;
constexpr int kSweepSteps = 200;

}  // namespace

std::string choiceLabel(const std::string& display) {
  const std::string label = trimTrailingBlanks(display);
  return label.empty() ? "(blank)" : label;
}

std::vector<CurveChoice> findParameterChoices(const EffectInstance& fx, std::int32_t index, double budgetSeconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(budgetSeconds);
  const float original = fx.get(index);
  struct Run {
    std::string label;
    float first, last;
  };
  std::vector<Run> runs;
  for (int step = 0; step <= kSweepSteps; ++step) {
    // step / 200 gives 0, 0.005, ... up to exactly 1.
    const float v = static_cast<float>(step) / kSweepSteps;
    fx.set(index, v);
    const std::string label = trimTrailingBlanks(fx.text(effGetParamDisplay, index));
    if (!runs.empty() && runs.back().label == label) runs.back().last = v;
    else runs.push_back({label, v, v});
    // A ninth run already rules the parameter out, so the sweep stops early.
    if (runs.size() > kMostChoices) break;
    if (budgetSeconds > 0.0 && std::chrono::steady_clock::now() > deadline) {
      // Clearing the runs makes the result below empty.
      runs.clear();
      break;
    }
  }
  fx.set(index, original);
  std::vector<CurveChoice> choices;
  if (runs.size() < 2 || runs.size() > kMostChoices) return choices;
  for (const Run& r : runs) {
    // Each text must own one stretch: a text that comes back is a continuous value.
    const std::string label = choiceLabel(r.label);
    for (const CurveChoice& c : choices)
      if (c.label == label) return {};
    // The midpoint of the run's first and last value: a label shown from 0 to 0.33 gets 0.165.
    choices.push_back({label, (r.first + r.last) / 2.0f});
  }
  return choices;
}
