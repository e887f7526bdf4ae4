// Linear systems: exact rational and complex systems against SymPy, 13-digit
// data against the exact answer (tools/oracles/lin_solve_oracle.py), row
// exchanges, singular systems and the cleanup of every item on failure.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "backup/algebra/kernel/decimal/bcd_div.h"
#include "backup/algebra/kernel/numeric/lin_rational.h"
#include "backup/algebra/kernel/numeric/lin_solve.h"
#include "backup/algebra/kernel/tests/num_fixture.h"

using namespace numtest;

namespace {

// Solve puts the system into the work folder as items A, B and X and runs the solver on them by
// name; X then reads the answers back out of the store. A test that solves more than one system
// has to renew the store in between, because the items keep their names.
class LinSolveTest : public NumTest {
 protected:
  // Values run row by row, so element (1, 0) of a matrix with three columns is values[3]. The
  // vector must hold rows times columns entries. A failed ASSERT leaves this helper only, not the
  // test that called it.
  void Matrix(const char* name, uint32_t rows, uint32_t columns, const std::vector<BcdComplex>& values) {
    ASSERT_EQ(McsCreateMatrix(kWork, name, 12, rows, columns, 1), 0);
    for (uint32_t i = 0; i < rows; ++i) {
      for (uint32_t j = 0; j < columns; ++j) {
        ASSERT_EQ(BcdComplexSetMatrixElement(kWork, name, i, j, values[i * columns + j]), 0);
      }
    }
  }
  // A vector line's n×n matrix and right side ("re im" pairs, each part
  // followed by a bar).
  static void ReadSystem(std::istringstream& in, int n, std::vector<BcdComplex>* a, std::vector<BcdComplex>* b) {
    // The parts are read as words and not as doubles, so every decimal digit in the file reaches
    // the BCD value.
    std::string re, im, bar;
    // For n = 3 this takes nine pairs and a bar, then three pairs and a bar. The stream is left at
    // the expected solution, which the caller reads next. Both vectors are appended to and must
    // start empty.
    for (int k = 0; k < n * n; ++k) {
      in >> re >> im;
      a->push_back(C(re, im));
    }
    in >> bar;
    for (int k = 0; k < n; ++k) {
      in >> re >> im;
      b->push_back(C(re, im));
    }
    in >> bar;
  }
  // The number of unknowns comes from b, so a must hold n * n values. X is created beforehand
  // because the solver expects to find it: without it the solver ends with 4, as a later test
  // shows.
  uint16_t Solve(const std::vector<BcdComplex>& a, const std::vector<BcdComplex>& b) {
    const uint32_t n = static_cast<uint32_t>(b.size());
    Matrix("A", n, n, a);
    Matrix("B", n, 1, b);
    EXPECT_EQ(McsCreateMatrix(kWork, "X", 12, n, 1, 1), 0);
    return NumSolveLinearSystem(static_cast<int>(n), kWork, "A", "B", "X");
  }
  // With size given, the element is looked up a second time for its stored length: 12 bytes for a
  // real, 24 for a complex value.
  BcdComplex X(uint32_t row, uint32_t* size = nullptr) {
    BcdComplex z{};
    EXPECT_EQ(BcdComplexGetMatrixElement(kWork, "X", row, 0, z), 0);
    if (size != nullptr) {
      uint8_t* data = nullptr;
      int kind = 0;
      McsLocateMatrixElement(kWork, "X", row, 0, size, &data, &kind);
    }
    return z;
  }
  // Covers the caller's three items as well as the solver's four work items.
  void ExpectNothingLeft() {
    for (const char* name : {"A", "B", "X", kLinWorkA, kLinWorkB, kLinWorkY, kLinWorkX}) {
      EXPECT_FALSE(Exists(name)) << name;
    }
  }
};

// p/q as the decimal the solver writes for an exact fraction.
BcdReal Quotient(const std::string& text) {
  // A text without a slash is an ordinary decimal and is returned as it is.
  const std::size_t slash = text.find('/');
  if (slash == std::string::npos) return bcd_test::Value(text);
  BcdReal p = bcd_test::Value(text.substr(0, slash));
  // Divides p in place, one single rounding of the exact fraction, which is what makes a
  // comparison byte by byte possible.
  BcdDiv(p, bcd_test::Value(text.substr(slash + 1)));
  return p;
}

TEST_F(LinSolveTest, AgreesWithSympy) {
  std::ifstream file(ROMWRIGHT_SOURCE_DIR "/backup/algebra/kernel/tests/data/lin_solve_vectors.txt");
  ASSERT_TRUE(file.is_open());
  std::string line;
  int rows = 0;
  while (std::getline(file, line)) {
    if (line.empty() || line[0] == '#') continue;
    SCOPED_TRACE(line.substr(0, 120));
    std::istringstream in(line);
    std::string kind, bar, re, im;
    int n = 0;
    in >> kind >> n >> bar;
    std::vector<BcdComplex> a, b;
    ReadSystem(in, n, &a, &b);
    // The framework sets up only once per test, so each line of the file renews the store by hand.
    // The first pass tears down the framework's own set-up, and the framework tears down the last
    // one made here, so the calls stay paired.
    TearDown();
    SetUp();
    ASSERT_EQ(Solve(a, b), 0);
    for (int k = 0; k < n; ++k) {
      in >> re >> im;
      const BcdComplex got = X(static_cast<uint32_t>(k));
      // Exact systems must match in every byte; the others are compared as doubles within a
      // tolerance.
      if (kind == "exact") {
        EXPECT_TRUE(SameBytes(got.re, Quotient(re)) && SameBytes(got.im, Quotient(im)))
            << "x" << k << " = " << numtest::Text(got) << ", expected " << re << " " << im;
      } else {
        // The tolerance is relative for answers larger than 1 and absolute below that: for 3 + 4i
        // the scale is 5 and each part may be off by 5e-9, while for 0.001 the scale stays 1.
        const double scale = std::max(1.0, std::hypot(std::stod(re), std::stod(im)));
        EXPECT_NEAR(BcdToDouble(got.re), std::stod(re), 1e-9 * scale) << "x" << k;
        EXPECT_NEAR(BcdToDouble(got.im), std::stod(im), 1e-9 * scale) << "x" << k;
      }
    }
    // Success removes the work items but keeps the caller's matrix, unlike a failure, which
    // deletes that too.
    for (const char* work : {kLinWorkA, kLinWorkB, kLinWorkY, kLinWorkX}) EXPECT_FALSE(Exists(work)) << work;
    EXPECT_TRUE(Exists("A"));
    ++rows;
  }
  // Keeps a file that opens but holds hardly any systems from passing with next to nothing
  // checked.
  EXPECT_GT(rows, 15);
}

// Regular and singular systems of 2 to 10 unknowns, integer, decimal,
// complex and near the ends of the double range
// (tools/oracles/lin_solve_volume_oracle.py): a singular one ends with 18
// and leaves nothing behind, a regular one meets SymPy's answer within the
// tolerance its condition allows.
TEST_F(LinSolveTest, SingularSystemsEndWith18AndRegularOnesAgreeWithSympy) {
  std::ifstream file(ROMWRIGHT_SOURCE_DIR "/backup/algebra/kernel/tests/data/lin_solve_volume_vectors.txt");
  ASSERT_TRUE(file.is_open());
  std::string line;
  int singular = 0, regular = 0;
  while (std::getline(file, line)) {
    if (line.empty() || line[0] == '#') continue;
    SCOPED_TRACE(line.substr(0, 160));
    std::istringstream in(line);
    std::string verdict, kind, bar, re, im;
    int n = 0;
    // Each line brings its own tolerance, since the accuracy that can be reached depends on the
    // system.
    double tolerance = 0;
    in >> verdict >> kind >> n >> tolerance >> bar;
    std::vector<BcdComplex> a, b;
    ReadSystem(in, n, &a, &b);
    TearDown();
    SetUp();
    const uint16_t status = Solve(a, b);
    if (verdict == "singular") {
      EXPECT_EQ(status, 18);
      ExpectNothingLeft();
      ++singular;
      continue;
    }
    ASSERT_EQ(status, 0);
    std::vector<double> xr, xi;
    // The largest unknown is needed before any error can be judged, hence two loops. With answers
    // 1000 and 0.001 and a tolerance of 1e-9, both may be off by 1e-6; if all answers are 0, only
    // exact zeros pass.
    double largest = 0;
    for (int k = 0; k < n; ++k) {
      in >> re >> im;
      xr.push_back(std::stod(re));
      xi.push_back(std::stod(im));
      largest = std::max(largest, std::hypot(xr.back(), xi.back()));
    }
    for (int k = 0; k < n; ++k) {
      const BcdComplex got = X(static_cast<uint32_t>(k));
      const double error = std::hypot(BcdToDouble(got.re) - xr[k], BcdToDouble(got.im) - xi[k]);
      EXPECT_LE(error, tolerance * largest) << "x" << k << " = " << numtest::Text(got) << ", expected " << xr[k]
                                            << " " << xi[k];
    }
    ++regular;
  }
  // Counted apart, so that a file with only one kind of system fails.
  EXPECT_GT(singular, 50);
  EXPECT_GT(regular, 50);
}

// Data whose every step is exact, and data at the ends of the double range.
TEST_F(LinSolveTest, ExactDecimalsAndExtremeMagnitudesAreSolvedExactly) {
  struct Row {
    const char* what;
    std::vector<BcdComplex> a, b;
    const char* x0;
    const char* x1;
  };
  // In the first row, subtracting the equations leaves 1E-12 y = 1, so y = 1E12 and x = 1 - 1E12 =
  // -999999999999; losing the last digit of 1.000000000001 would make the system singular. In
  // "determinant past the range" the products reach 1E600, beyond a double, although the answers
  // are just 1 and 0. In the last row the answers are as far apart as the columns: 1E-200 and
  // 1E200.
  const std::vector<Row> rows = {
      {"a 13-digit decimal stays the fraction its digits spell",
       {C("1"), C("1"), C("1"), C("1.000000000001")}, {C("1"), C("2")}, "-999999999999", "1E12"},
      {"eleven places", {C("1"), C("1"), C("1"), C("1.00000000001")}, {C("1"), C("2")}, "-99999999999", "1E11"},
      {"large diagonal", {C("1E155"), C("0"), C("0"), C("1E155")}, {C("1"), C("1")}, "1E-155", "1E-155"},
      {"tiny diagonal", {C("1E-160"), C("0"), C("0"), C("1E-160")}, {C("1"), C("1")}, "1E160", "1E160"},
      {"determinant past the range", {C("1E300"), C("1"), C("1"), C("1E300")}, {C("1E300"), C("1")}, "1", "0"},
      {"columns of opposite sizes",
       {C("1E200"), C("1E-200"), C("2E200"), C("3E-200")}, {C("2"), C("5")}, "1E-200", "1E200"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    TearDown();
    SetUp();
    ASSERT_EQ(Solve(r.a, r.b), 0);
    // Both sides go through the same printer, so the way a row spells its number does not matter.
    // The data are real, and only the real parts are compared.
    EXPECT_EQ(numtest::Text(X(0).re), numtest::Text(bcd_test::Value(r.x0)));
    EXPECT_EQ(numtest::Text(X(1).re), numtest::Text(bcd_test::Value(r.x1)));
  }
}

TEST_F(LinSolveTest, TwoUnknownsGiveExactAnswers) {
  ASSERT_EQ(Solve({C("1"), C("1"), C("1"), C("-1")}, {C("3"), C("1")}), 0);
  EXPECT_EQ(numtest::Text(X(0)), numtest::Text(C("2")));
  EXPECT_EQ(numtest::Text(X(1)), numtest::Text(C("1")));
  TearDown();
  SetUp();
  uint32_t size = 0;
  // 2x + 4y = 1 and 3x + 5y = 2 have the determinant 10 - 12 = -2, which gives x = 1.5 and y =
  // -0.5.
  ASSERT_EQ(Solve({C("2"), C("4"), C("3"), C("5")}, {C("1"), C("2")}), 0);
  EXPECT_EQ(numtest::Text(X(0, &size)), numtest::Text(C("1.5")));
  // A real answer takes 12 bytes; no zero imaginary part is stored with it.
  EXPECT_EQ(size, 12u);
  EXPECT_EQ(numtest::Text(X(1)), numtest::Text(C("-0.5")));
}

// The whole diagonal is 0, so the first row cannot serve as the first pivot row. The right-hand
// side has to move along with the exchanged rows, or the answers belong to other equations.
TEST_F(LinSolveTest, ZeroFirstPivotIsSolvedAfterARowExchange) {
  // y + z = 3, x + z = 4, x + y = 5: x = 3, y = 2, z = 1.
  ASSERT_EQ(Solve({C("0"), C("1"), C("1"), C("1"), C("0"), C("1"), C("1"), C("1"), C("0")}, {C("3"), C("4"), C("5")}),
            0);
  EXPECT_EQ(numtest::Text(X(0)), numtest::Text(C("3")));
  EXPECT_EQ(numtest::Text(X(1)), numtest::Text(C("2")));
  EXPECT_EQ(numtest::Text(X(2)), numtest::Text(C("1")));
}

TEST_F(LinSolveTest, ComplexDataGivesComplexElements) {
  // (1+i) x = 2: x = 1 - i; with a real second unknown in a 3x3 system.
  uint32_t size = 0;
  ASSERT_EQ(Solve({C("1", "1"), C("0"), C("0"), C("0"), C("2"), C("0"), C("0"), C("0"), C("1")},
                  {C("2"), C("4"), C("0", "1")}),
            0);
  EXPECT_EQ(numtest::Text(X(0, &size)), numtest::Text(C("1", "-1")));
  // X was created with 12-byte elements, so the element has grown to hold the imaginary part.
  EXPECT_EQ(size, 24u);
  EXPECT_EQ(numtest::Text(X(1)), numtest::Text(C("2")));
  EXPECT_EQ(numtest::Text(X(2)), numtest::Text(C("0", "1")));
}

TEST_F(LinSolveTest, FailuresDeleteEveryItem) {
  struct Row {
    const char* what;
    std::vector<BcdComplex> a, b;
    uint16_t status;
  };
  // Status 18 covers systems without a single solution, and 8 covers data that are not finite
  // numbers. The dependent rows are hidden in different ways: in "a row i times another" the
  // second row is i times the third, as in i * (1 + i) = -1 + i. In "determinant lost in
  // cancellation" the true determinant is 1E20 * 1E-14 = 1E6, not zero but tiny beside the
  // products of about 1E20, and it counts as singular too.
  const std::vector<Row> rows = {
      {"equal rows, 2 unknowns", {C("1"), C("2"), C("1"), C("2")}, {C("1"), C("1")}, 18},
      {"equal rows, 3 unknowns",
       {C("1"), C("2"), C("3"), C("1"), C("2"), C("3"), C("0"), C("1"), C("5")},
       {C("1"), C("2"), C("3")},
       18},
      {"zero column", {C("0"), C("1"), C("0"), C("0"), C("1"), C("0"), C("0"), C("2"), C("1")}, {C("1"), C("2"), C("3")}, 18},
      {"a row the negation of another, decimal data",
       {C("82.44"), C("-96.566"), C("81.859"), C("-37.5"), C("-63.09"), C("17.67"), C("37.5"), C("63.09"), C("-17.67")},
       {C("0"), C("8"), C("8")},
       18},
      {"a row i times another",
       {C("-9", "7"), C("-6", "-5"), C("5", "-9"), C("0", "-9"), C("-7", "-1"), C("-1", "1"), C("-9"), C("-1", "7"),
        C("1", "1")},
       {C("-6"), C("4"), C("0")},
       18},
      {"a row a tenth of another, with data near a simpler fraction",
       {C("-3.74"), C("6.1210124"), C("79.42101"), C("0.374"), C("-0.61210124"), C("-7.942101"), C("-3.601"),
        C("6.15"), C("0.96279")},
       {C("3.2412"), C("-2.76662"), C("3.091812")},
       18},
      {"determinant lost in cancellation",
       {C("1E20"), C("1E20"), C("1"), C("1.00000000000001")},
       {C("1"), C("2")},
       18},
      {"an infinite element", {C("1"), C("+inf"), C("1"), C("2")}, {C("1"), C("1")}, 8},
      {"an undefined right-hand side", {C("1"), C("0"), C("0"), C("1")}, {C("undef"), C("1")}, 8},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    TearDown();
    SetUp();
    EXPECT_EQ(Solve(r.a, r.b), r.status);
    // A failure takes the inputs A and B with it, so a caller that needs them afterwards must keep
    // a copy.
    ExpectNothingLeft();
  }
}

TEST_F(LinSolveTest, ElementsThatAreNotNumbersAreRefused) {
  // One 4-byte element of type 6, not a real or complex number. This is refused with 27, whereas
  // an infinite or undefined number gives 8.
  ASSERT_EQ(McsCreateMatrix(kWork, "A", 4, 1, 1, 6), 0);
  Matrix("B", 1, 1, {C("1")});
  ASSERT_EQ(McsCreateMatrix(kWork, "X", 12, 1, 1, 1), 0);
  EXPECT_EQ(NumSolveLinearSystem(1, kWork, "A", "B", "X"), 27);
  ExpectNothingLeft();
}

TEST_F(LinSolveTest, MissingSolutionItemGivesStoreFailure) {
  // The items are made by hand because Solve would create X. The system 2x = 1 is solvable, so the
  // status 4 can only come from the missing item.
  Matrix("A", 1, 1, {C("2")});
  Matrix("B", 1, 1, {C("1")});
  EXPECT_EQ(NumSolveLinearSystem(1, kWork, "A", "B", "X"), 4);
  ExpectNothingLeft();
}

TEST_F(LinSolveTest, BreakBetweenStagesReturnsOne) {
  // Answers yes whenever it is asked, so the first poll ends the work. The matrix has the
  // determinant -3, so the status cannot be mistaken for that of a singular system.
  engine_.breakPoll = [] { return true; };
  EXPECT_EQ(Solve({C("1"), C("2"), C("3"), C("4"), C("5"), C("6"), C("7"), C("8"), C("10")}, {C("1"), C("2"), C("3")}),
            1);
  ExpectNothingLeft();
}

TEST(SimRationalTest, ExactWhileTheDigitsAllowThenDecimal) {
  struct Row {
    const char* value;
    bool exact;
    const char* num;
    const char* den;
  };
  // A value is held either as a fraction in lowest terms or, when not exact, as a decimal over the
  // denominator 1. So 0.75 becomes 3/4 and 0.3333333333333 is taken as 1/3, while 1E20 and
  // -4.5E-15 stay decimals.
  const Row rows[] = {
      {"0.75", true, "3", "4"},     {"-2.5", true, "-5", "2"}, {"0", true, "0", "1"},
      {"0.3333333333333", true, "1", "3"}, {"1E20", false, "1E20", "1"}, {"-4.5E-15", false, "-4.5E-15", "1"},
      {"1.000000000001", true, "1000000000001", "1E12"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.value);
    SimRational x{};
    SimFromReal(bcd_test::Value(r.value), x);
    EXPECT_EQ(SimIsDecimal(x), !r.exact);
    BcdReal num = x.num;
    // Cleared in a copy, so that whatever byte 9 holds stays out of the text comparison and x
    // remains as the conversion left it.
    num.bytes[9] = 0;
    EXPECT_EQ(numtest::Text(num), numtest::Text(bcd_test::Value(r.num)));
    EXPECT_EQ(numtest::Text(x.den), numtest::Text(bcd_test::Value(r.den)));
  }
  // Data keep the fraction their digits spell, even where a simpler one
  // lies within the 13th digit.
  const Row data[] = {
      {"6.1210124", true, "15302531", "2500000"}, {"1.000000000001", true, "1000000000001", "1E12"},
      {"-0.75", true, "-3", "4"},                 {"0.3333333333333", true, "1", "3"},
  };
  for (const Row& r : data) {
    SCOPED_TRACE(r.value);
    SimRational x{};
    // 6.1210124 is 61210124/1E7, and dividing both by 4 gives 15302531/2500000. The repeating
    // 0.3333333333333 still becomes 1/3 here.
    SimFromData(bcd_test::Value(r.value), x);
    EXPECT_EQ(SimIsDecimal(x), !r.exact);
    BcdReal num = x.num;
    num.bytes[9] = 0;
    EXPECT_EQ(numtest::Text(num), numtest::Text(bcd_test::Value(r.num)));
    EXPECT_EQ(numtest::Text(x.den), numtest::Text(bcd_test::Value(r.den)));
  }
  // 1/3 + 1/6 = 1/2 in lowest terms; a product past the limit turns decimal.
  SimRational a{}, b{};
  SimFromReal(bcd_test::Value("0.3333333333333"), a);
  SimFromReal(bcd_test::Value("0.1666666666667"), b);
  ASSERT_EQ(SimAdd(a, b), 0);
  EXPECT_FALSE(SimIsDecimal(a));
  // Numerator and denominator are checked apart, so an unreduced 3/6 or 9/18 would fail although
  // its value is right.
  EXPECT_EQ(numtest::Text(a.num), numtest::Text(bcd_test::Value("1")));
  EXPECT_EQ(numtest::Text(a.den), numtest::Text(bcd_test::Value("2")));
  SimRational big{};
  SimFromReal(bcd_test::Value("123456789"), big);
  // SimMul leaves its result in the first argument, so a copy is multiplied and big stays intact
  // as the other factor.
  SimRational product = big;
  ASSERT_EQ(SimMul(product, big), 0);
  EXPECT_TRUE(SimIsDecimal(product));
  BcdReal value{};
  SimToReal(product, value);
  // The square is 15241578750190521, 17 digits long. Kept to 13 digits, its last place is worth
  // 1E4, which is the tolerance allowed.
  EXPECT_NEAR(BcdToDouble(value), 123456789.0 * 123456789.0, 1e4);
}

}  // namespace
