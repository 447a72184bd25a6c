// Parameter automation over time: keyframes (a time in seconds or frames and a value) with
// linear ramps between them, as typed after --automate or read from a JSON file, and the
// lane that gives the value at any frame and the frames where it changes.
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

struct Keyframe {
  double time = 0.0;    // seconds, or frames when `inFrames`
  bool inFrames = false;
  float value = 0.0f;
};

// The keyframes of one parameter, named as --set names it (index or name).
struct AutomationRequest {
  std::string parameter;
  std::vector<Keyframe> keyframes;
};

// What --automate takes: "NAME=TIME:VALUE,TIME:VALUE,..." (TIME in seconds, "1.5" or
// "1.5s", or in frames, "66150f"), or the path of a JSON file holding an object of
// NAME: [[TIME, VALUE], ...] with TIME a number of seconds or a string as above.
// Throws CommandError: Usage for a malformed list, or a file that is malformed or cannot
// be read, BadValue for a value that is not a number. Main thread; allocates.
std::vector<AutomationRequest> parseAutomation(const std::string& text);

// One automated parameter at a sample rate. Made before audio runs (allocates); the
// queries are made between blocks on the audio thread and allocate nothing.
class AutomationLane {
 public:
  static constexpr std::int64_t kRampStep = 32;  // the most frames between changes during a ramp
  static constexpr std::int64_t kNever = std::numeric_limits<std::int64_t>::max();

  // Keyframes in the order given; times must not go back (CommandError Usage otherwise).
  AutomationLane(std::int32_t parameter, const std::string& name, const std::vector<Keyframe>& keyframes,
                 int sampleRate);
  std::int32_t parameter() const { return index; }
  // The value to send for a block that starts at `frame`: the first keyframe's before it,
  // the last one's after it, and between two keyframes the straight line between them at
  // the start of the step of kRampStep frames `frame` is in (so the value stays the same
  // within a step, however the blocks fall).
  float valueAt(std::int64_t frame) const;
  // The first frame after `frame` where the value may change: the next keyframe, or the
  // next step of kRampStep frames counted from the start of the ramp `frame` is in.
  std::int64_t nextChange(std::int64_t frame) const;

 private:
  struct Point {
    std::int64_t frame;
    float value;
  };
  std::int32_t index;
  std::vector<Point> points;
  // The last point at or before `frame`, or -1 before the first.
  std::ptrdiff_t segment(std::int64_t frame) const;
};
