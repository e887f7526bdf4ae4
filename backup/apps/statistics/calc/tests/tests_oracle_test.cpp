// The tests, intervals and analyses of variance against scipy's and
// numpy's vectors (tests/data/tests.txt), in summary and list form.
#include <functional>
#include <map>

#include "backup/apps/statistics/calc/inference/stat_tests.h"
#include "backup/apps/statistics/calc/tests/oracle_lines.h"
#include "backup/apps/statistics/calc/tests/stat_fixture.h"

namespace {

using namespace statcalc;
using stattest::ArgReal;
using stattest::Matches;
using stattest::OracleLine;

// Runs any vector line by its name: Compute fills the matching record, calls the routine and
// gathers its results, and ExpectEveryLine compares them with the line. A new kind of line needs a
// branch in Compute.
class TestsOracle : public stattest::StatTest {
 protected:
  // A list of the line's argument i in "main" under a fresh name.
  StatListRef List(const OracleLine& line, size_t i) {
    // Names repeat after four arguments, so the lists of one line stay apart only while their
    // indexes differ modulo 4. The next line writes over them.
    static const char* const kNames[] = {"la", "lb", "lc", "ld"};
    stattest::PutList(kNames[i % 4], line.lists[i]);
    return {"main", kNames[i % 4]};
  }

  Real A(const OracleLine& line, size_t i) { return ArgReal(line.args[i]); }

  // Fields a routine is not given are passed as {}: the z tests and intervals take sigma
  // separately and leave sx out, and the F test leaves the mean out.
  StatSampleArgs Summary(const Real& mean, const Real& sx, const Real& n) {
    StatSampleArgs s;
    s.mean = mean;
    s.sx = sx;
    s.n = n;
    return s;
  }

