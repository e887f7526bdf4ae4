// eigVl and eigVc of matrices P·J·P^-1 whose values are hard to tell
// apart (near pairs of typed decimals, pi beside pi + 10^-9, Jordan blocks
// of 2 beside a value 10^-7 to 10^-5 away), against
// tools/oracles/eigen_split_check.py (matrix/eigensplits.txt: mpmath at 50
// digits on the matrix as typed). In Real and Complex mode: every shown
// value its true value (or its tidied form) to 10 significant digits; where the
// tidying keeps a non-real value, Real mode answers error 17; every column
// a unit vector whose residual on the true value it stands for is below
// 1e-8 of the largest entry, and the columns of a value shown alike
// spanning as much of their true values' eigenspaces as they are columns.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include "tools/casline/casline_options.h"
#include "tools/casline/casline_session.h"
#include "tools/casline/tests/eigen_vector_text.h"
#include "tools/casline/tests/vector_text.h"

namespace eigen_split_vectors {

using vectortext::ParsePrintedParts;
using vectortext::Split;
using vectortext::Trim;
using eigentext::Cells;
using eigentext::Complex;
using eigentext::Pairs;
using eigentext::Vector;

struct Row {
  std::string matrix;
  Vector roots;
  Vector entries;                          // row by row
  std::vector<std::vector<Vector>> spaces;  // orthonormal basis per root
};


std::vector<Row> Rows() {
  std::vector<Row> rows;
  std::ifstream in(std::string(ROMWRIGHT_SOURCE_DIR) + "/tools/oracles/matrix/eigensplits.txt");
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("split ", 0) != 0) continue;
    const std::vector<std::string> fields = Split(line.substr(6), "|");
    if (fields.size() != 4) continue;
    Row row{Trim(fields[0]), Pairs(fields[1]), Pairs(fields[2]), {}};
    for (const std::string& group : Split(fields[3], "/")) {
      row.spaces.emplace_back();
      for (const std::string& vector : Split(group, "&"))
        if (!Trim(vector).empty()) row.spaces.back().push_back(Pairs(vector));
    }
    rows.push_back(row);
  }
  return rows;
}


// A part within 10^-6 of an integer shows as that integer.
Complex Tidied(Complex z) {
  const auto part = [](double x) {
    const double whole = std::trunc(x);
    return std::abs(x - whole) < 1e-6 ? whole : x;
  };
  return {part(z.real()), part(z.imag())};
}

// Shown index -> true index, closest pairs first; a value within 1e-9 of
// a true one takes it before any tidied match.
std::vector<std::size_t> Match(const Vector& shown, const Vector& roots) {
  std::vector<std::tuple<int, double, std::size_t, std::size_t>> pairs;
  for (std::size_t j = 0; j < shown.size(); ++j)
    for (std::size_t i = 0; i < roots.size(); ++i) {
      const double raw = std::abs(roots[i] - shown[j]);
      if (raw <= 1e-9 * std::max(1.0, std::abs(shown[j])))
        pairs.emplace_back(0, raw, j, i);
      else
        pairs.emplace_back(1, std::min(raw, std::abs(Tidied(roots[i]) - shown[j])), j, i);
    }
  std::sort(pairs.begin(), pairs.end());
  std::vector<std::size_t> out(shown.size(), roots.size());
  std::vector<bool> taken(roots.size(), false);
  for (const auto& [kind, distance, j, i] : pairs) {
    if (out[j] != roots.size() || taken[i]) continue;
    out[j] = i;
    taken[i] = true;
  }
  return out;
}

// The independent vectors among the columns, by Gram-Schmidt.
int Rank(const std::vector<Vector>& columns, double tolerance) {
  std::vector<Vector> basis;
  for (Vector rest : columns) {
    for (const Vector& b : basis) {
      Complex dot = 0;
      for (std::size_t i = 0; i < rest.size(); ++i) dot += std::conj(b[i]) * rest[i];
      for (std::size_t i = 0; i < rest.size(); ++i) rest[i] -= dot * b[i];
    }
    double norm = 0;
    for (const Complex& x : rest) norm += std::norm(x);
    norm = std::sqrt(norm);
    if (norm <= tolerance) continue;
    for (Complex& x : rest) x /= norm;
    basis.push_back(rest);
  }
  return static_cast<int>(basis.size());
}

