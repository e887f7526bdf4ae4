// The distribution, test and interval commands over parsed arguments.
#include "backup/apps/statistics/calc/commands/stat_prg_commands.h"

#include <cstring>
#include <string>

#include "backup/algebra/kernel/number_text/txt_number_format.h"
#include "backup/apps/statistics/calc/record/stat_checks.h"
#include "backup/apps/statistics/calc/distributions/stat_distributions.h"
#include "backup/apps/statistics/calc/items/stat_formula_text.h"
#include "backup/apps/statistics/calc/commands/stat_prg_publish.h"
#include "backup/apps/statistics/calc/record/stat_result_vars.h"
#include "backup/core/stat_items.h"
#include "backup/memstore/program/prg_function_store.h"
#include "backup/memstore/store/mcs_items.h"

namespace statcalc {

// The whole text is compared, so ">" gives -1 but ">=" falls through to -2, as a null pointer
// does. Since -2 lies outside -1 to 1, the caller can tell a refused text from the three
// alternatives.
int PrgStatAlternativeCode(const char* text) {
  if (text == nullptr) return -2;
  if (std::strcmp(text, ">") == 0) return -1;
  if (std::strcmp(text, "<") == 0) return 1;
  if (std::strcmp(text, "\xee\x11") == 0) return 0;
  return -2;
}

int StatTailCode(const char* text) {
  // Exactly one character is accepted: "L" passes this line and "Left" gives -2. The terminator
  // test on text[0] has to come before text[1] is read, because an empty string ends at text[0].
  if (text == nullptr || text[0] == '\0' || text[1] != '\0') return -2;
  switch (text[0]) {
    case 'L':
    case 'l': return -1;
    case 'C':
    case 'c': return 0;
    case 'R':
    case 'r': return 1;
    default: return -2;
  }
}

// The form bit and the direction bit are combined: list form with alternative -1 gives 2 | 256 =
// 258, and summary form with alternative 1 gives 1 | 512 = 513. Alternative 0 adds no direction
// bit, so the result stays 1 or 2.
uint32_t StatTestFlags(int16_t form, int32_t alternative) {
  uint32_t flags = form == 0 ? 1 : 2;
  if (alternative == 1) flags |= 512;
  if (alternative == -1) flags |= 256;
  return flags;
}

namespace {

// Kinds of STATCALC written by the commands.
enum Kind : uint32_t {
  // The values count up from 100, so a name inserted in the middle shifts those after it and
  // changes what is stored in STATCALC. kOneWayAnova is 109 and kTCD is 122; the count then
  // restarts at 124 for kChiPD, leaving 123 unused, and ends with kGeoCD at 133.
  kOneSampleZTest = 100, kTwoSampleZTest, kOnePropZTest, kTwoPropZTest, kOneSampleTTest, kTwoSampleTTest,
  kLinRegTTest, kChiTest, kTwoSampleFTest, kOneWayAnova, kTwoWayAnova, kTwoWayAnovaNoInteraction,
  kOneSampleZInt, kTwoSampleZInt, kOnePropZInt, kTwoPropZInt, kOneSampleTInt, kTwoSampleTInt, kNormPD, kNormCD,
  kInvNorm, kTPD, kTCD, kChiPD = 124, kChiCD, kFPD, kFCD, kBinomialPD, kBinomialCD, kPoissonPD, kPoissonCD, kGeoPD,
  kGeoCD
};

// Arguments other than the bounds of a CD command may not be infinite.
uint16_t NoInfinity(std::initializer_list<const Real*> values) {
  // The first infinite value ends the check with 43. The CD commands leave their lower and upper
  // bounds out of the list, so an interval with an infinite end still reaches the distribution
  // function.
  for (const Real* v : values) {
    if (v->IsInfinite()) return 43;
  }
  return 0;
}

// A probability command: prob and STATCALC.
uint16_t Probability(uint16_t e, const Real& prob, uint32_t kind) {
  // Callers pass the computing call as e and the record's result field as prob in the same
  // argument list. This works because prob is a reference, read only here, after the call has
  // filled the record; a by-value parameter could be copied before the computation ran.
  if (e != 0) return e;
  return StatPublish({{kVarProb, &prob}}, kind, 0);
}

// μ0 or p0 kept in STATANS as the decimal real the display reads.
uint16_t KeepAnswer(const Real& value) { return StatAnsStore(value.v.bytes) ? 0 : 4; }

// One of the two bits is set in either case, so 4 says explicitly that the variances were not
// pooled. A pooled list-form test with alternative 1 stores 2 | 512 | 8 = 522.
uint32_t PooledFlag(int32_t pooled) { return pooled != 0 ? 8 : 4; }

// The list arguments of a sample in list form.
uint16_t SampleLists(StatSampleArgs& s, int firstSlot) {
  // The data list takes firstSlot and a frequency list the slot after it. Two-sample commands call
  // this with 1 and then 3, which gives slots 1, 2 and 3, 4, so no converted list overwrites
  // another.
  if (const uint16_t e = StatCommandList(s.list, firstSlot)) return e;
  if (s.freqIsList) return StatCommandList(s.freq, firstSlot + 1);
  return 0;
}

}  // namespace

// This shape is shared by the commands below: StatCommandBegin clears the old results, each step
// runs only while e is still 0, and StatCommandEnd is reached with the first failure code.
// Returning early after StatCommandBegin would skip the cleanup.
uint16_t StatCommandNormPD(const Real& x, const Real& sigma, const Real& mu) {
  StatCommandBegin();
  NormPDRecord r{x, sigma, mu, {}};
  uint16_t e = NoInfinity({&x, &sigma, &mu});
  if (e == 0) e = Probability(StatNormPD(r), r.result, kNormPD);
  return StatCommandEnd(e);
}

uint16_t StatCommandNormCD(const Real& lower, const Real& upper, const Real& sigma, const Real& mu) {
  StatCommandBegin();
  NormCDRecord r{lower, upper, sigma, mu, {}, {}, {}};
  uint16_t e = NoInfinity({&sigma, &mu});
  if (e == 0) e = StatNormCD(r);
  // The bounds zLower and zUpper are published from the record along with the probability, so this
  // command calls StatPublish itself instead of going through Probability.
  if (e == 0) e = StatPublish({{kVarProb, &r.prob}, {kVarZLower, &r.zLower}, {kVarZUpper, &r.zUpper}}, kNormCD, 0);
  return StatCommandEnd(e);
}

uint16_t StatCommandInvNorm(int32_t tail, const Real& area, const Real& sigma, const Real& mu) {
  StatCommandBegin();
  InvNormRecord r;
  r.tail = tail;
  r.area = area;
  r.sigma = sigma;
  r.mu = mu;
  uint16_t e = NoInfinity({&area, &sigma, &mu});
  if (e == 0) e = StatInvNorm(r);
  if (e == 0) {
    // Tail 0 yields two quantiles and stores flags 0. Any other tail yields only x1 and stores
    // flag 0x10, which lets a reader of STATCALC know that there is no second value from this
    // command.
    if (tail == 0) {
      // The smaller quantile first.
      if (Greater(r.x1, r.x2)) std::swap(r.x1, r.x2);
      e = StatPublish({{kVarX1InvN, &r.x1}, {kVarX2InvN, &r.x2}}, kInvNorm, 0);
    } else {
      e = StatPublish({{kVarX1InvN, &r.x1}}, kInvNorm, 0x10);
    }
  }
  return StatCommandEnd(e);
}

uint16_t StatCommandTPD(const Real& x, const Real& df) {
  StatCommandBegin();
  TPDRecord r{x, df, {}};
  uint16_t e = NoInfinity({&x, &df});
  if (e == 0) e = Probability(StatTPD(r), r.result, kTPD);
  return StatCommandEnd(e);
}

uint16_t StatCommandTCD(const Real& lower, const Real& upper, const Real& df) {
  StatCommandBegin();
  TCDRecord r{lower, upper, df, {}, {}, {}};
  // Only df is checked, since either bound may be infinite.
  uint16_t e = NoInfinity({&df});
  if (e == 0) e = StatTCD(r);
  if (e == 0) e = StatPublish({{kVarProb, &r.prob}, {kVarTLower, &r.tLower}, {kVarTUpper, &r.tUpper}}, kTCD, 0);
  return StatCommandEnd(e);
}

uint16_t StatCommandChiPD(const Real& x, const Real& df) {
  StatCommandBegin();
  ChiPDRecord r{x, df, {}};
  uint16_t e = NoInfinity({&x, &df});
  if (e == 0) e = Probability(StatChiPD(r), r.result, kChiPD);
  return StatCommandEnd(e);
}

uint16_t StatCommandChiCD(const Real& lower, const Real& upper, const Real& df) {
  StatCommandBegin();
  // The record starts with the two bounds and then df. All are Real, so a changed order would
  // still compile and give a wrong probability.
  ChiCDRecord r{lower, upper, df, {}};
  uint16_t e = NoInfinity({&df});
  if (e == 0) e = Probability(StatChiCD(r), r.result, kChiCD);
  return StatCommandEnd(e);
}

uint16_t StatCommandFPD(const Real& x, const Real& df1, const Real& df2) {
  StatCommandBegin();
  FPDRecord r{x, df1, df2, {}};
  uint16_t e = NoInfinity({&x, &df1, &df2});
  if (e == 0) e = Probability(StatFPD(r), r.result, kFPD);
  return StatCommandEnd(e);
}

uint16_t StatCommandFCD(const Real& lower, const Real& upper, const Real& df1, const Real& df2) {
  StatCommandBegin();
  FCDRecord r{lower, upper, df1, df2, {}};
  uint16_t e = NoInfinity({&df1, &df2});
  if (e == 0) e = Probability(StatFCD(r), r.result, kFCD);
  return StatCommandEnd(e);
}

uint16_t StatCommandBinomialPD(const Real& x, const Real& n, const Real& p) {
  StatCommandBegin();
  // The record wants n, p, x while the command receives x, n, p. All three are Real, so the
  // compiler would not notice a swap.
  BinomialRecord r{n, p, x, {}};
  return StatCommandEnd(Probability(StatBinomialPD(r), r.result, kBinomialPD));
}

uint16_t StatCommandBinomialCD(const Real& x, const Real& n, const Real& p) {
  StatCommandBegin();
  BinomialRecord r{n, p, x, {}};
  return StatCommandEnd(Probability(StatBinomialCD(r), r.result, kBinomialCD));
}

uint16_t StatCommandPoissonPD(const Real& x, const Real& mu) {
  StatCommandBegin();
  // Here too the order is turned round: mu comes first in the record and x second.
  PoissonRecord r{mu, x, {}};
  return StatCommandEnd(Probability(StatPoissonPD(r), r.result, kPoissonPD));
}

uint16_t StatCommandPoissonCD(const Real& x, const Real& mu) {
  StatCommandBegin();
  PoissonRecord r{mu, x, {}};
  return StatCommandEnd(Probability(StatPoissonCD(r), r.result, kPoissonCD));
}

uint16_t StatCommandGeoPD(const Real& x, const Real& p) {
  StatCommandBegin();
  // The record takes p before x, the reverse of the parameters.
  GeoRecord r{p, x, {}};
  return StatCommandEnd(Probability(StatGeoPD(r), r.result, kGeoPD));
}

uint16_t StatCommandGeoCD(const Real& x, const Real& p) {
  StatCommandBegin();
  GeoRecord r{p, x, {}};
  return StatCommandEnd(Probability(StatGeoCD(r), r.result, kGeoCD));
}

// The record is taken by value because SampleLists may re-point its lists to work items that
// StatCommandEnd deletes; the caller's record keeps its own list names. The same holds for the
// other tests and intervals.
uint16_t StatCommandOneSampleZTest(int16_t form, OneSampleZTestRecord r) {
  StatCommandBegin();
  uint16_t e = form == 1 ? SampleLists(r.data, 1) : 0;
  if (e == 0) e = StatOneSampleZTest(form, r);
  if (e == 0) {
    // In summary form there is no list to take a sample deviation from, so the variable receives
    // error value 53 instead of a field that was not computed.
    Real sx = form == 1 ? r.sx : Real::Error(53);
    e = StatPublish({{kVarZValue, &r.z}, {kVarProb, &r.p}, {kVarMeanX, &r.meanOut}, {kVarSigmaN1X, &sx},
                     {kVarN, &r.nOut}},
                    kOneSampleZTest, StatTestFlags(form, r.alternative));
  }
  // The answer is kept only after publishing has succeeded. If storing it fails, e becomes 4 and
  // StatCommandEnd clears the variables that were just published.
  if (e == 0) e = KeepAnswer(r.mu0);
  return StatCommandEnd(e);
}

uint16_t StatCommandTwoSampleZTest(int16_t form, TwoSampleZTestRecord r) {
  StatCommandBegin();
  uint16_t e = 0;
  if (form == 1) {
    e = SampleLists(r.data1, 1);
    // The second sample starts at slot 3 because the first may occupy slots 1 and 2.
    if (e == 0) e = SampleLists(r.data2, 3);
  }
  if (e == 0) e = StatTwoSampleZTest(form, r);
  if (e == 0) {
    Real sx1 = form == 1 ? r.sx1 : Real::Error(53);
    Real sx2 = form == 1 ? r.sx2 : Real::Error(53);
    e = StatPublish({{kVarZValue, &r.z}, {kVarProb, &r.p}, {kVarMean1, &r.mean1Out}, {kVarMean2, &r.mean2Out},
                     {kVarSx1, &sx1}, {kVarSx2, &sx2}, {kVarN1, &r.n1Out}, {kVarN2, &r.n2Out}},
                    kTwoSampleZTest, StatTestFlags(form, r.alternative));
  }
  return StatCommandEnd(e);
}

uint16_t StatCommandOnePropZTest(OnePropZTestRecord r) {
  StatCommandBegin();
  // Proportion tests have no list form, so the form is fixed at 0 and the flags always start from
  // 1.
  uint16_t e = StatOnePropZTest(0, r);
  if (e == 0) {
    e = StatPublish({{kVarZValue, &r.z}, {kVarProb, &r.p}, {kVarPHat, &r.phat}, {kVarN, &r.n}}, kOnePropZTest,
                    StatTestFlags(0, r.alternative));
  }
  if (e == 0) e = KeepAnswer(r.p0);
  return StatCommandEnd(e);
}

uint16_t StatCommandTwoPropZTest(TwoPropZTestRecord r) {
  StatCommandBegin();
  uint16_t e = StatTwoPropZTest(0, r);
  if (e == 0) {
    // Besides the two sample proportions this test also publishes phat, which the matching
    // interval command leaves out.
    e = StatPublish({{kVarZValue, &r.z}, {kVarProb, &r.p}, {kVarPHat1, &r.phat1}, {kVarPHat2, &r.phat2},
                     {kVarPHat, &r.phat}, {kVarN1, &r.n1}, {kVarN2, &r.n2}},
                    kTwoPropZTest, StatTestFlags(0, r.alternative));
  }
  return StatCommandEnd(e);
}

uint16_t StatCommandOneSampleTTest(int16_t form, OneSampleTTestRecord r) {
  StatCommandBegin();
  uint16_t e = form == 1 ? SampleLists(r.data, 1) : 0;
  if (e == 0) e = StatOneSampleTTest(form, r);
  if (e == 0) {
    // Unlike the Z test, the deviation is published in both forms, taken from sxOut.
    e = StatPublish({{kVarTValue, &r.t}, {kVarProb, &r.p}, {kVarMeanX, &r.meanOut}, {kVarSigmaN1X, &r.sxOut},
                     {kVarN, &r.nOut}},
                    kOneSampleTTest, StatTestFlags(form, r.alternative));
  }
  if (e == 0) e = KeepAnswer(r.mu0);
  return StatCommandEnd(e);
}

uint16_t StatCommandTwoSampleTTest(int16_t form, TwoSampleTTestRecord r) {
  StatCommandBegin();
  uint16_t e = 0;
  if (form == 1) {
    e = SampleLists(r.data1, 1);
    if (e == 0) e = SampleLists(r.data2, 3);
  }
  if (e == 0) e = StatTwoSampleTTest(form, r);
  if (e == 0) {
    // A pooled deviation exists only when pooling was asked for; otherwise kVarSxp receives error
    // value 53. The flags below carry the same choice as 8 or 4.
    Real sp = r.pooled != 0 ? r.sp : Real::Error(53);
    e = StatPublish({{kVarTValue, &r.t}, {kVarProb, &r.p}, {kVarDf, &r.df}, {kVarMean1, &r.mean1Out},
                     {kVarMean2, &r.mean2Out}, {kVarSx1, &r.sx1Out}, {kVarSx2, &r.sx2Out}, {kVarN1, &r.n1Out},
                     {kVarN2, &r.n2Out}, {kVarSxp, &sp}},
                    kTwoSampleTTest, StatTestFlags(form, r.alternative) | PooledFlag(r.pooled));
  }
  return StatCommandEnd(e);
}

uint16_t StatCommandLinRegTTest(LinRegTTestRecord r, const char* graphFunction, char* lineText) {
  if (lineText != nullptr) lineText[0] = '\0';
  const bool storeLine = graphFunction != nullptr && graphFunction[0] != '\0';
  if (storeLine) {
    const size_t length = std::strlen(graphFunction);
    // "y1" and "y12" pass, "y" is too short and "yt1" is refused for its second character. The
    // length is tested first, so index 1 is looked at only when it exists. This happens before
    // StatCommandBegin, so a refused name leaves the earlier results in place.
    if (length < 2 || length > 4 || graphFunction[0] != 'y' || graphFunction[1] == 't') return 2;
  }
  StatCommandBegin();
  uint16_t e = StatCommandList(r.xList, 1);
  if (e == 0) e = StatCommandList(r.yList, 2);
  // The frequency list is prepared only when freqIsList is set. The three lists use slots 1 to 3
  // and must be ready before the regression reads them.
  if (e == 0 && r.freqIsList) e = StatCommandList(r.freq, 3);
  if (e == 0) e = StatLinRegTTest(1, r);
  if (e == 0) {
    e = StatPublish({{kVarTValue, &r.t}, {kVarProb, &r.p}, {kVarDf, &r.df}, {kVarACoef, &r.a}, {kVarBCoef, &r.b},
                     {kVarSStat, &r.s}, {kVarRCorr, &r.r}, {kVarR2Corr, &r.r2}},
                    kLinRegTTest, StatTestFlags(1, r.alternative));
  }
  if (e == 0) {
    // y = a + b·x: the slope's text, "x+", the intercept's text.
    char slope[kTxtNumberBytes];
    char intercept[kTxtNumberBytes];
    TxtFormatReal(r.b.v, slope);
    TxtFormatReal(r.a.v, intercept);
    // With formatted texts 2 for the slope and 3 for the intercept the line is "2x+3". The plus
    // sign is written whatever the sign of the intercept.
    const std::string line = std::string(slope) + "x+" + intercept;
    // The text is handed back before the function is stored, so lineText holds the line even when
    // storing fails and the command returns 4.
    if (lineText != nullptr) std::strcpy(lineText, line.c_str());
    if (storeLine) {
      int position = 0;
      // A failed store turns the whole command into a failure: StatCommandEnd then removes the
      // test results already published.
      if (TokStoreFunction("system", graphFunction, "x", line.c_str(), 0, &position) != 0) e = 4;
    }
  }
  return StatCommandEnd(e);
}

uint16_t StatCommandChiTest(const StatListRef& observed) {
  StatCommandBegin();
  char expected[3];
  StatSysVarName(kVarExpected, expected);
  uint16_t e = 0;
  if (McsCopyItem(observed.folder, observed.name, "system", expected) != 0) e = 4;
  ChiTestRecord r;
  // The test is given the copy in system, not the user's matrix, so the copy has to succeed first;
  // when it fails, e is 4 and the test is skipped.
  r.observed = {"system", expected};
  if (e == 0) e = StatChiTest(0, r);
  if (e == 0) e = StatPublish({{kVarChiValue, &r.chi2}, {kVarProb, &r.p}, {kVarDf, &r.df}}, kChiTest, 0);
  if (e == 0) return StatCommandEnd(0);
  // A failed test publishes nothing, but Expected goes on holding the
  // observed counts the command was given.
  StatCommandEnd(e);
  // This has to follow StatCommandEnd, whose failure path clears the results. The outcome of this
  // copy is ignored so that the caller still gets the code of the step that failed.
  McsCopyItem(observed.folder, observed.name, "system", expected);
  return e;
}

uint16_t StatCommandTwoSampleFTest(int16_t form, TwoSampleFTestRecord r) {
  StatCommandBegin();
  uint16_t e = 0;
  if (form == 1) {
    e = SampleLists(r.data1, 1);
    if (e == 0) e = SampleLists(r.data2, 3);
  }
  if (e == 0) e = StatTwoSampleFTest(form, r);
  if (e == 0) {
    // The means come from the data only in list form; in summary form they are published as error
    // value 53. The deviations and counts are published in both forms.
    Real m1 = form == 1 ? r.mean1Out : Real::Error(53);
    Real m2 = form == 1 ? r.mean2Out : Real::Error(53);
    e = StatPublish({{kVarFValue, &r.f}, {kVarProb, &r.p}, {kVarSx1, &r.sx1Out}, {kVarSx2, &r.sx2Out},
                     {kVarMean1, &m1}, {kVarMean2, &m2}, {kVarN1, &r.n1Out}, {kVarN2, &r.n2Out}},
                    kTwoSampleFTest, StatTestFlags(form, r.alternative));
  }
  return StatCommandEnd(e);
}

uint16_t StatCommandOneWayAnova(const StatListRef& factor, const StatListRef& data) {
  StatCommandBegin();
  OneWayAnovaRecord r;
  // The arguments are copied into the record because StatCommandList may re-point them, which the
  // const references do not allow.
  r.factor = factor;
  r.data = data;
  uint16_t e = StatCommandList(r.factor, 1);
  if (e == 0) e = StatCommandList(r.data, 2);
  if (e == 0) e = StatOneWayAnova(0, r);
  if (e == 0) {
    e = StatPublish({{kVarFValueA, &r.f}, {kVarProbA, &r.p}, {kVarDfA, &r.dfA}, {kVarSumSA, &r.ssA},
                     {kVarMeanSA, &r.msA}, {kVarDfErr, &r.dfErr}, {kVarSumSErr, &r.ssErr}, {kVarMeanSErr, &r.msErr}},
                    kOneWayAnova, 1);
  }
  return StatCommandEnd(e);
}

uint16_t StatCommandTwoWayAnova(const StatListRef& factorA, const StatListRef& factorB, const StatListRef& data) {
  StatCommandBegin();
  TwoWayAnovaRecord r;
  r.factorA = factorA;
  r.factorB = factorB;
  r.data = data;
  uint16_t e = StatCommandList(r.factorA, 1);
  if (e == 0) e = StatCommandList(r.factorB, 2);
  if (e == 0) e = StatCommandList(r.data, 3);
  if (e == 0) e = StatTwoWayAnova(0, r);
  if (e == 0) {
    // The values for A, B and the error term are common to both designs. Without interaction the
    // kind becomes kTwoWayAnovaNoInteraction, 111 instead of 110, and the AB values are not
    // published.
    e = StatPublish({{kVarFValueA, &r.fA}, {kVarProbA, &r.pA}, {kVarDfA, &r.dfA}, {kVarSumSA, &r.ssA},
                     {kVarMeanSA, &r.msA}, {kVarFValueB, &r.fB}, {kVarProbB, &r.pB}, {kVarDfB, &r.dfB},
                     {kVarSumSB, &r.ssB}, {kVarMeanSB, &r.msB}, {kVarDfErr, &r.dfErr}, {kVarSumSErr, &r.ssErr},
                     {kVarMeanSErr, &r.msErr}},
                    r.noInteraction ? kTwoWayAnovaNoInteraction : kTwoWayAnova, 1);
  }
  // The second call adds the interaction values and stores the same kind and flags again, so
  // STATCALC does not change. If it fails, StatCommandEnd also clears what the first call
  // published.
  if (e == 0 && !r.noInteraction) {
    e = StatPublish({{kVarFValueAB, &r.fAB}, {kVarProbAB, &r.pAB}, {kVarDfAB, &r.dfAB}, {kVarSumSAB, &r.ssAB},
                     {kVarMeanSAB, &r.msAB}},
                    kTwoWayAnova, 1);
  }
  return StatCommandEnd(e);
}

uint16_t StatCommandOneSampleZInt(int16_t form, OneSampleZIntRecord r) {
  StatCommandBegin();
  uint16_t e = form == 1 ? SampleLists(r.data, 1) : 0;
  if (e == 0) e = StatOneSampleZInt(form, r);
  if (e == 0) {
    Real sx = form == 1 ? r.sx : Real::Error(53);
    e = StatPublish({{kVarLInterval, &r.lower}, {kVarRInterval, &r.upper}, {kVarSigmaN1X, &sx},
                     {kVarMeanX, &r.meanOut}, {kVarN, &r.nOut}},
                    kOneSampleZInt, form == 0 ? 1 : 2);
  }
  return StatCommandEnd(e);
}

uint16_t StatCommandTwoSampleZInt(int16_t form, TwoSampleZIntRecord r) {
  StatCommandBegin();
  uint16_t e = 0;
  if (form == 1) {
    e = SampleLists(r.data1, 1);
    if (e == 0) e = SampleLists(r.data2, 3);
  }
  if (e == 0) e = StatTwoSampleZInt(form, r);
  if (e == 0) {
    // As in the Z test, the sample deviations exist only in list form; the means and counts are
    // published either way.
    Real sx1 = form == 1 ? r.sx1 : Real::Error(53);
    Real sx2 = form == 1 ? r.sx2 : Real::Error(53);
    e = StatPublish({{kVarLInterval, &r.lower}, {kVarRInterval, &r.upper}, {kVarSx1, &sx1}, {kVarSx2, &sx2},
                     {kVarMean1, &r.mean1Out}, {kVarMean2, &r.mean2Out}, {kVarN1, &r.n1Out}, {kVarN2, &r.n2Out}},
                    kTwoSampleZInt, form == 0 ? 1 : 2);
  }
  return StatCommandEnd(e);
}

uint16_t StatCommandOnePropZInt(OnePropZIntRecord r) {
  StatCommandBegin();
  uint16_t e = StatOnePropZInt(0, r);
  if (e == 0) {
    // Only the summary form exists for proportions, hence the fixed 0 above and the fixed flag 1
    // here.
    e = StatPublish({{kVarLInterval, &r.lower}, {kVarRInterval, &r.upper}, {kVarPHat, &r.phat}, {kVarN, &r.n}},
                    kOnePropZInt, 1);
  }
  return StatCommandEnd(e);
}

uint16_t StatCommandTwoPropZInt(TwoPropZIntRecord r) {
  StatCommandBegin();
  uint16_t e = StatTwoPropZInt(0, r);
  if (e == 0) {
    e = StatPublish({{kVarLInterval, &r.lower}, {kVarRInterval, &r.upper}, {kVarPHat1, &r.phat1},
                     {kVarPHat2, &r.phat2}, {kVarN1, &r.n1}, {kVarN2, &r.n2}},
                    kTwoPropZInt, 1);
  }
  return StatCommandEnd(e);
}

uint16_t StatCommandOneSampleTInt(int16_t form, OneSampleTIntRecord r) {
  StatCommandBegin();
  uint16_t e = form == 1 ? SampleLists(r.data, 1) : 0;
  if (e == 0) e = StatOneSampleTInt(form, r);
  if (e == 0) {
    // The deviation comes from sxOut in both forms, so no error value is needed here.
    e = StatPublish({{kVarLInterval, &r.lower}, {kVarRInterval, &r.upper}, {kVarSigmaN1X, &r.sxOut},
                     {kVarMeanX, &r.meanOut}, {kVarN, &r.nOut}},
                    kOneSampleTInt, form == 0 ? 1 : 2);
  }
  return StatCommandEnd(e);
}

uint16_t StatCommandTwoSampleTInt(int16_t form, TwoSampleTIntRecord r) {
  StatCommandBegin();
  uint16_t e = 0;
  if (form == 1) {
    e = SampleLists(r.data1, 1);
    if (e == 0) e = SampleLists(r.data2, 3);
  }
  if (e == 0) e = StatTwoSampleTInt(form, r);
  if (e == 0) {
    // Without pooling, kVarSxp receives error value 53. The flags of an unpooled summary interval
    // are 1 | 4 = 5, and of a pooled one over lists 2 | 8 = 10.
    Real sp = r.pooled != 0 ? r.sp : Real::Error(53);
    e = StatPublish({{kVarLInterval, &r.lower}, {kVarRInterval, &r.upper}, {kVarDf, &r.df}, {kVarSx1, &r.sx1Out},
                     {kVarSx2, &r.sx2Out}, {kVarMean1, &r.mean1Out}, {kVarMean2, &r.mean2Out}, {kVarN1, &r.n1Out},
                     {kVarN2, &r.n2Out}, {kVarSxp, &sp}},
                    kTwoSampleTInt, (form == 0 ? 1u : 2u) | PooledFlag(r.pooled));
  }
  return StatCommandEnd(e);
}

}  // namespace statcalc
