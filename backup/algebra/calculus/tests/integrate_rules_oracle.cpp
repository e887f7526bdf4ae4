// The rational and square-root rules against outside integrators
// (tools/oracles/integrate_rules_oracle.py): each rule must finish the
// integrand, and the difference of its antiderivative between the two
// bounds must equal the oracle's to 10 digits.

#include <sstream>
#include <string>
#include <vector>

#include "backup/algebra/calculus/integral/cas_integrate_rational.h"
#include "backup/algebra/calculus/integral/cas_integrate_rational_resultant.h"
#include "backup/algebra/calculus/integral/cas_integrate_roots.h"
#include "backup/algebra/calculus/tests/integrate_rules_check.h"
#include "backup/algebra/calculus/tests/oracle_data.h"
#include "backup/algebra/kernel/engine/cas_mode_scope.h"
#include "backup/algebra/kernel/tests/engine_fixture.h"

namespace {

using integratecheck::Parse;
using integratecheck::ValueAt;

// The rule field of a data line decides which of the two tests uses the vector and how its other
// fields are read. For an integrand, a and b are the bounds, mode picks Real or Complex, and value
// is the expected difference. For a resultant, integrand and a are the two polynomials, mode is
// the number put in for t, text is the expected result, and b and value go unused. Both tests do
// their algebra inside RunGuarded and judge the copied-out strings and numbers after it.
struct RuleVector {
  std::string rule, mode, integrand, a, b, text;
  double value = 0;
};

std::vector<RuleVector> ReadRuleVectors() {
  std::vector<RuleVector> vectors;
  for (const std::string& line : oracledata::DataLines("integrate_rules_vectors.txt")) {
    std::vector<std::string> fields;
    std::stringstream in(line);
    // getline yields nothing after a final separator, so a line whose last field is empty counts
    // five fields and is skipped; an empty field in the middle is kept.
    for (std::string field; std::getline(in, field, '|');) fields.push_back(field);
    if (fields.size() != 6) continue;
    // A resultant's expected value is compared exactly as a tree; std::stod would cut 2/3 down to
    // 2 and throw on text that starts with a name.
    const double value = fields[0] == "resultant" ? 0.0 : std::stod(fields[5]);
    vectors.push_back({fields[0], fields[1], fields[2], fields[3], fields[4], fields[5], value});
  }
  return vectors;
}

class IntegrateRulesOracle : public EngineTest {};

TEST_F(IntegrateRulesOracle, DefiniteDifferencesMatchTheOracle) {
  const std::vector<RuleVector> vectors = ReadRuleVectors();
  ASSERT_FALSE(vectors.empty());
  for (const RuleVector& v : vectors) {
    if (v.rule == "resultant") continue;
    cas::ModeScope mode;
    mode.ComplexMode(v.mode == "real" ? 1 : 2);
    std::string remainder;
    // NaN fails both comparisons below, so a difference that is not a number cannot pass.
    double re = std::nan("");
    double im = std::nan("");
    const CasErrorCode code = cas::RunGuarded([&] {
      CasNode* f = Parse(v.integrand);
      CasNode* x = CasNewNameLeaf("x");
      CasNode* rest = nullptr;
      CasNode* answer = nullptr;
      if (v.rule == "rational") {
        answer = CasIntegrateRational(f, CasCopyTree(x), &rest);
      } else {
        CasNode* r2 = nullptr;
        answer = CasIntegrateWithRoots(f, x, &rest, &r2);
        // Folding the second remainder into the first lets one comparison with 0 cover both.
        rest = CasMakeSum(rest, r2);
      }
      remainder = treetext::Text(rest);
      // Subtracting the values at the bounds cancels the constant of integration: x^2 and x^2+5
      // both give 8 from 1 to 3.
      CasNode* upper = ValueAt(answer, v.b);
      CasNode* lower = ValueAt(answer, v.a);
      CasNode* difference = CasApproximate(CasMakeDifference(upper, lower));
      if (difference->opcode == kOpComplex) {
        re = integratecheck::RealValue(difference->u.links.first);
        im = integratecheck::Magnitude(CasSecondOperand(difference));
      } else if (difference->opcode == kOpReal) {
        re = BcdToDouble(difference->u.real);
        im = 0;
      } else if (CasIsZero(difference) != 0) {
        re = 0;
        im = 0;
      }
      CasFreeTree(difference);
      CasFreeTree(answer);
      CasFreeTree(rest);
      CasFreeTree(x);
    });
    ASSERT_EQ(code, kCasOk) << v.integrand;
    EXPECT_EQ(remainder, "0") << v.rule << " " << v.integrand;
    EXPECT_NEAR(re, v.value, 1e-10 * (1 + std::fabs(v.value))) << v.rule << " " << v.mode << " " << v.integrand;
    EXPECT_LT(im, 1e-10) << v.rule << " " << v.mode << " " << v.integrand;
  }
}

// Resultants in x of polynomials whose coefficients may hold t, compared
// exactly at the oracle's value of t (the mode field).
TEST_F(IntegrateRulesOracle, ResultantsMatchTheOracle) {
  int seen = 0;
  for (const RuleVector& v : ReadRuleVectors()) {
    if (v.rule != "resultant") continue;
    ++seen;
    std::string gap;
    const CasErrorCode code = cas::RunGuarded([&] {
      CasNode* x = CasNewNameLeaf("x");
      CasNode* t = CasNewNameLeaf("t");
      CasNode* r = CasResultant(Parse(v.integrand), Parse(v.a), x);
      // Substituting t without approximating keeps the comparison exact: x^2-t and x-1 have the
      // resultant 1-t, which is -2 at t = 3.
      r = CasSubstituteFreeAndEval(r, t, Parse(v.mode));
      CasNode* difference = CasMakeDifference(r, Parse(v.text));
      gap = treetext::Text(difference);
      CasFreeTree(difference);
      CasFreeTree(t);
      CasFreeTree(x);
    });
    ASSERT_EQ(code, kCasOk) << v.integrand << " , " << v.a;
    EXPECT_EQ(gap, "0") << "res(" << v.integrand << ", " << v.a << ")";
  }
  // Without this count, a data file with no resultant lines would pass unnoticed.
  EXPECT_GT(seen, 0);
}

}  // namespace
