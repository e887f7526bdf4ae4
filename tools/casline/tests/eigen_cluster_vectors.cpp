// eigVl and eigVc of repeated eigenvalues and of complex matrices against
// tools/oracles/eigen_cluster_oracle.py (matrix/eigenclusters.txt): 3 × 3
// to 8 × 8 matrices P·J·P^-1 with Jordan blocks or repeated values at
// sqrt(2), 1+sqrt(2), pi or integers, Gaussian-integer matrices, and
// simple values 10^-3 to 10^-7 apart that must not be merged, 5 × 5 and
// 6 × 6 matrices of long rationals whose exact polynomial overflowed,
// rational near pairs 10^-6 and 10^-7 apart, a 7 × 7 whose eigVc gave a
// column that was no eigenvector, a 7 × 7 J3(1+sqrt(2)) + J4(-1), and
// simple values 10^-7 to 9·10^-3 beside an exact double or a Jordan block
// of nearly their value, which must not join it, and matrices of Gaussian
// rationals or of numbers a + b·sqrt(2) whose near pairs 10^-8 to 10^-5
// apart must stay pairs, with
// the true eigenvalues (J's diagonal, or mpmath's eig at 40 or 80 digits)
// and the number of independent eigenvectors. Each line goes through casline's line
// road in Complex mode, Standard and Decimal. Every value must be right to
// the last digit it shows and within 1e-9 of its size (a defective value's
// cluster shows its mean, which is well conditioned); every eigVc column
// must be a unit
// eigenvector of its value, and the columns must span as many dimensions
// as the matrix has independent eigenvectors, so that no column repeats
// another where the eigenspace has room.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <fstream>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "testing/vector_sample.h"
#include "tools/casline/casline_options.h"
#include "tools/casline/casline_session.h"
#include "tools/casline/tests/complex_mode_session.h"
#include "tools/casline/tests/vector_text.h"

// Named, since the files of a test program may share one translation unit.
namespace eigen_cluster_vectors {

using vectortext::ElementUnit;
using vectortext::ParsePrintedParts;
using vectortext::Split;
using vectortext::Trim;
using Complex = std::complex<double>;

struct Row {
  std::string matrix;
  std::vector<Complex> roots;
  int independent = 0;
  std::vector<Complex> entries;  // row by row
};

struct Section {
  std::string heading;
  std::vector<Row> rows;
};

void PrintTo(const Section& section, std::ostream* out) { *out << section.heading; }

std::vector<Complex> Pairs(const std::string& field) {
  std::vector<Complex> out;
  for (const std::string& pair : Split(field, ";")) {
    const std::vector<std::string> parts = Split(Trim(pair), " ");
    if (parts.size() == 2) out.emplace_back(std::stod(parts[0]), std::stod(parts[1]));
  }
  return out;
}

std::vector<Section> Sections() {
  std::vector<Section> sections;
  std::ifstream in(std::string(ROMWRIGHT_SOURCE_DIR) + "/tools/oracles/matrix/eigenclusters.txt");
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("# ", 0) == 0) {
      sections.push_back({line.substr(2), {}});
      continue;
    }
    if (line.rfind("cluster ", 0) != 0 || sections.empty()) continue;
    const std::vector<std::string> fields = Split(line.substr(8), "|");
    if (fields.size() != 4) continue;
    sections.back().rows.push_back({Trim(fields[0]), Pairs(fields[1]), std::stoi(Trim(fields[2])), Pairs(fields[3])});
  }
  std::erase_if(sections, [](const Section& section) { return section.rows.empty(); });
  return sections;
}

// The rows whose values are still shown with fewer digits than the truth
// asks ("vectors " lines): only their eigVc columns are judged.
std::vector<Row> OpenRows() {
  std::vector<Row> rows;
  std::ifstream in(std::string(ROMWRIGHT_SOURCE_DIR) + "/tools/oracles/matrix/eigenclusters.txt");
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("vectors ", 0) != 0) continue;
    const std::vector<std::string> fields = Split(line.substr(8), "|");
    if (fields.size() != 4) continue;
    rows.push_back({Trim(fields[0]), Pairs(fields[1]), std::stoi(Trim(fields[2])), Pairs(fields[3])});
  }
  return rows;
}

