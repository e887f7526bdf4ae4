#pragma once
// One-variable sums and deviations (without and with frequencies) and the
// smallest and largest value, over values already read and checked (see
// stat_lists.h). Two passes: sums, then squared deviations from the mean.
// Errors of single statistics stay in their outputs as error values; only
// a failure of the whole (frequency sum, break) is returned.

#include <cstdint>
#include <vector>

#include "backup/apps/statistics/calc/record/stat_real.h"

namespace statcalc {

// n, mean, Σx, Σx², σn, σn-1.
struct OneVarSums {
  Real n, mean, sum, sumSquares, sigmaN, sigmaN1;
  void Fill(uint16_t code);
};

// 0 ran (outputs may hold error values); 1 failed, every output holding
// the error (the code of the first output).
int StatOneVarSums(const std::vector<Real>& x, OneVarSums& out);
// Frequencies may be any finite reals: their sum must be non-zero (53) and
// one of them non-zero (9).
int StatOneVarSumsFreq(const std::vector<Real>& x, const std::vector<Real>& f, OneVarSums& out);

// 0, or an error number (both outputs then hold it): the first element
// that does not compare sets both.
uint16_t StatListMinMax(const std::vector<Real>& x, Real& min, Real& max);

}  // namespace statcalc
