// The numeric back ends over a user's stored expressions: integration,
// solving, extremum search and polynomial roots, with the expressions
// evaluated point by point through the engine.

#include "backup/algebra/kernel/numeric/num_stored_expr_point.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/algebra/kernel/numeric/num_integrate.h"
#include "backup/algebra/kernel/numeric/num_roots.h"
#include "backup/algebra/kernel/numeric/num_solve.h"
#include "backup/algebra/kernel/tests/bcd_test_values.h"
#include "backup/algebra/kernel/tests/cas_service_fixture.h"

namespace {

using bcd_test::Describe;
using bcd_test::Matches;
using bcd_test::Value;
using servicetest::Bytes;

class StoredExprPointTest : public servicetest::ServiceTest {
 protected:
  // Goes through the decimal text to a double, so checks on the result need a tolerance; Matches
  // is used where the decimal value must be exact.
  static double Number(const BcdReal& x) { return std::strtod(numtest::Text(x).c_str(), nullptr); }
};

TEST_F(StoredExprPointTest, IntegralOfSquareOverUnitInterval) {
  const Bytes body = Command("x^2", false);
  NumStoredExprPoint f(body.data(), "x");
  ASSERT_EQ(f.setupCode(), 0);
  BcdComplex out{};
  ASSERT_EQ(NumIntegrate(f, Value("0"), Value("1"), Value("0"), 1, 2, out), 0) << numtest::Text(out);
  EXPECT_NEAR(Number(out.re), 1.0 / 3.0, 1e-10);
  EXPECT_TRUE(Matches(out.im, "0")) << Describe(out.im);
}

TEST_F(StoredExprPointTest, IntegralOverOtherVariableAndRationalCoefficients) {
  const Bytes body = Command("3*t^2/2+1", false);
  NumStoredExprPoint f(body.data(), "t");
  BcdComplex out{};
  ASSERT_EQ(NumIntegrate(f, Value("0"), Value("2"), Value("0"), 1, 2, out), 0) << numtest::Text(out);
  EXPECT_NEAR(Number(out.re), 6.0, 1e-9);
}

TEST_F(StoredExprPointTest, SolveSquareEqualsTwoFromPreparedEquation) {
  std::uint8_t* left = nullptr;
  std::uint8_t* right = nullptr;
  std::uint8_t* name = nullptr;
  std::int16_t error = -1;
  // Success is 1 here, while the numeric calls return 0. Starting error at -1 lets the failure
  // message show whether a code was written.
  ASSERT_EQ(CasPrepareNumSolve("x^2-2", "x", &left, &right, &name, &error), 1) << error;
  NumStoredExprPoint lhs(left, "x");
  NumStoredExprPoint rhs(right, "x");
  // The buffers are freed before the solver runs, so an evaluator must not read its buffer after
  // construction.
  std::free(left);
  std::free(right);
  std::free(name);
  BcdReal result{};
  BcdReal lhsValue{};
  BcdReal rhsValue{};
  // Both square roots of 2 lie in this unbounded range. The positive one is expected, the one
  // nearer to the 1 passed as last input.
  ASSERT_EQ(NumSolveEquation(lhs, rhs, Value("-inf"), Value("+inf"), 1, 1, Value("1"), result, lhsValue, rhsValue),
            0)
      << Describe(result);
  EXPECT_NEAR(Number(result), 1.41421356237, 1e-10);
}

TEST_F(StoredExprPointTest, SolveSquareEqualsTwoSideBySide) {
  const Bytes square = Command("x^2", false);
  const Bytes two = Command("2", false);
  NumStoredExprPoint lhs(square.data(), "x");
  NumStoredExprPoint rhs(two.data(), "x");
  BcdReal result{};
  BcdReal lhsValue{};
  BcdReal rhsValue{};
  ASSERT_EQ(NumSolveEquation(lhs, rhs, Value("0"), Value("10"), 1, 1, Value("1"), result, lhsValue, rhsValue), 0)
      << Describe(result);
  EXPECT_NEAR(Number(result), 1.41421356237, 1e-10);
  // The left side is x^2 at an approximate root and needs a tolerance; the right side is the
  // constant 2 and must match exactly.
  EXPECT_NEAR(Number(lhsValue), 2.0, 1e-10);
  EXPECT_TRUE(Matches(rhsValue, "2")) << Describe(rhsValue);
}

TEST_F(StoredExprPointTest, MinimumOfShiftedParabola) {
  const Bytes body = Command("(x-1)^2+3", false);
  NumStoredExprPoint f(body.data(), "x");
  BcdReal x{};
  BcdReal value{};
  ASSERT_EQ(NumFindExtremum(0, f, Value("-5"), Value("5"), Value("6"), 1, 1, x, value), 0) << Describe(x);
  // Near the minimum an error d in x changes the value by only d^2, so 1e-4 in x corresponds to
  // 1e-8 in the value.
  EXPECT_NEAR(Number(x), 1.0, 1e-4);
  EXPECT_NEAR(Number(value), 3.0, 1e-8);
}

TEST_F(StoredExprPointTest, RootsOfStoredCoefficientList) {
  // Highest power first: {1,0,-2} is x^2 - 2. Read the other way round it would be 1 - 2x^2, with
  // roots near 0.707.
  ASSERT_EQ(CasStoreListVariable(numtest::kWork, "pol_coef", Command("{1,0,-2}").data(), 1), 0);
  ASSERT_EQ(McsCreateList(numtest::kWork, "pol_rslt", 24, 2, 2), 0);
  ASSERT_EQ(McsCreateList(numtest::kWork, "pol_mult", 4, 2, 6), 0);
  ASSERT_EQ(NumPolyRoots(2, numtest::kWork, "pol_coef", "pol_rslt", "pol_mult"), 0);
  EXPECT_NEAR(Number(ListElement("pol_rslt", 0).re), -1.41421356237, 1e-10);
  EXPECT_NEAR(Number(ListElement("pol_rslt", 1).re), 1.41421356237, 1e-10);
}

TEST_F(StoredExprPointTest, PointFailuresComeBackAsCodes) {
  const Bytes body = Command("x*z", false);
  NumStoredExprPoint f(body.data(), "x");
  BcdComplex value{};
  // f was built for x alone, so z has no value here and the failure comes back as return code 65.
  EXPECT_EQ(f.Evaluate(numtest::C("1"), value), 65);

  NumStoredExprPoint badName(body.data(), "longername");
  EXPECT_EQ(badName.setupCode(), 39);
  // The setup failure is kept: evaluating returns the same 39 again.
  EXPECT_EQ(badName.Evaluate(numtest::C("1"), value), 39);

  Bytes broken = Command("x+1", false);
  // One byte of a well-formed expression is overwritten, and the constructor must already notice
  // it, before any evaluation.
  broken[3] = 9;
  NumStoredExprPoint malformed(broken.data(), "x");
  EXPECT_EQ(malformed.setupCode(), 156);
  EXPECT_EQ(NumStoredExprPoint(nullptr, "x").setupCode(), 2);

  const Bytes square = Command("x^2", false);
  NumStoredExprPoint g(square.data(), "x");
  // Set only after Command has built the expression, so that the poll meets the evaluation alone.
  // A poll returning true ends Evaluate with code 1.
  engine_.breakPoll = [] { return true; };
  EXPECT_EQ(g.Evaluate(numtest::C("2"), value), 1);
  engine_.breakPoll = nullptr;
}

}  // namespace
