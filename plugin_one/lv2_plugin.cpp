// The LV2 edition of plug-in one: its DSP and its description.
#include "lv2_plugin.h"

#include "description.h"
#include "dsp/block_kernel.h"

const LV2_Descriptor* lv2PluginDescriptor() {
  return fx_lv2::Plugin<quorv1_01::EffectDsp, quorv1_01::kDescription>::descriptor();
}

const PluginDescription& lv2PluginDescription() { return quorv1_01::kDescription; }
