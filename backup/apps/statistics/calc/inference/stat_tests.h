#pragma once
// The Z, T, chi-square and F tests, the analyses of variance and the
// confidence intervals. Each computation takes the data form (0 summary
// values, 1 lists; the proportion tests, ChiTest and the analyses ignore
// it) and its parameter record, writes the results into the record and
// returns an error number; on failure the results are to be discarded.
//
// Alternative codes: -1 ">" (greater), 0 "≠" (two-sided), 1 "<" (less).

#include <cstdint>

#include "backup/apps/statistics/calc/record/stat_lists.h"
#include "backup/apps/statistics/calc/record/stat_real.h"

namespace statcalc {

// One sample: the summary values, or a list with an optional frequency
// list; a list summary writes n, mean and sx (sx error 53 for one value).
struct StatSampleArgs {
  Real mean, sx, n;
  StatListRef list;
  StatListRef freq;
  int16_t freqIsList = 0;
};

struct OneSampleZTestRecord {
  int32_t alternative = 0;
  Real mu0, sigma;
  StatSampleArgs data;
  Real z, p, meanOut, sx, nOut;
};
struct TwoSampleZTestRecord {
  int32_t alternative = 0;
  Real sigma1, sigma2;
  StatSampleArgs data1, data2;
  Real z, p, mean1Out, mean2Out, sx1, sx2, n1Out, n2Out;
};
struct OnePropZTestRecord {
  int32_t alternative = 0;
  Real p0, x, n;
  Real z, p, phat;
};
struct TwoPropZTestRecord {
  int32_t alternative = 0;
  Real x1, x2, n1, n2;
  Real z, p, phat1, phat2, phat;
};
struct OneSampleTTestRecord {
  int32_t alternative = 0;
  Real mu0;
  StatSampleArgs data;
  Real t, p, meanOut, sxOut, nOut;
};
struct TwoSampleTTestRecord {
  int32_t alternative = 0;
  StatSampleArgs data1, data2;
  int32_t pooled = 0;
  Real t, p, df, mean1Out, mean2Out, sx1Out, sx2Out, n1Out, n2Out, sp;
};
struct LinRegTTestRecord {
  int32_t alternative = 0;
  StatListRef xList, yList, freq;
  int16_t freqIsList = 0;
  Real t, p, df, a, b, s, r, r2;
};
// The observed counts are read from the matrix item `observed`, whose
// elements become the expected counts on success.
struct ChiTestRecord {
  StatListRef observed;
  Real chi2, p, df;
};
struct TwoSampleFTestRecord {
  int32_t alternative = 0;
  StatSampleArgs data1, data2;
  Real f, p, sx1Out, sx2Out, mean1Out, mean2Out, n1Out, n2Out;
};
struct OneWayAnovaRecord {
  StatListRef factor, data;
  Real dfA, ssA, msA, f, p, dfErr, ssErr, msErr;
};
struct TwoWayAnovaRecord {
  StatListRef factorA, factorB, data;
  int32_t noInteraction = 0;
  Real dfA, ssA, msA, fA, pA, dfB, ssB, msB, fB, pB, dfAB, ssAB, msAB, fAB, pAB, dfErr, ssErr, msErr;
};

struct OneSampleZIntRecord {
  Real c, sigma;
  StatSampleArgs data;
  Real lower, upper, sx, meanOut, nOut;
};
struct TwoSampleZIntRecord {
  Real c, sigma1, sigma2;
  StatSampleArgs data1, data2;
  Real lower, upper, sx1, sx2, mean1Out, mean2Out, n1Out, n2Out;
};
struct OnePropZIntRecord {
  Real c, x, n;
  Real lower, upper, phat;
};
struct TwoPropZIntRecord {
  Real c, x1, x2, n1, n2;
  Real lower, upper, phat1, phat2;
};
struct OneSampleTIntRecord {
  Real c;
  StatSampleArgs data;
  Real lower, upper, sxOut, meanOut, nOut;
};
struct TwoSampleTIntRecord {
  Real c;
  StatSampleArgs data1, data2;
  int32_t pooled = 0;
  Real lower, upper, df, sx1Out, sx2Out, mean1Out, mean2Out, n1Out, n2Out, sp;
};

uint16_t StatOneSampleZTest(int16_t form, OneSampleZTestRecord& r);
uint16_t StatTwoSampleZTest(int16_t form, TwoSampleZTestRecord& r);
uint16_t StatOnePropZTest(int16_t form, OnePropZTestRecord& r);
uint16_t StatTwoPropZTest(int16_t form, TwoPropZTestRecord& r);
uint16_t StatOneSampleTTest(int16_t form, OneSampleTTestRecord& r);
uint16_t StatTwoSampleTTest(int16_t form, TwoSampleTTestRecord& r);
uint16_t StatLinRegTTest(int16_t form, LinRegTTestRecord& r);
uint16_t StatChiTest(int16_t form, ChiTestRecord& r);
uint16_t StatTwoSampleFTest(int16_t form, TwoSampleFTestRecord& r);
uint16_t StatOneWayAnova(int16_t form, OneWayAnovaRecord& r);
uint16_t StatTwoWayAnova(int16_t form, TwoWayAnovaRecord& r);

uint16_t StatOneSampleZInt(int16_t form, OneSampleZIntRecord& r);
uint16_t StatTwoSampleZInt(int16_t form, TwoSampleZIntRecord& r);
uint16_t StatOnePropZInt(int16_t form, OnePropZIntRecord& r);
uint16_t StatTwoPropZInt(int16_t form, TwoPropZIntRecord& r);
uint16_t StatOneSampleTInt(int16_t form, OneSampleTIntRecord& r);
uint16_t StatTwoSampleTInt(int16_t form, TwoSampleTIntRecord& r);

// Shared by the tests and intervals: the list summary of a sample in list
// form (n, mean, sx into the sample's fields).
uint16_t StatSummariseSample(StatSampleArgs& sample);
// The hypotenuse √(u1² + u2²) without overflow; 53 when it exceeds the
// limit B = 9.99E+299.
uint16_t StatHypotenuse(const Real& u1, const Real& u2, Real& out);
// p-value from the standard normal probability between two bounds.
uint16_t StatNormalBetween(const Real& lower, const Real& upper, Real& p);
// The checks of two samples for a T test or interval (summaries in list
// form; sx not negative, n whole, neither n 1, not both sx 0: 53).
uint16_t StatTwoSampleTChecks(int16_t form, StatSampleArgs& d1, StatSampleArgs& d2);
// t, df and the pooled deviation sp (0 unless pooled) of two samples.
uint16_t StatTwoSampleTStatistic(const StatSampleArgs& d1, const StatSampleArgs& d2, int32_t pooled, Real& t, Real& df,
                                 Real& sp);
// p-value from Student's t probability between two bounds.
uint16_t StatTBetween(const Real& lower, const Real& upper, const Real& df, Real& p);

}  // namespace statcalc