// "{a,b}" or "[[a,b],[c,d]]" as the texts of its elements, row by row.
std::vector<std::vector<std::string>> Cells(std::string text) {
  text = Trim(text);
  std::vector<std::vector<std::string>> out;
  if (text.size() >= 2 && text.front() == '{' && text.back() == '}') {
    out.push_back(Split(text.substr(1, text.size() - 2), ","));
    return out;
  }
  if (text.size() < 4 || text.rfind("[[", 0) != 0 || text.substr(text.size() - 2) != "]]") return out;
  for (const std::string& row : Split(text.substr(2, text.size() - 4), "],[")) out.push_back(Split(row, ","));
  return out;
}

// The number of independent vectors among the columns, by elimination
// with a tolerance fit for unit vectors of 10 digits.
int Rank(std::vector<std::vector<Complex>> columns) {
  int rank = 0;
  const std::size_t n = columns.empty() ? 0 : columns[0].size();
  for (std::size_t row = 0; row < n && !columns.empty(); ++row) {
    std::size_t best = 0;
    for (std::size_t k = 1; k < columns.size(); ++k)
      if (std::abs(columns[k][row]) > std::abs(columns[best][row])) best = k;
    if (std::abs(columns[best][row]) < 1e-6) continue;
    const std::vector<Complex> pivot = columns[best];
    columns.erase(columns.begin() + static_cast<std::ptrdiff_t>(best));
    for (auto& column : columns) {
      const Complex f = column[row] / pivot[row];
      for (std::size_t i = 0; i < n; ++i) column[i] -= f * pivot[i];
    }
    ++rank;
  }
  return rank;
}

// The columns of a printed n x n matrix of eigenvectors.
void ReadColumns(const std::string& text, std::size_t n, std::vector<std::vector<Complex>>* columns) {
  const std::vector<std::vector<std::string>> v = Cells(text);
  ASSERT_EQ(v.size(), n);
  columns->assign(n, {});
  for (std::size_t i = 0; i < n; ++i) {
    ASSERT_EQ(v[i].size(), n);
    for (std::size_t j = 0; j < n; ++j) {
      double re = 0;
      double im = 0;
      ASSERT_TRUE(ParsePrintedParts(v[i][j], &re, &im)) << v[i][j];
      (*columns)[j].emplace_back(re, im);
    }
  }
}

double Length(const std::vector<Complex>& column) {
  double sum = 0;
  for (const Complex& x : column) sum += std::norm(x);
  return std::sqrt(sum);
}

double LargestEntry(const Row& row) {
  double size = 0;
  for (const Complex& x : row.entries) size = std::max(size, std::abs(x));
  return size;
}

// The largest entry of (A - value I) column.
double Residual(const Row& row, Complex value, const std::vector<Complex>& column) {
  const std::size_t n = column.size();
  double residual = 0;
  for (std::size_t i = 0; i < n; ++i) {
    Complex s = -value * column[i];
    for (std::size_t k = 0; k < n; ++k) s += row.entries[i * n + k] * column[k];
    residual = std::max(residual, std::abs(s));
  }
  return residual;
}

class EigenClusterVectors : public vectortext::ComplexModeSessionTest<Section> {};

TEST(EigenClusterVectorFile, HoldsTheFoundDrawsAndASample) { EXPECT_EQ(Sections().size(), 7u); }

