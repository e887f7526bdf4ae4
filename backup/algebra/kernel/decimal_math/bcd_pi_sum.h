#pragma once
// A rational multiple of pi plus decimal reals, rounded once. Rounded to
// 13 digits first, pi/2 - 1.5707963 kept only the five digits of the
// rounded pi/2 beyond the typed ones (2.6795E-8 for 2.679489661923E-8),
// and a function of it, tan(pi/2 - 1.5707963), was wrong from the fourth
// digit. Here the reals are read on their exact digits, pi is carried to
// about 226 bits and only the sum is rounded, or the function of it taken
// on the wide sum: near a pole of the tangent even the rounded difference
// is too short (tan(pi/2 - 3.14159) was off from the eighth digit). No
// engine state.

#include <cstdint>

#include "backup/algebra/kernel/decimal/bcd_real.h"
#include "backup/algebra/kernel/decimal_math/bcd_degree_trig.h"

// The exact parts of such a sum: numerator/denominator * pi plus the
// rational whole/wholeDenominator (an exact integer or fraction typed
// beside pi, as in 7pi - 22), and the whole number of times the terms
// below count (the m of m*(pi + 0.5), taken on the terms' exact sum) and
// the whole number it is divided by (the n of m*(pi + 0.5)/n).
// Each denominator is positive and every part below 2^52 in magnitude.
struct BcdPiSumExact {
  std::int64_t numerator = 0;
  std::int64_t denominator = 1;
  std::int64_t whole = 0;
  std::int64_t wholeDenominator = 1;
  std::int64_t termScale = 1;
  std::int64_t termDivisor = 1;
  // A whole number beside the rational, below 2^52 in magnitude: a
  // fraction whose numerator is past 2^52 is its whole part here and the
  // proper fraction in whole/wholeDenominator.
  std::int64_t integer = 0;
  // A real beside the rest, on its exact digits, at most 1E15 in size: the
  // small remainder a rational whose denominator is past 2^52 leaves once
  // it is written over 2^51.
  BcdReal tail{};
};

// Sets out to the exact parts plus termScale/termDivisor times the sum of
// the count terms, rounded
// half up to 13 digits, and returns true. Each term is a finite real
// between 1E-30 and 1E15 in magnitude, or 0. Anything else leaves out
// unwritten and returns false.
bool BcdPiMultipleSum(const BcdPiSumExact& exact, const BcdReal* terms, int count, BcdReal& out);

enum class BcdPiSumFunction { kSin, kCos, kTan };

// Sets out to sin, cos or tan, in radians, of the same sum, reduced by
// quarter turns on its wide value and rounded once, and returns true. The
// same limits, and the sum's magnitude below the radian functions' limit;
// anything else leaves out unwritten and returns false.
bool BcdTrigOfPiMultipleSum(BcdPiSumFunction function, const BcdPiSumExact& exact, const BcdReal* terms, int count,
                            BcdReal& out);

// Sets out to sin, cos or tan of the same sum taken as an angle in degrees
// (a multiple of pi typed beside decimals in degree mode): quarter turns of
// 90 are taken off the wide sum, whose error lies far below its last digit
// even for multiples of pi past 2^24, and only the remainder, at most 45
// degrees, becomes radians. Rounded to 13 digits first, the sum of
// 2283269pi+7173100 kept a few units of 1E-7 degrees and the sine was
// wrong from the seventh digit. Returns kBcdDegreeDone, kBcdDegreePole
// (the tangent on an odd multiple of 90; out unwritten) or
// kBcdDegreeNotHandled (the limits above, or the sum of 9E9 degrees or
// more; out unwritten).
int BcdDegreeTrigOfPiMultipleSum(BcdDegreeFunction function, const BcdPiSumExact& exact, const BcdReal* terms,
                                 int count, BcdReal& out);

// A value to about 30 digits: high + low lies within error of it.
struct BcdWideValue {
  long double high = 0;
  long double low = 0;
  long double error = 0;
};

// BcdDegreeTrigOfPiMultipleSum to about 30 digits instead of 13, with a
// bound on its error, for callers that add up many such values: each
// rounded to 13 digits first, the sum of sin(j*pi) degrees from 1 to 228
// was off from its 10th digit. The same statuses, but past 9E9 degrees
// too, up to 2^52 (a sum of terms the degree functions refuse still has a
// value); out written only with kBcdDegreeDone.
int BcdDegreeTrigOfPiMultipleSumWide(BcdDegreeFunction function, const BcdPiSumExact& exact, const BcdReal* terms,
                                     int count, BcdWideValue* out);

// BcdTrigOfPiMultipleSum to about 30 digits with a bound on its error, for
// callers that add up many such values: sin(7j) in radians bounded from a
// long double angle near 4000 is known to some 1E-16 only, and a sum of a
// few thousand of them lost its 12th digit. False, out unwritten, where
// BcdTrigOfPiMultipleSum gives no value, except that the sum may pass the
// radian functions' limit, up to 2^52.
bool BcdTrigOfPiMultipleSumWide(BcdPiSumFunction function, const BcdPiSumExact& exact, const BcdReal* terms,
                                int count, BcdWideValue* out);
