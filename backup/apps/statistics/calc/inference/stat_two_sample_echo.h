#pragma once
// The two samples' summaries copied to the outputs of a two-sample T test
// or interval, so both publish the same checked values.
#include "backup/apps/statistics/calc/inference/stat_tests.h"
#include "backup/apps/statistics/calc/record/stat_checks.h"

namespace statcalc {

// With `check`, a mean or deviation that is not a plain value fails with
// its code.
template <class TwoSampleRecord>
uint16_t StatEchoTwoSamples(TwoSampleRecord& r, bool check) {
  r.mean1Out = r.data1.mean;
  r.mean2Out = r.data2.mean;
  r.sx1Out = r.data1.sx;
  r.sx2Out = r.data2.sx;
  r.n1Out = r.data1.n;
  r.n2Out = r.data2.n;
  if (!check) return 0;
  for (Real* v : {&r.mean1Out, &r.mean2Out, &r.sx1Out, &r.sx2Out}) {
    if (const uint16_t e = CheckValue(*v)) return e;
  }
  return 0;
}

}  // namespace statcalc
