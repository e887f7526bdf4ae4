// LU and QR of random exact matrices: L·U is A with its rows reordered
// (L unit lower triangular, U upper triangular), Q·R is A (R upper
// trapezoidal, the columns of Q orthonormal).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "backup/algebra/functions/matrix/cas_matrix.h"
#include "backup/algebra/kernel/decimal/bcd_double.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/tests/cas_symbols_fixture.h"
#include "backup/algebra/simplify/approx/cas_approximate.h"
#include "backup/algebra/simplify/cas_simplify.h"
#include "backup/algebra/simplify/expand/cas_expand.h"

namespace {

using treetext::Text;

// Factors small random integer matrices with the LU and QR commands, then reads the stored factors
// back by name and checks them against the input. Each test builds the input as text, runs the
// command on names such as l and u, clears the protected names, and evaluates those names again
// inside Outcome. LU entries are compared exactly as text through RowTexts, whereas QR entries go
// through Number and are compared as doubles. The fixed seeds make every run use the same
// matrices.
std::string RandomMatrix(std::mt19937& rng, int rows, int columns) {
  std::uniform_int_distribution<int> value(-4, 4);
  // Coins 0, 1 and 2 force a zero and value can draw 0 itself, so about 38% of the entries are
  // zero (0.3 + 0.7/9).
  std::uniform_int_distribution<int> coin(0, 9);
  std::string text = "[";
  for (int r = 0; r < rows; ++r) {
    text += r == 0 ? "[" : ",[";
    for (int c = 0; c < columns; ++c) {
      // Plenty of zeros, so that zero pivots and restarts occur.
      text += (c == 0 ? "" : ",") + std::to_string(coin(rng) < 3 ? 0 : value(rng));
    }
    text += "]";
  }
  return text + "]";
}

// Sorting makes two matrices compare equal exactly when their rows agree up to order. Repeated
// rows stay in the vector, so their number counts too.
std::vector<std::string> RowTexts(const CasNode* matrix) {
  std::vector<std::string> rows;
  for (const CasNode* row : cas::OperandsOf(matrix)) rows.push_back(Text(row));
  std::sort(rows.begin(), rows.end());
  return rows;
}

// A copy goes to CasApproximate, so x stays the caller's to free. If no real comes out, the result
// is NAN, which fails any EXPECT_NEAR it reaches.
double Number(const CasNode* x) {
  CasNode* value = CasApproximate(CasCopyTree(x));
  const double d = value->opcode == kOpReal ? BcdToDouble(value->u.real) : NAN;
  CasFreeTree(value);
  return d;
}

class MatrixFactor : public symtest::SymbolTest {};

TEST_F(MatrixFactor, LuTimesUIsAWithRowsReordered) {
  std::mt19937 rng(20261213);
  for (int round = 0; round < 24; ++round) {
    // Sizes run 2, 3, 4, 5 and start over, so 24 rounds give six matrices of each size.
    const int n = 2 + round % 4;
    const std::string a = RandomMatrix(rng, n, n);
    SCOPED_TRACE(a);
    ASSERT_EQ(Eval("LU(" + a + ",l,u)"), "(done)");
    CasClearProtectedNames();  // as the command driver does after each command
    const std::string checked = Outcome([&] {
      CasNode* matrix = CasEvaluate(Parse(a));
      CasNode* l = CasEvaluate(Parse("l"));
      CasNode* u = CasEvaluate(Parse("u"));
      for (std::uint32_t i = 1; i <= static_cast<std::uint32_t>(n); ++i)
        for (std::uint32_t j = 1; j <= static_cast<std::uint32_t>(n); ++j) {
          CasNode* lij = CasMatrixGetElement(l, i, j);
          CasNode* uij = CasMatrixGetElement(u, i, j);
          // On the diagonal only L is fixed, at 1; the diagonal of U may hold anything, zero
          // included for a singular matrix.
          if (i == j) {
            EXPECT_EQ(Text(lij), "1") << i;
          } else if (j > i) {
            EXPECT_EQ(Text(lij), "0") << i << "," << j;
          } else {
            EXPECT_EQ(Text(uij), "0") << i << "," << j;
          }
          CasFreeTree(lij);
          CasFreeTree(uij);
        }
      CasFreeTree(l);
      CasFreeTree(u);
      // The trees read above are already freed; this evaluates the product afresh from the stored
      // names.
      CasNode* product = CasEvaluate(Parse("l*u"));
      EXPECT_EQ(RowTexts(product), RowTexts(matrix)) << Text(product);
      CasFreeTree(product);
      return matrix;
    });
    // The lambda returns the input matrix, so text with another beginning means the checks did not
    // run to their end.
    EXPECT_EQ(checked.substr(0, 4), "(mat") << checked;
  }
}

TEST_F(MatrixFactor, QTimesRIsA) {
  std::mt19937 rng(7);
  for (int round = 0; round < 16; ++round) {
    // m changes every round and n every fourth, so the 16 rounds cover each shape from 1 × 1 to 4
    // × 4 once. Round 6, for example, gives m = 3 and n = 2.
    const int m = 1 + round % 4;
    const int n = 1 + (round / 4) % 4;
    const std::string a = RandomMatrix(rng, m, n);
    SCOPED_TRACE(a);
    ASSERT_EQ(Eval("QR(" + a + ",q,r)"), "(done)");
    CasClearProtectedNames();
    const std::string checked = Outcome([&] {
      CasNode* matrix = CasEvaluate(Parse(a));
      CasNode* q = CasEvaluate(Parse("q"));
      CasNode* r = CasEvaluate(Parse("r"));
      EXPECT_EQ(CasMatrixRowCount(r), static_cast<std::uint32_t>(m));
      EXPECT_EQ(CasMatrixColumnCount(r), static_cast<std::uint32_t>(n));
      const std::uint32_t qColumns = CasMatrixColumnCount(q);
      // The column bound n matters for tall matrices: with m = 4 and n = 2, row 4 has just columns
      // 1 and 2 to check.
      for (std::uint32_t i = 2; i <= static_cast<std::uint32_t>(m); ++i)
        for (std::uint32_t j = 1; j < i && j <= static_cast<std::uint32_t>(n); ++j) {
          CasNode* below = CasMatrixGetElement(r, i, j);
          EXPECT_EQ(Text(below), "0") << i << "," << j;
          CasFreeTree(below);
        }
      // Orthonormal columns, numerically (the entries hold square roots).
      for (std::uint32_t i = 1; i <= qColumns; ++i)
        for (std::uint32_t j = i; j <= qColumns; ++j) {
          double dot = 0;
          for (std::uint32_t k = 1; k <= static_cast<std::uint32_t>(m); ++k) {
            CasNode* a1 = CasMatrixGetElement(q, k, i);
            CasNode* a2 = CasMatrixGetElement(q, k, j);
            dot += Number(a1) * Number(a2);
            CasFreeTree(a1);
            CasFreeTree(a2);
          }
          // A zero row has the zero 1 × 1 factor.
          if (m > 1) {
            EXPECT_NEAR(dot, i == j ? 1.0 : 0.0, 1e-9) << "columns " << i << "," << j;
          }
        }
      // With more rows than columns Q keeps n columns and R all m rows, so
      // the product runs over the first n rows of R.
      for (std::uint32_t i = 1; i <= static_cast<std::uint32_t>(m); ++i)
        for (std::uint32_t j = 1; j <= static_cast<std::uint32_t>(n); ++j) {
          double sum = 0;
          // When m > n, the rows of R below row n were found to be all zero above, so stopping at
          // qColumns loses nothing from the product.
          for (std::uint32_t k = 1; k <= qColumns; ++k) {
            CasNode* qik = CasMatrixGetElement(q, i, k);
            CasNode* rkj = CasMatrixGetElement(r, k, j);
            sum += Number(qik) * Number(rkj);
            CasFreeTree(qik);
            CasFreeTree(rkj);
          }
          CasNode* want = CasMatrixGetElement(matrix, i, j);
          EXPECT_NEAR(sum, Number(want), 1e-9) << i << "," << j;
          CasFreeTree(want);
        }
      CasFreeTree(q);
      CasFreeTree(r);
      return matrix;
    });
    EXPECT_EQ(checked.substr(0, 4), "(mat") << checked;
  }
}

}  // namespace
