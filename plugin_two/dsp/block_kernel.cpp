/*
 * Builds the per-group kernel settings from the live parameters, and hands out the kernel set of a
 * given instruction path or of the widest path this machine runs.
 */
#include "block_kernel.h"

#include "block_kernel_body.h"
#include "shaper.h"

namespace quorv1_02 {

GroupSettings groupSettings(const ParameterValues& v) {
  const double reference = 2.0 * fuzzRow(v.curve)[referenceIndex(v.depth)];
  return {FuzzSegments + curveRow(v.curve) * kSegmentsPerRow,
          v.preAmp + 1.0,
          511.0 * v.depth,
          reference,
          1.0 / reference,
          1.0 - v.mix,
          static_cast<double>(v.mix)};
}

const BlockKernels* blockKernelsFor(fx_dsp::SimdPath path) {
  if (!fx_dsp::simdPathRuns(path)) return nullptr;
  switch (path) {
#if FX_SIMD_WIDE_PATHS
    case fx_dsp::SimdPath::Avx2: return &kAvx2Kernels;
    case fx_dsp::SimdPath::Avx512: return &kAvx512Kernels;
#endif
    // Any other path falls back to the SSE2 kernels, including AVX paths in a build without the
    // wide paths.
    default: return &kSse2Kernels;
  }
}

const BlockKernels& widestBlockKernels() { return *blockKernelsFor(fx_dsp::widestSimdPath()); }

}  // namespace quorv1_02
