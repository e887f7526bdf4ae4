// eigVc where eigenvalues lie 10^-12 to 10^-5 apart, or a simple value
// lies beside a Jordan block, against
// tools/oracles/eigen_near_space_oracle.py (matrix/eigennearspaces.txt):
// there every unit vector of a near pair's plane has a residual of about
// their distance, so a column is judged by its distance from the exact
// eigenspace of its value, and a repeated value's columns by their rank (SymPy's, checked by mpmath's SVD at 80 digits).
// Shown values are matched to the true ones closest pairs first (eigVl
// shows 1.0000001 as 1 beside 0.9999999). Each line goes through casline's
// line road in Real and Complex mode, Standard and Decimal.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <fstream>
#include <string>
#include <vector>

#include "tools/casline/casline_options.h"
#include "tools/casline/casline_session.h"
#include "tools/casline/tests/eigen_vector_text.h"
#include "tools/casline/tests/vector_text.h"

namespace eigen_near_space_vectors {

using vectortext::ParsePrintedParts;
using vectortext::Split;
using vectortext::Trim;
using eigentext::Cells;
using eigentext::Complex;
using eigentext::Pairs;
using eigentext::Vector;

struct Row {
  std::string matrix;
  std::vector<Complex> roots;
  int independent = 0;
  std::vector<std::vector<Vector>> spaces;  // orthonormal basis per root
};


std::vector<Row> Rows() {
  std::vector<Row> rows;
  std::ifstream in(std::string(ROMWRIGHT_SOURCE_DIR) + "/tools/oracles/matrix/eigennearspaces.txt");
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("nearspace ", 0) != 0) continue;
    const std::vector<std::string> fields = Split(line.substr(10), "|");
    if (fields.size() != 4) continue;
    Row row{Trim(fields[0]), Pairs(fields[1]), std::stoi(Trim(fields[2])), {}};
    for (const std::string& group : Split(fields[3], "/")) {
      row.spaces.emplace_back();
      for (const std::string& vector : Split(group, "&")) row.spaces.back().push_back(Pairs(vector));
    }
    rows.push_back(row);
  }
  return rows;
}


// How far v lies from the span of an orthonormal basis.
double Distance(const Vector& v, const std::vector<Vector>& basis) {
  Vector rest = v;
  for (const Vector& b : basis) {
    Complex dot = 0;
    for (std::size_t i = 0; i < v.size(); ++i) dot += std::conj(b[i]) * v[i];
    for (std::size_t i = 0; i < v.size(); ++i) rest[i] -= dot * b[i];
  }
  double sum = 0;
  for (const Complex& x : rest) sum += std::norm(x);
  return std::sqrt(sum);
}

// Independent columns, by Gram-Schmidt with a tolerance fit for 10 digits.
int Rank(const std::vector<Vector>& columns) {
  std::vector<Vector> basis;
  for (const Vector& c : columns) {
    const double d = Distance(c, basis);
    if (d < 1e-6) continue;
    Vector rest = c;
    for (const Vector& b : basis) {
      Complex dot = 0;
      for (std::size_t i = 0; i < c.size(); ++i) dot += std::conj(b[i]) * c[i];
      for (std::size_t i = 0; i < c.size(); ++i) rest[i] -= dot * b[i];
    }
    for (Complex& x : rest) x /= d;
    basis.push_back(rest);
  }
  return static_cast<int>(basis.size());
}

