// The LV2 edition of a described effect: one instance per host `instantiate`, ports in the
// description's order (audio inputs, audio outputs, then the control inputs by VST
// parameter index), processing through the same block kernels as the VST edition.
//
// Threads, as LV2 hosts expect: instantiate and cleanup on a host thread that may
// allocate; connect_port, activate, deactivate and run on the audio thread, allocating
// nothing, locking nothing and calling nothing in the host. No host feature is required.
#pragma once

#include <lv2/core/lv2.h>

#include <cmath>
#include <cstdint>
#include <new>

#include "float_to_int.h"
#include "lv2_ports.h"
#include "plugin_description.h"
#include "shaper_controls.h"

// Supplied by each plug-in (its lv2_plugin.cpp): its descriptor and its description.
const LV2_Descriptor* lv2PluginDescriptor();
const PluginDescription& lv2PluginDescription();

namespace fx_lv2 {

// The curve of a `type` port value: the nearest whole number, where NaN gives 0; numbers
// outside 0..2 use the nearest curve in the DSP.
inline std::int32_t curveOfPort(float value) {
  return truncateToInt32(std::floor(static_cast<double>(value) + 0.5));
}

// `Dsp` is an effect's EffectDsp; `D` its description.
template <typename Dsp, const PluginDescription& D>
class Plugin {
 public:
  static constexpr std::uint32_t kInputs = static_cast<std::uint32_t>(Dsp::kInputs);
  static constexpr std::uint32_t kOutputs = static_cast<std::uint32_t>(Dsp::kOutputs);
  static constexpr std::uint32_t kControls = static_cast<std::uint32_t>(D.parameterCount);
  static_assert(D.inputCount == Dsp::kInputs && D.outputCount == Dsp::kOutputs);

  static const LV2_Descriptor* descriptor() {
    static const LV2_Descriptor d = {D.uri,    &instantiate, &connectPort, &activate,
                                     &run,     &deactivate,  &cleanup,     &extensionData};
    return &d;
  }

 private:
  const typename Dsp::Kernels* kernels = nullptr;
  const float* inputs[kInputs] = {};
  float* outputs[kOutputs] = {};
  const float* controls[kControls] = {};
  // The control values of the current run, read by the kernel at every group.
  fx_dsp::ShaperControls values{};

  // Host thread; allocates the instance. Any sample rate; no feature needed.
  static LV2_Handle instantiate(const LV2_Descriptor*, double, const char*,
                                const LV2_Feature* const*) {
    Plugin* p = new (std::nothrow) Plugin;
    if (p) p->kernels = &Dsp::prepare();
    return p;
  }

  // Audio thread (or any, between runs).
  static void connectPort(LV2_Handle instance, std::uint32_t port, void* data) {
    Plugin& p = *static_cast<Plugin*>(instance);
    if (port < kInputs)
      p.inputs[port] = static_cast<const float*>(data);
    else if ((port -= kInputs) < kOutputs)
      p.outputs[port] = static_cast<float*>(data);
    else if ((port -= kOutputs) < kControls)
      p.controls[port] = static_cast<const float*>(data);
  }

  // The effect keeps nothing from one run to the next.
  static void activate(LV2_Handle) {}
  static void deactivate(LV2_Handle) {}

  // A control port's value; an unconnected one gives the port's default.
  float control(int index) const {
    if (index < 0) return 0.0f;
    const float* port = controls[index];
    return port ? *port : portRange(D.parameters[index]).defaultValue;
  }

  // Audio thread; no allocation.
  static void readValues(const void* self, fx_dsp::ShaperControls& values) {
    values = static_cast<const Plugin*>(self)->values;
  }

  // Audio thread: reads the control ports once at its start, then runs the block kernel.
  // Inputs and outputs may share buffers. A block of any length, 0 included.
  static void run(LV2_Handle instance, std::uint32_t frames) {
    Plugin& p = *static_cast<Plugin*>(instance);
    for (const float* in : p.inputs)
      if (!in) return;
    for (float* out : p.outputs)
      if (!out) return;
    const int type = parameterIndex(D, ParameterRole::Type);
    p.values = {p.control(parameterIndex(D, ParameterRole::Depth)),
                p.control(parameterIndex(D, ParameterRole::Mix)),
                p.control(parameterIndex(D, ParameterRole::PreAmp)),
                type < 0 ? 0 : curveOfPort(p.control(type))};
    const float* in[kInputs];
    float* out[kOutputs];
    for (std::uint32_t k = 0; k < kInputs; ++k) in[k] = p.inputs[k];
    for (std::uint32_t k = 0; k < kOutputs; ++k) out[k] = p.outputs[k];
    // The kernels count frames in 32-bit signed numbers.
    constexpr std::uint32_t kMostFrames = 1u << 30;
    while (frames > 0) {
      const std::uint32_t n = frames < kMostFrames ? frames : kMostFrames;
      p.kernels->replacing({&readValues, &p}, in, out, static_cast<std::int32_t>(n));
      for (auto& ptr : in) ptr += n;
      for (auto& ptr : out) ptr += n;
      frames -= n;
    }
  }

  // Host thread; frees the instance.
  static void cleanup(LV2_Handle instance) { delete static_cast<Plugin*>(instance); }

  static const void* extensionData(const char*) { return nullptr; }
};

}  // namespace fx_lv2
