// The measurements behind fxhost curves: harmonic levels of signals whose harmonics are
// known, how the parameter that picks a curve (and DEPTH, PreAmp, MIX) is found on a fake
// effect, and the figure's styles telling six series apart.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "curve_figure.h"
#include "curve_parameters.h"
#include "harmonics.h"

namespace {

const double kPi = std::acos(-1.0);

// One part of a test signal: its harmonic number, its peak amplitude, and its phase in radians.
struct Component {
  int harmonic;
  double amplitude;
  double phase;
};

// Each sample sums every part as a sine at harmonic times hz, computed in double and rounded to
// float one sample at a time.
std::vector<float> sumOfSines(double rate, double hz, std::size_t frames, const std::vector<Component>& parts) {
  std::vector<float> signal(frames);
  for (std::size_t i = 0; i < frames; ++i) {
    double v = 0.0;
    for (const Component& c : parts)
      v += c.amplitude * std::sin(2.0 * kPi * hz * c.harmonic * static_cast<double>(i) / rate + c.phase);
    signal[i] = static_cast<float>(v);
  }
  return signal;
}

}  // namespace

// The expected THD is the root-sum-square of harmonics 2 and up over the fundamental, in percent;
// for 0.8 with 0.08 and 0.04 that is sqrt(0.0064 + 0.0016) / 0.8, about 11.18%.
TEST(Harmonics, LevelsOfSignalsWithKnownHarmonics) {
  struct Case {
    const char* what;
    double rate, hz;
    std::vector<Component> parts;
    std::vector<double> amplitudes;  // expected, harmonic 1 first
    double thdPercent;
  };
  // At 5 kHz and 48 kHz, harmonic 5 would be 25 kHz, above the 24 kHz half-rate, so only four
  // amplitudes come back, and the 0.1 fourth harmonic alone gives 10% THD.
  const Case cases[] = {
      {"a pure sine", 48000, 1000, {{1, 0.5, 0.0}}, {0.5, 0, 0, 0, 0, 0, 0, 0}, 0.0},
      {"second and third harmonics, any phase", 48000, 1000, {{1, 0.8, 0.3}, {2, 0.08, 1.0}, {3, 0.04, 2.0}},
       {0.8, 0.08, 0.04, 0, 0, 0, 0, 0}, 100.0 * std::sqrt(0.08 * 0.08 + 0.04 * 0.04) / 0.8},
      // Harmonics at or above half the sample rate are not reported.
      {"a high fundamental", 48000, 5000, {{1, 1.0, 0.0}, {4, 0.1, 0.0}}, {1.0, 0, 0, 0.1}, 10.0},
      {"an odd series at 44.1 kHz", 44100, 441, {{1, 0.6, 0.0}, {3, 0.2, 0.5}, {5, 0.12, 0.0}, {7, 0.06, 0.0}},
       {0.6, 0, 0.2, 0, 0.12, 0, 0.06, 0}, 100.0 * std::sqrt(0.04 + 0.0144 + 0.0036) / 0.6},
  };
  for (const Case& c : cases) {
    // One second holds a whole number of periods of every part in every case, for example 441
    // periods of 441 Hz at 44100.
    const std::size_t frames = static_cast<std::size_t>(c.rate);  // one second: whole periods
    const HarmonicSpectrum s = analyseHarmonics(sumOfSines(c.rate, c.hz, frames, c.parts), c.rate, c.hz, 8);
    // The fundamental is compared exactly, so it must come back as the frequency it was given.
    EXPECT_EQ(s.fundamentalHz, c.hz) << c.what;
    ASSERT_EQ(s.amplitudes.size(), c.amplitudes.size()) << c.what;
    for (std::size_t h = 0; h < c.amplitudes.size(); ++h)
      EXPECT_NEAR(s.amplitudes[h], c.amplitudes[h], 1e-5) << c.what << ", harmonic " << h + 1;
    EXPECT_NEAR(s.thdPercent(), c.thdPercent, 1e-3) << c.what;
  }
}

