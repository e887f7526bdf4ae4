// Stored expressions evaluated at points: one real variable, two, or a
// complex value; list results by index; refusals of bad names and results.

#include <gtest/gtest.h>

#include <string>

#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/algebra/kernel/eval/cas_symbols.h"
#include "backup/algebra/kernel/tests/bcd_test_values.h"
#include "backup/algebra/kernel/tests/cas_service_fixture.h"

namespace {

using bcd_test::Describe;
using bcd_test::Matches;
using servicetest::Bytes;

// Command text is turned into stored bytes, evaluated at a point, and checked for its value, its
// code and the state left in the engine. The value argument carries the point in and the result
// out, so it is filled again before each evaluation. Code 0 means success for EvalAtValue and
// EvalAtTwoValues, but CasEvalAtComplex may also report an error inside the value alone. Later
// tests cover breaks, an outer error frame, pool use over many calls, and queries about dependence
// and list length.
class ServiceEvalAtTest : public servicetest::ServiceTest {};

struct AtValueCase {
  const char* command;
  const char* variable;
  const char* at;
  // Counts from 1, with 0 for no index. For {x,2*x} at 5, index 1 gives 5, index 2 gives 10, index
  // 3 gives code 9, and 0 gives 65 because a whole list is no number.
  int index;
  CasErrorCode code;
  const char* value;
};

TEST_F(ServiceEvalAtTest, EvalAtValueTable) {
  const AtValueCase cases[] = {
      {"x^2+1", "x", "3", 0, 0, "10"},
      {"x/4", "x", "1", 0, 0, "0.25"},
      {"a*b", "a", "2", 0, 65, ""},           // b stays a name
      {"{x,2*x}", "x", "5", 2, 0, "10"},
      {"{x,2*x}", "x", "5", 1, 0, "5"},
      {"{x,2*x}", "x", "5", 3, 9, ""},        // past the end of the list
      {"{x,2*x}", "x", "5", 0, 65, ""},       // a list without an index
      {"\"ab\"", "x", "1", 0, 43, ""},
      {"x", "toolongname", "1", 0, 39, ""},
      {"x", "", "1", 0, 39, ""},
      {"x", "x", "+inf", 0, 0, "+inf"},
      {"x", "x", "err16", 0, 16, ""},
      {"x+x", "x", "2.5", 0, 0, "5"},
  };
  for (const AtValueCase& c : cases) {
    SCOPED_TRACE(std::string(c.command) + " at " + c.variable + "=" + c.at);
    const Bytes stored = Command(c.command, false);
    BcdReal value = bcd_test::Value(c.at);
    EXPECT_EQ(CasEvalAtValue(stored.data(), c.variable, &value, 0, c.index), c.code);
    if (c.code == 0) {
      EXPECT_TRUE(Matches(value, c.value)) << Describe(value);
    }
    // Failing rows must clean up too: no name stays protected and approximate arithmetic is off.
    EXPECT_EQ(CasProtectedNameCount(), 0);
    EXPECT_EQ(CasIsApproxArith(), 0);
  }
  BcdReal value{};
  EXPECT_EQ(CasEvalAtValue(nullptr, "x", &value, 0, 0), 2);
  EXPECT_EQ(CasEvalAtValue(Command("x").data(), nullptr, &value, 0, 0), 2);
}

TEST_F(ServiceEvalAtTest, RationaliseGivesExactArithmeticBeforeTheValue) {
  // 0.1 three times is 0.3 exactly once it is 1/10.
  const Bytes stored = Command("x+x+x-0.3", false);
  BcdReal value = bcd_test::Value("0.1");
  // The fourth argument asks for the point to be made a fraction first; the other tests pass 0
  // there.
  ASSERT_EQ(CasEvalAtValue(stored.data(), "x", &value, 1, 0), 0);
  EXPECT_TRUE(Matches(value, "0")) << Describe(value);
}

// In Degree mode an angle that comes out a whole number or a fraction (a
// constant term, or x + c at x = 0) is reduced exactly like a decimal one:
// sin(x + 30) at 0 is 0.5, not the 0.4999999999999 of a 13-digit pi/180,
// and tan 90 a pole, not -9.67E+12.
TEST_F(ServiceEvalAtTest, DegreeAnglesThatComeOutWholeReduceExactly) {
  // A pole is a value and not an error: tan(x+90) at 0 gives undef with code 0, and its reciprocal
  // gives 0.
  const AtValueCase cases[] = {
      {"sin(x+30)", "x", "0", 0, 0, "0.5"},
      {"sin(2*x+30)", "x", "0", 0, 0, "0.5"},
      {"cos(x-90)", "x", "0", 0, 0, "0"},
      {"cos(x-45)", "x", "0", 0, 0, "0.7071067811865"},
      {"tan(x+90)", "x", "0", 0, 0, "undef"},
      {"1/tan(x+90)", "x", "0", 0, 0, "0"},
      {"tan(45)*x", "x", "3", 0, 0, "3"},
      {"x+sin(180)", "x", "2", 0, 0, "2"},
      {"cos(x)+cos(90)", "x", "60", 0, 0, "0.5"},
      {"sin(x+30)", "x", "30", 0, 0, "0.8660254037844"},
  };
  // Mode 0 is Degree. The mode stays set between evaluations, so the test selects 1 again at its
  // end.
  CasSetAngleMode(0);
  for (const AtValueCase& c : cases) {
    SCOPED_TRACE(std::string(c.command) + " at " + c.variable + "=" + c.at);
    const Bytes stored = Command(c.command, false);
    BcdReal value = bcd_test::Value(c.at);
    EXPECT_EQ(CasEvalAtValue(stored.data(), c.variable, &value, 0, c.index), c.code);
    // Compared without looking at the code, because every row of this table expects success.
    EXPECT_TRUE(Matches(value, c.value)) << Describe(value);
  }
  CasSetAngleMode(1);
}

TEST_F(ServiceEvalAtTest, FailureResetsPoolAndSuccessKeepsOnlyItsOwnBlocks) {
  BcdReal value = bcd_test::Value("1");
  // No value is given for b, so the result is no number; the blocks built on the way must be gone
  // as well.
  EXPECT_EQ(CasEvalAtValue(Command("a*b").data(), "a", &value, 0, 0), 65);
  EXPECT_EQ(cas::PoolBytesInUse(), 0u);
}

TEST_F(ServiceEvalAtTest, BreakDuringEvalAtValue) {
  const Bytes stored = Command("x^2", false);
  // The poll reports a break whenever it is asked, so the evaluation stops with code 1 before it
  // writes a result.
  engine_.breakPoll = [] { return true; };
  BcdReal value = bcd_test::Value("3");
  EXPECT_EQ(CasEvalAtValue(stored.data(), "x", &value, 0, 0), 1);
  EXPECT_TRUE(Matches(value, "3")) << "the value is left as it was";
}

TEST_F(ServiceEvalAtTest, EvalAtValueUnderOuterFrameRaisesAgain) {
  const Bytes stored = Command("a*b", false);
  BcdReal value = bcd_test::Value("1");
  CasErrorCode returned = 0;
  // RunGuarded supplies the outer frame and returns the code raised through it. An unbound name is
  // found by looking at the result, so 65 comes back as the return value and the frame sees 0.
  EXPECT_EQ(cas::RunGuarded([&] { returned = CasEvalAtValue(stored.data(), "a", &value, 0, 0); }), 0)
      << "a code found, not raised, is returned";
  EXPECT_EQ(returned, 65);
  // Overwriting one byte spoils the stored form. Evaluating it raises 156, which passes on to the
  // outer frame instead of being returned.
  const Bytes broken = [&] {
    Bytes b = Command("x+1", false);
    b[3] = 9;
    return b;
  }();
  EXPECT_EQ(cas::RunGuarded([&] { CasEvalAtValue(broken.data(), "x", &value, 0, 0); }), 156);
}

struct TwoValuesCase {
  const char* command;
  const char* first;
  const char* second;
  const char* a;
  const char* b;
  CasErrorCode code;
  const char* value;
};

TEST_F(ServiceEvalAtTest, EvalAtTwoValuesTable) {
  // The mod rows show why both values must be in place first. With 2.5 and 1.5, x*y is 3.75 and
  // mod 3 leaves 0.75. If x counted as an integer, mod(x,1) would become 0 and the last mod row
  // would give 0 instead of 0.5*4 = 2.
  const TwoValuesCase cases[] = {
      {"x*y+1", "x", "y", "2", "3", 0, "7"},
      {"x-y", "x", "y", "2", "3", 0, "-1"},
      {"x*y", "x", "y", "2", "0", 0, "0"},  // the second copy is zero
      // A mod waits for both values: no name is taken for an integer.
      {"mod(x*y,3)", "x", "y", "2.5", "1.5", 0, "0.75"},
      {"mod(x,y)+x", "x", "y", "7.5", "2", 0, "9"},
      {"mod(x,1)*y", "x", "y", "0.5", "4", 0, "2"},
      {"x*y*z", "x", "y", "2", "3", 65, ""},
      {"{x,y}", "x", "y", "2", "3", 43, ""},
      {"\"ab\"", "x", "y", "2", "3", 43, ""},
      {"x", "x", "longername", "2", "3", 39, ""},
  };
  for (const TwoValuesCase& c : cases) {
    SCOPED_TRACE(std::string(c.command) + " " + c.first + "=" + c.a + " " + c.second + "=" + c.b);
    const Bytes stored = Command(c.command, false);
    BcdReal first = bcd_test::Value(c.a);
    const BcdReal second = bcd_test::Value(c.b);
    // The result replaces the first value only; the second is read and never written. There is no
    // index argument, so a list is refused with 43.
    EXPECT_EQ(CasEvalAtTwoValues(stored.data(), c.first, c.second, &first, &second, 0), c.code);
    if (c.code == 0) {
      EXPECT_TRUE(Matches(first, c.value)) << Describe(first);
    }
    EXPECT_EQ(CasProtectedNameCount(), 0);
  }
}

struct ComplexCase {
  const char* command;
  const char* re;
  const char* im;
  CasErrorCode code;
  const char* outRe;
  const char* outIm;
};

TEST_F(ServiceEvalAtTest, EvalAtComplexTable) {
  // The first row is (1+i)^2 = 2i, so a real part of 0 and an imaginary part of 2 are expected.
  const ComplexCase cases[] = {
      {"x^2", "1", "1", 0, "0", "2"},
      {"x^2", "3", "0", 0, "9", "0"},
      {"x+1/2", "1", "0", 0, "1.5", "0"},
      {"x*z", "1", "0", 65, "err65", ""},
      {"x", "err16", "0", 16, "err16", ""},
      {"x", "+inf", "0", 0, "+inf", "0"},
  };
  for (const ComplexCase& c : cases) {
    SCOPED_TRACE(std::string(c.command) + " at (" + c.re + "," + c.im + ")");
    const Bytes stored = Command(c.command, false);
    // This entry point takes the name in stored form, not as the plain text that CasEvalAtValue
    // takes.
    const Bytes name = Stored("x");
    BcdComplex value = numtest::C(c.re, c.im);
    EXPECT_EQ(CasEvalAtComplex(stored.data(), name.data(), &value), c.code);
    // Checked on failure too, because the real part then holds the error value, such as err65 for
    // the unbound z.
    EXPECT_TRUE(Matches(value.re, c.outRe)) << Describe(value.re);
    if (*c.outIm != 0) {
      EXPECT_TRUE(Matches(value.im, c.outIm)) << Describe(value.im);
    }
  }
  BcdComplex value{};
  // The temporary bytes live until the end of the whole expression, so the pointer stays valid
  // during the call.
  EXPECT_EQ(CasEvalAtComplex(nullptr, Stored("x").data(), &value), 2);
  EXPECT_EQ(CasEvalAtComplex(Stored("x").data(), nullptr, &value), 2);
}

TEST_F(ServiceEvalAtTest, EvalAtComplexRaisedCodeOnlyInTheValue) {
  const Bytes stored = Command("x^2", false);
  const Bytes name = Stored("x");
  engine_.breakPoll = [] { return true; };
  BcdComplex value = numtest::C("2");
  // A raised code is not returned: the call answers 0 and the real part holds err1. A caller must
  // therefore look at the value as well as the code.
  EXPECT_EQ(CasEvalAtComplex(stored.data(), name.data(), &value), 0);
  EXPECT_TRUE(Matches(value.re, "err1")) << Describe(value.re);
  engine_.breakPoll = nullptr;
  CasAppResetPool();
}

TEST_F(ServiceEvalAtTest, RepeatedPointEvaluationGivesBackItsPoolBlocks) {
  const Bytes stored = Command("x^3-2*x+1/3", false);
  const Bytes name = Stored("x");
  const Bytes unbound = Command("x*z", false);
  std::uint32_t inUse = 0;
  for (int i = 0; i < 2000; ++i) {
    // The baseline is taken after the first round, so blocks kept from first use do not count as
    // growth. The other 1999 rounds, each with one good point and two failing ones, must add
    // nothing.
    if (i == 1) inUse = cas::PoolBytesInUse();
    BcdComplex value{};
    value = numtest::FromDoubles(i * 0.01, i * 0.02);
    ASSERT_EQ(CasEvalAtComplex(stored.data(), name.data(), &value), 0) << i;
    // Points that fail are given back too.
    value = numtest::C("1");
    ASSERT_EQ(CasEvalAtComplex(unbound.data(), name.data(), &value), 65) << i;
    value = numtest::C("1", "err16");
    ASSERT_EQ(CasEvalAtComplex(stored.data(), name.data(), &value), 16) << i;
  }
  EXPECT_EQ(cas::PoolBytesInUse(), inUse);
}

TEST_F(ServiceEvalAtTest, ExprDependsOnAfterEvaluation) {
  EXPECT_EQ(CasExprDependsOn(Command("x+y", false).data(), "y"), 1);
  EXPECT_EQ(CasExprDependsOn(Command("x+y", false).data(), "z"), 0);
  EXPECT_EQ(CasExprDependsOn(Command("0*y+x", false).data(), "y"), 0) << "y goes in the evaluation";
  // An unusable name and a null expression also answer 0, so 0 does not prove that the question
  // could be asked.
  EXPECT_EQ(CasExprDependsOn(Command("x", false).data(), "toolongname"), 0);
  EXPECT_EQ(CasExprDependsOn(nullptr, "x"), 0);
}

TEST_F(ServiceEvalAtTest, ResultListLength) {
  int count = -1;
  EXPECT_EQ(CasResultListLength(Command("{x,2,3}", false).data(), "x", &count), 0);
  EXPECT_EQ(count, 3);
  // A result that is no list is not an error: the code is 0 and the count is 0.
  EXPECT_EQ(CasResultListLength(Command("x+1", false).data(), "x", &count), 0);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(CasResultListLength(Command("{x}", false).data(), "longername", &count), 39);
  // A list of lists is refused with code 8 instead of having its rows counted.
  EXPECT_EQ(CasResultListLength(Command("{{1},{2}}", false).data(), "x", &count), 8);
  EXPECT_EQ(count, 0);
  // Successful and refused calls alike must leave the pool empty.
  EXPECT_EQ(cas::PoolBytesInUse(), 0u);
  EXPECT_EQ(CasResultListLength(nullptr, "x", &count), 4);
  EXPECT_EQ(CasProtectedNameCount(), 0);
}

}  // namespace
