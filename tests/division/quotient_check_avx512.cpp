// The quotient check on the AVX-512 path's lane operations (built with that path's flags).
#include "simd_avx512.h"
#include "quotient_check_body.h"

namespace quotient_check {
namespace {
struct Lanes : fx_dsp::Avx512 {
  static Doubles loadDoubles(const double* p) { return _mm512_load_pd(p); }
  static void storeDoubles(double* p, Doubles v) { _mm512_store_pd(p, v); }
  static bool sameBitsEverywhere(Doubles a, Doubles b) {
    return _mm512_cmpneq_epi64_mask(_mm512_castpd_si512(a), _mm512_castpd_si512(b)) == 0;
  }
};
}  // namespace
const PathCheck kAvx512Check = pathCheck<Lanes>();
}  // namespace quotient_check
