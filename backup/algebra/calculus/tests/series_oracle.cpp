// Series coefficients against SymPy (tools/oracles/series_oracle.py): every
// coefficient up to the order must equal the oracle's, exactly where that
// is rational and to 10 digits otherwise.

#include <cmath>
#include <map>
#include <sstream>
#include <string>

#include "backup/algebra/calculus/series/cas_series.h"
#include "backup/algebra/calculus/tests/integrate_rules_check.h"
#include "backup/algebra/calculus/tests/oracle_data.h"
#include "backup/algebra/kernel/decimal/bcd_double.h"
#include "backup/algebra/kernel/engine/cas_mode_scope.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/numbers/cas_number.h"
#include "backup/algebra/kernel/parse/cas_parse.h"
#include "backup/algebra/kernel/tests/engine_fixture.h"
#include "backup/algebra/kernel/tests/tree_text.h"
#include "backup/algebra/simplify/approx/cas_approximate.h"
#include "backup/algebra/simplify/canonical/cas_sum.h"

namespace {

// Reads reference expansions from a data file, expands each expression with CasSeriesExpand and
// compares the terms in both directions. ReadCases turns a line into a Case, and the test builds
// the trees for it inside RunGuarded, so a raised error becomes the reported problem and the loop
// goes on to the next line. Gap measures each coefficient against the listed text. A listed term
// is erased once met, so whatever is left in the map was missing from the expansion.
struct Case {
  std::string line;
  std::string expression;
  std::string point;
  int order = 0;
  std::map<std::string, std::string> terms;  // exponent text -> coefficient text
};

// A line reads "expression @ point # order => exponent:coefficient ...". The markers must come in
// this order, because the lengths are differences of their positions. The tail "1:1 3:-1/6" gives
// two entries, 1 to 1 and 3 to -1/6.
std::vector<Case> ReadCases() {
  std::vector<Case> cases;
  for (const std::string& line : oracledata::DataLines("series_vectors.txt")) {
    Case c;
    c.line = line;
    const auto at = line.find(" @ ");
    const auto hash = line.find(" # ");
    const auto arrow = line.find(" => ");
    c.expression = line.substr(0, at);
    c.point = line.substr(at + 3, hash - at - 3);
    c.order = std::stoi(line.substr(hash + 3, arrow - hash - 3));
    // Terms are split at white space, so a coefficient's text cannot hold a space.
    std::istringstream terms(line.substr(arrow + 4));
    std::string term;
    while (terms >> term) {
      const auto colon = term.find(':');
      c.terms[term.substr(0, colon)] = term.substr(colon + 1);
    }
    cases.push_back(c);
  }
  return cases;
}

using integratecheck::Parse;

// The difference of a coefficient and the oracle's value, as a double
// (exact 0 when they agree exactly).
double Gap(const CasNode* coefficient, const std::string& expected) {
  const bool decimal = expected.find('.') != std::string::npos;
  CasNode* want = nullptr;
  if (decimal) {
    BcdReal r{};
    BcdFromDouble(std::stod(expected), r);
    want = CasNewRealLeaf(r);
  } else {
    want = Parse(expected);
  }
  // The coefficient still belongs to the series tree, so a copy goes into the difference; want
  // goes in itself and is not freed here.
  CasNode* gap = CasApproximate(CasMakeDifference(CasCopyTree(coefficient), want));
  // Stays NAN when the difference does not come down to a number, which the caller counts as a
  // mismatch.
  double value = NAN;
  if (gap->opcode == kOpReal) value = BcdToDouble(gap->u.real);
  else if (CasIsZero(gap) != 0) value = 0;
  CasFreeTree(gap);
  return value;
}

class SeriesOracle : public EngineTest {};

TEST_F(SeriesOracle, CoefficientsAgreeWithSympy) {
  const std::vector<Case> cases = ReadCases();
  // Keeps an empty or cut-off data file from passing with nothing compared.
  ASSERT_GT(cases.size(), 20u);
  for (const Case& c : cases) {
    std::string problem;
    const CasErrorCode code = cas::RunGuarded([&] {
      cas::ModeScope scope;
      scope.ComplexAllowed(1);
      CasNode* x = CasNewNameX();
      CasNode* point = Parse(c.point);
      CasNode* node = CasNewSeriesNode(x, point, Parse(c.expression), nullptr);
      CasNode* order = CasNewIntegerFromInt(c.order);
      std::uint8_t flag = 0;
      node = CasSeriesExpand(node, order, &flag);
      if (node->opcode == kOpFailed) {
        problem = "failed";
      } else {
        std::map<std::string, std::string> expected = c.terms;
        const CasNode* list = CasFourthOperand(node);
        for (const CasNode* term : cas::OperandsOf(list)) {
          const std::string exponent = treetext::Text(term->u.links.first);
          const CasNode* coefficient = CasSecondOperand(term);
          const bool beyond = CasNumberCompare(term->u.links.first, order) == 1;
          if (beyond) continue;
          const auto it = expected.find(exponent);
          // An exponent the oracle does not list must have a coefficient that vanishes, so it is
          // measured against 0.
          const double gap = Gap(coefficient, it == expected.end() ? "0" : it->second);
          // Written as a negated <= so that NAN is reported too; a plain > would be false for it.
          if (!(std::fabs(gap) <= 1e-10)) problem += " exponent " + exponent + " gives " + treetext::Text(coefficient);
          if (it != expected.end()) expected.erase(it);
        }
        for (const auto& [exponent, value] : expected) problem += " missing " + exponent + ":" + value;
      }
      CasFreeTree(node);
      CasFreeTree(order);
      CasFreeTree(x);
      CasFreeTree(point);
    });
    if (code != kCasOk) problem = "raised " + std::to_string(code);
    EXPECT_EQ(problem, "") << c.line;
  }
}

}  // namespace
