/*
 * Turns --automate text, or a JSON file, into keyframe lists per parameter, and then into lanes of
 * frame and value points at a sample rate. parseAutomation splits on the last '=' and then on
 * commas; text with no '=' is taken as a file path. A lane answers valueAt and nextChange through
 * a binary search for the segment holding a frame. Ramps are held flat over steps of kRampStep
 * frames counted from the ramp's start, so a caller can cut blocks at nextChange and send valueAt
 * for each. Errors are CommandError.
 */
#include "automation.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>

#include <nlohmann/json.hpp>

#include "exit_status.h"
#include "parameter_lookup.h"
#include "text_escape.h"

namespace {

constexpr double kLatestFrame = 9007199254740992.0;  // 2^53: every frame up to it is exact in a double

// "1.5", "1.5s" (seconds) or "66150f" (frames).
Keyframe parseTime(const std::string& text, const std::string& where) {
  Keyframe key;
  std::string number = text;
  // A trailing s or f is a unit and is removed, so "66150f" parses 66150 as frames.
  if (!number.empty() && (number.back() == 's' || number.back() == 'f')) {
    key.inFrames = number.back() == 'f';
    number.pop_back();
  }
  const char* begin = number.c_str();
  char* end = nullptr;
  errno = 0;
  const double time = std::strtod(begin, &end);
  // strtod must consume the whole text, and the text must begin with a digit or a dot, which
  // refuses signs, leading spaces, "inf" and "nan".
  const bool whole = !number.empty() && end != begin && *end == '\0' &&
                     (std::isdigit(static_cast<unsigned char>(number[0])) || number[0] == '.');
  // ERANGE covers overflow and underflow (such as "1e-400"); frame times must be whole, so "1.5f"
  // fails.
  if (!whole || errno == ERANGE || !std::isfinite(time) || (key.inFrames && time != std::floor(time)))
    throw CommandError(ExitStatus::Usage, where + ": the time " + visibleText(text) +
                                              " is not seconds (1.5 or 1.5s) or whole frames (66150f)");
  key.time = time;
  return key;
}

Keyframe parseKeyframe(const std::string& text, const std::string& parameter) {
  // The first colon splits, so everything after it, colons included, goes to parseParameterValue.
  const std::size_t colon = text.find(':');
  if (colon == std::string::npos)
    throw CommandError(ExitStatus::Usage, "--automate " + visibleText(parameter) + ": the keyframe " + visibleText(text) +
                                              " is not TIME:VALUE");
  Keyframe key = parseTime(text.substr(0, colon), "--automate " + visibleText(parameter));
  key.value = parseParameterValue(text.substr(colon + 1), parameter);
  return key;
}

std::vector<AutomationRequest> readAutomationFile(const std::string& path) {
  std::ifstream file(path);
  if (!file) throw CommandError(ExitStatus::Usage, "cannot read the automation file " + path);
  // Parsed with exceptions off; a syntax error gives a discarded value and the same `bad` message.
  const nlohmann::json j = nlohmann::json::parse(file, nullptr, false);
  const std::string bad = "the automation file " + path + " is not an object of NAME: [[TIME, VALUE], ...]";
  if (j.is_discarded() || !j.is_object() || j.empty()) throw CommandError(ExitStatus::Usage, bad);
  std::vector<AutomationRequest> requests;
  // nlohmann::json keeps object keys sorted, so requests come out in name order, not file order.
  for (const auto& [name, list] : j.items()) {
    if (!list.is_array() || list.empty()) throw CommandError(ExitStatus::Usage, bad);
    AutomationRequest request{name, {}};
    for (const nlohmann::json& pair : list) {
      if (!pair.is_array() || pair.size() != 2 || !(pair[0].is_number() || pair[0].is_string()) ||
          !pair[1].is_number())
        throw CommandError(ExitStatus::Usage, bad);
      const std::string where = path + ", " + visibleText(name);
      // A JSON number is written back out with dump() and goes through the same parser, so it
      // counts as seconds and a negative one is refused.
      Keyframe key = pair[0].is_string() ? parseTime(pair[0].get<std::string>(), where)
                                         : parseTime(pair[0].dump(), where);
      key.value = parseParameterValue(pair[1].dump(), name);
      request.keyframes.push_back(key);
    }
    requests.push_back(std::move(request));
  }
  return requests;
}

}  // namespace

