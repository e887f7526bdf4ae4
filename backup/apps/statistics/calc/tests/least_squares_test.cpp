// The least-squares pieces under the two-way analysis of variance: design
// rows, the scaled column norm, Householder triangularisation, the
// reflections applied to the data, and the stable index sort.
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

#include "backup/apps/statistics/calc/inference/stat_least_squares.h"
#include "backup/apps/statistics/calc/tests/stat_fixture.h"

namespace {

using namespace statcalc;
using stattest::Near;

StatDesignMatrix Column(const std::vector<double>& values) {
  StatDesignMatrix m(static_cast<int>(values.size()), 1);
  for (size_t r = 0; r < values.size(); ++r) m.At(static_cast<int>(r) + 1, 1) = Real::Of(values[r]);
  return m;
}

TEST(LeastSquaresHelpers, DesignRowsCodeEffectsAndTheirProducts) {
  struct Row {
    int i, j, a, b;
    std::vector<int32_t> want;
  } rows[] = {
      // Intercept; interaction A·B1, A·B2; A; B1, B2.
      {2, 1, 2, 3, {1, -1, 0, -1, 1, 0}},
      {1, 3, 2, 3, {1, -1, -1, 1, -1, -1}},
      {2, 3, 2, 3, {1, 1, 1, -1, -1, -1}},
      // a = 3, b = 2: interaction A1·B, A2·B; A1, A2; B.
      {2, 1, 3, 2, {1, 0, 1, 0, 1, 1}},
      {3, 2, 3, 2, {1, 1, 1, -1, -1, -1}},
  };
  for (const Row& row : rows) {
    std::vector<int32_t> got(row.want.size(), 7);
    EXPECT_EQ(StatAnovaDesignRow(row.i, row.j, row.a, row.b, got.data()), 0);
    EXPECT_EQ(got, row.want) << row.i << "," << row.j << " of " << row.a << "x" << row.b;
  }
}

TEST(LeastSquaresHelpers, ColumnNormNeitherOverflowsNorVanishes) {
  struct Row {
    std::vector<double> column;
    int row0, count;
    double want;
  } rows[] = {
      {{3, 4}, 0, 2, 5},
      {{1e60, 1e60}, 0, 2, std::sqrt(2.0) * 1e60},
      {{1e-60, 0}, 0, 2, 1e-60},
      {{1e-60, 3e-60, 1, 2}, 2, 2, std::sqrt(5.0)},
      {{-7}, 0, 1, 7},
      {{1, 2}, 0, 0, 0},
      // A huge and a tiny element together: the tiny one is beneath notice.
      {{1e200, 1e-200, 1e200}, 0, 3, std::sqrt(2.0) * 1e200},
  };
  for (const Row& row : rows) {
    Real out;
    ASSERT_EQ(StatColumnNorm(Column(row.column), row.row0, 0, row.count, out), 0) << row.want;
    if (row.want == 0) {
      EXPECT_TRUE(IsZero(out));
    } else {
      EXPECT_TRUE(Near(out.ToDouble(), row.want, 1e-12));
    }
  }
  Real out;
  EXPECT_EQ(StatColumnNorm(Column({1, 2}), 0, 0, -1, out), 9);
  EXPECT_EQ(out.ErrorCode(), 9);
}

// A column of ones: d[1] = -√n, the coefficient is the mean and the residual
// sum of squares the spread about it.
TEST(LeastSquaresHelpers, ColumnOfOnesGivesTheMean) {
  const std::vector<double> data = {3, 5, 10, 2};
  StatDesignMatrix m = Column({1, 1, 1, 1});
  std::vector<Real> d;
  ASSERT_EQ(StatHouseholderQR(m, d, 1, 1), 0);
  EXPECT_TRUE(Near(d[0].ToDouble(), -2, 1e-12));
  std::vector<Real> y;
  for (double v : data) y.push_back(Real::Of(v));
  Real rss;
  std::vector<Real> coef;
  ASSERT_EQ(StatLeastSquaresApply(m, d, y, 1, 1, &rss, true, &coef, false, true), 0);
  ASSERT_EQ(coef.size(), 1u);
  EXPECT_TRUE(Near(coef[0].ToDouble(), 5, 1e-12));
  EXPECT_TRUE(Near(rss.ToDouble(), 4 + 0 + 25 + 9, 1e-12));
  EXPECT_EQ(y[2].ToDouble(), 10);  // no write-back asked
  EXPECT_EQ(StatHouseholderQR(m, d, 1, 2), 9);
  EXPECT_EQ(StatLeastSquaresApply(m, d, y, 1, 0, &rss, false, nullptr, false, true), 9);
}

// Fitting the columns in two calls (the second after the first's
// reflections were written back into y) gives the line of a one-call fit,
// and the residual sum of squares of each nested model.
TEST(LeastSquaresHelpers, IncrementalFitMatchesTheStraightLine) {
  const std::vector<double> x = {1, 2, 3, 4, 5}, data = {2, 4, 5, 4, 5};
  StatDesignMatrix m(5, 2);
  std::vector<Real> y;
  for (int r = 1; r <= 5; ++r) {
    m.At(r, 1) = Real::Int(1);
    m.At(r, 2) = Real::Of(x[static_cast<size_t>(r - 1)]);
    y.push_back(Real::Of(data[static_cast<size_t>(r - 1)]));
  }
  std::vector<Real> d;
  Real rss;
  ASSERT_EQ(StatHouseholderQR(m, d, 1, 1), 0);
  ASSERT_EQ(StatLeastSquaresApply(m, d, y, 1, 1, &rss, false, nullptr, true, true), 0);
  EXPECT_TRUE(Near(rss.ToDouble(), 6, 1e-11));  // Σ(y - 4)²
  ASSERT_EQ(StatHouseholderQR(m, d, 2, 2), 0);
  std::vector<Real> coef;
  ASSERT_EQ(StatLeastSquaresApply(m, d, y, 2, 2, &rss, true, &coef, false, true), 0);
  // y = 0.6x + 2.2, residual sum of squares 2.4.
  EXPECT_TRUE(Near(coef[0].ToDouble(), 2.2, 1e-11));
  EXPECT_TRUE(Near(coef[1].ToDouble(), 0.6, 1e-11));
  EXPECT_TRUE(Near(rss.ToDouble(), 2.4, 1e-11));
}

TEST(LeastSquaresHelpers, MergeSortIndexIsStable) {
  std::vector<Real> values;
  for (double v : {3.0, 1.0, 3.0, 2.0, 1.0, 3.0, 0.5}) values.push_back(Real::Of(v));
  std::vector<uint32_t> idx(values.size());
  std::iota(idx.begin(), idx.end(), 0u);
  ASSERT_EQ(StatMergeSortIndex(values, idx), 0);
  EXPECT_EQ(idx, (std::vector<uint32_t>{6, 1, 4, 3, 0, 2, 5}));
  std::vector<uint32_t> one = {0};
  ASSERT_EQ(StatMergeSortIndex(values, one), 0);
  EXPECT_EQ(one, std::vector<uint32_t>{0});
}

}  // namespace
