#pragma once
// The continuous and discrete distributions: each computation takes its
// parameter record, checks its inputs (an error value gives its own code,
// another non-finite input 8, parameters out of range 53), writes its
// outputs into the record and returns an error number. Probabilities pass
// the result, probability and tiny-value checks; densities the result,
// non-negative and tiny-value checks.

#include <cstdint>

#include "backup/apps/statistics/calc/record/stat_real.h"

namespace statcalc {

struct NormPDRecord {
  Real x, sigma, mu;
  Real result;
};
struct NormCDRecord {
  Real lower, upper, sigma, mu;
  Real prob, zLower, zUpper;
};
// Tail -1 left, 0 central, 1 right.
struct InvNormRecord {
  int32_t tail = 0;
  Real area, sigma, mu;
  Real x1, x2;
};
struct TPDRecord {
  Real x, df;
  Real result;
};
struct TCDRecord {
  Real lower, upper, df;
  Real prob, tLower, tUpper;
};
struct TCriticalRecord {
  Real c, df;
  Real lower, upper;
};
struct ChiPDRecord {
  Real x, df;
  Real result;
};
struct ChiCDRecord {
  Real lower, upper, df;
  Real result;
};
struct FPDRecord {
  Real x, df1, df2;
  Real result;
};
struct FCDRecord {
  Real lower, upper, df1, df2;
  Real result;
};
struct BinomialRecord {
  Real n, p, x;
  Real result;
};
struct PoissonRecord {
  Real mu, x;
  Real result;
};
struct GeoRecord {
  Real p, x;
  Real result;
};

uint16_t StatNormPD(NormPDRecord& r);
uint16_t StatNormCD(NormCDRecord& r);
uint16_t StatInvNorm(InvNormRecord& r);

uint16_t StatTPD(TPDRecord& r);
uint16_t StatTCD(TCDRecord& r);
uint16_t StatTCritical(TCriticalRecord& r);
// P(T > |t|) for df > 0 degrees of freedom.
uint16_t StatTUpperTail(const Real& t, const Real& df, Real& out);
// The t with upper tail p (0 < p < 1).
uint16_t StatInvTUpper(const Real& p, const Real& df, Real& out);
// ln[(1 + t²/df)^(-(df+1)/2) / √df].
uint16_t StatTLogKernel(const Real& t, const Real& df, Real& out);

uint16_t StatChiPD(ChiPDRecord& r);
uint16_t StatChiCD(ChiCDRecord& r);
uint16_t StatFPD(FPDRecord& r);
uint16_t StatFCD(FCDRecord& r);
// F = msEffect / msError and its upper-tail p with the saturation `limit`
// (9.99E+99 for the two-way analysis); the error code held by outP.
uint16_t StatAnovaFTest(const Real& msEffect, const Real& dfEffect, const Real& msError, const Real& dfError,
                        const Real& limit, Real& outF, Real& outP);

uint16_t StatBinomialPD(BinomialRecord& r);
uint16_t StatBinomialCD(BinomialRecord& r);
uint16_t StatPoissonPD(PoissonRecord& r);
uint16_t StatPoissonCD(PoissonRecord& r);
uint16_t StatGeoPD(GeoRecord& r);
uint16_t StatGeoCD(GeoRecord& r);

}  // namespace statcalc
