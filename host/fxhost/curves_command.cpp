// fxhost curves PLUGIN --out DIR: for each curve of the plug-in and a few DEPTH (and
// PreAmp) settings, the static transfer curve and the harmonic spectrum of a 1 kHz sine
// with its THD, as CSV files and one PNG drawn by gnuplot.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "command.h"
#include "command_line.h"
#include "crash_guard.h"
#include "curve_figure.h"
#include "curve_parameters.h"
#include "effect_runner.h"
#include "effect_session.h"
#include "parameter_lookup.h"
#include "plugin_loading.h"

namespace {

constexpr float kSampleRate = 48000.0f;
constexpr std::int32_t kBlock = 512;
// At 48000 Hz one period of the 1 kHz sine is 48 samples, so the 48000 analysed samples hold
// exactly 1000 periods.
constexpr double kSineHz = 1000.0;
// The ramp runs over one second, slow enough for an effect with memory to follow it; the
// curve keeps every kRampStride-th point.
constexpr std::size_t kRampSamples = 48001, kRampStride = 80;
// The sine is analysed over one second (a whole number of periods) after a warm-up.
constexpr std::size_t kWarmUp = 4800, kAnalysed = 48000;
// The number of harmonics passed to analyseHarmonics for the spectrum and THD.
constexpr std::size_t kHarmonics = 20;

std::string number(float v) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", static_cast<double>(v));
  return text;
}

class CurvesCommand : public Command {
 public:
  explicit CurvesCommand(CLI::App* sub) : Command(sub) {
    sub->add_option("PLUGIN", pluginPath, "plug-in library (.so)")->required();
    sub->add_option("--out", outDir, "directory for the CSV files and the PNG")->required();
    sub->add_option("--set", settings, "fix a parameter, by index or name (MIX is 0 unless set)");
    // The level is limited to 0.001 through 1.5, and the 0.9 default appears in the help.
    sub->add_option("--level", level, "peak level of the test sine")->capture_default_str()->check(numberFromTo(0.001, 1.5));
    sub->add_option("--timeout", timeoutSeconds, "stop when one call into the plug-in takes longer than S seconds")
        ->type_name("S")
        ->check(numberAbove(0.0));
    sub->footer(
        "Examples:\n"
        "  fxhost curves QUORV1_01.so --out curves/\n"
        "  fxhost curves QUORV1_02.so --out curves/ --set MIX=0.5 --level 0.5");
  }

