// LU and eigVc against SymPy: tools/oracles/matrix_factor_oracle.py writes
// tools/oracles/matrix/lu.txt (matrices with zero columns and pivots, with
// their determinants) and matrix/eigenvectors.txt (triangular matrices with
// repeated eigenvalues, with each eigenvalue's algebraic and geometric
// multiplicity). Each matrix goes through casline's line road as a person
// types it, and the printed answers are checked by what they mean:
//   LU(A,l,u): done; l unit lower and u upper triangular; the rows of l*u
//     are those of A in some order; det(u) is det(A) up to its sign.
//   QR(A,q,r) (tools/oracles/qr_dependent_oracle.py, matrix/qr.txt, matrices
//     with dependent columns and SymPy's rank): done; trn(q)*q is exactly
//     the identity; q times the first min(m,n) rows of r is exactly A;
//     rref(r) has as many non-zero rows as A has rank. The same generator's
//     matrix/qr_modes.txt: Gaussian integer matrices in Complex mode, where
//     conjg(trn(q))*q is exactly the identity and q*r exactly A (columns
//     such as (1, i), whose squares cancel, have length sqrt 2, not 0), and
//     nearly dependent decimal matrices in Decimal mode, where trn(q)*q - I
//     and q*r - A are below 1E-11 (relative to A's largest entry).
//   eigVc(s*A) (tools/oracles/eigenspace_oracle.py, matrix/eigenspaces.txt,
//     symmetric matrices with eigenvalues of multiplicity up to n - 1, as
//     they are and times pi): unit eigenvectors whose columns span as many
//     dimensions as SymPy finds independent eigenvectors.
//   eigVc(A): column j is a unit vector v with A*v = lambda*v for the j-th
//     value of eigVl(A); the values are the oracle's with their
//     multiplicities; each eigenvalue gets as many independent columns as
//     its eigenspace has dimensions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "tools/casline/casline_options.h"
#include "tools/casline/casline_session.h"
#include "tools/casline/tests/vector_text.h"

// Named, since the files of a test program may share one translation unit.
namespace matrix_factor_vectors {

const std::string kFolder = std::string(ROMWRIGHT_SOURCE_DIR) + "/tools/oracles/matrix/";

using vectortext::Split;
using vectortext::Trim;

using Grid = std::vector<std::vector<std::string>>;

// "[[a,b],[c,d]]" (or a list "{a,b}" as one row) as element texts.
Grid ParseGrid(std::string text) {
  text = Trim(text);
  if (text.size() >= 2 && text.front() == '{') text = "[[" + text.substr(1, text.size() - 2) + "]]";
  Grid grid;
  if (text.size() < 4 || text.rfind("[[", 0) != 0 || text.substr(text.size() - 2) != "]]") return grid;
  for (const std::string& row : Split(text.substr(2, text.size() - 4), "],[")) {
    std::vector<std::string> cells;
    for (const std::string& cell : Split(row, ",")) cells.push_back(Trim(cell));
    grid.push_back(cells);
  }
  return grid;
}

// A printed decimal ("-0.457495711", "1.", "5.0015547ᴇ-14"); NaN otherwise.
double Decimal(std::string text) {
  const std::string exponentMark = "\xE1\xB4\x87";  // ᴇ
  if (const std::size_t at = text.find(exponentMark); at != std::string::npos) text.replace(at, exponentMark.size(), "e");
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  return end != nullptr && *end == '\0' && !text.empty() ? value : std::nan("");
}

struct Row {
  std::string matrix;
  std::string oracle;  // after the bar
};

struct Section {
  std::string file;
  std::string heading;
  std::vector<Row> rows;
};

void PrintTo(const Section& section, std::ostream* out) { *out << section.file << ": " << section.heading; }

std::vector<Section> Sections(const std::string& file, const std::string& tag) {
  std::vector<Section> sections;
  std::ifstream in(kFolder + file);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("# ", 0) == 0) {
      sections.push_back({file, line.substr(2), {}});
    } else if (line.rfind(tag + " ", 0) == 0 && !sections.empty()) {
      const std::vector<std::string> fields = Split(line.substr(tag.size() + 1), "|");
      if (fields.size() == 2) sections.back().rows.push_back({Trim(fields[0]), Trim(fields[1])});
    }
  }
  std::erase_if(sections, [](const Section& section) { return section.rows.empty(); });
  return sections;
}

class MatrixVectors : public ::testing::TestWithParam<Section> {
 protected:
  void SetUp() override { ASSERT_TRUE(session.Start(Modes())) << "the calculator core did not start"; }
  virtual casline::Options Modes() const { return {}; }

  std::string Shown(const std::string& line) {
    const casline::ShownLine shown = session.Run(line, false);
    return shown.ok ? shown.text : "failed: " + shown.text;
  }

