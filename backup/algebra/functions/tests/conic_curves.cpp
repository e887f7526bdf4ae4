// The drawable equations of conicsForm lie on their conic: points of the
// parametric equations, explicit functions and line pairs put back into
// A·x² + B·x·y + C·y² + D·x + E·y + F give 0, for conics turned by an x·y
// term as much as for those with parallel axes.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "backup/algebra/kernel/decimal/bcd_double.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/nodes/cas_substitute.h"
#include "backup/algebra/kernel/tests/cas_service_fixture.h"
#include "backup/algebra/simplify/approx/cas_approximate.h"

namespace {

class ConicCurves : public servicetest::ServiceTest {
 protected:
  void SetUp() override {
    servicetest::ServiceTest::SetUp();
    // Set after the base set-up, which would otherwise have the last word on the mode.
    CasSetComplexMode(1);
  }
};

// The value of an expression with name `name` set to `value`, or NaN.
double ValueAt(const CasNode* expression, const char* name, double value) {
  BcdReal v{};
  BcdFromDouble(value, v);
  CasNode* leaf = CasNewNameLeaf(name);
  CasNode* number = CasNewRealLeaf(v);
  CasNode* result = CasApproximate(CasSubstituteFreeAndEval(CasCopyTree(expression), leaf, number));
  CasFreeTree(leaf);
  CasFreeTree(number);
  const double out = result->opcode == kOpReal ? BcdToDouble(result->u.real) : NAN;
  CasFreeTree(result);
  return out;
}

// The name field need not end in a zero byte, so at most its 8 bytes are read. Other nodes give an
// empty string.
std::string NameOf(const CasNode* leaf) { return leaf->opcode == kOpName ? std::string(leaf->u.name.bytes, strnlen(leaf->u.name.bytes, 8)) : ""; }

struct Row {
  const char* equation;
  // Coefficients in the order x², x·y, y², x, y, constant: 3*x^2-2*x*y+2*y^2+x-y-4 is {3, -2, 2,
  // 1, -1, -4}. They must agree with the equation text, being the independent side of the check.
  std::array<double, 6> k;
};

double Conic(const std::array<double, 6>& k, double x, double y) {
  return k[0] * x * x + k[1] * x * y + k[2] * y * y + k[3] * x + k[4] * y + k[5];
}

TEST_F(ConicCurves, PointsOfTheDrawableEquationsLieOnTheConic) {
  const Row rows[] = {
      {"x^2+x*y+y^2-1", {1, 1, 1, 0, 0, -1}},
      {"3*x^2-2*x*y+2*y^2+x-y-4", {3, -2, 2, 1, -1, -4}},
      {"x^2+x*y-1", {1, 1, 0, 0, 0, -1}},
      {"x*y-1", {0, 1, 0, 0, 0, -1}},
      {"x^2-3*x*y+y^2+2*x-5", {1, -3, 1, 2, 0, -5}},
      {"x^2+2*x*y+y^2+x", {1, 2, 1, 1, 0, 0}},
      {"x^2-2*x*y+y^2-3*y+1", {1, -2, 1, 0, -3, 1}},
      {"x^2+4*y^2-2*x+y-3", {1, 0, 4, -2, 1, -3}},
      {"x^2+y^2-4*x+2*y-4", {1, 0, 1, -4, 2, -4}},
      {"2*x^2-y^2+3*x-1", {2, 0, -1, 3, 0, -1}},
      {"y^2-2*x^2+3*y-1", {-2, 0, 1, 0, 3, -1}},
      {"y^2-x+2*y", {0, 0, 1, -1, 2, 0}},
      {"x^2+2*x*y", {1, 2, 0, 0, 0, 0}},
      {"y^2-1", {0, 0, 1, 0, 0, -1}},
      {"x^2-4*x+3", {1, 0, 0, -4, 0, 3}},
      {"x+2*y-3", {0, 0, 0, 1, 2, -3}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.equation);
    const std::string text = std::string("conicsForm(") + row.equation + "=0,18)";
    std::vector<std::string> failures;
    const CasErrorCode code = cas::RunGuarded([&] {
      CasErrorCode parseCode = 0;
      CasNode* tree = CasParseInput(text.c_str(), nullptr, &parseCode);
      ASSERT_NE(tree, nullptr) << parseCode;
      CasNode* result = CasEvaluate(tree);
      ASSERT_EQ(result->opcode, kOpList) << treetext::Text(result);
      // The operands point into `result`, so it is freed only after all points have been checked.
      const std::vector<const CasNode*> equations = cas::OperandsOf(result);
      // Two explicit equations could also begin with x and y, so the sine and cosine test is
      // needed to recognise a curve in t.
      const bool parametric = equations.size() == 2 && NameOf(equations[0]->u.links.first) == "x" &&
                              NameOf(equations[1]->u.links.first) == "y" &&
                              CasTreeHasOpcodePair(equations[0], kOpSin, kOpCos);
      if (parametric) {
        // The samples are spread over one turn, 0 to 2 pi.
        for (double t : {0.4, 1.1, 2.3, 4.0, 5.5}) {
          const double x = ValueAt(CasSecondOperand(equations[0]), "t", t);
          const double y = ValueAt(CasSecondOperand(equations[1]), "t", t);
          const double value = Conic(row.k, x, y);
          // The comparison is negated so that NaN, for which every comparison is false, is
          // recorded as a failure. The bound grows with the quadratic terms: at x = 2, y = 1 it is
          // 6e-6.
          if (!(std::fabs(value) < 1e-6 * (1 + x * x + y * y)))
            failures.push_back("t=" + std::to_string(t) + " gives " + std::to_string(value));
        }
      } else {
        for (const CasNode* e : equations) {
          // The left side names the variable solved for and the other one is sampled. For
          // x^2-4*x+3 the solutions are the constants 1 and 3, which the sampled y does not
          // affect: 1 - 4 + 3 = 0 and 9 - 12 + 3 = 0.
          const std::string side = NameOf(e->u.links.first);
          const std::string other = side == "x" ? "y" : "x";
          for (double free : {-1.5, 0.5, 2.0}) {
            const double v = ValueAt(CasSecondOperand(e), other.c_str(), free);
            const double value = side == "x" ? Conic(row.k, v, free) : Conic(row.k, free, v);
            if (!(std::fabs(value) < 1e-6 * (1 + v * v + free * free)))
              failures.push_back(side + " at " + std::to_string(free) + " gives " + std::to_string(value));
          }
        }
      }
      CasFreeTree(result);
    });
    EXPECT_EQ(code, 0);
    // The message is evaluated only when the expectation fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(failures.empty()) << failures.front();
  }
}

}  // namespace