  // Returns the routine's error number and puts its results into out in the order the vector file
  // lists them, since the caller compares by position. Changing the order of an out list breaks
  // the match with the file. The results are gathered even when the routine fails; the caller has
  // to look at the error first.
  uint16_t Compute(const OracleLine& l, std::vector<Real>& out) {
    const std::string& name = l.name;
    // Only the test lines start with the alternative. For intervals the first argument is the
    // level, for ChiTest the row count and for the analyses of variance a list, and those branches
    // leave alt unused.
    const int32_t alt = static_cast<int32_t>(l.args.empty() ? 0 : l.args[0]);
    if (name == "OneSampleZTest") {
      OneSampleZTestRecord r;
      r.alternative = alt;
      r.mu0 = A(l, 1);
      r.sigma = A(l, 2);
      r.data = Summary(A(l, 3), {}, A(l, 4));
      const uint16_t e = StatOneSampleZTest(0, r);
      out = {r.z, r.p};
      return e;
    }
    if (name == "TwoSampleZTest") {
      TwoSampleZTestRecord r;
      r.alternative = alt;
      r.sigma1 = A(l, 1);
      r.sigma2 = A(l, 2);
      r.data1 = Summary(A(l, 3), {}, A(l, 4));
      r.data2 = Summary(A(l, 5), {}, A(l, 6));
      const uint16_t e = StatTwoSampleZTest(0, r);
      out = {r.z, r.p};
      return e;
    }
    if (name == "OnePropZTest") {
      OnePropZTestRecord r;
      r.alternative = alt;
      r.p0 = A(l, 1);
      r.x = A(l, 2);
      r.n = A(l, 3);
      const uint16_t e = StatOnePropZTest(0, r);
      out = {r.z, r.p, r.phat};
      return e;
    }
    if (name == "TwoPropZTest") {
      TwoPropZTestRecord r;
      r.alternative = alt;
      r.x1 = A(l, 1);
      r.n1 = A(l, 2);
      r.x2 = A(l, 3);
      r.n2 = A(l, 4);
      const uint16_t e = StatTwoPropZTest(0, r);
      out = {r.z, r.p};
      return e;
    }
    if (name == "OneSampleTTest") {
      OneSampleTTestRecord r;
      r.alternative = alt;
      r.mu0 = A(l, 1);
      r.data = Summary(A(l, 2), A(l, 3), A(l, 4));
      const uint16_t e = StatOneSampleTTest(0, r);
      out = {r.t, r.p};
      return e;
    }
    if (name == "OneSampleTTestList") {
      OneSampleTTestRecord r;
      r.alternative = alt;
      r.mu0 = A(l, 1);
      r.data.list = List(l, 2);
      // The 1 selects the list form, which reads r.data.list; the summary form above passes 0 and
      // reads mean, sx and n.
      const uint16_t e = StatOneSampleTTest(1, r);
      out = {r.t, r.p};
      return e;
    }
    if (name == "TwoSampleTTest" || name == "TwoSampleTTestList") {
      TwoSampleTTestRecord r;
      r.alternative = alt;
      // Both forms share one branch because only the position of the pooled flag differs: it
      // follows two lists at index 3, or six summary values at index 7.
      const bool list = name == "TwoSampleTTestList";
      if (list) {
        r.data1.list = List(l, 1);
        r.data2.list = List(l, 2);
        r.pooled = static_cast<int32_t>(l.args[3]);
      } else {
        r.data1 = Summary(A(l, 1), A(l, 2), A(l, 3));
        r.data2 = Summary(A(l, 4), A(l, 5), A(l, 6));
        r.pooled = static_cast<int32_t>(l.args[7]);
      }
      const uint16_t e = StatTwoSampleTTest(list ? 1 : 0, r);
      out = {r.t, r.p, r.df};
      return e;
    }
    if (name == "LinRegTTest") {
      LinRegTTestRecord r;
      r.alternative = alt;
      r.xList = List(l, 1);
      r.yList = List(l, 2);
      // A fourth argument is an optional frequency list. Without it the record keeps its default
      // frequency.
      if (l.lists.size() > 3) {
        r.freq = List(l, 3);
        r.freqIsList = 1;
      }
      const uint16_t e = StatLinRegTTest(1, r);
      out = {r.t, r.p, r.df, r.a, r.b, r.s, r.r, r.r2};
      return e;
    }
    if (name == "ChiTest") {
      const uint32_t rows = static_cast<uint32_t>(l.args[0]);
      const std::vector<double>& cells = l.lists[1];
      // The cells come row by row in one list, so the row count fixes the shape: 6 cells in 2 rows
      // give 3 columns, and cell 4 lands in row 1, column 1, counted from 0.
      const uint32_t columns = static_cast<uint32_t>(cells.size()) / rows;
      EXPECT_EQ(McsCreateMatrix("main", "obs", 12, rows, columns, 1), 0);
      for (uint32_t k = 0; k < cells.size(); ++k) {
        const Real v = Real::Of(cells[k]);
        McsSetMatrixElement("main", "obs", 12, k / columns, k % columns, 1, v.v.bytes);
      }
      ChiTestRecord r;
      r.observed = {"main", "obs"};
      const uint16_t e = StatChiTest(0, r);
      out = {r.chi2, r.p, r.df};
      // The matrix is read back after the test, and its cells follow chi2, p and df in the same
      // row order. A line that lists more than three values therefore checks the cells as
      // StatChiTest left them.
      for (uint32_t k = 0; k < cells.size(); ++k) {
        Real v;
        uint8_t* data = nullptr;
        McsLocateMatrixElement("main", "obs", k / columns, k % columns, nullptr, &data, nullptr);
        std::copy(data, data + 12, v.v.bytes);
        out.push_back(v);
      }
      return e;
    }
    if (name == "TwoSampleFTest") {
      TwoSampleFTestRecord r;
      r.alternative = alt;
      r.data1 = Summary({}, A(l, 1), A(l, 2));
      r.data2 = Summary({}, A(l, 3), A(l, 4));
      const uint16_t e = StatTwoSampleFTest(0, r);
      out = {r.f, r.p};
      return e;
    }
    if (name == "OneWayANOVA") {
      OneWayAnovaRecord r;
      r.factor = List(l, 0);
      r.data = List(l, 1);
      const uint16_t e = StatOneWayAnova(0, r);
      out = {r.f, r.p};
      return e;
    }
    if (name == "TwoWayANOVA") {
      TwoWayAnovaRecord r;
      r.factorA = List(l, 0);
      r.factorB = List(l, 1);
      r.data = List(l, 2);
      const uint16_t e = StatTwoWayAnova(0, r);
      out = {r.dfA, r.ssA, r.msA, r.fA, r.pA, r.dfB, r.ssB, r.msB, r.fB, r.pB};
      // Without an interaction its five values are left out, not filled with blanks, so the error
      // terms move up: out has 13 values then and 18 otherwise. The vector line must have the same
      // layout.
      if (!r.noInteraction) {
        for (const Real& v : {r.dfAB, r.ssAB, r.msAB, r.fAB, r.pAB}) out.push_back(v);
      }
      for (const Real& v : {r.dfErr, r.ssErr, r.msErr}) out.push_back(v);
      return e;
    }
    if (name == "OneSampleZInt") {
      OneSampleZIntRecord r;
      r.c = A(l, 0);
      r.sigma = A(l, 1);
      r.data = Summary(A(l, 2), {}, A(l, 3));
      const uint16_t e = StatOneSampleZInt(0, r);
      out = {r.lower, r.upper};
      return e;
    }
    if (name == "TwoSampleZInt") {
      TwoSampleZIntRecord r;
      r.c = A(l, 0);
      r.sigma1 = A(l, 1);
      r.sigma2 = A(l, 2);
      r.data1 = Summary(A(l, 3), {}, A(l, 4));
      r.data2 = Summary(A(l, 5), {}, A(l, 6));
      const uint16_t e = StatTwoSampleZInt(0, r);
      out = {r.lower, r.upper};
      return e;
    }
    if (name == "OnePropZInt") {
      OnePropZIntRecord r;
      r.c = A(l, 0);
      r.x = A(l, 1);
      r.n = A(l, 2);
      const uint16_t e = StatOnePropZInt(0, r);
      out = {r.lower, r.upper};
      return e;
    }
    if (name == "TwoPropZInt") {
      TwoPropZIntRecord r;
      r.c = A(l, 0);
      r.x1 = A(l, 1);
      r.n1 = A(l, 2);
      r.x2 = A(l, 3);
      r.n2 = A(l, 4);
      const uint16_t e = StatTwoPropZInt(0, r);
      out = {r.lower, r.upper};
      return e;
    }
    if (name == "OneSampleTInt") {
      OneSampleTIntRecord r;
      r.c = A(l, 0);
      r.data = Summary(A(l, 1), A(l, 2), A(l, 3));
      const uint16_t e = StatOneSampleTInt(0, r);
      out = {r.lower, r.upper};
      return e;
    }
    if (name == "TwoSampleTInt") {
      TwoSampleTIntRecord r;
      r.c = A(l, 0);
      r.data1 = Summary(A(l, 1), A(l, 2), A(l, 3));
      r.data2 = Summary(A(l, 4), A(l, 5), A(l, 6));
      // Index 7, after the level and the two samples of three values each.
      r.pooled = static_cast<int32_t>(l.args[7]);
      const uint16_t e = StatTwoSampleTInt(0, r);
      out = {r.lower, r.upper, r.df};
      return e;
    }
    ADD_FAILURE() << "no computation for " << name;
    // The failure is already recorded. The nonzero return also stops the caller at its check for
    // error 0, before it looks at an empty out.
    return 999;
  }

