// The statistics commands over parsed arguments: the published variables
// of each, STATCALC, and that a failing command (or a break) leaves no
// result, no STATCALC kind and no work item.
#include <cmath>
#include <cstring>
#include <string>

#include "backup/algebra/kernel/number_text/txt_number_format.h"
#include "backup/memstore/system/sys_setup_flags.h"
#include "backup/apps/statistics/calc/commands/stat_calc_commands.h"
#include "backup/apps/statistics/calc/record/stat_calc_record.h"
#include "backup/apps/statistics/calc/items/stat_graph_setting.h"
#include "backup/apps/statistics/calc/commands/stat_prg_commands.h"
#include "backup/apps/statistics/calc/tests/stat_fixture.h"
#include "backup/shell/shell_break.h"

namespace {

using namespace statcalc;
using stattest::Near;
using stattest::PutList;
using stattest::Var;
using stattest::VarExists;

// Shared ground of the command tests. A case stores its input lists in "main", runs a command,
// then reads back the published variables and the STATCALC state. Many cases run several commands
// in a row, so a check for nothing left after a failure also proves that the failing command
// removed the results of the one before it.
class CommandsTest : public stattest::StatTest {
 protected:
  void SetUp() override {
    StatTest::SetUp();
    StatSysWriteDefaults(10);
  }
  void TearDown() override {
    // BreakLeavesNothing holds the key down through a free function of the shell, not through a
    // member of the fixture, so it has to be released here or it would stay down beyond the case.
    shell::SetEscapeDown(false);
    StatTest::TearDown();
  }

  // The result variables present (nStat .. tUpper, residual, Expected).
  int ResultCount() {
    // Probes the variable codes 0xE463 to 0xE4CC one by one and leaves out three stretches that
    // are not counted as results: 18, 2 and 5 codes. Of the 106 codes, 81 are looked up. A new
    // result variable inside a skipped stretch would go unnoticed here.
    int count = 0;
    for (uint32_t c = 0xE463; c <= 0xE4CC; ++c) {
      if (c >= 0xE464 && c <= 0xE475) continue;
      if (c == 0xE494 || c == 0xE495) continue;
      if (c >= 0xE4C2 && c <= 0xE4C6) continue;
      if (VarExists(static_cast<uint16_t>(c))) ++count;
    }
    return count;
  }

  // The checks are EXPECTs, so one failure still shows the others, and every leftover work item is
  // reported by its own name. The variable count includes the residual list and Expected, so a
  // case that leaves one of them on purpose must delete it first.
  void ExpectNothingLeft(const std::string& what) {
    EXPECT_EQ(ResultCount(), 0) << what;
    EXPECT_EQ(StatCalcStateKind(), 0u) << what;
    EXPECT_EQ(StatCalcStateFlags(), 0u) << what;
    for (const std::string& name : Names("@APLWORK")) ADD_FAILURE() << what << ": work item left: " << name;
  }

