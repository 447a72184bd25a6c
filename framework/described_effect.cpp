/*
 * Serves a VST effect entirely from its PluginDescription. The constructor fills sixteen programs
 * with the description's defaults and starting name. Selecting a program pushes each stored value
 * through setParameter, which writes both the current program's slot and the relaxed live array.
 * Name, label and display queries look the index up in the description. readControls gathers the
 * live Depth, Mix and PreAmp values and the curve number in iType for the block kernels.
 */
#include "described_effect.h"

#include "aeffeditor.h"

// Each role index is looked up once; it is -1 when the description has no parameter with that
// role, and readControls then reports 0 for it.
DescribedEffect::DescribedEffect(audioMasterCallback host, const PluginDescription& d,
                                 void (*prepareDsp)())
    : AudioEffect(host, kProgramCount, d.parameterCount),
      description(d),
      depthIndex(parameterIndex(d, ParameterRole::Depth)),
      mixIndex(parameterIndex(d, ParameterRole::Mix)),
      preAmpIndex(parameterIndex(d, ParameterRole::PreAmp)) {
  canProcessReplacing(1);
  programs = new EffectProgram[kProgramCount];
  for (std::int32_t p = 0; p < kProgramCount; ++p) {
    for (int i = 0; i < d.parameterCount; ++i) programs[p].values[i] = d.parameters[i].defaultValue;
    copyTextCut(programs[p].name, d.programName, kProgramNameSize - 1);
  }
  fVu = 0.0f;
  prepareDsp();
  // Runs after the bank is filled, so the live values and iType start from program 0's defaults
  // through the same path a host uses.
  setProgram(0);
  setNumInputs(d.inputCount);
  setNumOutputs(d.outputCount);
  hasVu(1);
  setUniqueID(d.uniqueId);
}

DescribedEffect::~DescribedEffect() { delete[] programs; }

const ParameterDescription* DescribedEffect::find(std::int32_t index) const {
  return index >= 0 && index < description.parameterCount ? &description.parameters[index]
                                                          : nullptr;
}

void DescribedEffect::setParameter(std::int32_t index, float value) {
  if (const ParameterDescription* p = find(index)) {
    // Writing the current program's slot means a parameter change also edits the selected program,
    // so switching away and back restores it.
    programs[curProgram].values[index] = value;
    live[index].store(value);
    // For the Curve parameter the curve number is kept as well; getParameter answers from it
    // rather than from the raw value.
    if (p->display == ParameterDisplay::Curve) iType.store(curveNumber(value));
  }
  // The editor is asked to redraw even when the index is out of range.
  if (editor) editor->postUpdate();
}

float DescribedEffect::getParameter(std::int32_t index) {
  const ParameterDescription* p = find(index);
  if (!p) return 0.0f;
  // A Curve parameter reads back as curveValue of the stored number, so the host may get a
  // different value from the one it set.
  if (p->display == ParameterDisplay::Curve) return curveValue(iType.load());
  return live[index].load();
}

void DescribedEffect::setProgram(std::int32_t program) {
  curProgram = program;
  const EffectProgram& p = programs[program];
  for (int k = 0; k < description.parameterCount; ++k) {
    // Values go in the description's programLoadOrder rather than by index.
    const std::int32_t index = description.programLoadOrder[k];
    setParameter(index, p.values[index]);
  }
}

void DescribedEffect::setProgramName(char* name) {
  copyTextCut(programs[curProgram].name, name, kProgramNameSize - 1);
}

void DescribedEffect::getProgramName(char* name) { copyText(name, programs[curProgram].name); }

void DescribedEffect::getParameterLabel(std::int32_t index, char* label) {
  if (const ParameterDescription* p = find(index)) copyText(label, p->label);
}

void DescribedEffect::getParameterName(std::int32_t index, char* text) {
  if (const ParameterDescription* p = find(index)) copyText(text, p->name);
}

void DescribedEffect::getParameterDisplay(std::int32_t index, char* text) {
  if (const ParameterDescription* p = find(index))
    writeParameterDisplay(p->display, live[index].load(), description.curveNames, text);
}

float DescribedEffect::getVu() {
  const float level = fVu;
  // Reading clears the level, so the next query reports only what is stored after this one.
  fVu = 0.0f;
  return level;
}

fx_dsp::ShaperControls DescribedEffect::controls() const {
  fx_dsp::ShaperControls values;
  readControls(values);
  return values;
}

void DescribedEffect::readControls(fx_dsp::ShaperControls& values) const {
  // A role the description lacks reads as 0.
  values.depth = depthIndex >= 0 ? live[depthIndex].load() : 0.0f;
  values.mix = mixIndex >= 0 ? live[mixIndex].load() : 0.0f;
  values.preAmp = preAmpIndex >= 0 ? live[preAmpIndex].load() : 0.0f;
  values.curve = iType.load();
}
