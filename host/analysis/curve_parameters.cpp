/*
 * Finds an effect's curve-shaping parameters through the host interface. Names are read once and
 * matched case-insensitively after trailing blanks are dropped. The remaining parameters are then
 * swept by findParameterChoices until one shows a few distinct display texts.
 */
#include "curve_parameters.h"

#include <algorithm>
#include <cctype>

#include "text_blanks.h"

namespace {

std::string lowered(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

CurveParameters findCurveParameters(const EffectInstance& fx) {
  CurveParameters found;
  for (std::int32_t p = 0; p < fx->numParams; ++p) found.names.push_back(fx.text(effGetParamName, p));
  for (std::int32_t p = 0; p < fx->numParams; ++p) {
    const std::string name = lowered(trimTrailingBlanks(found.names[static_cast<std::size_t>(p)]));
    // With duplicate names the first parameter of each name wins.
    if (name == "depth" && found.depth < 0) found.depth = p;
    else if (name == "preamp" && found.preAmp < 0) found.preAmp = p;
    else if (name == "mix" && found.mix < 0) found.mix = p;
  }
  // Stops at the first choice parameter. Parameters already matched by name are skipped, so they
  // are never swept.
  for (std::int32_t p = 0; p < fx->numParams && found.curve < 0; ++p) {
    if (p == found.depth || p == found.preAmp || p == found.mix) continue;
    std::vector<CurveChoice> choices = findParameterChoices(fx, p);
    if (!choices.empty()) {
      found.curve = p;
      found.curves = std::move(choices);
    }
  }
  return found;
}

std::string currentCurve(const EffectInstance& fx, const CurveParameters& params) {
  if (params.curve < 0) return "";
  // An empty result means the effect has one curve.
  return choiceLabel(fx.text(effGetParamDisplay, params.curve));
}
