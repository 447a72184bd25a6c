// The one symbol an LV2 bundle's library exports: the host asks for its plug-ins by index.
// Any host thread; allocates nothing.
#include "lv2_plugin.h"

extern "C" LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor(std::uint32_t index) {
  return index == 0 ? lv2PluginDescriptor() : nullptr;
}
