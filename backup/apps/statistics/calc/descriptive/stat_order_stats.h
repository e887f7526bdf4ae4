#pragma once
// Order statistics of a list: the first quartile, the median and the third
// quartile without and with whole frequencies, and the modes. Q1 and Q3
// are the medians of the lower and upper half (the middle value of an odd
// count in neither half); a list of up to 3 values has its smallest value
// as Q1 and its largest as Q3. The sorts work on copies in memory, so no
// work item exists to be left behind.
//
// The quartile routines answer 0, or 1 when the value cannot be computed
// (out then holds the error value; also when an average overflows).

#include <cstdint>
#include <vector>

#include "backup/apps/statistics/calc/record/stat_real.h"

namespace statcalc {

int StatListQuartile1(const std::vector<Real>& x, Real& out);
int StatListMedian(const std::vector<Real>& x, Real& out);
int StatListQuartile3(const std::vector<Real>& x, Real& out);

// Frequencies must be whole numbers 0 to 65535: a non-finite one 8 (or its
// own code), a negative or fractional one 16, a larger one 53; all zero 9.
int StatListQuartile1Freq(const std::vector<Real>& x, const std::vector<Real>& f, Real& out);
int StatListMedianFreq(const std::vector<Real>& x, const std::vector<Real>& f, Real& out);
int StatListQuartile3Freq(const std::vector<Real>& x, const std::vector<Real>& f, Real& out);

// Validates whole frequencies and totals them: 0, 8, 16 or 53.
uint16_t StatCheckFrequencies(const std::vector<Real>& f, std::vector<uint32_t>& weights, uint32_t* total);

// The modes in ascending order, their number and frequency. Frequencies
// (when given) may be any finite reals: none non-zero 9, a zero sum 53.
// 0 or an error number (1 on break).
uint16_t StatListMode(const std::vector<Real>& x, const std::vector<Real>* f, std::vector<Real>& modes,
                      Real& modeCount, Real& modeFrequency);

// Sorts values ascending by the work lists' heap sort (values compare as
// reals). 0 or the break.
uint16_t StatSortValues(std::vector<Real>& values);

}  // namespace statcalc
