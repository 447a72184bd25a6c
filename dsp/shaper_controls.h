// The control values every format hands to an effect's DSP: the drive, the dry share, the
// pre-amp (where the effect has one) and the curve number. Values arrive as the host sent
// them, however far out of range; the DSP keeps every table read inside its tables.
#pragma once

#include <cstdint>

namespace fx_dsp {

struct ShaperControls {
  float depth;
  float mix;            // the dry share: 1 is the clean signal
  float preAmp;         // 0 where the effect has no pre-amp
  std::int32_t curve;   // any number; the nearest curve is used
};

}  // namespace fx_dsp
