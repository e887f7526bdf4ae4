#pragma once
// A peak of |f| narrower than the spacing of the nodes that sampled f: the
// nodes beside it see only the foot of its slopes, a local top of their
// values no higher than the rest, and a refinement whose tolerance is
// relative to a larger peak found elsewhere accepts them (two peaks of
// 1/((sin x - 1/2)^2 + 10^-16) over 0..180 degrees, mirror images, gave
// the area of one). Around each local top of the samples the top of |f|
// is searched by golden sections between the two samples beside it; one
// far above its samples, whose area (its height times its width at half
// height) passes the error allowed, is a peak the nodes missed.
//
// Keeps no state; calls the height function only.

#include <cstdint>
#include <functional>
#include <vector>

// One sample of |f|: where, and how high.
struct NumSample {
  double at;
  double height;
};

// |f| at t into height, or a negative height where f has no finite value
// there; a non-zero status (a break) ends the search.
using NumHeightAt = std::function<std::uint16_t(double t, double& height)>;

// The samples (sorted by at, strictly increasing) searched as above, with
// allowed the error the integral may carry; *found tells whether a missed
// peak stands at *peak, strictly between two samples, with *width the
// larger of its two half widths at half height (within a factor of two).
// Returns the height function's first non-zero status, else 0.
std::uint16_t NumHiddenPeak(const std::vector<NumSample>& samples, double allowed, const NumHeightAt& heightAt,
                            double* peak, double* width, bool* found);