std::vector<AutomationRequest> parseAutomation(const std::string& text) {
  // Splitting on the last '=' lets a parameter name contain '='; the keyframe list cannot.
  const std::size_t eq = text.rfind('=');
  if (eq == std::string::npos) return readAutomationFile(text);
  // "=..." and "NAME=" are usage errors rather than file paths.
  if (eq == 0 || eq + 1 == text.size())
    throw CommandError(ExitStatus::Usage, "--automate takes NAME=TIME:VALUE,... or a JSON file, not " + visibleText(text));
  AutomationRequest request{text.substr(0, eq), {}};
  const std::string list = text.substr(eq + 1);
  for (std::size_t start = 0;;) {
    const std::size_t comma = list.find(',', start);
    // With comma at npos, substr takes the rest; an empty piece, as in "a=1:0,,2:1", fails in
    // parseKeyframe for lacking a colon.
    request.keyframes.push_back(parseKeyframe(list.substr(start, comma - start), request.parameter));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return {request};
}

AutomationLane::AutomationLane(std::int32_t parameter, const std::string& name, const std::vector<Keyframe>& keyframes,
                               int sampleRate)
    : index(parameter) {
  for (const Keyframe& key : keyframes) {
    // Seconds round to the nearest frame: 1.5 s at 44100 Hz is frame 66150.
    const double frame = key.inFrames ? key.time : std::round(key.time * sampleRate);
    // parseTime allows no negative time, so only the upper bound is checked; it keeps the cast to
    // int64 exact.
    if (frame > kLatestFrame)
      throw CommandError(ExitStatus::Usage, "--automate " + visibleText(name) + ": a keyframe lies too far ahead");
    const Point point{static_cast<std::int64_t>(frame), key.value};
    // Equal frames pass; segment then lands on the later of them, so the value jumps there.
    if (!points.empty() && point.frame < points.back().frame)
      throw CommandError(ExitStatus::Usage, "--automate " + visibleText(name) +
                                                ": keyframes must be in time order (frame " +
                                                std::to_string(point.frame) + " comes after frame " +
                                                std::to_string(points.back().frame) + ")");
    points.push_back(point);
  }
  if (points.empty()) throw CommandError(ExitStatus::Usage, "--automate " + visibleText(name) + " has no keyframes");
}

std::ptrdiff_t AutomationLane::segment(std::int64_t frame) const {
  const auto after = std::upper_bound(points.begin(), points.end(), frame,
                                      [](std::int64_t f, const Point& p) { return f < p.frame; });
  // upper_bound finds the first point after `frame`; the one before it is the last at or before,
  // and -1 means `frame` precedes every point.
  return (after - points.begin()) - 1;
}

float AutomationLane::valueAt(std::int64_t frame) const {
  const std::ptrdiff_t i = segment(frame);
  if (i < 0) return points.front().value;
  const auto at = static_cast<std::size_t>(i);
  if (at + 1 == points.size()) return points.back().value;
  // points[at].frame <= frame < points[at + 1].frame; the step `frame` is in starts at
  const Point& a = points[at];
  const Point& b = points[at + 1];
  // Example: a at frame 100 and frame 170 give 70 % 32 = 6, so step 164; frames 164 to 195 all
  // share that value.
  const std::int64_t step = frame - (frame - a.frame) % kRampStep;
  // Never divides by zero: when points share a frame, segment returns the later one, so a.frame <
  // b.frame here.
  const double share = static_cast<double>(step - a.frame) / static_cast<double>(b.frame - a.frame);
  // Interpolated in double: 0 at frame 0 to 1 at frame 320, at frame 100 gives step 96, share 0.3,
  // value 0.3.
  return static_cast<float>(static_cast<double>(a.value) + (static_cast<double>(b.value) - a.value) * share);
}

std::int64_t AutomationLane::nextChange(std::int64_t frame) const {
  const std::ptrdiff_t i = segment(frame);
  // Before the first keyframe the value holds until that keyframe.
  if (i < 0) return points.front().frame;
  const auto at = static_cast<std::size_t>(i);
  if (at + 1 == points.size()) return kNever;
  const Point& a = points[at];
  const Point& b = points[at + 1];
  // A flat segment changes nothing until its end.
  if (a.value == b.value) return b.frame;
  // The next step boundary from the ramp's start, capped at the keyframe: a at 100 and frame 170
  // give 170 + 32 - 6 = 196.
  return std::min(b.frame, frame + kRampStep - (frame - a.frame) % kRampStep);
}
