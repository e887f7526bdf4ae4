// fMin and fMax against mpmath (tools/oracles/extremum_oracle.py): the
// value and every point of each extremum, approximated, must agree with
// the oracle's to 12 significant digits, each point once. Where the value
// is taken on a whole interval (a..b), the answer is one point of it.
// Polynomials against exact values (tools/oracles/extremum_poly_volume_check.py):
// the value and each point to the digits shown, relative, down to the
// 1E-30 at which two near-tie wells differ.

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "backup/algebra/calculus/tests/oracle_data.h"
#include "backup/algebra/kernel/decimal/bcd_double.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/tests/cas_symbols_fixture.h"
#include "backup/algebra/simplify/approx/cas_approximate.h"

namespace {

struct ExtremumCase {
  std::string line;
  double value = 0;
  // every point where the value is taken, ascending, as an interval: a
  // point is one of no width
  std::vector<std::pair<double, double>> points;
};

std::vector<ExtremumCase> ReadExtremumCases(const std::string& name) {
  std::vector<ExtremumCase> cases;
  for (const std::string& text : oracledata::DataLines(name)) {
    const auto arrow = text.find(" => ");
    auto at = text.find(" @ ");
    ExtremumCase c{text.substr(0, arrow), std::stod(text.substr(arrow + 4, at - arrow - 4)), {}};
    while (at != std::string::npos) {
      const std::string point = text.substr(at + 3, text.find(" @ ", at + 3) - at - 3);
      const auto dots = point.find("..");
      const double from = std::stod(point);
      c.points.emplace_back(from, dots == std::string::npos ? from : std::stod(point.substr(dots + 2)));
      at = text.find(" @ ", at + 3);
    }
    cases.push_back(c);
  }
  return cases;
}

// The engine's spelling of the constants e and pi and of +infinity.
std::string CalculatorText(std::string line) {
  for (std::size_t at = 0; (at = line.find("e^", at)) != std::string::npos; at += 3) line.replace(at, 1, "\xEE\x02");
  const std::pair<std::string, std::string> words[] = {{"pi", "\xE4\x02"}, {"inf", "\xE4\x01"}};
  for (const auto& [from, to] : words)
    for (std::size_t at = 0; (at = line.find(from, at)) != std::string::npos; at += to.size()) line.replace(at, from.size(), to);
  return line;
}

double Approximated(const CasNode* tree) {
  CasNode* approx = CasApproximate(CasCopyTree(tree));
  const double value = approx->opcode == kOpReal ? BcdToDouble(approx->u.real)
                       : approx->opcode == kOpInteger ? std::stod(treetext::Text(approx))
                                                      : NAN;
  CasFreeTree(approx);
  return value;
}

bool CloseTo(double a, double b) { return std::fabs(a - b) <= 1e-12 * std::fmax(1.0, std::fmax(std::fabs(a), std::fabs(b))); }

// The value and the points of an answer, approximated; NaN where the
// answer has no such part.
struct Answered {
  double value = NAN;
  std::vector<double> points;  // ascending
  std::string shown;
};

class ExtremumOracle : public symtest::SymbolTest {
 protected:
  static Answered Evaluate(const std::string& line) {
    Answered a;
    const CasErrorCode code = cas::RunGuarded([&] {
      CasNode* result = CasEvaluate(Parse(CalculatorText(line)));
      a.shown = treetext::Text(result);
      const std::vector<const CasNode*> parts = cas::OperandsOf(result);
      if (result->opcode == kOpList && parts.size() >= 2 && parts[0]->opcode == kOpEqual) {
        a.value = Approximated(CasSecondOperand(parts[0]));
        for (std::size_t i = 1; i < parts.size(); ++i)
          a.points.push_back(parts[i]->opcode == kOpEqual ? Approximated(CasSecondOperand(parts[i])) : NAN);
      }
      CasFreeTree(result);
    });
    EXPECT_EQ(code, kCasOk) << line;
    std::sort(a.points.begin(), a.points.end());
    return a;
  }
};

TEST_F(ExtremumOracle, ValuesAndPointsAgreeWithMpmath) {
  const std::vector<ExtremumCase> cases = ReadExtremumCases("extremum_vectors.txt");
  ASSERT_GE(cases.size(), 10u);
  for (const ExtremumCase& c : cases) {
    const Answered a = Evaluate(c.line);
    EXPECT_TRUE(CloseTo(a.value, c.value)) << c.line << " gave " << a.shown;
    // Each point where the value is taken, once.
    if (a.points.size() != c.points.size()) {
      ADD_FAILURE() << c.line << " gave " << a.shown << ", " << c.points.size() << " points expected";
      continue;
    }
    for (std::size_t i = 0; i < a.points.size(); ++i) {
      const auto [from, to] = c.points[i];
      EXPECT_TRUE(CloseTo(a.points[i], from) || CloseTo(a.points[i], to) || (from < a.points[i] && a.points[i] < to))
          << c.line << " gave " << a.shown;
    }
  }
}

// Within the ten digits shown, relative; floor is an absolute slack.
bool ShownClose(double got, double want, double floor) {
  return std::fabs(got - want) <= 2e-9 * std::fabs(want) + floor;
}

// Near-tie wells whose depths differ by 1E-15 and less, slopes of degree
// 31 to 61, and the rest of a polynomial sample: the better well, its
// value read without cancellation, every point to ten digits.
TEST_F(ExtremumOracle, PolynomialExtremaAgreeWithExactValues) {
  const std::vector<ExtremumCase> cases = ReadExtremumCases("extremum_poly_vectors.txt");
  ASSERT_GE(cases.size(), 5u);
  for (const ExtremumCase& c : cases) {
    const Answered a = Evaluate(c.line);
    EXPECT_TRUE(c.value == 0 ? a.value == 0 : ShownClose(a.value, c.value, 0)) << c.line << " gave " << a.shown;
    if (a.points.size() != c.points.size()) {
      ADD_FAILURE() << c.line << " gave " << a.shown << ", " << c.points.size() << " points expected";
      continue;
    }
    for (std::size_t i = 0; i < a.points.size(); ++i)
      EXPECT_TRUE(ShownClose(a.points[i], c.points[i].first, 1e-20)) << c.line << " gave " << a.shown;
  }
}

}  // namespace
