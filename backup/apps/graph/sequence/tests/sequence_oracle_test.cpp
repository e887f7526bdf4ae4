// Sequence tables against exact fractions (tools/oracles/sequence_oracle.py):
// terms, running sums, differences, quotients and quotients of
// differences; integers exactly, others to 13 digits.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <vector>

#include "backup/apps/graph/sequence/sequence_table.h"
#include "backup/apps/graph/sequence/tests/sequence_fixture.h"


namespace {

// An expected value. The defaults mean undefined, and text keeps the original spelling for failure
// messages.
struct SeqOracleValue {
  bool defined = false;
  bool integer = false;
  long double value = 0;
  std::string text;
};

// Reads "?" as undefined, a number without a slash as an integer, and "7/2" as the non-integer
// 3.5. The slash alone decides, so fractions must come reduced for whole values to be compared
// exactly.
SeqOracleValue ParseSeqOracleValue(const std::string& t) {
  SeqOracleValue v;
  v.text = t;
  if (t == "?") return v;
  v.defined = true;
  const auto slash = t.find('/');
  if (slash == std::string::npos) {
    v.integer = true;
    v.value = std::stold(t);
  } else {
    v.value = std::stold(t.substr(0, slash)) / std::stold(t.substr(slash + 1));
  }
  return v;
}

struct SeqOracleRow {
  // The index n as the table's first column shows it, which differs from the row number when the
  // range does not start at 0.
  int n = 0;
  SeqOracleValue term, sum, diff, quot, diffQuot;
};

struct SeqOracleCase {
  int kind = 0;
  std::string start, end, s0, s1, formula;
  std::vector<SeqOracleRow> rows;
};

// Reads "case" lines and attaches each following "row" line to the latest case; rows before the
// first case and other lines are skipped. An unreadable file gives an empty list, which the
// caller's minimum count turns into a failure.
std::vector<SeqOracleCase> LoadSeqOracleCases() {
  std::ifstream in(std::string(ROMWRIGHT_SOURCE_DIR) + "/backup/apps/graph/sequence/tests/data/sequence_vectors.txt");
  std::vector<SeqOracleCase> cases;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream s(line);
    std::string word;
    s >> word;
    if (word == "case") {
      SeqOracleCase c;
      // Fields are split at white space, so a formula cannot contain blanks.
      s >> c.kind >> c.start >> c.end >> c.s0 >> c.s1 >> c.formula;
      cases.push_back(c);
    } else if (word == "row" && !cases.empty()) {
      SeqOracleRow r;
      std::string t[5];
      s >> r.n >> t[0] >> t[1] >> t[2] >> t[3] >> t[4];
      r.term = ParseSeqOracleValue(t[0]);
      r.sum = ParseSeqOracleValue(t[1]);
      r.diff = ParseSeqOracleValue(t[2]);
      r.quot = ParseSeqOracleValue(t[3]);
      r.diffQuot = ParseSeqOracleValue(t[4]);
      cases.back().rows.push_back(r);
    }
  }
  return cases;
}

// The oracle's formula in calculator text.
std::string SeqCalculatorFormula(const std::string& f) {
  // A0 becomes the name with index n and A1 the one with n+1; the extra step of i skips the digit.
  // "2A0+1" thus gives 2, the name, then +1, and other characters are copied.
  std::string out;
  for (std::size_t i = 0; i < f.size(); ++i) {
    if (f[i] == 'A' && i + 1 < f.size() && f[i + 1] == '0') {
      out += seqtest::An();
      ++i;
    } else if (f[i] == 'A' && i + 1 < f.size() && f[i + 1] == '1') {
      out += seqtest::An1();
      ++i;
    } else {
      out += f[i];
    }
  }
  return out;
}

// Agreement to 12 digits of the value, or within an absolute bound where
// a difference of rounded terms cannot do better (the engine works to 13
// significant digits per operation).
::testing::AssertionResult SeqAgrees(const BcdReal& got, const SeqOracleValue& want, long double bound = 0,
                                     bool exactIntegers = true) {
  const bool finite = BcdKindOf(got) == BcdKind::Finite;
  if (!want.defined) {
    return finite ? ::testing::AssertionFailure() << "defined " << graphtest::D(got) << ", want undefined"
                  : ::testing::AssertionSuccess();
  }
  if (!finite) return ::testing::AssertionFailure() << "undefined, want " << want.text;
  const long double g = graphtest::D(got);
  // Integers below 1e15 must match exactly; larger ones, or all when exactIntegers is false, use
  // the tolerance below.
  if (exactIntegers && want.integer && std::fabs(want.value) < 1e15L) {
    return g == want.value ? ::testing::AssertionSuccess()
                           : ::testing::AssertionFailure() << static_cast<double>(g) << ", want " << want.text;
  }
  // For an expected 250 the relative part is 2.5e-10. For an expected 0 it vanishes, leaving only
  // the caller's bound.
  const long double tolerance = std::max(1e-12L * std::fabs(want.value), bound);
  return std::fabs(g - want.value) <= tolerance
             ? ::testing::AssertionSuccess()
             : ::testing::AssertionFailure() << static_cast<double>(g) << ", want " << want.text;
}

class SequenceOracle : public seqtest::SequenceTest {};