  casline::Session session;
};

TEST(MatrixVectorFiles, HoldTheFoundDrawsAndASample) {
  EXPECT_EQ(Sections("lu.txt", "lu").size(), 2u);
  EXPECT_EQ(Sections("eigenvectors.txt", "eig").size(), 2u);
  EXPECT_EQ(Sections("qr.txt", "qr").size(), 2u);
  EXPECT_EQ(Sections("eigenspaces.txt", "space").size(), 1u);
  EXPECT_EQ(Sections("qr_modes.txt", "qrc").size(), 2u);
  EXPECT_EQ(Sections("qr_modes.txt", "qrd").size(), 2u);
}

using LuVectors = MatrixVectors;

TEST_P(LuVectors, LTimesUIsTheMatrixWithItsRowsReordered) {
  for (const Row& row : GetParam().rows) {
    SCOPED_TRACE(row.matrix);
    ASSERT_EQ(Shown("LU(" + row.matrix + ",l,u)"), "done");
    const Grid a = ParseGrid(row.matrix);
    const Grid l = ParseGrid(Shown("l"));
    const Grid u = ParseGrid(Shown("u"));
    const std::size_t n = a.size();
    ASSERT_EQ(l.size(), n);
    ASSERT_EQ(u.size(), n);
    for (std::size_t i = 0; i < n; ++i)
      for (std::size_t j = 0; j < n; ++j) {
        const std::string at = std::to_string(i + 1) + "," + std::to_string(j + 1);
        if (i == j) {
          EXPECT_EQ(l[i][j], "1") << "l" << at;
        } else if (j > i) {
          EXPECT_EQ(l[i][j], "0") << "l" << at;
        } else {
          EXPECT_EQ(u[i][j], "0") << "u" << at;
        }
      }
    Grid product = ParseGrid(Shown("l*u"));
    Grid rows = a;
    std::sort(product.begin(), product.end());
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(product, rows) << "l*u = " << Shown("l*u");
    const std::string det = Shown("det(u)");
    const std::string oracle = row.oracle;
    const std::string negated = oracle == "0" ? "0" : oracle[0] == '-' ? oracle.substr(1) : "-" + oracle;
    EXPECT_TRUE(det == oracle || det == negated) << "det(u) = " << det << ", det(A) = " << oracle;
  }
}

using QrVectors = MatrixVectors;

TEST_P(QrVectors, QHasOrthonormalColumnsAndQTimesRIsA) {
  for (const Row& row : GetParam().rows) {
    SCOPED_TRACE(row.matrix);
    const Grid a = ParseGrid(row.matrix);
    ASSERT_FALSE(a.empty());
    const std::size_t m = a.size();
    const std::size_t n = a[0].size();
    const std::size_t k = std::min(m, n);
    ASSERT_EQ(Shown("QR(" + row.matrix + ",q,r)"), "done");
    SCOPED_TRACE("q = " + Shown("q") + ", r = " + Shown("r"));
    Grid identity(k, std::vector<std::string>(k, "0"));
    for (std::size_t i = 0; i < k; ++i) identity[i][i] = "1";
    EXPECT_EQ(ParseGrid(Shown("trn(q)*q")), identity);
    EXPECT_EQ(ParseGrid(Shown("q*subMat(r,1,1," + std::to_string(k) + "," + std::to_string(n) + ")")), a);
    const Grid echelon = ParseGrid(Shown("rref(r)"));
    const auto nonZero = std::count_if(echelon.begin(), echelon.end(), [](const std::vector<std::string>& cells) {
      return std::any_of(cells.begin(), cells.end(), [](const std::string& cell) { return cell != "0"; });
    });
    EXPECT_EQ(std::to_string(nonZero), row.oracle) << "rank of r";
  }
}

class ComplexQrVectors : public MatrixVectors {
 protected:
  casline::Options Modes() const override {
    casline::Options options;
    options.complexMode = 2;
    return options;
  }
};

TEST_P(ComplexQrVectors, QIsUnitaryAndQTimesRIsA) {
  for (const Row& row : GetParam().rows) {
    SCOPED_TRACE(row.matrix);
    const Grid a = ParseGrid(Shown(row.matrix));
    ASSERT_FALSE(a.empty());
    const std::size_t k = std::min(a.size(), a[0].size());
    ASSERT_EQ(Shown("QR(" + row.matrix + ",q,r)"), "done");
    SCOPED_TRACE("q = " + Shown("q") + ", r = " + Shown("r"));
    Grid identity(k, std::vector<std::string>(k, "0"));
    for (std::size_t i = 0; i < k; ++i) identity[i][i] = "1";
    EXPECT_EQ(ParseGrid(Shown("conjg(trn(q))*q")), identity);
    EXPECT_EQ(ParseGrid(Shown("q*subMat(r,1,1," + std::to_string(k) + "," + std::to_string(a[0].size()) + ")")), a);
  }
}