  // Checks each line's error number or values. It needs more than atLeast lines, so a missing or
  // shortened vector file cannot pass by having nothing to compare.
  void ExpectEveryLine(const std::vector<OracleLine>& lines, size_t atLeast);
};

TEST_F(TestsOracle, EveryVectorLine) { ExpectEveryLine(stattest::ReadOracle("tests.txt"), 60); }

// T tests with t from 13 to 5E5: one-sided p down to 1E-27 once ended in
// error 53 from a negative tail, two-sided ones came out 0. LinRegTTest on
// points near a line, far from 0 and scattered, to the 10 digits shown:
// t from 1 - r² kept 7 digits at r = 0.99999 and 1 at 1 - r² = 1E-12.
// ChiTest far out: its p once came out 0 for every p below 1E-13.
TEST_F(TestsOracle, TTestsWithLargeTAndChiTestsFarOut) {
  std::vector<OracleLine> lines;
  for (const OracleLine& line : stattest::ReadOracle("tails.txt")) {
    // "TTest" picks the one-sample, two-sample and LinRegTTest lines, the list forms included. The
    // same file holds RegFit lines for the regression tests, which Compute has no branch for.
    if (line.name.find("TTest") != std::string::npos || line.name == "ChiTest") lines.push_back(line);
  }
  ExpectEveryLine(lines, 30);
}

// Z intervals at levels up to 0.9999999999999 once came from the area
// (1 + C)/2, which drops C's 13th digit: infinite bounds, Overflow, or an
// interval 1 % too narrow. ChiTest with chi2 from 1E16 on answered 53
// where p is 0. Rows from tools/oracles/stats_limits_oracle.py.
TEST_F(TestsOracle, ZIntervalsNearLevelOneAndChiTestsFromE16) {
  std::vector<OracleLine> lines;
  for (const OracleLine& line : stattest::ReadOracle("limits.txt")) {
    // Compute has no branch for ChiCD, so such a row would count as a failure here.
    if (line.name != "ChiCD") lines.push_back(line);
  }
  ExpectEveryLine(lines, 60);
}

void TestsOracle::ExpectEveryLine(const std::vector<OracleLine>& lines, size_t atLeast) {
  ASSERT_GT(lines.size(), atLeast);
  for (const OracleLine& line : lines) {
    std::vector<Real> out;
    const uint16_t e = Compute(line, out);
    // For an error line only the number matters. It has no expected values, and whatever the
    // routine left in out is ignored.
    if (line.error != 0) {
      EXPECT_EQ(e, line.error) << line.text;
      continue;
    }
    // An unexpected error ends the whole run over the lines, while a wrong value below is only
    // recorded and the loop goes on.
    ASSERT_EQ(e, 0) << line.text;
    // A routine may give more results than the line lists; the extra ones at the end are not
    // compared.
    ASSERT_GE(out.size(), line.expected.size()) << line.text;
    for (size_t i = 0; i < line.expected.size(); ++i) {
      // Probabilities compare absolutely; other values relative to their
      // size where the line says so, else at most the tolerance apart
      // relative to a magnitude of at least 1.
      OracleLine scaled = line;
      // With tolerance 1e-9, an expected 250 may be off by 2.5e-7 and an expected 0.03 by 1e-9. An
      // infinite value also gets the flag, but Matches settles infinities before it uses the
      // tolerance.
      if (!line.relative && std::fabs(line.expected[i]) > 1) {
        scaled.relative = true;
      }
      EXPECT_TRUE(Matches(scaled, out[i], line.expected[i])) << "value " << i;
    }
  }
}

}  // namespace