TEST_F(SequenceOracle, TablesAgreeWithExactFractions) {
  const std::vector<SeqOracleCase> cases = LoadSeqOracleCases();
  ASSERT_GE(cases.size(), 8u);
  SysSetSetupFlag(7, 1);
  for (const SeqOracleCase& c : cases) {
    SCOPED_TRACE(c.formula + " kind " + std::to_string(c.kind));
    const bool explicitKind = c.kind == kSeqExplicit;
    // SeqTableGenerate takes no kind, so the editor form and the type flag must select the one the
    // formula is stored under.
    SeqSetEditorForm(explicitKind ? 1 : 0);
    if (!explicitKind) SysSetSetupFlag(30, c.kind - kSeqNext0);
    std::string formula = SeqCalculatorFormula(c.formula);
    Define(1, c.kind, formula);
    // These two kinds begin at index 1, so s0 is stored as a1 and s1 as a2 instead of a0 and a1.
    // Both are written for every kind, so each case needs two values that parse.
    const int first = (c.kind == kSeqNext1 || c.kind == kSeqTwoTerm1) ? 1 : 0;
    StartValue(1, first, c.s0.c_str());
    StartValue(1, first + 1, c.s1.c_str());
    Range(c.start.c_str(), c.end.c_str());
    // Mode 1: differences; 2: quotients; 3: differences and their quotients.
    // Integers stay exact only while every term is one.
    bool integers = true;
    long double largest = 0;
    for (const SeqOracleRow& row : c.rows) {
      // Decided over the whole case before comparing: one fractional or undefined term puts all
      // its terms and sums on the tolerance.
      integers = integers && row.term.integer;
      largest = std::max({largest, std::fabs(row.term.value), std::fabs(row.sum.value)});
    }
    // Columns 0 to 2 hold n, term and running sum in each mode. Column 3 depends on the mode, and
    // column 4 is read only in mode 3.
    for (int mode = 1; mode <= 3; ++mode) {
      SeqSetViewMode(mode);
      ASSERT_EQ(SeqTableGenerate(), 0) << "mode " << mode;
      ASSERT_EQ(Rows(), static_cast<int>(c.rows.size()));
      for (std::size_t r = 0; r < c.rows.size(); ++r) {
        const SeqOracleRow& want = c.rows[r];
        const int row = static_cast<int>(r);
        EXPECT_EQ(graphtest::D(Cell(row, 0)), want.n);
        EXPECT_TRUE(SeqAgrees(Cell(row, 1), want.term, 0, integers)) << "term n=" << want.n;
        // A running sum carries every term's rounding.
        const long double sumBound = 1e-12L * largest * static_cast<long double>(r + 1);
        EXPECT_TRUE(SeqAgrees(Cell(row, 2), want.sum, sumBound, integers)) << "sum n=" << want.n;
        // A difference inherits the terms' rounding; a quotient of
        // differences that rounding divided by each difference.
        const long double scale = std::max(std::fabs(want.term.value),
                                           r > 0 ? std::fabs(c.rows[r - 1].term.value) : 0.0L);
        // The larger of the two terms sets the scale, because subtracting nearly equal terms keeps
        // their absolute error while the result shrinks.
        const long double diffBound = 1e-12L * scale;
        long double quotientBound = 0;
        // The first difference exists at r = 1, so a quotient of two differences needs r of at
        // least 2. The relative errors of both differences add up, and the factor 4 widens the
        // bound.
        if (r > 1 && want.diff.defined && c.rows[r - 1].diff.defined && want.diffQuot.defined) {
          quotientBound = std::fabs(want.diffQuot.value) * diffBound *
                          (1 / std::fabs(want.diff.value) + 1 / std::fabs(c.rows[r - 1].diff.value)) * 4;
        }
        if (mode == 1) {
          // exactIntegers keeps its default here, so an integer difference below 1e15 must match
          // exactly even if the terms are fractions.
          EXPECT_TRUE(SeqAgrees(Cell(row, 3), want.diff, diffBound)) << "difference n=" << want.n;
        }
        if (mode == 2) {
          EXPECT_TRUE(SeqAgrees(Cell(row, 3), want.quot)) << "quotient n=" << want.n;
        }
        if (mode == 3) {
          EXPECT_TRUE(SeqAgrees(Cell(row, 3), want.diff, diffBound)) << "difference n=" << want.n;
          EXPECT_TRUE(SeqAgrees(Cell(row, 4), want.diffQuot, quotientBound)) << "difference quotient n=" << want.n;
        }
      }
    }
    // The sum of the whole range through the history's routine.
    BcdReal sum{};
    // The bounds -1 and -1 ask for the whole table range, and the kind is passed explicitly.
    ASSERT_EQ(SeqTableSum(explicitKind ? 4 : 1, &sum, -1, -1, c.kind), 0);
    // The last row's running sum is the starting point, so a case needs at least one row.
    SeqOracleValue rangeSum = c.rows.back().sum;
    if (!explicitKind && std::stoi(c.start) > first) {
      // The running sum starts at the first index; the range sum at SqStart.
      const SeqOracleValue before = c.rows.front().sum;
      const SeqOracleValue term = c.rows.front().term;
      // With terms 1, 3, 5, 7 from index 0 and a range of 2 to 3, the running sums are 9 and 16;
      // 16 - 9 + 5 gives 12, which is 5 + 7. The first row's term is added back because its
      // running sum already contains it.
      rangeSum.value = rangeSum.value - before.value + term.value;
      rangeSum.integer = rangeSum.integer && before.integer && term.integer;
      rangeSum.text = "range sum";
    }
    EXPECT_TRUE(SeqAgrees(sum, rangeSum, 1e-12L * largest * static_cast<long double>(c.rows.size()), integers))
        << "range sum";
    // Removes the formula and zeroes the start values, so the next case, perhaps of another kind,
    // does not inherit them.
    SeqDeleteDefinition(1, c.kind, true);
  }
}

}  // namespace
