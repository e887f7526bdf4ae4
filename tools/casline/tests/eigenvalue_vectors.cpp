// eigVl against SymPy and mpmath: tools/oracles/eigenvalue_digits_oracle.py
// writes tools/oracles/matrix/eigenvalues.txt, 4 × 4 to 8 × 8 integer
// matrices (repeated eigenvalues, zero columns, permutation matrices,
// blocks of ones, companion matrices of repeated factors) with the roots of
// their characteristic polynomials at 16 digits, each as often as its
// multiplicity. Each matrix goes through casline's line road in Complex
// mode; the shown list must hold n values, matched one to one with the
// oracle's, and every shown part must be right to its 10th significant
// digit (0.6 units of it, room for the rounding of a rounded value), so no
// shown digit is wrong and no double root is split. The same draws times
// sqrt(2) or pi (their own section) take the numeric iteration and the
// polishing; a value the polishing cannot confirm may show fewer digits,
// and must be right to the last digit it shows. Matrices whose entries mix
// two kinds (roots, pi, powers of e, decimals, integers) run in Standard
// and in Decimal mode, each value within 1e-9 of its size. In every
// section the list comes largest real part first, and each a-bi of a real
// matrix shows the real part of an a+bi before it. Small matrices (of size
// 10^-5 to 10^-9) and eigenvalues within 10^-6 of whole numbers, or pairs
// 10^-7 off the real axis, have a section of their own, judged like the
// first: an absolute tolerance of 10^-6 showed them whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <complex>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "tools/casline/casline_options.h"
#include "tools/casline/casline_session.h"
#include "tools/casline/tests/complex_mode_session.h"
#include "tools/casline/tests/vector_text.h"

// Named, since the files of a test program may share one translation unit.
namespace eigenvalue_digit_vectors {

using vectortext::ElementUnit;
using vectortext::Split;
using vectortext::Trim;

struct Row {
  std::string matrix;
  std::vector<std::complex<double>> roots;
};

struct Section {
  std::string heading;
  std::vector<Row> rows;
};

void PrintTo(const Section& section, std::ostream* out) { *out << section.heading; }

std::vector<Section> Sections() {
  std::vector<Section> sections;
  std::ifstream in(std::string(ROMWRIGHT_SOURCE_DIR) + "/tools/oracles/matrix/eigenvalues.txt");
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("# ", 0) == 0) {
      sections.push_back({line.substr(2), {}});
      continue;
    }
    if (line.rfind("eigvl ", 0) != 0 || sections.empty()) continue;
    const std::vector<std::string> fields = Split(line.substr(6), "|");
    if (fields.size() != 2) continue;
    Row row{Trim(fields[0]), {}};
    for (const std::string& root : Split(fields[1], ";")) {
      const std::vector<std::string> parts = Split(Trim(root), " ");
      if (parts.size() == 2) row.roots.emplace_back(std::stod(parts[0]), std::stod(parts[1]));
    }
    sections.back().rows.push_back(row);
  }
  std::erase_if(sections, [](const Section& section) { return section.rows.empty(); });
  return sections;
}

// A shown part against the true one: within 0.6 units of the 10th
// significant digit; a true 0 must show below the tidying threshold.
bool PartRight(double shown, double truth) {
  if (truth == 0) return std::abs(shown) < 1e-6;
  const double unit = std::pow(10.0, std::floor(std::log10(std::abs(truth))) - 9);
  return std::abs(shown - truth) <= 0.6 * unit;
}

std::vector<std::string> Elements(const std::string& list) {
  if (list.size() < 2 || list.front() != '{' || list.back() != '}') return {};
  return Split(list.substr(1, list.size() - 2), ",");
}

class EigenvalueVectors : public vectortext::ComplexModeSessionTest<Section> {};

TEST(EigenvalueVectorFile, HoldsTheFoundDrawsAndASample) { EXPECT_EQ(Sections().size(), 7u); }

// The shown values in eigVl's order: real parts do
// not grow (one unit of the coarser last digit of room), and every a-bi
// has its a+bi, same digits, earlier in the list.
void ExpectConjugatesInOrder(const std::vector<std::string>& elements) {
  std::vector<std::complex<double>> values;
  for (const std::string& element : elements) {
    double re = 0;
    double im = 0;
    if (!vectortext::ParsePrintedParts(element, &re, &im)) return;
    values.emplace_back(re, im);
  }
  for (std::size_t k = 1; k < values.size(); ++k)
    EXPECT_LE(values[k].real(), values[k - 1].real() + std::max(ElementUnit(elements[k]), ElementUnit(elements[k - 1])))
        << elements[k - 1] << " before " << elements[k];
  std::vector<bool> used(values.size(), false);
  for (std::size_t k = 0; k < values.size(); ++k) {
    if (values[k].imag() >= 0) continue;
    bool found = false;
    for (std::size_t j = 0; j < k && !found; ++j)
      if (!used[j] && values[j] == std::conj(values[k])) found = used[j] = true;
    EXPECT_TRUE(found) << elements[k] << " has no conjugate shown before it";
  }
}

bool WithinRelative(std::complex<double> shown, std::complex<double> truth) {
  return std::abs(shown - truth) <= 1e-9 * std::max(1.0, std::abs(truth));
}

TEST_P(EigenvalueVectors, EveryShownDigitIsRightAndEveryMultiplicityKept) {
  const bool ownDigits = GetParam().heading.find("times") != std::string::npos;
  const bool mixed = GetParam().heading.find("mixed") != std::string::npos;
  for (const int decimalMode : mixed ? std::vector<int>{0, 1} : std::vector<int>{0}) {
    SCOPED_TRACE(decimalMode == 1 ? "Decimal mode" : "Standard mode");
    session.SetModes(Modes(decimalMode));
    for (const Row& row : GetParam().rows) {
      SCOPED_TRACE(row.matrix);
      const casline::ShownLine shown = session.Run("eigVl(" + row.matrix + ")", false);
      ASSERT_TRUE(shown.ok) << shown.text;
      SCOPED_TRACE(shown.text);
      const std::vector<std::string> elements = Elements(shown.text);
      ASSERT_EQ(elements.size(), row.roots.size());
      ExpectConjugatesInOrder(elements);
      std::vector<std::complex<double>> left = row.roots;
      for (const std::string& element : elements) {
        double re = 0;
        double im = 0;
        ASSERT_TRUE(vectortext::ParsePrintedParts(element, &re, &im)) << element;
        const std::complex<double> value(re, im);
        const auto nearest = std::min_element(left.begin(), left.end(), [&](const auto& a, const auto& b) {
          return std::abs(a - value) < std::abs(b - value);
        });
        if (mixed) {
          EXPECT_TRUE(WithinRelative(value, *nearest)) << element << " for " << nearest->real() << " " << nearest->imag();
        } else if (ownDigits) {
          EXPECT_LE(std::abs(value - *nearest), 0.6 * 1.5 * ElementUnit(element))
              << element << " for " << nearest->real() << " " << nearest->imag();
        } else {
          EXPECT_TRUE(PartRight(re, nearest->real()) && PartRight(im, nearest->imag()))
              << element << " for " << nearest->real() << " " << nearest->imag();
        }
        left.erase(nearest);
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Eigenvalues, EigenvalueVectors, ::testing::ValuesIn(Sections()),
                         [](const ::testing::TestParamInfo<Section>& info) {
                           return "section" + std::to_string(info.index);
                         });

}  // namespace eigenvalue_digit_vectors
