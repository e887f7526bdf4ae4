// Matrix arithmetic: products and powers against the oracle's vectors,
// element-wise sums and scalar multiples, the errors of mismatched shapes
// and of commands given two matrices, powers out of range, and functions of
// matrices that need the eigen commands.

#include "backup/algebra/simplify/matrix/cas_matrix_arith.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/tests/engine_fixture.h"
#include "backup/algebra/kernel/tests/tree_text.h"

namespace {

using treetext::Text;
using treetext::Tree;

class MatrixArith : public EngineTest {
 protected:
  template <class Work>
  static std::string Run(Work&& work) {
    std::string shown;
    const CasErrorCode code = Raised([&] { shown = work(); });
    return code == kCasOk ? shown : "raise " + std::to_string(code);
  }
  // An operand as the evaluator hands it over; relations are given as
  // written (their handlers are not the matrix code's concern).
  static CasNode* Operand(const std::string& text) {
    return text.rfind("(<", 0) == 0 ? Tree(text) : CasEvaluate(Tree(text));
  }
  // op(a, b) through the matrix arithmetic.
  static std::string Apply(const char* op, const std::string& a, const std::string& b) {
    return Run([&] {
      CasNode* node = CasNewBinary(treetext::OpcodeOf(op), Operand(a), Operand(b));
      return Text(CasMatrixArithmetic(node, kOpMatrix));
    });
  }
};

// The next balanced item of a line: a parenthesised form or a word.
std::string NextItem(const std::string& line, std::size_t* pos) {
  while (*pos < line.size() && line[*pos] == ' ') ++*pos;
  const std::size_t start = *pos;
  if (*pos < line.size() && line[*pos] == '(') {
    int depth = 0;
    do {
      if (line[*pos] == '(') ++depth;
      if (line[*pos] == ')') --depth;
      ++*pos;
    } while (*pos < line.size() && depth > 0);
  } else {
    while (*pos < line.size() && line[*pos] != ' ') ++*pos;
  }
  return line.substr(start, *pos - start);
}

TEST_F(MatrixArith, ProductsAndPowersMatchTheOracle) {
  std::ifstream in(std::string(ROMWRIGHT_SOURCE_DIR "/backup/algebra/simplify/tests/data/matrix_power_vectors.txt"));
  ASSERT_TRUE(in.good());
  std::string line;
  int rows = 0;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    SCOPED_TRACE(line);
    std::size_t pos = 0;
    const std::string kind = NextItem(line, &pos);
    const std::string a = NextItem(line, &pos);
    const std::string b = NextItem(line, &pos);
    ASSERT_EQ(NextItem(line, &pos), "=");
    const std::string expected = Run([&] { return Text(Tree(NextItem(line, &pos))); });
    EXPECT_EQ(Apply(kind == "pow" ? "^" : "*", a, b), expected);
    ++rows;
  }
  EXPECT_GT(rows, 10);
}

TEST_F(MatrixArith, ShapesScalarsAndErrors) {
  const std::string m = "(mat (row 1 2) (row 3 4))";
  struct Case {
    const char* op;
    std::string a, b;
    const char* result;
  } cases[] = {
      {"+", m, "(mat (row 1 2) (row 3 4))", "(mat (mat 2 4) (mat 6 8))"},
      {"+", m, "(mat (row 1 2 3) (row 4 5 6))", "err9"},
      {"+", m, "(mat (row 1 2))", "err9"},
      {"*", "(mat (row 1 2))", "(mat (row 3 4))", "err9"},
      {"*", "(mat (row 1 2))", "(mat (row 3) (row 4))", "(mat (mat 11))"},
      {"*", "2", "(mat (row 1 2))", "(mat (mat 2 4))"},
      {"*", "(mat (row 1 2))", "2", "(mat (mat 2 4))"},
      {"*", "(mat (row 1 x))", "y", "(mat (mat y (* x y)))"},
      {"+", m, "1", "err43"},
      {"+", "1", m, "err43"},
      {"^", m, m, "err43"},
      {"^", "(mat (row 1 2 3) (row 4 5 6))", "2", "err9"},
      {"^", m, "40000", "err156"},
      {"^", m, "-40000", "err156"},
      {"^", m, "-32768", "err156"},
      {"^", m, "1", "(mat (mat 1 2) (mat 3 4))"},
      {"^", "(mat (row x 0) (row 0 1))", "1/2", "err16"},
      {"^", "2", "(mat (row x 0) (row 0 1))", "err16"},
      {"^", "2", "(mat (row 1 2 3))", "err9"},
      {"mod", m, m, "err43"},
      {"gcd", "2", m, "err43"},
      {"*", "(< x 1)", m, "err43"},
      {"*", m, "(< x 1)", "err43"},
      {"+", "(mat)", m, "err43"},
      {"*", m, "(mat)", "err43"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.op) + " " + c.a + " " + c.b);
    // Symbolic elements are compared in their evaluated order.
    const std::string expected =
        std::string(c.result).rfind("(mat", 0) == 0 ? Run([&] { return Text(CasEvaluate(Tree(c.result))); }) : c.result;
    EXPECT_EQ(Apply(c.op, c.a, c.b), expected);
  }
}