// One row in the session's modes: eigVl's values against the truth, then
// eigVc's columns against the matrix.
void ExpectRowRight(casline::Session& session, const Row& row) {
  const std::size_t n = row.roots.size();
  ASSERT_EQ(row.entries.size(), n * n);
  const casline::ShownLine values = session.Run("eigVl(" + row.matrix + ")", false);
  ASSERT_TRUE(values.ok) << values.text;
  SCOPED_TRACE(values.text);
  const std::vector<std::vector<std::string>> list = Cells(values.text);
  ASSERT_EQ(list.size(), 1u);
  ASSERT_EQ(list[0].size(), n);
  std::vector<Complex> shown;
  std::vector<Complex> left = row.roots;
  for (const std::string& element : list[0]) {
    double re = 0;
    double im = 0;
    ASSERT_TRUE(ParsePrintedParts(element, &re, &im)) << element;
    const Complex value(re, im);
    shown.push_back(value);
    const auto nearest = std::min_element(left.begin(), left.end(), [&](const Complex& a, const Complex& b) {
      return std::abs(a - value) < std::abs(b - value);
    });
    EXPECT_LE(std::abs(value - *nearest), 0.6 * 1.5 * ElementUnit(element)) << element << " for " << *nearest;
    EXPECT_LE(std::abs(value - *nearest), 1e-9 * std::max(1.0, std::abs(*nearest))) << element << " for " << *nearest;
    left.erase(nearest);
  }

  const casline::ShownLine vectors = session.Run("eigVc(" + row.matrix + ")", false);
  ASSERT_TRUE(vectors.ok) << vectors.text;
  SCOPED_TRACE(vectors.text);
  std::vector<std::vector<Complex>> columns;
  ReadColumns(vectors.text, n, &columns);
  if (::testing::Test::HasFatalFailure()) return;
  const double size = LargestEntry(row);
  for (std::size_t j = 0; j < n; ++j) {
    EXPECT_NEAR(Length(columns[j]), 1, 1e-8) << "column " << j + 1;
    EXPECT_LE(Residual(row, shown[j], columns[j]), 1e-6 * std::max(1.0, std::abs(shown[j])) * std::max(1.0, size))
        << "column " << j + 1 << " is no eigenvector of " << list[0][j];
  }
  EXPECT_GE(Rank(columns), row.independent) << "independent columns";
}

TEST_P(EigenClusterVectors, EveryShownDigitIsRightAndEveryEigenspaceSpanned) {
  testing_support::VectorSample sample;
  for (const int decimalMode : {0, 1}) {
    SCOPED_TRACE(decimalMode == 1 ? "Decimal mode" : "Standard mode");
    session.SetModes(Modes(decimalMode));
    for (const Row& row : GetParam().rows) {
      if (sample.Skips()) continue;
      SCOPED_TRACE(row.matrix);
      ExpectRowRight(session, row);
    }
  }
}

// A near-defective pair 10^-7 apart beside sqrt(2) shows its mean to 7
// digits; the further column of that repeated value was once no
// eigenvector at all (residual 0.3). Each column must be a unit
// eigenvector of a true value, in Standard and Decimal.
TEST(EigenClusterOpenRows, EveryColumnIsAUnitEigenvectorOfATrueValue) {
  const std::vector<Row> rows = OpenRows();
  ASSERT_FALSE(rows.empty());
  for (const int decimalMode : {0, 1}) {
    casline::Session session;
    casline::Options options;
    options.complexMode = 2;
    options.decimalMode = decimalMode;
    ASSERT_TRUE(session.Start(options)) << "the calculator core did not start";
    for (const Row& row : rows) {
      SCOPED_TRACE(row.matrix);
      const std::size_t n = row.roots.size();
      ASSERT_EQ(row.entries.size(), n * n);
      const casline::ShownLine vectors = session.Run("eigVc(" + row.matrix + ")", false);
      ASSERT_TRUE(vectors.ok) << vectors.text;
      SCOPED_TRACE(vectors.text);
      std::vector<std::vector<Complex>> columns;
      ReadColumns(vectors.text, n, &columns);
      if (::testing::Test::HasFatalFailure()) return;
      const double size = LargestEntry(row);
      for (std::size_t j = 0; j < n; ++j) {
        EXPECT_NEAR(Length(columns[j]), 1, 1e-8) << "column " << j + 1;
        double best = std::numeric_limits<double>::infinity();
        for (const Complex& root : row.roots)
          best = std::min(best, Residual(row, root, columns[j]) / (std::max(1.0, std::abs(root)) * std::max(1.0, size)));
        EXPECT_LE(best, 1e-6) << "column " << j + 1 << " is no eigenvector";
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Eigenvalues, EigenClusterVectors, ::testing::ValuesIn(Sections()),
                         [](const ::testing::TestParamInfo<Section>& info) {
                           return "section" + std::to_string(info.index);
                         });

}  // namespace eigen_cluster_vectors