class DecimalQrVectors : public MatrixVectors {
 protected:
  casline::Options Modes() const override {
    casline::Options options;
    options.decimalMode = 1;
    return options;
  }
  // The largest entry's size; infinite when one is no decimal, or for no
  // grid at all.
  static double Largest(const Grid& grid) {
    double largest = grid.empty() ? INFINITY : 0;
    for (const auto& cells : grid)
      for (const std::string& cell : cells) {
        const double value = std::abs(Decimal(cell));
        largest = std::isnan(value) ? INFINITY : std::max(largest, value);
      }
    return largest;
  }
};

TEST_P(DecimalQrVectors, QIsOrthonormalAndQTimesRIsA) {
  for (const Row& row : GetParam().rows) {
    SCOPED_TRACE(row.matrix);
    const Grid a = ParseGrid(row.matrix);
    ASSERT_FALSE(a.empty());
    const std::size_t k = std::min(a.size(), a[0].size());
    const std::string kText = std::to_string(k);
    ASSERT_EQ(Shown("QR(" + row.matrix + ",q,r)"), "done");
    SCOPED_TRACE("q = " + Shown("q") + ", r = " + Shown("r"));
    // The subtraction rounds to 13 digits itself: 1E-11 leaves it room.
    EXPECT_LE(Largest(ParseGrid(Shown("trn(q)*q-ident(" + kText + ")"))), 1e-11) << Shown("trn(q)*q");
    const std::string product = "q*subMat(r,1,1," + kText + "," + std::to_string(a[0].size()) + ")";
    EXPECT_LE(Largest(ParseGrid(Shown(product + "-" + row.matrix))), 1e-11 * Largest(a)) << Shown(product);
  }
}

struct Eigenvalue {
  double value = 0;
  int algebraic = 0;
  int geometric = 0;
};

std::vector<Eigenvalue> OracleValues(const std::string& text) {
  std::vector<Eigenvalue> values;
  for (const std::string& part : Split(text, ";")) {
    const std::vector<std::string> fields = Split(Trim(part), " ");
    if (fields.size() != 3) continue;
    const std::size_t slash = fields[0].find('/');
    const double value = slash == std::string::npos
                             ? std::stod(fields[0])
                             : std::stod(fields[0].substr(0, slash)) / std::stod(fields[0].substr(slash + 1));
    values.push_back({value, std::stoi(fields[1]), std::stoi(fields[2])});
  }
  return values;
}

// The number of independent vectors among these (Gram-Schmidt).
int Rank(const std::vector<std::vector<double>>& vectors) {
  std::vector<std::vector<double>> basis;
  for (std::vector<double> v : vectors) {
    for (const std::vector<double>& e : basis) {
      double dot = 0;
      for (std::size_t i = 0; i < v.size(); ++i) dot += e[i] * v[i];
      for (std::size_t i = 0; i < v.size(); ++i) v[i] -= dot * e[i];
    }
    double norm = 0;
    for (const double x : v) norm += x * x;
    norm = std::sqrt(norm);
    if (norm < 1e-6) continue;
    for (double& x : v) x /= norm;
    basis.push_back(v);
  }
  return static_cast<int>(basis.size());
}

using EigenvectorVectors = MatrixVectors;

TEST_P(EigenvectorVectors, EveryColumnIsAUnitEigenvectorOfItsValue) {
  for (const Row& row : GetParam().rows) {
    SCOPED_TRACE(row.matrix);
    const Grid a = ParseGrid(row.matrix);
    const std::size_t n = a.size();
    const std::vector<Eigenvalue> oracle = OracleValues(row.oracle);
    const std::string valuesText = Shown("eigVl(" + row.matrix + ")");
    const std::string vectorsText = Shown("eigVc(" + row.matrix + ")");
    SCOPED_TRACE(valuesText + " " + vectorsText);
    const Grid values = ParseGrid(valuesText);
    const Grid v = ParseGrid(vectorsText);
    ASSERT_EQ(values.size(), 1u);
    ASSERT_EQ(values[0].size(), n);
    ASSERT_EQ(v.size(), n);
    std::map<std::size_t, std::vector<std::vector<double>>> columnsOf;  // by oracle value
    for (std::size_t j = 0; j < n; ++j) {
      const double lambda = Decimal(values[0][j]);
      std::size_t match = oracle.size();
      for (std::size_t k = 0; k < oracle.size(); ++k)
        if (std::abs(oracle[k].value - lambda) < 1e-9) match = k;
      ASSERT_LT(match, oracle.size()) << "eigenvalue " << values[0][j] << " is not the oracle's";
      std::vector<double> column;
      for (std::size_t i = 0; i < n; ++i) {
        ASSERT_EQ(v[i].size(), n);
        column.push_back(Decimal(v[i][j]));
        ASSERT_FALSE(std::isnan(column.back())) << v[i][j];
      }
      double length = 0;
      double residual = 0;
      for (std::size_t i = 0; i < n; ++i) {
        length += column[i] * column[i];
        double s = -lambda * column[i];
        for (std::size_t k = 0; k < n; ++k) s += std::stod(a[i][k]) * column[k];
        residual = std::max(residual, std::abs(s));
      }
      EXPECT_NEAR(std::sqrt(length), 1, 1e-9) << "column " << j + 1;
      EXPECT_LT(residual, 1e-8) << "column " << j + 1 << " is no eigenvector of " << values[0][j];
      columnsOf[match].push_back(column);
    }
    for (std::size_t k = 0; k < oracle.size(); ++k) {
      EXPECT_EQ(static_cast<int>(columnsOf[k].size()), oracle[k].algebraic) << "columns of " << oracle[k].value;
      EXPECT_EQ(Rank(columnsOf[k]), oracle[k].geometric) << "independent columns of " << oracle[k].value;
    }
  }
}