// A real power by V·diag(λ^√2)·V⁻¹; one eigenvalue is negative, so the
// entries are complex. Each part within 1E-12 of the largest entry of the
// mpmath value (30 digits), which the 13-digit steps allow.
TEST_F(MatrixArith, IrrationalPowerOfAMatrixIsItsEigenPower) {
  const std::string shown = Apply("^", "(mat (row 1 2) (row 3 4))", "(^ 2 1/2)");
  const double oracle[] = {2.524951752505657, -0.1813863282177847, 3.775874402148735, 0.08297102350320313,
                           5.663811603223102, 0.1244565352548047,  8.18876335572876,  -0.05692979296298004};
  std::vector<double> parts;
  for (std::size_t at = 0; (at = shown.find(" r", at)) != std::string::npos; ++at)
    parts.push_back(std::strtod(shown.c_str() + at + 2, nullptr));
  ASSERT_EQ(parts.size(), std::size(oracle)) << shown;
  for (std::size_t i = 0; i < parts.size(); ++i) EXPECT_NEAR(parts[i], oracle[i], 8.2e-12) << i << " of " << shown;
}

// Square roots, logarithms and exponentials of real symmetric matrices
// against mpmath (tools/oracles/symmetric_matrix_function_oracle.py):
// every element within 1E-11 of its own size (or 1E-13 of the largest, for
// elements that are nearly 0; the function of each eigenvalue holds 13
// digits), and (i,j) equal to (j,i) digit for digit.
// Through the eigenvectors' 10 digits and a numeric inverse, elements far
// below the matrix's size lost their last shown digits and the two halves
// came apart.
TEST_F(MatrixArith, FunctionsOfSymmetricMatricesKeepSmallElementsAndSymmetry) {
  std::ifstream in(std::string(ROMWRIGHT_SOURCE_DIR "/backup/algebra/simplify/tests/data/symmetric_function_vectors.txt"));
  ASSERT_TRUE(in.good());
  int rows = 0;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    SCOPED_TRACE(line.substr(0, 120));
    std::size_t pos = 0;
    const std::string kind = NextItem(line, &pos);
    const std::string matrix = NextItem(line, &pos);
    ASSERT_EQ(NextItem(line, &pos), "=");
    std::vector<double> truth;
    for (std::string item = NextItem(line, &pos); !item.empty(); item = NextItem(line, &pos))
      truth.push_back(std::strtod(item.c_str(), nullptr));
    const std::string shown = Run([&] {
      if (kind == "ln") return Text(CasMatrixFunction(CasNewUnary(kOpLn, Operand(matrix))));
      if (kind == "exp") return Text(CasMatrixArithmetic(CasNewBinary(kOpPower, CasNewE(), Operand(matrix)), kOpMatrix));
      return Text(CasMatrixArithmetic(CasNewBinary(kOpPower, Operand(matrix), Tree("1/2")), kOpMatrix));
    });
    std::vector<std::string> cells;
    for (std::size_t at = 0; (at = shown.find(" r", at)) != std::string::npos; ++at) {
      const std::size_t end = shown.find_first_of(" )", at + 1);
      cells.push_back(shown.substr(at + 2, end - at - 2));
    }
    ASSERT_EQ(cells.size(), truth.size()) << shown;
    const auto n = static_cast<std::size_t>(std::lround(std::sqrt(static_cast<double>(truth.size()))));
    double largest = 0;
    for (const double x : truth) largest = std::max(largest, std::abs(x));
    for (std::size_t i = 0; i < n; ++i)
      for (std::size_t j = 0; j < n; ++j) {
        const double got = std::strtod(cells[i * n + j].c_str(), nullptr);
        const double want = truth[i * n + j];
        EXPECT_LE(std::abs(got - want), std::max(1e-11 * std::abs(want), 1e-13 * largest))
            << "(" << i + 1 << "," << j + 1 << ") " << cells[i * n + j] << " for " << want;
        EXPECT_EQ(cells[i * n + j], cells[j * n + i]) << "(" << i + 1 << "," << j + 1 << ")";
      }
    ++rows;
  }
  EXPECT_GT(rows, 40);
}