void Judge(casline::Session& session, const Row& row, bool realMode) {
  const std::size_t n = row.roots.size();
  const casline::ShownLine values = session.Run("eigVl(" + row.matrix + ")", false);
  const casline::ShownLine vectors = session.Run("eigVc(" + row.matrix + ")", false);
  bool nonReal = false;
  for (const Complex& t : row.roots) nonReal = nonReal || Tidied(t).imag() != 0;
  if (realMode && nonReal) {
    EXPECT_NE(values.text.find("Non-Real"), std::string::npos) << values.text;
    EXPECT_NE(vectors.text.find("Non-Real"), std::string::npos) << vectors.text;
    return;
  }
  ASSERT_TRUE(values.ok) << values.text;
  ASSERT_TRUE(vectors.ok) << vectors.text;
  SCOPED_TRACE(values.text + " " + vectors.text);
  std::vector<Vector> list;
  ASSERT_TRUE(Cells(values.text, &list) && list.size() == 1u);
  const Vector& shown = list[0];
  ASSERT_EQ(shown.size(), n);
  const std::vector<std::size_t> match = Match(shown, row.roots);
  // To 10 significant digits of its size (at least 1): within half a unit
  // of the 10th digit, and a thousandth of a unit for rounding.
  const auto right = [](Complex g, Complex x) {
    const double unit = std::pow(10.0, std::floor(std::log10(std::max(1.0, std::abs(x)))) - 9);
    return std::abs(g - x) <= 0.501 * unit;
  };
  for (std::size_t j = 0; j < n; ++j) {
    const Complex t = row.roots[match[j]];
    EXPECT_TRUE(right(shown[j], t) || right(shown[j], Tidied(t))) << "value " << j + 1 << " for " << t;
  }
  std::vector<Vector> cells;
  ASSERT_TRUE(Cells(vectors.text, &cells));
  ASSERT_EQ(cells.size(), n);
  std::vector<Vector> columns(n);
  for (std::size_t i = 0; i < n; ++i) {
    ASSERT_EQ(cells[i].size(), n);
    for (std::size_t j = 0; j < n; ++j) columns[j].push_back(cells[i][j]);
  }
  double size = 1;
  for (const Complex& x : row.entries) size = std::max(size, std::abs(x));
  for (std::size_t j = 0; j < n; ++j) {
    double length = 0;
    for (const Complex& x : columns[j]) length += std::norm(x);
    EXPECT_NEAR(std::sqrt(length), 1, 1e-8) << "column " << j + 1;
    // The residual on the nearest true value the shown value stands for.
    double best = INFINITY;
    for (std::size_t k = 0; k < n; ++k) {
      if (shown[k] != shown[j]) continue;
      const Complex t = row.roots[match[k]];
      double worst = 0;
      for (std::size_t r = 0; r < n; ++r) {
        Complex s = -t * columns[j][r];
        for (std::size_t c = 0; c < n; ++c) s += row.entries[r * n + c] * columns[j][c];
        worst = std::max(worst, std::abs(s));
      }
      best = std::min(best, worst);
    }
    EXPECT_LE(best, 1e-8 * size) << "column " << j + 1 << " is no eigenvector of " << shown[j];
  }
  // Columns of a value shown alike span their true values' eigenspaces.
  for (std::size_t j = 0; j < n; ++j) {
    std::vector<Vector> own;
    std::vector<Vector> space;
    for (std::size_t k = 0; k < n; ++k) {
      if (shown[k] != shown[j]) continue;
      own.push_back(columns[k]);
      for (const Vector& b : row.spaces[match[k]]) space.push_back(b);
    }
    const int want = std::min(static_cast<int>(own.size()), Rank(space, 1e-6));
    EXPECT_GE(Rank(own, 1e-6), want) << "columns of " << shown[j];
  }
}

TEST(EigenSplitVectors, EveryValueAndColumnAgreesWithTheMatrixAsTyped) {
  const std::vector<Row> rows = Rows();
  ASSERT_GE(rows.size(), 20u);
  for (const int complexMode : {1, 2}) {
    SCOPED_TRACE(complexMode == 1 ? "Real mode" : "Complex mode");
    casline::Session session;
    casline::Options options;
    options.complexMode = complexMode;
    ASSERT_TRUE(session.Start(options)) << "the calculator core did not start";
    for (const Row& row : rows) {
      SCOPED_TRACE(row.matrix);
      Judge(session, row, complexMode == 1);
    }
  }
}

}  // namespace eigen_split_vectors
