// Checks that the wide kernels' quotient (the product with the divisor's reciprocal and
// one fused correction) gives the bits of the IEEE division x / d for every pair the
// kernels can meet: every divisor is an entry of one of the two curve tables (the gain at
// the reference position, or twice it), every numerator a float sample.
//
// The significands suffice. Scaling x or d by a power of two scales the product, the
// residual and the corrected quotient by the same power exactly, as long as none of them
// leaves the normal double range: here the numerators lie within 2^-149..2^128, the
// divisors within 2^-7..2, so the quotients stay within 2^-151..2^135 and a residual that
// is not zero stays above 2^-240. So each divisor is checked at its significand in 1..2,
// against every float significand m * 2^-23 (m from 2^23 to 2^24 - 1) with both signs, and
// against signed zeros and the smallest and largest floats besides.
//
//   quotient_check         a sample: every divisor, every 257th numerator (part of the tests)
//   quotient_check --all   every numerator (make division-check)
//
// Each wide path that runs on this machine is checked with its own lane operations; the
// output says which paths were checked and which were not. Exit status 1 if any quotient
// differs, 2 for a wrong command line.
#include <chrono>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "plugin_one/dsp/fuzz_table.h"
#include "plugin_two/dsp/fuzz_table.h"
#include "quotient_check.h"
#include "simd_path.h"

namespace {

using quotient_check::Mismatch;
using quotient_check::Numerators;
using quotient_check::PathCheck;

// The significand (in 1..2) of every entry of both effects' tables, each once.
std::vector<double> divisorSignificands() {
  std::set<double> significands;
  const auto add = [&significands](const auto& table) {
    using Table = std::decay_t<decltype(table)>;
    for (std::size_t r = 0; r < Table::kRows; ++r)
      for (std::size_t k = 0; k < Table::kRowLength; ++k) {
        int exponent = 0;
        significands.insert(2.0 * std::frexp(static_cast<double>(table.at(r, k)), &exponent));
      }
  };
  add(quorv1_01::fuzzTable());
  add(quorv1_02::fuzzTable());
  return {significands.begin(), significands.end()};
}

struct Result {
  std::uint64_t differing = 0;
  Mismatch first{};
};

// Every divisor against its numerators, the divisors shared out among `threads` threads.
// A sampled run starts each divisor's numerators at another offset, so that together they
// cover the significands evenly.
Result checkPath(const PathCheck& check, const std::vector<double>& divisors, std::uint32_t step,
                 unsigned threads) {
  std::vector<Result> results(threads);
  std::vector<std::thread> workers;
  for (unsigned t = 0; t < threads; ++t)
    workers.emplace_back([&, t] {
      Result& mine = results[t];
      for (std::size_t k = t; k < divisors.size(); k += threads) {
        const Numerators numerators{static_cast<std::uint32_t>(k * 7919u % step), step};
        Mismatch first{};
        const std::uint64_t run = check.run(divisors[k], numerators, &first) +
                                  check.special(divisors[k], &first);
        if (run && !mine.differing) mine.first = first;
        mine.differing += run;
      }
    });
  for (std::thread& worker : workers) worker.join();
  Result all;
  for (const Result& r : results) {
    if (r.differing && !all.differing) all.first = r.first;
    all.differing += r.differing;
  }
  return all;
}

}  // namespace

int main(int argc, char** argv) {
  bool everything = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--all") == 0) {
      everything = true;
    } else {
      std::fprintf(stderr, "error: unknown option '%s' (use --all or nothing)\n", argv[i]);
      return 2;
    }
  }
  const std::uint32_t step = everything ? 1 : 257;
  const unsigned threads = std::thread::hardware_concurrency() ? std::thread::hardware_concurrency() : 1;
  const std::vector<double> divisors = divisorSignificands();
  const std::uint32_t perDivisor = ((1u << 23) + step - 1) / step;
  std::printf("%zu divisors, %" PRIu32 " numerator significands each, both signs\n",
              divisors.size(), perDivisor);

  struct {
    fx_dsp::SimdPath path;
    const PathCheck* check;
  } const paths[] = {{fx_dsp::SimdPath::Avx2, &quotient_check::kAvx2Check},
                     {fx_dsp::SimdPath::Avx512, &quotient_check::kAvx512Check}};
  std::string checked, unchecked;
  bool failed = false;
  for (const auto& p : paths) {
    const char* name = fx_dsp::simdPathName(p.path);
    if (!fx_dsp::simdPathRuns(p.path)) {
      std::printf("%-8s not checked: this machine does not run it\n", name);
      unchecked += unchecked.empty() ? name : std::string(", ") + name;
      continue;
    }
    const auto start = std::chrono::steady_clock::now();
    const Result r = checkPath(*p.check, divisors, step, threads);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (r.differing) {
      failed = true;
      std::printf("%-8s %" PRIu64 " quotients differ from the division, the first %.17g / %.17g (%.1f s)\n",
                  name, r.differing, r.first.numerator, r.first.divisor, seconds);
    } else {
      std::printf("%-8s every quotient has the division's bits (%.1f s)\n", name, seconds);
    }
    checked += checked.empty() ? name : std::string(", ") + name;
  }
  std::printf("checked: %s; not checked here: %s%s\n", checked.empty() ? "none" : checked.c_str(),
              unchecked.empty() ? "none" : unchecked.c_str(),
              everything ? "" : " (a sample; --all checks every numerator)");
  return failed ? 1 : 0;
}