TEST_F(MatrixArith, DiagonalMatricesTakeRealPowers) {
  EXPECT_EQ(Apply("^", "(mat (row 4 0) (row 0 9))", "1/2"), "(mat (mat r2 r0) (mat r0 r3))");
  EXPECT_EQ(Apply("^", "2", "(mat (row 1 0) (row 0 3))"), "(mat (mat r2 r0) (mat r0 r8))");
}

TEST_F(MatrixArith, ZeroAndNegativePowersGoThroughTheInverse) {
  const char* m = "(mat (row 1 2) (row 3 4))";
  EXPECT_EQ(Apply("^", m, "0"), Run([] { return Text(CasEvaluate(Tree("(mat (row 1 0) (row 0 1))"))); }));
  // M·M^(-1) and M^2·M^(-2) give the identity.
  for (const char* exponent : {"-1", "-2"}) {
    SCOPED_TRACE(exponent);
    const std::string positive = std::string(exponent).substr(1);
    const std::string product = Run([&] {
      CasNode* inverse = CasMatrixArithmetic(CasNewBinary(kOpPower, Operand(m), Tree(exponent)), kOpMatrix);
      CasNode* power = CasMatrixArithmetic(CasNewBinary(kOpPower, Operand(m), Tree(positive)), kOpMatrix);
      return Text(CasMatrixArithmetic(CasNewBinary(kOpProduct, power, inverse), kOpMatrix));
    });
    EXPECT_EQ(product, Run([] { return Text(CasEvaluate(Tree("(mat (row 1 0) (row 0 1))"))); }));
  }
  // A singular matrix has neither.
  EXPECT_EQ(Apply("^", "(mat (row 1 2) (row 2 4))", "-1"), "err201");
  EXPECT_EQ(Apply("^", "(mat (row 1 2) (row 2 4))", "0"), "err201");
}

TEST_F(MatrixArith, NonAlgebraicElementsKeepMatricesOffTheNumericPath) {
  // int(5/2) is a numeric constant, but no eigen-decomposition takes it
  // apart; the matrix is given as written (int's handler is not this
  // code's concern).
  const char* m = "(mat (row (int 5/2) 1) (row 1 2))";
  EXPECT_EQ(Run([&] { return Text(CasMatrixArithmetic(CasNewBinary(kOpPower, Tree(m), Tree("1/2")), kOpMatrix)); }),
            "err16");
  EXPECT_EQ(Run([&] { return Text(CasMatrixArithmetic(CasNewBinary(kOpPower, Tree("2"), Tree(m)), kOpMatrix)); }),
            "err16");
  EXPECT_EQ(Run([&] { return Text(CasMatrixFunction(CasNewUnary(kOpSin, Tree(m)))); }), "err16");
}

TEST_F(MatrixArith, LongPowersPollTheBreak) {
  // Every product of a repeated power polls the break key; a pending break
  // stops the power at once.
  int polls = 0;
  engine.breakPoll = [&polls] { return ++polls > 50; };
  const CasErrorCode code = Raised([] {
    CasMatrixArithmetic(CasNewBinary(kOpPower, CasEvaluate(Tree("(mat (row 1 1) (row 1 0))")), Tree("30000")),
                        kOpMatrix);
  });
  EXPECT_EQ(code, kCasErrBreak);
}

TEST_F(MatrixArith, DiagonalAndSingularTests) {
  struct Case {
    const char* matrix;
    int diagonal;
  } cases[] = {
      {"(mat (row 1 0) (row 0 x))", 1}, {"(mat (row 5))", 1},         {"(mat (row 1 2) (row 0 1))", 0},
      {"(mat (row 1 0 0))", 0},         {"(list 1 2)", 0},            {"(mat (row r0 0) (row 0 2))", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.matrix);
    int diagonal = -1;
    ASSERT_EQ(Raised([&] { diagonal = CasIsDiagonalMatrix(Tree(c.matrix)); }), kCasOk);
    EXPECT_EQ(diagonal, c.diagonal);
  }
  int singular = -1;
  ASSERT_EQ(Raised([&] { singular = CasIsSingularMatrix(Tree("(list 1)")); }), kCasOk);
  EXPECT_EQ(singular, 1);
}

}  // namespace