using EigenspaceVectors = MatrixVectors;

TEST_P(EigenspaceVectors, ColumnsSpanEveryEigenspace) {
  for (const Row& row : GetParam().rows) {
    const std::size_t blank = row.matrix.find(' ');
    ASSERT_NE(blank, std::string::npos) << row.matrix;
    const std::string scaleText = row.matrix.substr(0, blank);
    const std::string matrix = row.matrix.substr(blank + 1);
    const double scale = scaleText == "pi" ? std::acos(-1.0) : std::stod(scaleText);
    const std::string typed = scaleText + "*" + matrix;
    SCOPED_TRACE(typed);
    const Grid a = ParseGrid(matrix);
    const std::size_t n = a.size();
    const std::string valuesText = Shown("eigVl(" + typed + ")");
    const std::string vectorsText = Shown("eigVc(" + typed + ")");
    SCOPED_TRACE(valuesText + " " + vectorsText);
    const Grid values = ParseGrid(valuesText);
    const Grid v = ParseGrid(vectorsText);
    ASSERT_EQ(values.size(), 1u);
    ASSERT_EQ(values[0].size(), n);
    ASSERT_EQ(v.size(), n);
    std::vector<std::vector<double>> columns;
    for (std::size_t j = 0; j < n; ++j) {
      const double lambda = Decimal(values[0][j]);
      std::vector<double> column;
      for (std::size_t i = 0; i < n; ++i) {
        ASSERT_EQ(v[i].size(), n);
        column.push_back(Decimal(v[i][j]));
        ASSERT_FALSE(std::isnan(column.back())) << v[i][j];
      }
      double length = 0;
      double residual = 0;
      for (std::size_t i = 0; i < n; ++i) {
        length += column[i] * column[i];
        double r = -lambda * column[i];
        for (std::size_t k = 0; k < n; ++k) r += scale * std::stod(a[i][k]) * column[k];
        residual = std::max(residual, std::abs(r));
      }
      EXPECT_NEAR(std::sqrt(length), 1, 1e-9) << "column " << j + 1;
      EXPECT_LT(residual, 1e-8 * std::max(1.0, std::abs(lambda))) << "column " << j + 1;
      columns.push_back(column);
    }
    EXPECT_EQ(std::to_string(Rank(columns)), row.oracle) << "independent columns";
  }
}

const auto kSectionName = [](const ::testing::TestParamInfo<Section>& info) {
  return "section" + std::to_string(info.index);
};
INSTANTIATE_TEST_SUITE_P(Lu, LuVectors, ::testing::ValuesIn(Sections("lu.txt", "lu")), kSectionName);
INSTANTIATE_TEST_SUITE_P(Eigenspaces, EigenspaceVectors, ::testing::ValuesIn(Sections("eigenspaces.txt", "space")),
                         kSectionName);
INSTANTIATE_TEST_SUITE_P(Qr, QrVectors, ::testing::ValuesIn(Sections("qr.txt", "qr")), kSectionName);
INSTANTIATE_TEST_SUITE_P(ComplexQr, ComplexQrVectors, ::testing::ValuesIn(Sections("qr_modes.txt", "qrc")),
                         kSectionName);
INSTANTIATE_TEST_SUITE_P(DecimalQr, DecimalQrVectors, ::testing::ValuesIn(Sections("qr_modes.txt", "qrd")),
                         kSectionName);
INSTANTIATE_TEST_SUITE_P(Eigenvectors, EigenvectorVectors, ::testing::ValuesIn(Sections("eigenvectors.txt", "eig")),
                         kSectionName);

}  // namespace matrix_factor_vectors