  ExitStatus run() override {
    // The crash guard and the call watchdog are set up before the plug-in is opened, so loading is
    // already covered by them.
    guardAgainstThePlugin();
    crash_guard::watchCalls(timeoutSeconds);
    OpenedPlugin plugin = openPluginOrFail(pluginPath);
    const CurveParameters params = findCurveParameters(plugin.instance);

    // What stays fixed: the user's settings, and MIX at 0 so the shaper is heard alone.
    std::vector<std::pair<std::int32_t, float>> fixed;
    bool mixSet = false, depthSet = false, preAmpSet = false, curveSet = false;
    std::string fixedText;
    // Each --set is resolved to an index and a value, and the flags record which swept parameters
    // the user has fixed, so those are not swept.
    for (const std::string& s : settings) {
      const ParameterSetting setting = splitSetting(s);
      const std::int32_t index = findParameter(setting.parameter, params.names);
      fixed.emplace_back(index, parseParameterValue(setting.value, setting.parameter));
      mixSet |= index == params.mix;
      depthSet |= index == params.depth;
      preAmpSet |= index == params.preAmp;
      curveSet |= index == params.curve;
      // Builds the figure title's settings text, for example " DEPTH=0.5".
      fixedText += " " + trimTrailingBlanks(params.names[static_cast<std::size_t>(index)]) + "=" + number(fixed.back().second);
    }
    // Applies only when the plug-in has a MIX parameter (index 0 or above) that the user did not
    // set.
    if (params.mix >= 0 && !mixSet) {
      fixed.emplace_back(params.mix, 0.0f);
      fixedText += " MIX=0";
      std::printf("MIX set to 0 so that the shaped signal is heard alone (--set MIX=VALUE to change)\n");
    }

    std::vector<CurveChoice> curves = params.curves;
    // With no curve parameter, one unlabelled entry makes the loops below run exactly once.
    if (curves.empty()) curves = {{"", 0.0f}};
    if (curveSet) {
      // The one curve the user chose, named as the effect shows it.
      EffectSession session(openAnotherInstance(plugin));
      session.open();
      for (const auto& f : fixed) session.effect().set(f.first, f.second);
      curves = {{currentCurve(session.effect(), params), 0.0f}};
    }
    // A value of -1 means "leave unset". With both DEPTH and PreAmp present, each curve gets 3 × 2
    // = 6 series.
    const std::vector<float> depths = params.depth >= 0 && !depthSet ? std::vector<float>{0.0f, 0.5f, 1.0f} : std::vector<float>{-1.0f};
    const std::vector<float> preAmps = params.preAmp >= 0 && !preAmpSet ? std::vector<float>{0.0f, 0.5f} : std::vector<float>{-1.0f};

    CurveFigure figure;
    const std::string stem = std::filesystem::path(pluginPath).stem().string();
    figure.title = stem + (fixedText.empty() ? "" : ":" + fixedText) + ", sine " + number(level) + " at 1 kHz";
    for (const CurveChoice& c : curves) figure.curves.push_back(c.label);
    // A single unlabelled curve leaves the figure's curve list empty.
    if (figure.curves.size() == 1 && figure.curves[0].empty()) figure.curves.clear();

    std::printf("%-10s %-24s %s\n", "curve", "setting", "THD");
    for (const CurveChoice& curve : curves) {
      for (float depth : depths) {
        for (float preAmp : preAmps) {
          CurveSeries series;
          series.curve = curve.label;
          if (depth >= 0.0f) series.setting += "DEPTH " + number(depth);
          if (preAmp >= 0.0f) series.setting += std::string(series.setting.empty() ? "" : " ") + "PreAmp " + number(preAmp);
          if (series.setting.empty()) series.setting = "as set";
          // Each call opens and starts a fresh instance. The fixed settings are applied first,
          // then the swept curve, DEPTH and PreAmp values. This way the transfer and spectrum runs
          // below never share an instance's state.
          auto configured = [&] {
            auto session = std::make_unique<EffectSession>(openAnotherInstance(plugin));
            session->start(kSampleRate, kBlock);
            const EffectInstance& fx = session->effect();
            for (const auto& f : fixed) fx.set(f.first, f.second);
            if (params.curve >= 0 && !curveSet) fx.set(params.curve, curve.value);
            if (depth >= 0.0f) fx.set(params.depth, depth);
            if (preAmp >= 0.0f) fx.set(params.preAmp, preAmp);
            return session;
          };
          measureTransfer(*configured(), series);
          measureSpectrum(*configured(), series);
          char thd[32];
          // The %% prints a literal percent sign after the THD value.
          std::snprintf(thd, sizeof thd, "%.4g %%", series.spectrum.thdPercent());
          std::printf("%-10s %-24s %s\n", curve.label.c_str(), series.setting.c_str(), thd);
          figure.series.push_back(std::move(series));
        }
      }
    }

    std::error_code ignored;
    // A failure here is ignored and surfaces instead when writeCurveData cannot write.
    std::filesystem::create_directories(outDir, ignored);
    std::vector<std::string> written;
    try {
      written = writeCurveData(figure, outDir, stem);
    } catch (const std::runtime_error& e) {
      throw CommandError(ExitStatus::OutputUnwritable, e.what());
    }
    for (const std::string& f : written) std::printf("wrote %s\n", f.c_str());
    const std::string problem = drawCurveFigure(outDir, stem);
    // An empty string from drawCurveFigure means the PNG was drawn.
    if (!problem.empty()) throw CommandError(ExitStatus::PlotFailed, problem);
    std::printf("wrote %s/%s_curves.png\n", outDir.c_str(), stem.c_str());
    return ExitStatus::Ok;
  }

 private:
  // The ramp rises linearly from -1.5 to +1.5 in steps of 3/48000: sample 0 is -1.5, sample 24000
  // is 0 and sample 48000 is +1.5. Keeping every 80th sample gives 601 points, 0.005 apart.
  static void measureTransfer(EffectSession& fx, CurveSeries& series) {
    std::vector<float> ramp(kRampSamples);
    for (std::size_t i = 0; i < kRampSamples; ++i)
      ramp[i] = static_cast<float>(-1.5 + 3.0 * static_cast<double>(i) / static_cast<double>(kRampSamples - 1));
    const auto out = runThrough(fx, ramp, kBlock);
    for (std::size_t i = 0; i < kRampSamples; i += kRampStride) {
      series.input.push_back(ramp[i]);
      // Only the first output channel is used; a plug-in that returns no output yields zeros.
      series.output.push_back(out.empty() ? 0.0f : out[0][i]);
    }
  }

  // Generates warm-up plus analysed samples at `level`, then drops the first 4800 (0.1 s) output
  // samples before the harmonic analysis.
  void measureSpectrum(EffectSession& fx, CurveSeries& series) const {
    std::vector<float> sine(kWarmUp + kAnalysed);
    const double pi = std::acos(-1.0);
    for (std::size_t i = 0; i < sine.size(); ++i)
      sine[i] = static_cast<float>(level * std::sin(2.0 * pi * kSineHz * static_cast<double>(i) / kSampleRate));
    const auto out = runThrough(fx, sine, kBlock);
    const std::vector<float> analysed =
        out.empty() ? std::vector<float>(kAnalysed) : std::vector<float>(out[0].begin() + kWarmUp, out[0].end());
    series.spectrum = analyseHarmonics(analysed, kSampleRate, kSineHz, kHarmonics);
  }

  std::string pluginPath, outDir;
  std::vector<std::string> settings;
  double level = 0.9;
  double timeoutSeconds = 0.0;  // 0: no limit
};

}  // namespace

std::unique_ptr<Command> addCurvesCommand(CLI::App& app) {
  return std::make_unique<CurvesCommand>(
      app.add_subcommand("curves", "draw the transfer curves and harmonic spectra of a plug-in (CSV and PNG)"));
}
