// Four doubles at a time with AVX2: the lane operations of simd_sse2.h on 256-bit
// registers.
//
// Include only from a source compiled with -mavx2 -mfma: see simd_sse2.h for why the
// functions are local to it. The compiler fuses nothing by itself (-ffp-contract=off); the
// one fused multiply-add is written out in quotient().
#pragma once

#include <immintrin.h>

namespace fx_dsp {
namespace {

struct Avx2 {
  static constexpr int kWidth = 4;
  using Doubles = __m256d;
  using Mask = __m256d;
  using Indices = __m128i;

  static Doubles load(const float* p) { return _mm256_cvtps_pd(_mm_loadu_ps(p)); }
  static void store(float* p, Doubles v) { _mm_storeu_ps(p, _mm256_cvtpd_ps(v)); }
  static Doubles roundToFloat(Doubles v) { return _mm256_cvtps_pd(_mm256_cvtpd_ps(v)); }
  static Doubles all(double v) { return _mm256_set1_pd(v); }

  static Doubles add(Doubles a, Doubles b) { return _mm256_add_pd(a, b); }
  static Doubles sub(Doubles a, Doubles b) { return _mm256_sub_pd(a, b); }
  static Doubles mul(Doubles a, Doubles b) { return _mm256_mul_pd(a, b); }
  static Doubles div(Doubles a, Doubles b) { return _mm256_div_pd(a, b); }
  // x / divisor, with the bits of the IEEE division, from its correctly rounded
  // `reciprocal`: the product, its residual (exact in a fused multiply-subtract), and one
  // fused correction. That this equals the division is not a general truth: it is checked
  // for every float x and every divisor the kernels use (tests/division/). The sign is
  // taken from the product, which has the quotient's sign (the divisor is positive): the
  // processor's correction keeps it anyway, but valgrind, which runs the tests, emulates
  // fused operations with other signs for zero results.
  static Doubles quotient(Doubles x, Doubles divisor, Doubles reciprocal) {
    const Doubles q = _mm256_mul_pd(x, reciprocal);
    const Doubles residual = _mm256_fmsub_pd(q, divisor, x);            // q * divisor - x
    const Doubles corrected = _mm256_fnmadd_pd(residual, reciprocal, q);  // q - residual / divisor
    const Doubles sign = _mm256_set1_pd(-0.0);
    return _mm256_or_pd(_mm256_andnot_pd(sign, corrected), _mm256_and_pd(sign, q));
  }
  static Doubles abs(Doubles a) { return _mm256_andnot_pd(_mm256_set1_pd(-0.0), a); }

  static Doubles atMost(Doubles v, Doubles limit) { return _mm256_min_pd(limit, v); }
  static Doubles atLeast(Doubles v, Doubles limit) { return _mm256_max_pd(limit, v); }
  static Doubles lessOr(Doubles v, Doubles limit) { return _mm256_min_pd(v, limit); }
  static Doubles clip(Doubles v) {
    const Doubles number = _mm256_and_pd(_mm256_cmp_pd(v, v, _CMP_ORD_Q), v);
    return atLeast(atMost(number, all(1.0)), all(-1.0));
  }
  static Mask notLessEqual(Doubles v, Doubles limit) {
    return _mm256_cmp_pd(v, limit, _CMP_NLE_UQ);
  }
  static Doubles select(Mask m, Doubles a, Doubles b) { return _mm256_blendv_pd(b, a, m); }

  static Indices truncate(Doubles v) { return _mm256_cvttpd_epi32(v); }
  static Doubles widen(Indices i) { return _mm256_cvtepi32_pd(i); }
  // Plain loads: each lane's segment is one 16-byte load, lanes 0 and 2, 1 and 3 share a
  // register, and unpacking within the 128-bit halves parts the gains from the rises in
  // lane order. This path serves processors without AVX-512, and on the AMD EPYC it was
  // first measured on these loads beat the hardware gather; on a Xeon with AVX-512 two
  // gathers were about an eighth faster (there the AVX-512 path runs instead).
  template <typename Segment>
  static void gatherSegments(const Segment* segments, Indices i, Doubles& gain, Doubles& rise) {
    static_assert(sizeof(Segment) == 16 && alignof(Segment) == 16, "a segment is two doubles");
    alignas(16) int k[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(k), i);
    const auto lanes = [segments](int a, int b) {
      return _mm256_insertf128_pd(_mm256_castpd128_pd256(_mm_load_pd(&segments[a].gain)),
                                  _mm_load_pd(&segments[b].gain), 1);
    };
    const __m256d even = lanes(k[0], k[2]);
    const __m256d odd = lanes(k[1], k[3]);
    gain = _mm256_unpacklo_pd(even, odd);
    rise = _mm256_unpackhi_pd(even, odd);
  }
};

}  // namespace
}  // namespace fx_dsp