// levelDb is relative to the fundamental: 0.05 against 0.5 is 20·log10(0.1) = -20 dB. A harmonic
// that is absent, index 0, or one beyond the three analysed all read -150 dB.
TEST(Harmonics, LevelsRelativeToTheFundamentalAndAnAbsentFundamental) {
  const HarmonicSpectrum s =
      analyseHarmonics(sumOfSines(48000, 1000, 48000, {{1, 0.5, 0.0}, {2, 0.05, 0.0}}), 48000, 1000, 3);
  EXPECT_NEAR(s.levelDb(1), 0.0, 1e-6);
  EXPECT_NEAR(s.levelDb(2), -20.0, 1e-3);
  EXPECT_EQ(s.levelDb(3), -150.0) << "a harmonic that is not there is floored";
  EXPECT_EQ(s.levelDb(0), -150.0);
  EXPECT_EQ(s.levelDb(4), -150.0) << "beyond what was analysed";

  // With a zero fundamental, THD is expected to be NaN, and a one-sample input yields no
  // amplitudes at all.
  const HarmonicSpectrum silence = analyseHarmonics(std::vector<float>(4800, 0.0f), 48000, 1000, 3);
  EXPECT_TRUE(std::isnan(silence.thdPercent()));
  EXPECT_EQ(silence.levelDb(2), -150.0);
  EXPECT_TRUE(analyseHarmonics({0.5f}, 48000, 1000, 3).amplitudes.empty()) << "too short to analyse";
}

namespace {

// A fake effect with the parameters a test gives it: each a name and the display text
// for a value. Values are stored as given.
struct FakeParameter {
  std::string name;
  // Turns a stored value into the text that effGetParamDisplay writes back.
  std::function<std::string(float)> display;
  float initial;
};
// fakeEntry copies this when it builds an instance, so a test must set it before creating an
// EffectInstance, and later changes do not reach existing instances.
std::vector<FakeParameter> fakeParameters;  // what the next instance gets

// record is what the host holds; its object field points back to the enclosing FakeEffect, which
// fakeOf recovers.
struct FakeEffect {
  AEffect record;
  std::vector<FakeParameter> parameters;
  std::vector<float> values;
};

FakeEffect* fakeOf(AEffect* e) { return static_cast<FakeEffect*>(e->object); }

// Answers only close, parameter name and parameter display, and returns 0 for any other opcode.
// Texts are copied with their terminator into ptr, so the caller's buffer must hold them, and an
// index outside the parameters writes nothing.
std::intptr_t FX_CDECL fakeDispatch(AEffect* e, std::int32_t opcode, std::int32_t index, std::intptr_t, void* ptr, float) {
  FakeEffect* fx = fakeOf(e);
  auto write = [&](const std::string& text) { std::memcpy(ptr, text.c_str(), text.size() + 1); };
  const bool known = index >= 0 && static_cast<std::size_t>(index) < fx->parameters.size();
  const std::size_t i = static_cast<std::size_t>(index);
  switch (opcode) {
    // Deleting the FakeEffect also ends the record the host holds, so the AEffect must not be
    // touched after effClose.
    case effClose: delete fx; return 1;
    case effGetParamName: if (known) write(fx->parameters[i].name); return 0;
    case effGetParamDisplay: if (known) write(fx->parameters[i].display(fx->values[i])); return 0;
    default: return 0;
  }
}

// Unlike dispatch, set and get do not check the index, so callers keep it below numParams.
void FX_CDECL fakeSet(AEffect* e, std::int32_t index, float value) { fakeOf(e)->values[static_cast<std::size_t>(index)] = value; }
float FX_CDECL fakeGet(AEffect* e, std::int32_t index) { return fakeOf(e)->values[static_cast<std::size_t>(index)]; }
// Processing does nothing, because these tests only look at parameters; the same function serves
// both process entries.
void FX_CDECL fakeProcess(AEffect*, float**, float**, std::int32_t) {}

AEffect* FX_CDECL fakeEntry(audioMasterCallback) {
  auto* fx = new FakeEffect{};
  fx->parameters = fakeParameters;
  for (const FakeParameter& p : fx->parameters) fx->values.push_back(p.initial);
  AEffect& r = fx->record;
  r.magic = kEffectMagic;
  r.dispatcher = fakeDispatch;
  r.setParameter = fakeSet;
  r.getParameter = fakeGet;
  r.process = fakeProcess;
  r.processReplacing = fakeProcess;
  r.numParams = static_cast<std::int32_t>(fx->parameters.size());
  r.object = fx;
  return &r;
}

// Three decimals give a different text across 0..1, which is how a continuous parameter looks
// here.
std::string number(float v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", static_cast<double>(v));
  return text;
}
// Texts by stretches of 0..1: texts[k] from bounds[k-1] on.
// Every word that follows `marker` in `line`, up to a blank or a quote.
std::vector<std::string> wordsAfter(const std::string& line, const std::string& marker) {
  std::vector<std::string> words;
  // Searching again from at + 1 also finds later markers; each word ends at the next blank or
  // quote, or at the end of the line when the search gives npos and substr takes the rest.
  for (std::size_t at = line.find(marker); at != std::string::npos; at = line.find(marker, at + 1)) {
    const std::size_t start = at + marker.size();
    words.push_back(line.substr(start, line.find_first_of(" '", start) - start));
  }
  return words;
}

std::function<std::string(float)> stretches(std::vector<float> bounds, std::vector<std::string> texts) {
  return [bounds, texts](float v) {
    std::size_t k = 0;
    while (k < bounds.size() && v >= bounds[k]) ++k;
    return texts[k];
  };
}

}  // namespace