  StatListRef L(const char* name) { return {"main", name}; }
};

TEST_F(CommandsTest, OneVariableCommand) {
  // By hand: the mean is 10/4 = 2.5, the squares add to 1 + 4 + 9 + 16 = 30, and the squared
  // deviations add to 5, so the n-1 deviation is sqrt(5/3) = 1.29099.
  PutList("xl", {1, 2, 3, 4});
  StatCalcCommandArgs args;
  args.x = L("xl");
  ASSERT_EQ(StatCommandCalc(1, args), 0);
  EXPECT_EQ(Var(kVarMeanX), 2.5);
  EXPECT_EQ(Var(kVarSumX2), 30);
  EXPECT_TRUE(Near(Var(kVarSigmaN1X), 1.290994448736, 1e-12));
  EXPECT_EQ(ResultCount(), 14);  // 13 reals and ModeStat
  ExpectNoWorkItems();
}

TEST_F(CommandsTest, LinearRegWithResidualsFormulaAndPreviousReg) {
  // By hand: Sxy = 5 and Sxx = 2 give the slope 2.5, and the intercept is 13/3 - 2.5·2 = -2/3. In
  // this model a is the slope and b the intercept, the reverse of LinRegTTest below.
  PutList("xl", {1, 2, 3});
  PutList("yl", {2, 4, 7});
  StatCalcCommandArgs args;
  args.x = L("xl");
  args.y = L("yl");
  // The number picks the graph function that receives the formula: 3 must turn up as the item y3
  // in "system".
  args.copyFunction = 3;
  args.residual = 1;
  ASSERT_EQ(StatCommandCalc(3, args), 0);
  EXPECT_EQ(Var(kVarACoef), 2.5);
  EXPECT_TRUE(Near(Var(kVarBCoef), -0.6666666666667, 1e-12));
  EXPECT_TRUE(Near(Var(kVarRCorr), 0.9933992678, 1e-10));
  EXPECT_TRUE(Near(Var(kVarMSe), 0.1666666666667, 1e-12));
  char name[3];
  StatSysVarName(kVarResidual, name);
  // The fitted values are 11/6, 26/6 and 41/6, which leaves 1/6, -1/3 and 1/6. Their squares add
  // to 1/6, and with 3 - 2 = 1 degree of freedom that is also the MSe expected above.
  const double expected[3] = {1.0 / 6, -1.0 / 3, 1.0 / 6};
  for (uint32_t i = 0; i < 3; ++i) {
    Real r;
    ASSERT_EQ(McsGetListElement("system", name, 12, i, nullptr, r.v.bytes), 0);
    EXPECT_TRUE(Near(r.ToDouble(), expected[i], 1e-11)) << i;
  }
  EXPECT_EQ(McsFindItem("system", "y3", nullptr, nullptr, nullptr, nullptr), 0);
  // Setting 0 is where a regression records itself as the previous one. Its type 9 is the graph
  // number of LinearR, not the calculation type 3 that STATCALC keeps.
  StatGraphSetting prev;
  ASSERT_EQ(prev.Load(0), 0);
  EXPECT_EQ(prev.on, 1);
  EXPECT_EQ(prev.graphType, 9);
  EXPECT_STREQ(prev.xName, "xl");
  EXPECT_STREQ(prev.freqName, "");
  EXPECT_EQ(StatCalcStateKind(), 3u);
}

TEST_F(CommandsTest, CalculationFailuresPublishNothing) {
  PutList("xl", {1, 2, 3});
  PutList("y4", {1, 2, 3, 4});
  PutList("one", {5});
  StatCalcCommandArgs args;
  args.x = L("xl");
  args.y = L("y4");
  // Every two-list type from 2 to 11 gets three x values against four y values and must refuse the
  // unequal lengths with 9, before anything is published.
  for (int type = 2; type <= 11; ++type) {
    EXPECT_EQ(StatCommandCalc(type, args), 9) << type;
    ExpectNothingLeft("type " + std::to_string(type));
  }
  // A single point has equal lengths but no spread in x, so the slope would be 0/0: another error
  // number, 53, from a later stage than the length check.
  args.x = L("one");
  args.y = L("one");
  EXPECT_EQ(StatCommandCalc(3, args), 53);
  ExpectNothingLeft("one point");
}

TEST_F(CommandsTest, BreakLeavesNothing) {
  PutList("xl", {1, 2, 3, 4, 5, 6});
  PutList("yl", {2, 4, 5, 4, 5, 7});
  // The key is down before the command starts, so this covers a break seen from the outset.
  // BreakAtEveryPoll below moves the break through the later stages.
  shell::SetEscapeDown(true);
  StatCalcCommandArgs args;
  args.x = L("xl");
  args.y = L("yl");
  for (int type : {1, 2, 3, 5, 8}) {
    EXPECT_EQ(StatCommandCalc(type, args), 1) << type;
    ExpectNothingLeft("break in type " + std::to_string(type));
  }
}

TEST_F(CommandsTest, DistributionCommands) {
  ASSERT_EQ(StatCommandNormCD(Real::Of(-1.96), Real::Of(1.96), Real::Int(1), Real::Int(0)), 0);
  EXPECT_TRUE(Near(Var(kVarProb), 0.9500042097, 1e-10));
  EXPECT_EQ(StatCalcStateKind(), 119u);
  // Half of the normal curve lies below its mean whatever sigma is, so the answer must be exactly
  // 0.5 and is compared without a tolerance.
  ASSERT_EQ(StatCommandNormCD(Real::MinusInf(), Real::Int(0), Real::Int(2), Real::Int(0)), 0);
  EXPECT_EQ(Var(kVarProb), 0.5);
  statcalc::Real zLower;
  // Read as a Real instead of through Var, because the check is on the kind of the number,
  // infinite or not, rather than on a double.
  ASSERT_TRUE(StatSysVarGetReal(kVarZLower, zLower.v));
  EXPECT_EQ(zLower.Kind(), BcdKind::MinusInfinity);  // the infinite bound's own z
  // The central tail puts the area 0.95 between two bounds, so x1 and x2 both come out, symmetric
  // about mu = 0.
  ASSERT_EQ(StatCommandInvNorm(StatTailCode("c"), Real::Of(0.95), Real::Int(1), Real::Int(0)), 0);
  EXPECT_TRUE(Near(Var(kVarX1InvN), -1.959963985, 1e-9));
  EXPECT_TRUE(Near(Var(kVarX2InvN), 1.959963985, 1e-9));
  ASSERT_EQ(StatCommandTCD(Real::Int(-2), Real::Int(2), Real::Int(5)), 0);
  EXPECT_TRUE(Near(Var(kVarProb), 0.8980605212, 1e-10));
  EXPECT_EQ(Var(kVarTLower), -2);
  // P(X <= 3) for ten fair trials is (1 + 10 + 45 + 120)/1024 = 176/1024 = 0.171875.
  ASSERT_EQ(StatCommandBinomialCD(Real::Int(3), Real::Int(10), Real::Of(0.5)), 0);
  EXPECT_TRUE(Near(Var(kVarProb), 0.171875, 1e-10));
  EXPECT_EQ(StatCalcStateKind(), 129u);
  ASSERT_EQ(StatCommandPoissonCD(Real::Int(989), Real::Int(990)), 0);
  EXPECT_TRUE(Near(Var(kVarProb), 0.4957735703, 1e-9));
  // The command answers 43 for an infinite x, while StatNormPD called directly is expected to
  // answer 8 in the distribution tests. The results of the PoissonCD just before must be gone as
  // well.
  EXPECT_EQ(StatCommandNormPD(Real::PlusInf(), Real::Int(1), Real::Int(0)), 43);
  ExpectNothingLeft("NormPD with an infinite x");
  EXPECT_EQ(StatTailCode("x"), -2);
  EXPECT_EQ(PrgStatAlternativeCode("\xee\x11"), 0);
  EXPECT_EQ(PrgStatAlternativeCode("="), -2);
}

TEST_F(CommandsTest, OneSampleZTestKeepsMuZeroAsAnswer) {
  OneSampleZTestRecord r;
  r.alternative = PrgStatAlternativeCode("\xee\x11");
  r.mu0 = Real::Int(0);
  r.sigma = Real::Int(1);
  // z = (8 - 0)/(1/sqrt(1)) = 8, and the two-sided probability is twice the upper tail beyond 8,
  // about 1.24E-15. One minus a rounded cumulative value would lose such a number, hence the
  // relative check on it.
  r.data.mean = Real::Int(8);
  r.data.n = Real::Int(1);
  ASSERT_EQ(StatCommandOneSampleZTest(0, r), 0);
  EXPECT_EQ(Var(kVarZValue), 8);
  EXPECT_TRUE(Near(Var(kVarProb), 1.244192114854e-15, 1e-9));
  // The data came as mean and n, not as a list, so there is no sample deviation to publish.
  EXPECT_FALSE(VarExists(kVarSigmaN1X));
  uint8_t answer[12];
  // Loading the answer reports success with 1, unlike the commands, which return 0. The 12 bytes
  // are the number itself and are copied straight into a Real.
  ASSERT_EQ(StatAnsLoad(answer), 1);
  Real mu0;
  std::memcpy(mu0.v.bytes, answer, 12);
  EXPECT_EQ(mu0.ToDouble(), 0.0);
  EXPECT_EQ(StatCalcStateKind(), 100u);
  EXPECT_EQ(StatCalcStateFlags(), 1u);
  // A fresh record must get its results back from what the command stored; z sits at index 1.
  StatCalcRecord loaded;
  ASSERT_EQ(loaded.LoadResults(), 0);
  EXPECT_EQ(loaded.results[1].ToDouble(), 8.0);
}

TEST_F(CommandsTest, ChiTestWritesExpectedAndKeepsTheObservedCountsOnFailure) {
  ASSERT_EQ(McsCreateMatrix("main", "obs", 12, 2, 2, 1), 0);
  const double cells[4] = {10, 20, 30, 40};
  // Row by row the counts are 10, 20 / 30, 40, with row sums 30 and 70, column sums 40 and 60 and
  // a total of 100. Expected is row·column/total: 12, 18, 28, 42. Each cell is off by 2, so
  // chi-square is 4/12 + 4/18 + 4/28 + 4/42 = 0.79365.
  for (uint32_t k = 0; k < 4; ++k) {
    const Real v = Real::Of(cells[k]);
    ASSERT_EQ(McsSetMatrixElement("main", "obs", 12, k / 2, k % 2, 1, v.v.bytes), 0);
  }
  ASSERT_EQ(StatCommandChiTest(L("obs")), 0);
  EXPECT_TRUE(Near(Var(kVarChiValue), 0.7936507937, 1e-9));
  EXPECT_TRUE(Near(Var(kVarProb), 0.3729984836, 1e-9));
  char expected[3];
  StatSysVarName(kVarExpected, expected);
  // An ASSERT that fails in here leaves the lambda only, and the case goes on. The cells are read
  // in the same row order, k / 2 and k % 2, as they were written.
  auto expectExpected = [&expected](const double (&want)[4]) {
    for (uint32_t k = 0; k < 4; ++k) {
      uint8_t* data = nullptr;
      ASSERT_EQ(McsLocateMatrixElement("system", expected, k / 2, k % 2, nullptr, &data, nullptr), 0);
      Real v;
      std::memcpy(v.v.bytes, data, 12);
      EXPECT_TRUE(Near(v.ToDouble(), want[k], 1e-12)) << k;
    }
  };
  expectExpected({12, 18, 28, 42});
  // An observed count must be a whole number, so 2.5 in the first cell ends the test with 16.
  const Real half = Real::Of(2.5);
  ASSERT_EQ(McsSetMatrixElement("main", "obs", 12, 0, 0, 1, half.v.bytes), 0);
  EXPECT_EQ(StatCommandChiTest(L("obs")), 16);
  // Nothing is published, but Expected goes on holding the observed
  // counts, the 2.5 among them.
  EXPECT_FALSE(VarExists(kVarChiValue));
  EXPECT_FALSE(VarExists(kVarProb));
  EXPECT_EQ(StatCalcStateKind(), 0u);
  expectExpected({2.5, 20, 30, 40});
  // Expected is left on purpose after this failure and counts as a result variable, so it is
  // removed by hand before the check that nothing else remains.
  StatSysVarDelete(kVarExpected);
  ExpectNothingLeft("ChiTest with 2.5");
}

TEST_F(CommandsTest, AnalysisOfVarianceCommands) {
  PutList("fa", {1, 1, 2, 2});
  // The level means are 2 and 6 around 4, so the factor has 16 with 1 degree of freedom and the
  // error 4 with 2: F = 16/2 = 8.
  PutList("da", {1, 3, 5, 7});
  ASSERT_EQ(StatCommandOneWayAnova(L("fa"), L("da")), 0);
  EXPECT_EQ(Var(kVarFValueA), 8);
  EXPECT_TRUE(Near(Var(kVarProbA), 0.1055728090, 1e-9));
  EXPECT_EQ(StatCalcStateKind(), 109u);
  // Equal data inside the levels: the F ratio saturates.
  PutList("db", {1, 1, 5, 5});
  ASSERT_EQ(StatCommandOneWayAnova(L("fa"), L("db")), 0);
  EXPECT_EQ(Var(kVarFValueA), 9.99e299);
  EXPECT_EQ(Var(kVarProbA), 0);
  PutList("a6", {1, 1, 1, 2, 2, 2});
  PutList("b6", {1, 2, 3, 1, 2, 3});
  PutList("y6", {3.1, 4.5, 2.2, 5.9, 6.1, 4.8});
  // One observation per cell leaves no way to tell an interaction from the error, so this design
  // gets its own kind, 111, and 13 variables. The twelve rows below repeat each cell and give kind
  // 110 with 18.
  ASSERT_EQ(StatCommandTwoWayAnova(L("a6"), L("b6"), L("y6")), 0);
  EXPECT_EQ(StatCalcStateKind(), 111u);
  EXPECT_EQ(ResultCount(), 13);
  PutList("a12", {1, 1, 1, 2, 2, 2, 1, 1, 1, 2, 2, 2});
  PutList("b12", {1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3});
  PutList("y12", {3.1, 4.5, 2.2, 5.9, 6.1, 4.8, 3.6, 4.1, 2.9, 6.4, 5.7, 5.5});
  ASSERT_EQ(StatCommandTwoWayAnova(L("a12"), L("b12"), L("y12")), 0);
  EXPECT_EQ(StatCalcStateKind(), 110u);
  EXPECT_EQ(ResultCount(), 18);
  // Two observations in every cell but one, which is empty: 53.
  PutList("a7", {1, 1, 1, 2, 2, 1, 1});
  // No row pairs level 2 of the first factor with level 3 of the second, so that cell has no mean
  // to work with.
  PutList("b7", {1, 2, 3, 1, 2, 1, 2});
  PutList("y7", {3, 4, 2, 5, 6, 3, 4});
  EXPECT_EQ(StatCommandTwoWayAnova(L("a7"), L("b7"), L("y7")), 53);
  ExpectNothingLeft("two-way with an empty cell");
  // Identical observations within each cell: the two-way ratio saturates
  // at 9.99E+99 (every effect present, the interaction too).
  PutList("y12", {3, 4, 2, 5, 6, 7, 3, 4, 2, 5, 6, 7});
  ASSERT_EQ(StatCommandTwoWayAnova(L("a12"), L("b12"), L("y12")), 0);
  // The two-way commands saturate at 9.99E+99, the one-way command above at 9.99E+299; the two
  // limits are not interchangeable.
  EXPECT_EQ(Var(kVarFValueA), 9.99e99);
  EXPECT_EQ(Var(kVarFValueAB), 9.99e99);
}

// Data without spread inside the cells and without one of the effects:
// that effect over the error is 0/0, which ends with 53, whatever
// rounding noise the reflections leave in the sums of squares.
TEST_F(CommandsTest, TwoWayExactFitsEndWith53) {
  struct Design {
    const char* what;
    std::initializer_list<double> a, b, y;
  } designs[] = {
      {"exact fit, two per cell, no A effect", {1, 1, 2, 2, 1, 1, 2, 2}, {1, 2, 1, 2, 1, 2, 1, 2}, {3, 4, 3, 4, 3, 4, 3, 4}},
      {"constant data", {1, 1, 2, 2, 1, 1, 2, 2}, {1, 2, 1, 2, 1, 2, 1, 2}, {3, 3, 3, 3, 3, 3, 3, 3}},
      {"one per cell, additive", {1, 1, 2, 2}, {1, 2, 1, 2}, {3, 4, 3, 4}},
      {"one per cell, additive, 3 by 3", {1, 1, 1, 2, 2, 2, 3, 3, 3}, {1, 2, 3, 1, 2, 3, 1, 2, 3},
       {0.1, 0.7, 1.3, 0.1, 0.7, 1.3, 0.1, 0.7, 1.3}},
  };
  for (const Design& d : designs) {
    PutList("ka", d.a);
    PutList("kb", d.b);
    PutList("ky", d.y);
    EXPECT_EQ(StatCommandTwoWayAnova(L("ka"), L("kb"), L("ky")), 53) << d.what;
    ExpectNothingLeft(d.what);
  }
  // An interaction that is all there is: A and B have no effect over an
  // error of exactly 0, so 53 as well; with a little spread the table runs.
  PutList("ka", {1, 1, 2, 2, 1, 1, 2, 2});
  PutList("kb", {1, 2, 1, 2, 1, 2, 1, 2});
  // Only the cell (2,2) has spread, 1 and 1.5, so the error is 0.125 over 4 degrees of freedom.
  // The cell means 1, 2, 2, 1.25 give an interaction of 1.53125, hence F = 1.53125/0.03125 = 49,
  // inside the limits below.
  PutList("ky", {1, 2, 2, 1, 1, 2, 2, 1.5});
  ASSERT_EQ(StatCommandTwoWayAnova(L("ka"), L("kb"), L("ky")), 0);
  EXPECT_GT(Var(kVarFValueAB), 0);
  EXPECT_LT(Var(kVarFValueAB), 100);
}

// The record reads the angle unit itself, so a calculation run from the
// Set Calculation dialog or the graph preparation (which set no unit)
// gives b and c in degrees in Degree mode, and the residuals evaluate the
// sine in that unit.
TEST_F(CommandsTest, SinusoidalRecordFollowsTheAngleUnit) {
  std::vector<double> x, y;
  for (int i = 1; i <= 12; ++i) {
    x.push_back(i);
    // The small offsets keep the points off an exact sine, so the residuals are clearly nonzero
    // and comparing them between the two units means something.
    y.push_back(3 * std::sin(0.5 * i + 1) + 2 + (i % 3 == 0 ? 0.05 : -0.02));
  }
  PutList("sx", x);
  PutList("sy", y);
  // Drives the record directly, in the order the residuals need: calculate, store, then evaluate
  // the model at each x. Both runs write the same system list, so the residuals are copied out
  // before the next run. Without a command around it, the caller must delete the work lists
  // itself.
  auto run = [](uint8_t unit, Real out[4], std::vector<double>& residuals) {
    ASSERT_EQ(SysSetSetupFlag(2, unit), 0);
    StatCalcRecord record;
    record.SetXList("main", "sx", 1);
    record.SetYList("main", "sy", 1);
    record.SetFreqList("", "", 1, 1);
    record.SetCalcType(kCalcSinusoidal, 1);
    ASSERT_EQ(record.Calculate(1), 0);
    ASSERT_EQ(record.StoreResults(), 0);
    ASSERT_EQ(record.CalcResiduals(1), 0);
    for (int k = 0; k < 4; ++k) out[k] = record.results[k];
    residuals = stattest::ReadList("system", "\xE4\x63");
    record.DeleteWorkLists();
  };
  Real rad[4], deg[4];
  std::vector<double> radResiduals, degResiduals;
  run(1, rad, radResiduals);
  run(0, deg, degResiduals);
  // The unit is a system-wide setup flag, so it is put back to radians (1) before the comparisons.
  ASSERT_EQ(SysSetSetupFlag(2, 1), 0);
  const double toDegrees = 180 / 3.14159265358979323846;
  EXPECT_TRUE(Near(deg[0].ToDouble(), rad[0].ToDouble(), 1e-12));
  // Only b and c are angles and grow by 180/pi; the amplitude a and the offset d must not change
  // with the unit.
  EXPECT_TRUE(Near(deg[1].ToDouble(), rad[1].ToDouble() * toDegrees, 1e-11));
  EXPECT_TRUE(Near(deg[2].ToDouble(), rad[2].ToDouble() * toDegrees, 1e-11));
  EXPECT_TRUE(Near(deg[3].ToDouble(), rad[3].ToDouble(), 1e-12));
  ASSERT_EQ(degResiduals.size(), 12u);
  ASSERT_EQ(radResiduals.size(), 12u);
  for (size_t i = 0; i < 12; ++i) EXPECT_NEAR(degResiduals[i], radResiduals[i], 1e-9) << i;
}

TEST_F(CommandsTest, LinRegTTestLineAndSaturation) {
  // Sxy = 6 and Sxx = 10 give the slope 0.6 and the intercept 4 - 0.6·3 = 2.2. The residual
  // squares add to 2.4 over 3 degrees of freedom, so t = 0.6/sqrt(0.8/10) = 2.1213. Here a is the
  // intercept and b the slope.
  PutList("x5", {1, 2, 3, 4, 5});
  PutList("y5", {2, 4, 5, 4, 5});
  LinRegTTestRecord r;
  r.alternative = 0;
  r.xList = L("x5");
  r.yList = L("y5");
  char line[64];
  ASSERT_EQ(StatCommandLinRegTTest(r, "y1", line), 0);
  EXPECT_TRUE(Near(Var(kVarTValue), 2.121320344, 1e-9));
  EXPECT_TRUE(Near(Var(kVarACoef), 2.2, 1e-12));
  // The line holds the published coefficients digit for digit (their
  // 13-digit values, 0.6000000000002 and 2.199999999999 here), not a
  // rounded copy that would describe another line.
  Real a, b;
  ASSERT_EQ(StatSysVarGetReal(kVarACoef, a.v), 1);
  ASSERT_EQ(StatSysVarGetReal(kVarBCoef, b.v), 1);
  char aText[kTxtNumberBytes], bText[kTxtNumberBytes];
  TxtFormatReal(a.v, aText);
  TxtFormatReal(b.v, bText);
  EXPECT_EQ(std::string(line), std::string(bText) + "x+" + aText);
  EXPECT_EQ(McsFindItem("system", "y1", nullptr, nullptr, nullptr, nullptr), 0);
  // Names other than a y function, such as yt1 and x1, are refused as targets of the formula with
  // 2.
  EXPECT_EQ(StatCommandLinRegTTest(r, "yt1", line), 2);
  EXPECT_EQ(StatCommandLinRegTTest(r, "x1", line), 2);
  // These points lie on y = 2x + 1, so the standard error of the slope is 0 and t is infinite with
  // probability 0, not an error.
  PutList("y5", {3, 5, 7, 9, 11});
  r.yList = L("y5");
  ASSERT_EQ(StatCommandLinRegTTest(r, nullptr, line), 0);
  Real t;
  ASSERT_EQ(StatSysVarGetReal(kVarTValue, t.v), 1);
  EXPECT_EQ(t.Kind(), BcdKind::PlusInfinity);
  EXPECT_EQ(Var(kVarProb), 0);
  // Two points leave 2 - 2 = 0 degrees of freedom. That ends with 53 even though they too lie on a
  // line.
  PutList("y2", {1, 2});
  PutList("x2", {1, 2});
  r.xList = L("x2");
  r.yList = L("y2");
  EXPECT_EQ(StatCommandLinRegTTest(r, nullptr, line), 53);
  ExpectNothingLeft("LinRegTTest of two points");
}

// Points on a line give t = ±infinity whether the residuals vanish exactly
// or r² only rounds to 1 (a slope of 1/3 leaves residuals of 1E-13).
TEST_F(CommandsTest, LinRegTTestOnALineIsInfinite) {
  struct Case {
    std::vector<double> x, y;
    BcdKind t;
  };
  // The sign of the infinity follows the slope. The row around 1000001 is the hard one for 13
  // digits: its squares add to 3000012000014 while the spread of x is just 2.
  const Case cases[] = {
      {{1, 2, 3, 4, 5}, {3, 5, 7, 9, 11}, BcdKind::PlusInfinity},
      {{3, 6, 9}, {1, 2, 3}, BcdKind::PlusInfinity},
      {{1, 2, 3, 4}, {10, 7, 4, 1}, BcdKind::MinusInfinity},
      {{1000001, 1000002, 1000003}, {5, 7, 9}, BcdKind::PlusInfinity},
      {{0.3, 0.6, 0.9, 1.2}, {0.7, 0.6, 0.5, 0.4}, BcdKind::MinusInfinity},
  };
  for (const Case& c : cases) {
    PutList("lx", c.x);
    PutList("ly", c.y);
    LinRegTTestRecord r;
    r.alternative = 0;
    r.xList = L("lx");
    r.yList = L("ly");
    char line[64];
    ASSERT_EQ(StatCommandLinRegTTest(r, nullptr, line), 0) << c.y[0];
    Real t;
    ASSERT_EQ(StatSysVarGetReal(kVarTValue, t.v), 1);
    EXPECT_EQ(t.Kind(), c.t) << c.y[0];
    EXPECT_EQ(Var(kVarProb), 0) << c.y[0];
    // A tolerance rather than 0, because a slope of 1/3 cannot be held exactly and leaves tiny
    // residuals.
    EXPECT_LT(std::fabs(Var(kVarSStat)), 1e-11) << c.y[0];
  }
}

TEST_F(CommandsTest, IntervalWithHugeSigmaFollowsTheSteps) {
  OneSampleZIntRecord r;
  // With n = 1 the half width is 1.95996·1E299, still inside the number range, so the bounds must
  // be finite. At C = 1 the critical value itself would be infinite, which gives 53.
  r.c = Real::Of(0.95);
  r.sigma = Real::Of(1e299);
  r.data.mean = Real::Int(0);
  r.data.n = Real::Int(1);
  ASSERT_EQ(StatCommandOneSampleZInt(0, r), 0);
  EXPECT_TRUE(Near(Var(kVarLInterval), -1.959963984540e299, 1e-11));
  EXPECT_TRUE(Near(Var(kVarRInterval), 1.959963984540e299, 1e-11));
  r.c = Real::Int(1);
  EXPECT_EQ(StatCommandOneSampleZInt(0, r), 53);
  ExpectNothingLeft("interval at C = 1");
}

TEST_F(CommandsTest, EveryTestFailsCleanly) {
  // One failing case per test and interval command: nothing published.
  PutList("one", {4});
  // A single value has 1 - 1 = 0 degrees of freedom, so no deviation can be formed.
  OneSampleTTestRecord t1;
  t1.data.list = L("one");
  EXPECT_EQ(StatCommandOneSampleTTest(1, t1), 53);
  ExpectNothingLeft("OneSampleTTest");
  TwoSampleZTestRecord z2;
  z2.sigma1 = Real::Int(0);
  EXPECT_EQ(StatCommandTwoSampleZTest(0, z2), 53);
  ExpectNothingLeft("TwoSampleZTest");
  OnePropZTestRecord p1;
  // p0 = 1 makes p0·(1 - p0) zero, and z would be divided by it.
  p1.p0 = Real::Int(1);
  p1.x = Real::Int(1);
  p1.n = Real::Int(2);
  EXPECT_EQ(StatCommandOnePropZTest(p1), 53);
  ExpectNothingLeft("OnePropZTest");
  TwoPropZTestRecord p2;
  p2.n1 = p2.n2 = Real::Int(5);
  EXPECT_EQ(StatCommandTwoPropZTest(p2), 53);
  ExpectNothingLeft("TwoPropZTest");
  TwoSampleTTestRecord t2;
  t2.data1.list = L("one");
  // The missing list decides the answer, 65, although the first list with its single value could
  // not be tested either.
  t2.data2.list = L("missing");
  EXPECT_EQ(StatCommandTwoSampleTTest(1, t2), 65);
  ExpectNothingLeft("TwoSampleTTest");
  TwoSampleFTestRecord f2;
  f2.data1.sx = Real::Int(1);
  f2.data1.n = Real::Int(5);
  f2.data2.sx = Real::Int(0);
  f2.data2.n = Real::Int(5);
  EXPECT_EQ(StatCommandTwoSampleFTest(0, f2), 53);
  ExpectNothingLeft("TwoSampleFTest");
  // Three levels with one observation each leave 3 - 3 = 0 degrees of freedom for the error.
  PutList("lv", {1, 2, 3});
  PutList("dv", {1, 2, 3});
  EXPECT_EQ(StatCommandOneWayAnova(L("lv"), L("dv")), 53);
  ExpectNothingLeft("OneWayANOVA");
  OnePropZIntRecord i1;
  i1.c = Real::Of(0.9);
  // More successes than trials: 11 of 10.
  i1.x = Real::Int(11);
  i1.n = Real::Int(10);
  EXPECT_EQ(StatCommandOnePropZInt(i1), 53);
  ExpectNothingLeft("OnePropZInt");
  TwoSampleTIntRecord i2;
  i2.c = Real::Of(0.9);
  i2.data1.list = L("one");
  i2.data2.list = L("one");
  EXPECT_EQ(StatCommandTwoSampleTInt(1, i2), 53);
  ExpectNothingLeft("TwoSampleTInt");
}

TEST_F(CommandsTest, StatGraphSettingsAndSelection) {
  StatGraphArgs args;
  args.n = 3;
  args.on = 1;
  args.graphType = 3;
  const StatListRef x{"main", "xl"};
  // The arguments hold a pointer to the list reference, so x must live until the command has
  // returned.
  args.x = &x;
  args.mark = 4;
  ASSERT_EQ(StatCommandStatGraph(args), 0);
  StatGraphSetting s;
  ASSERT_EQ(s.Load(3), 0);
  EXPECT_EQ(s.on, 1);
  EXPECT_EQ(s.graphType, 3);
  EXPECT_STREQ(s.xName, "xl");
  EXPECT_EQ(s.mark, 4);
  // Graph 10 is out of range for the command (2) and for loading a setting (-1, at the end).
  // Setting 0 does exist, as it holds the previous regression.
  args.n = 10;
  EXPECT_EQ(StatCommandStatGraph(args), 2);
  ASSERT_EQ(StatCommandStatGraphSel(0, 0), 0);
  ASSERT_EQ(s.Load(3), 0);
  EXPECT_EQ(s.on, 0);
  ASSERT_EQ(StatCommandStatGraphSel(1, 2), 0);
  EXPECT_EQ(StatSysGraphFlag(), 1);
  EXPECT_EQ(s.Load(10), -1);
}

}  // namespace

