// fMin and fMax against mpmath (tools/oracles/extremum_oracle.py): the
// value and every point of each extremum, approximated, must agree with
// the oracle's to 12 significant digits, each point once. Where the value
// is taken on a whole interval (a..b), the answer is one point of it.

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

std::vector<ExtremumCase> ReadExtremumCases() {
  std::vector<ExtremumCase> cases;
  for (const std::string& text : oracledata::DataLines("extremum_vectors.txt")) {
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

class ExtremumOracle : public symtest::SymbolTest {};

TEST_F(ExtremumOracle, ValuesAndPointsAgreeWithMpmath) {
  const std::vector<ExtremumCase> cases = ReadExtremumCases();
  ASSERT_GE(cases.size(), 10u);
  for (const ExtremumCase& c : cases) {
    double value = NAN;
    std::vector<double> points;
    std::string shown;
    const CasErrorCode code = cas::RunGuarded([&] {
      CasNode* result = CasEvaluate(Parse(CalculatorText(c.line)));
      shown = treetext::Text(result);
      const std::vector<const CasNode*> parts = cas::OperandsOf(result);
      if (result->opcode == kOpList && parts.size() >= 2 && parts[0]->opcode == kOpEqual) {
        value = Approximated(CasSecondOperand(parts[0]));
        for (std::size_t i = 1; i < parts.size(); ++i)
          points.push_back(parts[i]->opcode == kOpEqual ? Approximated(CasSecondOperand(parts[i])) : NAN);
      }
      CasFreeTree(result);
    });
    ASSERT_EQ(code, kCasOk) << c.line;
    EXPECT_TRUE(CloseTo(value, c.value)) << c.line << " gave " << shown;
    // Each point where the value is taken, once.
    if (points.size() != c.points.size()) {
      ADD_FAILURE() << c.line << " gave " << shown << ", " << c.points.size() << " points expected";
      continue;
    }
    std::sort(points.begin(), points.end());
    for (std::size_t i = 0; i < points.size(); ++i) {
      const auto [from, to] = c.points[i];
      EXPECT_TRUE(CloseTo(points[i], from) || CloseTo(points[i], to) || (from < points[i] && points[i] < to))
          << c.line << " gave " << shown;
    }
  }
}

}  // namespace