TEST(CurveParameters, TheCurveParameterIsTheOneWithAFewTextsEachOverOneStretch) {
  // The labels expected below come back trimmed of trailing blanks and tabs, and an empty text is
  // listed as "(blank)".
  const auto type = stretches({0.345f, 0.69f}, {"A      ", "B       ", "C\t"});
  struct Case {
    const char* what;
    std::vector<FakeParameter> parameters;
    std::int32_t curve;
    std::vector<std::string> labels;
    std::int32_t depth, preAmp, mix;
  };
  // Each case gives the expected indices of the curve, DEPTH, PreAmp and MIX parameters, with -1
  // for none, and the curve's labels in order.
  const Case cases[] = {
      {"a continuous value, a type, and the drive parameters by name (case and trailing blanks ignored)",
       {{"Drive", number, 0.3f}, {"Type", type, 0.9f}, {"DEPTH  \t", number, 0.25f}, {"mix", number, 0.0f},
        {"PreAmp", number, 1.0f}},
       1, {"A", "B", "C"}, 2, 4, 3},
      {"DEPTH is never the curve, even when it shows only two texts",
       {{"DEPTH", stretches({0.5f}, {"off", "on"}), 0.0f}, {"Mode", stretches({0.5f}, {"", "Hard"}), 0.0f}},
       1, {"(blank)", "Hard"}, 0, -1, -1},
      {"a text that comes back is a continuous value",
       {{"Wave", stretches({0.3f, 0.6f}, {"A", "B", "A"}), 0.0f}}, -1, {}, -1, -1, -1},
      {"nine texts are too many for a choice",
       {{"Steps", stretches({0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f}, {"1", "2", "3", "4", "5", "6", "7", "8", "9"}),
         0.0f}},
       -1, {}, -1, -1, -1},
      {"one text throughout is no choice", {{"Fixed", stretches({}, {"on"}), 0.0f}}, -1, {}, -1, -1, -1},
      {"no parameters", {}, -1, {}, -1, -1, -1},
  };
  for (const Case& c : cases) {
    // This must be set before the instance is made, because fakeEntry copies it at that point.
    fakeParameters = c.parameters;
    EffectInstance fx(fakeEntry, nullptr);
    const CurveParameters found = findCurveParameters(fx);
    EXPECT_EQ(found.names.size(), c.parameters.size()) << c.what;
    EXPECT_EQ(found.curve, c.curve) << c.what;
    EXPECT_EQ(found.depth, c.depth) << c.what;
    EXPECT_EQ(found.preAmp, c.preAmp) << c.what;
    EXPECT_EQ(found.mix, c.mix) << c.what;
    std::vector<std::string> labels;
    for (const CurveChoice& choice : found.curves) {
      labels.push_back(choice.label);
      // The value given for a choice shows that choice.
      fx.set(found.curve, choice.value);
      EXPECT_EQ(currentCurve(fx, found), choice.label) << c.what << " at " << choice.value;
    }
    EXPECT_EQ(labels, c.labels) << c.what;
    // With no curve parameter, currentCurve gives an empty string.
    if (found.curve < 0) {
      EXPECT_EQ(currentCurve(fx, found), "") << c.what;
    }
  }
}