namespace {

using namespace statcalc;

// The break key reads pressed from the k-th time it is asked on.
int g_breakAfter = 0;
int g_asked = 0;
int CountingBreakKey(int query) {
  // Other key queries read as not pressed and are not counted, so the number of a poll depends on
  // the break checks alone.
  if (query != 15) return 0;
  return ++g_asked >= g_breakAfter ? 1 : 0;
}

class BreakAtEveryPoll : public stattest::StatTest {
 protected:
  void TearDown() override {
    // Check returns early when its ASSERT fails and then skips its own reset, so the counting
    // query is taken out here too.
    shell::SetKeyQuery(nullptr);
    StatTest::TearDown();
  }

  // Runs the command with a break at poll 1, 2, ... until it runs through;
  // every broken run must answer 1 and leave nothing.
  template <class Command>
  void Check(const std::string& what, Command command) {
    shell::SetKeyQuery(CountingBreakKey);
    int broken = 0;
    // Run k breaks at poll k, so the loop walks the break through every place where the command
    // asks. With a command that polls 5 times, runs 1 to 5 answer 1 and run 6 ends the loop with
    // 0. The count restarts before each run to keep the numbering the same.
    for (g_breakAfter = 1; g_breakAfter < 2000; ++g_breakAfter) {
      SysBusyClockStop();
      g_asked = 0;
      const uint16_t e = command();
      if (e == 0) break;
      ASSERT_EQ(e, 1) << what << " at poll " << g_breakAfter;
      ++broken;
      // Nothing clears the state between the commands under check, so the first broken run also
      // shows that the results of the previous command do not survive a break.
      EXPECT_EQ(StatCalcStateKind(), 0u) << what << " at poll " << g_breakAfter;
      EXPECT_FALSE(stattest::VarExists(kVarProb)) << what;
      EXPECT_FALSE(stattest::VarExists(kVarN)) << what;
      EXPECT_FALSE(stattest::VarExists(kVarResidual)) << what;
      EXPECT_FALSE(stattest::VarExists(kVarModeStat)) << what;
      for (const std::string& name : Names("@APLWORK")) ADD_FAILURE() << what << ": work item left: " << name;
    }
    // Guards against an empty pass: a command that never asked for the key would succeed on the
    // first run with nothing checked.
    EXPECT_GT(broken, 2) << what;
    EXPECT_LT(g_breakAfter, 2000) << what << " never ran through";
    shell::SetKeyQuery(nullptr);
  }
};

TEST_F(BreakAtEveryPoll, CommandsLeaveNothing) {
  stattest::PutList("x", {1, 2, 3, 4, 5, 6});
  stattest::PutList("y", {2, 4, 5, 4, 5, 7});
  stattest::PutList("fa", {1, 1, 1, 2, 2, 2});
  stattest::PutList("fb", {1, 2, 3, 1, 2, 3});
  // Each command is a lambda that builds its arguments anew, so a broken run cannot hand changed
  // arguments to the next one.
  Check("OneVariable", [] {
    StatCalcCommandArgs args;
    args.x = {"main", "x"};
    return StatCommandCalc(1, args);
  });
  Check("LinearReg with residuals", [] {
    StatCalcCommandArgs args;
    args.x = {"main", "x"};
    args.y = {"main", "y"};
    args.residual = 1;
    return StatCommandCalc(3, args);
  });
  Check("SinReg", [] {
    StatCalcCommandArgs args;
    args.x = {"main", "x"};
    args.y = {"main", "y"};
    return StatCommandCalc(12, args);
  });
  Check("TwoWayANOVA", [] { return StatCommandTwoWayAnova({"main", "fa"}, {"main", "fb"}, {"main", "y"}); });
  Check("TCD with a fractional df", [] { return StatCommandTCD(Real::Int(-1), Real::Int(2), Real::Of(2.5)); });
  Check("OneSampleTTest of a list", [] {
    OneSampleTTestRecord r;
    r.data.list = {"main", "y"};
    r.mu0 = Real::Int(3);
    return StatCommandOneSampleTTest(1, r);
  });
}

}  // namespace
