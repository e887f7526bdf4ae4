// Pieces the tests and intervals share: a sample's list summary, the
// overflow-safe hypotenuse and the probabilities between two bounds.
#include "backup/apps/statistics/calc/record/stat_checks.h"
#include "backup/apps/statistics/calc/distributions/stat_distributions.h"
#include "backup/apps/statistics/calc/inference/stat_list_summary.h"
#include "backup/apps/statistics/calc/inference/stat_tests.h"

namespace statcalc {

// In list form the sample's own n, mean and sx are overwritten, so later steps read the same
// fields in either form.
uint16_t StatSummariseSample(StatSampleArgs& sample) {
  return StatListSummary(sample.list, sample.freqIsList ? &sample.freq : nullptr, sample.n, sample.mean, sample.sx);
}

uint16_t StatHypotenuse(const Real& u1, const Real& u2, Real& out) {
  const Real big = GreaterEq(u1, u2) ? u1 : u2;
  const Real small = GreaterEq(u1, u2) ? u2 : u1;
  // The ratio is at most 1 for non-negative inputs, so its square can't overflow: 3 and 4 give q =
  // 1.25 and 4·1.25 = 5. The larger input must not be zero.
  const Real q = Sqrt(Real::Int(1) + Square(small / big));
  // Dividing the limit by q tests the product without forming it; out stays unset on 53.
  if (Greater(big, StatConstHuge() / q)) return 53;
  out = big * q;
  return 0;
}

uint16_t StatNormalBetween(const Real& lower, const Real& upper, Real& p) {
  NormCDRecord r{lower, upper, Real::Int(1), Real::Int(0), {}, {}, {}};
  const uint16_t e = StatNormCD(r);
  p = r.prob;
  return e;
}

uint16_t StatTBetween(const Real& lower, const Real& upper, const Real& df, Real& p) {
  TCDRecord r{lower, upper, df, {}, {}, {}};
  const uint16_t e = StatTCD(r);
  p = r.prob;
  return e;
}

}  // namespace statcalc
