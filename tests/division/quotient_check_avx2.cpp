// The quotient check on the AVX2 path's lane operations (built with that path's flags).
#include "simd_avx2.h"
#include "quotient_check_body.h"

namespace quotient_check {
namespace {
struct Lanes : fx_dsp::Avx2 {
  static Doubles loadDoubles(const double* p) { return _mm256_load_pd(p); }
  static void storeDoubles(double* p, Doubles v) { _mm256_store_pd(p, v); }
  static bool sameBitsEverywhere(Doubles a, Doubles b) {
    const __m256i equal = _mm256_cmpeq_epi64(_mm256_castpd_si256(a), _mm256_castpd_si256(b));
    return _mm256_movemask_pd(_mm256_castsi256_pd(equal)) == 0xF;
  }
};
}  // namespace
const PathCheck kAvx2Check = pathCheck<Lanes>();
}  // namespace quotient_check
