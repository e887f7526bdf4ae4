// The search for a peak of |f| between the nodes that sampled it: a narrow
// top the samples stepped over is found, with the point to split at; a
// smooth wave, a narrow top of little area and a slope rising to an end
// are not peaks; a break in the height ends the search.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "backup/algebra/kernel/numeric/num_hidden_peak.h"

namespace {

using Height = double (*)(double);

// Samples of f on a grid that steps over the points of interest.
std::vector<NumSample> Grid(Height f, double from, double to, int count) {
  std::vector<NumSample> samples;
  for (int k = 0; k < count; ++k) {
    const double t = from + (to - from) * (k + 0.37) / count;
    samples.push_back(NumSample{t, f(t)});
  }
  return samples;
}

// No finite value is a negative height, as the interface has it.
NumHeightAt Of(Height f) {
  return [f](double t, double& height) -> std::uint16_t {
    height = f(t);
    if (!std::isfinite(height)) height = -1;
    return 0;
  };
}

double Lorentz(double t) { return 1 / ((t - 0.3) * (t - 0.3) + 1e-16); }
double TwoPeaks(double t) { return Lorentz(t) + 1 / ((t - 0.71) * (t - 0.71) + 1e-16); }
double Wave(double t) { return 2 + std::sin(40 * t); }
double InverseRoot(double t) { return 1 / std::sqrt(std::fabs(t - 0.3)); }
double Rising(double t) { return 1 / ((t - 1.01) * (t - 1.01)); }

TEST(HiddenPeak, FoundOnlyWhereANarrowTopOfRealAreaHidesBetweenSamples) {
  struct Row {
    const char* what;
    Height f;
    double allowed;  // the error the integral may carry
    bool found;
    double near;  // the top found, within 1E-7
  };
  const Row rows[] = {
      {"a peak 1E-8 wide, area pi 1E8", Lorentz, 1e-5 * M_PI * 1e8, true, 0.3},
      {"the same, its area within the error allowed", Lorentz, 10 * M_PI * 1e8, false, 0},
      {"two peaks: the sharper sample first", TwoPeaks, 1e-5 * 2 * M_PI * 1e8, true, 0.3},
      {"a smooth wave", Wave, 1e-5, false, 0},
      {"an integrable singularity", InverseRoot, 1e-5 * 2.3, false, 0},
      {"a slope rising to the end", Rising, 1e-5, false, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const std::vector<NumSample> samples = Grid(row.f, 0, 1, 45);
    double peak = -1;
    double width = -1;
    bool found = true;
    ASSERT_EQ(NumHiddenPeak(samples, row.allowed, Of(row.f), &peak, &width, &found), 0);
    EXPECT_EQ(found, row.found);
    if (row.found) {
      EXPECT_NEAR(peak, row.near, 1e-7);
      // Half height 1E-8 from the top.
      EXPECT_TRUE(width >= 1e-8 && width <= 2.1e-8) << width;
    }
  }
}

TEST(HiddenPeak, ABreakInTheHeightEndsTheSearch) {
  const std::vector<NumSample> samples = Grid(Lorentz, 0, 1, 45);
  int calls = 0;
  const NumHeightAt broken = [&calls](double, double& height) -> std::uint16_t {
    height = 0;
    return ++calls == 3 ? 1 : 0;
  };
  double peak = 0;
  double width = 0;
  bool found = true;
  EXPECT_EQ(NumHiddenPeak(samples, 1, broken, &peak, &width, &found), 1);
  EXPECT_FALSE(found);
  EXPECT_EQ(calls, 3);
}

}  // namespace