// Column j's true value, one to one: pairs whose values agree within the
// digits eigVl may drop (it shows 1.0000001 as 1 beside 0.9999999, and
// +-10^-7 as 0 twice) are taken first, and among those the column nearest
// the value's eigenspace.
std::vector<std::size_t> Match(const Vector& shown, const std::vector<Vector>& columns, const Row& row) {
  struct Pair {
    bool close;
    double distance;
    std::size_t shown;
    std::size_t root;
  };
  std::vector<Pair> pairs;
  for (std::size_t j = 0; j < shown.size(); ++j)
    for (std::size_t i = 0; i < row.roots.size(); ++i) {
      const double apart = std::abs(shown[j] - row.roots[i]);
      const bool close = apart <= 1e-6 * std::max(1.0, std::abs(row.roots[i]));
      pairs.push_back({close, close ? Distance(columns[j], row.spaces[i]) : apart, j, i});
    }
  std::stable_sort(pairs.begin(), pairs.end(), [](const Pair& a, const Pair& b) {
    return a.close != b.close ? a.close : a.distance < b.distance;
  });
  std::vector<std::size_t> out(shown.size(), row.roots.size());
  std::vector<bool> taken(row.roots.size(), false);
  for (const Pair& p : pairs) {
    if (out[p.shown] != row.roots.size() || taken[p.root]) continue;
    out[p.shown] = p.root;
    taken[p.root] = true;
  }
  return out;
}

TEST(EigenNearSpaceVectors, EveryColumnLiesInTheEigenspaceOfItsValue) {
  const std::vector<Row> rows = Rows();
  ASSERT_GE(rows.size(), 10u);
  for (const int modes : {0, 1, 2, 3}) {
    const int complexMode = modes < 2 ? 1 : 2;
    const int decimalMode = modes % 2;
    SCOPED_TRACE(decimalMode == 1 ? "Decimal mode" : "Standard mode");
    SCOPED_TRACE(complexMode == 1 ? "Real mode" : "Complex mode");
    casline::Session session;
    casline::Options options;
    options.complexMode = complexMode;
    options.decimalMode = decimalMode;
    ASSERT_TRUE(session.Start(options)) << "the calculator core did not start";
    for (const Row& row : rows) {
      SCOPED_TRACE(row.matrix);
      const std::size_t n = row.roots.size();
      const casline::ShownLine values = session.Run("eigVl(" + row.matrix + ")", false);
      ASSERT_TRUE(values.ok) << values.text;
      std::vector<Vector> list;
      ASSERT_TRUE(Cells(values.text, &list)) << values.text;
      ASSERT_EQ(list.size(), 1u);
      ASSERT_EQ(list[0].size(), n) << values.text;
      const casline::ShownLine vectors = session.Run("eigVc(" + row.matrix + ")", false);
      ASSERT_TRUE(vectors.ok) << vectors.text;
      SCOPED_TRACE(values.text + " " + vectors.text);
      std::vector<Vector> cells;
      ASSERT_TRUE(Cells(vectors.text, &cells));
      ASSERT_EQ(cells.size(), n);
      std::vector<Vector> columns(n);
      for (std::size_t i = 0; i < n; ++i) {
        ASSERT_EQ(cells[i].size(), n);
        for (std::size_t j = 0; j < n; ++j) columns[j].push_back(cells[i][j]);
      }
      const std::vector<std::size_t> match = Match(list[0], columns, row);
      for (std::size_t j = 0; j < n; ++j) {
        double length = 0;
        for (const Complex& x : columns[j]) length += std::norm(x);
        EXPECT_NEAR(std::sqrt(length), 1, 1e-8) << "column " << j + 1;
        EXPECT_LE(Distance(columns[j], row.spaces[match[j]]), 1e-6)
            << "column " << j + 1 << " is no eigenvector of " << row.roots[match[j]];
      }
      EXPECT_GE(Rank(columns), row.independent) << "independent columns";
      // A repeated value's columns span its eigenspace, as far as it has
      // columns: none a copy of another of the same value.
      for (std::size_t i = 0; i < n; ++i) {
        std::vector<Vector> own;
        for (std::size_t j = 0; j < n; ++j)
          if (match[j] < n && row.roots[match[j]] == row.roots[i]) own.push_back(columns[j]);
        const int want = static_cast<int>(std::min(own.size(), row.spaces[i].size()));
        EXPECT_EQ(Rank(own), want) << "columns of " << row.roots[i];
      }
    }
  }
}

}  // namespace eigen_near_space_vectors