// Finding the curve sweeps values through the parameters; afterwards each parameter must read
// exactly the value it held before.
TEST(CurveParameters, TheSweepLeavesEveryValueAsItWas) {
  fakeParameters = {{"Drive", number, 0.3f}, {"Type", stretches({0.5f}, {"Soft", "Hard"}), 0.8f}, {"MIX", number, 0.1f}};
  EffectInstance fx(fakeEntry, nullptr);
  ASSERT_EQ(findCurveParameters(fx).curve, 1);
  EXPECT_EQ(fx.get(0), 0.3f);
  EXPECT_EQ(fx.get(1), 0.8f);
  EXPECT_EQ(fx.get(2), 0.1f);
}

TEST(CurveFigure, SixSeriesInAPanelDifferInColourAndInDashOrFill) {
  // mkdtemp fills in the XXXXXX in place, so scratch becomes the path of the directory used below.
  char scratch[] = "/tmp/fx-curve-figure-XXXXXX";
  ASSERT_NE(mkdtemp(scratch), nullptr);
  CurveFigure figure;
  figure.title = "six series";
  figure.curves = {"A"};
  for (int s = 0; s < 6; ++s) {
    CurveSeries series;
    series.curve = "A";
    series.setting = "setting " + std::to_string(s);
    series.input = {-1.0f, 1.0f};
    series.output = {-1.0f, 1.0f};
    series.spectrum.fundamentalHz = 1000.0;
    series.spectrum.amplitudes = {1.0, 0.1};
    figure.series.push_back(series);
  }
  writeCurveData(figure, scratch, "six");
  std::ifstream script(std::string(scratch) + "/six_plot.gp");
  std::vector<std::string> plots;
  // rfind with start position 0 only matches at the beginning, so this keeps lines that start with
  // "plot ".
  for (std::string line; std::getline(script, line);)
    if (line.rfind("plot ", 0) == 0) plots.push_back(line);
  // The directory is removed before any assertion can return early, so a failure leaves no files
  // behind.
  std::filesystem::remove_all(scratch);
  ASSERT_EQ(plots.size(), 2u) << "a transfer panel and a harmonics panel";

  // In grey, colours may come out alike: each series then still has a dash type (lines)
  // or a fill pattern (bars) of its own.
  auto distinct = [](const std::vector<std::string>& words) { return std::set<std::string>(words.begin(), words.end()); };
  // In the transfer panel, each colour follows "lc rgb '" and each dash type follows " dt ".
  const std::vector<std::string> colours = wordsAfter(plots[0], "lc rgb '"), dashes = wordsAfter(plots[0], " dt ");
  // The marker begins at "border", so only the bars' border colours and fill patterns of the
  // harmonics panel are collected.
  const std::vector<std::string> barColours = wordsAfter(plots[1], "border lc rgb '"), patterns = wordsAfter(plots[1], "fs pattern ");
  // Each kind must have six words, one per series, before the checks that they all differ.
  for (const auto* words : {&colours, &dashes, &barColours, &patterns}) EXPECT_EQ(words->size(), 6u);
  EXPECT_EQ(distinct(colours).size(), 6u) << plots[0];
  EXPECT_EQ(distinct(dashes).size(), 6u) << plots[0];
  EXPECT_EQ(distinct(barColours).size(), 6u) << plots[1];
  EXPECT_EQ(distinct(patterns).size(), 6u) << plots[1];
}
