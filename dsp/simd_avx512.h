// Eight doubles at a time with AVX-512 (the foundation and doubleword/quadword sets): the
// lane operations of simd_sse2.h on 512-bit registers, with mask registers for
// comparisons.
//
// Include only from a source compiled with -mavx512f -mavx512dq: see simd_sse2.h for why
// the functions are local to it.
#pragma once

#include <immintrin.h>

#include <cstdint>

namespace fx_dsp {
namespace {

struct Avx512 {
  static constexpr int kWidth = 8;
  using Doubles = __m512d;
  using Mask = __mmask8;
  using Indices = __m512i;  // one 64-bit index per lane

  static Doubles load(const float* p) { return _mm512_cvtps_pd(_mm256_loadu_ps(p)); }
  static void store(float* p, Doubles v) { _mm256_storeu_ps(p, _mm512_cvtpd_ps(v)); }
  static Doubles roundToFloat(Doubles v) { return _mm512_cvtps_pd(_mm512_cvtpd_ps(v)); }
  static Doubles all(double v) { return _mm512_set1_pd(v); }

  static Doubles add(Doubles a, Doubles b) { return _mm512_add_pd(a, b); }
  static Doubles sub(Doubles a, Doubles b) { return _mm512_sub_pd(a, b); }
  static Doubles mul(Doubles a, Doubles b) { return _mm512_mul_pd(a, b); }
  static Doubles div(Doubles a, Doubles b) { return _mm512_div_pd(a, b); }
  // The division's bits from the reciprocal, as in simd_avx2.h; one bitwise select takes
  // the sign from the product.
  static Doubles quotient(Doubles x, Doubles divisor, Doubles reciprocal) {
    const Doubles q = _mm512_mul_pd(x, reciprocal);
    const Doubles residual = _mm512_fmsub_pd(q, divisor, x);
    const Doubles corrected = _mm512_fnmadd_pd(residual, reciprocal, q);
    // Bitwise: the sign bit (third operand) ? q : corrected.
    return _mm512_castsi512_pd(_mm512_ternarylogic_epi64(_mm512_castpd_si512(corrected),
                                                         _mm512_castpd_si512(q),
                                                         _mm512_set1_epi64(INT64_MIN), 0xD8));
  }
  static Doubles abs(Doubles a) { return _mm512_abs_pd(a); }

  static Doubles atMost(Doubles v, Doubles limit) { return _mm512_min_pd(limit, v); }
  static Doubles atLeast(Doubles v, Doubles limit) { return _mm512_max_pd(limit, v); }
  static Doubles lessOr(Doubles v, Doubles limit) { return _mm512_min_pd(v, limit); }
  // One range instruction limits the magnitude to 1 and keeps the sign (imm 2: the
  // smaller magnitude, the first operand's sign); NaN lanes are zeroed by its mask.
  static Doubles clip(Doubles v) {
    return _mm512_maskz_range_pd(_mm512_cmp_pd_mask(v, v, _CMP_ORD_Q), v, all(1.0), 2);
  }
  static Mask notLessEqual(Doubles v, Doubles limit) {
    return _mm512_cmp_pd_mask(v, limit, _CMP_NLE_UQ);
  }
  static Doubles select(Mask m, Doubles a, Doubles b) { return _mm512_mask_blend_pd(m, b, a); }

  // Straight to and from 64-bit integers: one instruction each, where the 32-bit forms
  // take two.
  static Indices truncate(Doubles v) { return _mm512_cvttpd_epi64(v); }
  static Doubles widen(Indices i) { return _mm512_cvtepi64_pd(i); }
  // Two hardware gathers, of the gains and of the rises (a segment is two doubles, so
  // lane i reads double 2i and 2i + 1). They beat eight 16-byte loads with extractions and
  // inserts (the AVX2 path's way) by about a third on a Xeon with AVX-512.
  template <typename Segment>
  static void gatherSegments(const Segment* segments, Indices i, Doubles& gain, Doubles& rise) {
    static_assert(sizeof(Segment) == 16 && alignof(Segment) == 16, "a segment is two doubles");
    const __m512i twice = _mm512_add_epi64(i, i);
    const double* base = &segments[0].gain;
    gain = _mm512_i64gather_pd(twice, base, 8);
    rise = _mm512_i64gather_pd(twice, base + 1, 8);
  }
};

}  // namespace
}  // namespace fx_dsp
