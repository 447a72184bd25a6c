// The instruction-set paths this build has and this machine runs: the tests are
// instantiated for these only, rather than skipping the others (a skipped test brings the
// 32-bit Windows test programs down under wine).
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "simd_path.h"

inline std::vector<fx_dsp::SimdPath> runnablePaths() {
  std::vector<fx_dsp::SimdPath> paths;
  for (fx_dsp::SimdPath path : fx_dsp::kSimdPaths)
    if (fx_dsp::simdPathRuns(path)) paths.push_back(path);
  return paths;
}

inline std::string pathName(const testing::TestParamInfo<fx_dsp::SimdPath>& path) {
  return fx_dsp::simdPathName(path.param);
}

// Says, after the tests, which paths the kernel tests covered on this machine and which
// they left out because the machine does not run them, so that a run without AVX-512 does
// not pass for full coverage.
class PathReport : public testing::Environment {
 public:
  explicit PathReport(const char* what) : subject(what) {}
  void TearDown() override {
    std::string covered, left;
    for (fx_dsp::SimdPath path : fx_dsp::kSimdPaths) {
      std::string& list = fx_dsp::simdPathRuns(path) ? covered : left;
      list += (list.empty() ? "" : ", ") + std::string(fx_dsp::simdPathName(path));
    }
    std::printf("%s: checked against the reference on %s; not run on this machine: %s\n",
                subject, covered.c_str(), left.empty() ? "none" : left.c_str());
  }

 private:
  const char* subject;
};
