// The rational-function rule: antiderivatives checked by the contract
// f = d/dx(answer) + remainder at points, complete integration where the
// rule must finish, and the pieces (resultants, roots of factors).

#include <string>

#include "backup/algebra/calculus/integral/cas_integrate_rational.h"
#include "backup/algebra/calculus/integral/cas_integrate_rational_resultant.h"
#include "backup/algebra/calculus/tests/integrate_rules_check.h"
#include "backup/algebra/kernel/engine/cas_mode_scope.h"
#include "backup/algebra/kernel/tests/engine_fixture.h"

namespace {

using integratecheck::ContractGap;
using integratecheck::Parse;
using treetext::Text;

class IntegrateRational : public EngineTest {
 protected:
  struct Outcome {
    std::string answer;
    std::string remainder;
    double gap1 = 0;
    double gap2 = 0;
  };
  static Outcome Run(const std::string& integrand, const char* p1, const char* p2) {
    Outcome out;
    const CasErrorCode code = cas::RunGuarded([&] {
      CasNode* f = Parse(integrand);
      CasNode* remainder = nullptr;
      CasNode* answer = CasIntegrateRational(CasCopyTree(f), CasNewNameLeaf("x"), &remainder);
      out.answer = Text(answer);
      out.remainder = Text(remainder);
      out.gap1 = ContractGap(f, answer, remainder, p1);
      out.gap2 = ContractGap(f, answer, remainder, p2);
      CasFreeTree(answer);
      CasFreeTree(remainder);
      CasFreeTree(f);
    });
    if (code != kCasOk) out.answer = "raised " + std::to_string(code);
    return out;
  }
};

// Integrands the rule must finish: remainder 0 and the derivative of the
// answer equal to the integrand at points of both signs.
TEST_F(IntegrateRational, FinishesRationalIntegrands) {
  const struct {
    const char* integrand;
    int mode;  // 1 Real, 2 Complex
  } rows[] = {
      {"1/(x^2+1)", 1},
      {"1/(x^3+1)", 1},
      {"1/(x^2-2)", 1},
      {"(2*x+1)/(x^2+x+1)", 1},
      {"1/(x^2+2*x+1)", 1},
      {"3*x^2+1/x", 1},
      {"3*x^2+1/x", 2},
      // repeated quadratic denominators: Hermite reduction
      {"1/(x^2+1)^2", 1},
      {"(x^5+1)/(x^2+1)^3", 1},
      {"(x^3+x)/((x^2+2)^2*(x-1))", 1},
      {"x/(x^2+x+1)^2", 1},
      // biquadratic denominators
      {"1/(x^4+1)", 1},
      {"x^2/(x^4+1)", 1},
      {"x^3/(x^4+1)", 1},
      {"x/(x^4+1)", 1},
      {"(x^3+2*x^2-x+5)/(2*x^4+x^2+3)", 1},
      // the resultant construction: degree 3, one root
      {"x^2/(x^3-2)", 1},
      {"(6*x^2+2)/(x^3+x+1)", 1},
  };
  for (const auto& row : rows) {
    cas::ModeScope mode;
    mode.ComplexMode(row.mode);
    const Outcome o = Run(row.integrand, "7/13", "-2/9");
    EXPECT_EQ(o.remainder, "0") << row.integrand << " -> " << o.answer;
    EXPECT_LT(o.gap1, 1e-9) << row.integrand << " -> " << o.answer;
    EXPECT_LT(o.gap2, 1e-9) << row.integrand << " -> " << o.answer;
  }
}

}  // namespace
