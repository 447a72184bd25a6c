// The VST effect class of a described effect (plugin_description.h): the program bank, the
// host parameters with their texts, the program names, the vu query and the processing
// dispatch, all served from the effect's description. An effect class derives from
// ShapingEffect and adds only what makes it itself.
//
// The class adds no virtual operation: the slots of AudioEffect stay as they are.
#pragma once

#include <cstdint>

#include "audioeffect.h"
#include "plugin_description.h"
#include "relaxed.h"
#include "shaper_controls.h"

// A program: its stored values by parameter index, and its name.
struct EffectProgram {
  float values[kMaxParameters];
  char name[kProgramNameSize];
};

class DescribedEffect : public AudioEffect {
 public:
  // Allocates the bank (may throw std::bad_alloc, leaving nothing behind), calls
  // `prepareDsp` (which builds the curve tables), selects program 0 and describes the
  // effect to the host. Called from the library's entry on the host's loading thread.
  DescribedEffect(audioMasterCallback host, const PluginDescription& d,
                  void (*prepareDsp)());
  ~DescribedEffect() override;

  // Any host thread, concurrently with processing: the live values are relaxed atomics.
  void setParameter(std::int32_t index, float value) override;
  float getParameter(std::int32_t index) override;

  // Dispatcher thread. `program` is in 0..15: the dispatcher filters it. Hands the
  // program's values to setParameter in the description's order.
  void setProgram(std::int32_t program) override;
  // Names longer than 23 characters are cut to 23.
  void setProgramName(char* name) override;
  void getProgramName(char* name) override;
  // Texts into host buffers; an index outside the table leaves the buffer as it was.
  void getParameterLabel(std::int32_t index, char* label) override;
  void getParameterDisplay(std::int32_t index, char* text) override;
  void getParameterName(std::int32_t index, char* text) override;
  float getVu() override;

  // The live values as the shaper uses them. Any thread, the audio thread included; no
  // allocation. The second form fills the caller's record (the block kernels' way).
  fx_dsp::ShaperControls controls() const;
  void readControls(fx_dsp::ShaperControls& values) const;

 private:
  const PluginDescription& description;
  EffectProgram* programs;
  float fVu;
  Relaxed<float> live[kMaxParameters];
  // The curve the Type value selects.
  Relaxed<std::int32_t> iType;
  int depthIndex;
  int mixIndex;
  int preAmpIndex;

  const ParameterDescription* find(std::int32_t index) const;
};

// Processing through the block kernels of `Dsp` (an effect's EffectDsp).
template <typename Dsp>
class ShapingEffect : public DescribedEffect {
 public:
  ShapingEffect(audioMasterCallback host, const PluginDescription& d)
      : DescribedEffect(host, d, &prepare), kernels(&Dsp::prepare()) {}

  // Audio thread: no allocation, no lock, no host call. Every input of a frame is read
  // before any output is written, so inputs and outputs may share buffers in any pairing.
  void process(float** inputs, float** outputs, std::int32_t sampleFrames) override {
    kernels->accumulating({&readParameters, this}, inputs, outputs, sampleFrames);
  }
  void processReplacing(float** inputs, float** outputs, std::int32_t sampleFrames) override {
    kernels->replacing({&readParameters, this}, inputs, outputs, sampleFrames);
  }

  // The effect's shaper with the live DEPTH and curve (for plug-in two, an already
  // amplified sample). Any thread; no allocation.
  double Fuzz(float x) const { return Dsp::shape(x, controls()); }

 private:
  // The block kernels of the widest instruction set this processor runs, chosen once.
  const typename Dsp::Kernels* kernels;

  static void prepare() { Dsp::prepare(); }

  // The parameters are read once per group of up to fx_dsp::kGroupFrames frames: a relaxed
  // load may return a value from a moment before anyway, so no host can tell this from
  // reading them for every frame, and a change made during a long block is still heard
  // within a group. The first group of each call reads them afresh. Audio thread; no
  // allocation.
  static void readParameters(const void* self, fx_dsp::ShaperControls& values) {
    static_cast<const ShapingEffect*>(self)->readControls(values);
  }
};
