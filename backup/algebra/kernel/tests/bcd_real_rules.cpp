// Special-value rules of the decimal-real operations: propagation of errors
// and of undefined, TRUE and FALSE operands, comparisons, sign edits, the
// angle of a point, and the cases the double kernel cannot reach.

#include "backup/algebra/kernel/decimal/bcd_add.h"
#include "backup/algebra/kernel/decimal_math/bcd_arg.h"
#include "backup/algebra/kernel/decimal/bcd_compare.h"
#include "backup/algebra/kernel/decimal/bcd_convert.h"
#include "backup/algebra/kernel/decimal/bcd_div.h"
#include "backup/algebra/kernel/decimal/bcd_double.h"
#include "backup/algebra/kernel/decimal_math/bcd_exp_log.h"
#include "backup/algebra/kernel/decimal_math/bcd_hyperbolic.h"
#include "backup/algebra/kernel/decimal/bcd_mul.h"
#include "backup/algebra/kernel/decimal/bcd_pack.h"
#include "backup/algebra/kernel/decimal_math/bcd_pow.h"
#include "backup/algebra/kernel/decimal/bcd_round.h"
#include "backup/algebra/kernel/decimal/bcd_scale.h"
#include "backup/algebra/kernel/decimal/bcd_sign.h"
#include "backup/algebra/kernel/decimal/bcd_text.h"
#include "backup/algebra/kernel/decimal_math/bcd_trig.h"
#include "backup/algebra/kernel/decimal/bcd_wide.h"
#include "backup/algebra/kernel/tests/bcd_test_values.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

using bcd_test::Describe;
using bcd_test::Hex;
using bcd_test::Matches;
using bcd_test::Value;

using BinaryOp = std::function<BcdStatus(BcdReal&, const BcdReal&)>;
using UnaryOp = std::function<BcdStatus(BcdReal&)>;

// An operation under test works in place: the result replaces the first operand, and the returned
// status is 0 or the error code. The name serves only for the failure trace.
struct NamedBinary {
  const char* name;
  BinaryOp op;
};
struct NamedUnary {
  const char* name;
  UnaryOp op;
};

// An operation listed here goes through four tests: error operands, damaged errors, undefined,
// TRUE and FALSE operands, and arbitrary bytes. The angle entry copies its second operand, because
// BcdArg takes both parts as modifiable references while the shared signature passes a const one.
std::vector<NamedBinary> Binaries() {
  return {
      {"add", BcdAdd},
      {"sub", BcdSub},
      {"mul", BcdMul},
      {"div", BcdDiv},
      {"pow", BcdPow},
      {"remainder", BcdIntRemainder},
      {"arg", [](BcdReal& a, const BcdReal& b) { BcdReal y = b; return BcdArg(a, y, 0); }},
  };
}

// Lambdas fix the extra argument of operations that need a unit, a digit count or a power of ten,
// so that they fit the one-operand signature. The trigonometric entries spread units 0, 1 and 2
// among them, so the special-value rules are tried under all three.
std::vector<NamedUnary> Unaries() {
  return {
      {"sqrt", BcdSqrt},         {"exp", BcdExp},           {"pow10", BcdPow10},
      {"pipow", BcdPiPow},
      {"ln", BcdLn},             {"log10", BcdLog10},       {"ln1p", BcdLn1p},
      {"sinh", BcdSinh},         {"cosh", BcdCosh},         {"tanh", BcdTanh},
      {"asinh", BcdAsinh},       {"acosh", BcdAcosh},       {"atanh", BcdAtanh},
      {"intpart", BcdIntPart},   {"fracpart", BcdFracPart}, {"floor", BcdFloor},
      {"round", BcdRoundToInteger},
      {"reciprocal", BcdReciprocal}, {"square", BcdSquare}, {"negate", BcdNegate},
      {"abs", BcdAbs},           {"signum", BcdSignum},
      {"sin", [](BcdReal& x) { return BcdSin(x, 0); }},
      {"cos", [](BcdReal& x) { return BcdCos(x, 1); }},
      {"tan", [](BcdReal& x) { return BcdTan(x, 2); }},
      {"asin", [](BcdReal& x) { return BcdAsin(x, 0); }},
      {"acos", [](BcdReal& x) { return BcdAcos(x, 1); }},
      {"atan", [](BcdReal& x) { return BcdAtan(x, 2); }},
      {"deg2unit", [](BcdReal& x) { return BcdDegreesToUnit(x, 1); }},
      {"rad2unit", [](BcdReal& x) { return BcdRadiansToUnit(x, 0); }},
      {"roundsig", [](BcdReal& x) { return BcdRoundSignificant(x, 5); }},
      {"roundupsig", [](BcdReal& x) { return BcdRoundUpSignificant(x, 5); }},
      {"scale", [](BcdReal& x) { return BcdScalePow10(x, 3); }},
  };
}

TEST(BcdRealRules, AnErrorOperandWinsOverEverything) {
  for (const NamedBinary& f : Binaries()) {
    SCOPED_TRACE(f.name);
    BcdReal a = Value("err17");
    // The two operands carry different codes, 17 here and 16 in the second one, so the returned
    // status shows which of them won.
    BcdSetExponentWord(a, 17);
    const BcdReal before = a;
    EXPECT_EQ(f.op(a, Value("err16")), 17) << "an error first operand keeps its code";
    EXPECT_EQ(Hex(a), Hex(before));

    // An error in second place beats whatever stands first, including an undefined first operand,
    // which would otherwise make the result undefined with status 0.
    for (const char* first : {"2", "+inf", "undef", "true"}) {
      SCOPED_TRACE(first);
      BcdReal b = Value("err28");
      b.bytes[3] = 0x42;  // the whole error value is copied, not rebuilt
      a = Value(first);
      EXPECT_EQ(f.op(a, b), 28);
      EXPECT_EQ(Hex(a), Hex(b));
    }
  }
  for (const NamedUnary& f : Unaries()) {
    SCOPED_TRACE(f.name);
    BcdReal x = Value("err16");
    // The stray byte marks this particular error value. An operation that built a fresh error with
    // code 16 would return the right status and still fail the byte comparison.
    x.bytes[5] = 0x99;
    const BcdReal before = x;
    EXPECT_EQ(f.op(x), 16);
    EXPECT_EQ(Hex(x), Hex(before));
  }
}

// Damaged data: an error value whose code reads as 0 must not pass for a
// success.
TEST(BcdRealRules, AnErrorValueWithoutACodeReadsAsUndefined) {
  BcdReal damaged = Value("err16");
  // The word 0x0300 is not zero, yet the code read from it is. Returning that code unchanged would
  // give status 0 beside a value of kind Error, so the operations must turn the value into
  // undefined.
  BcdSetExponentWord(damaged, 0x0300);
  for (const NamedBinary& f : Binaries()) {
    SCOPED_TRACE(f.name);
    BcdReal x = damaged;
    EXPECT_EQ(f.op(x, Value("2")), 0);
    EXPECT_EQ(BcdKindOf(x), BcdKind::Undefined);
    x = Value("2");
    EXPECT_EQ(f.op(x, damaged), 0);
    EXPECT_EQ(BcdKindOf(x), BcdKind::Undefined);
  }
  BcdReal x = damaged;
  EXPECT_EQ(BcdCheckError(x), 0);
  EXPECT_EQ(BcdKindOf(x), BcdKind::Undefined);
  // An integer has no way to express undefined, so the conversion reports an error instead of 0.
  // The preset 7 proves that a failed conversion leaves the output variable alone.
  std::int16_t out = 7;
  EXPECT_EQ(BcdToInt16(damaged, out), BcdErrInfiniteOperand);
  EXPECT_EQ(out, 7);
}

// Undefined is a result and not an error, hence status 0 together with the kind Undefined. An
// infinite first operand does not override the rule.
TEST(BcdRealRules, UndefinedTrueAndFalseOperandsGiveUndefined) {
  for (const char* odd : {"undef", "true", "false"}) {
    SCOPED_TRACE(odd);
    for (const NamedBinary& f : Binaries()) {
      SCOPED_TRACE(f.name);
      // The pairs deduce to two const char pointers whichever side holds the literal, which gives
      // the list one element type. The odd operand is tried in first place, in second place, and
      // behind an infinity.
      for (const auto& [a, b] : {std::pair{odd, "2"}, std::pair{"2", odd}, std::pair{"+inf", odd}}) {
        BcdReal x = Value(a);
        EXPECT_EQ(f.op(x, Value(b)), 0);
        EXPECT_EQ(BcdKindOf(x), BcdKind::Undefined) << a << " with " << b;
      }
    }
    for (const NamedUnary& f : Unaries()) {
      SCOPED_TRACE(f.name);
      BcdReal x = Value(odd);
      EXPECT_EQ(f.op(x), 0);
      EXPECT_EQ(BcdKindOf(x), BcdKind::Undefined);
    }
  }
}

struct OpCase {
  const char* a;
  const char* b;
  const char* expected;
};

// Runs rows through one operation and checks status and value together. An expected text starting
// with "err" yields the status from its digits, so "err16" demands 16; other texts, "undef" and
// "+inf" among them, demand 0. The rfind call with position 0 is a prefix test.
void RunTable(const char* name, const BinaryOp& op, const std::vector<OpCase>& rows) {
  for (const OpCase& r : rows) {
    SCOPED_TRACE(std::string(name) + " " + r.a + " " + r.b + " = " + r.expected);
    BcdReal x = Value(r.a);
    const BcdStatus status = op(x, Value(r.b));
    const std::string e = r.expected;
    EXPECT_EQ(status, e.rfind("err", 0) == 0 ? std::stoi(e.substr(3)) : 0);
    EXPECT_TRUE(Matches(x, e)) << Describe(x);
  }
}

TEST(BcdRealRules, InfinitiesInArithmetic) {
  // A finite value beyond the double range counts as an infinity in arithmetic. So 1E500 + 1 is
  // +inf, and 1E500 - 1E500 is undefined like +inf with -inf, although the exact difference would
  // be 0.
  RunTable("add", BcdAdd,
           {{"+inf", "-inf", "undef"}, {"-inf", "-inf", "-inf"}, {"3", "-inf", "-inf"}, {"+inf", "1E500", "+inf"},
            {"1E500", "1", "+inf"}, {"1E500", "-1E500", "undef"}});
  RunTable("sub", BcdSub,
           {{"+inf", "+inf", "undef"}, {"-inf", "-inf", "undef"}, {"+inf", "-inf", "+inf"}, {"-inf", "+inf", "-inf"},
            {"2", "+inf", "-inf"}, {"2", "-inf", "+inf"}});
  // At the small end 1E-400 counts as 0. A product that overflows, such as 1E200 times 1E200,
  // becomes an infinity with the sign of the product and status 0, not an error.
  RunTable("mul", BcdMul,
           {{"0", "+inf", "undef"}, {"+inf", "-inf", "-inf"}, {"-inf", "-3", "+inf"}, {"-inf", "-inf", "+inf"},
            {"1E-400", "1", "0"}, {"1E200", "1E200", "+inf"}, {"-1E200", "1E200", "-inf"}});
  // Division by zero is undefined for finite and infinite dividends alike. The last row reaches
  // the same rule through a divisor that merely reads as zero, 1E-400.
  RunTable("div", BcdDiv,
           {{"5", "0", "undef"}, {"0", "0", "undef"}, {"+inf", "+inf", "undef"}, {"+inf", "0", "undef"},
            {"-inf", "2", "-inf"}, {"-inf", "-2", "+inf"}, {"7", "-inf", "0"}, {"7", "1E-400", "undef"}});
  // A negative base needs an integer exponent. The thirteen-digit 0.3333333333333 is not exactly
  // one third, so -8 gives error 16 and not the cube root -2, while -inf to the power 3 keeps its
  // sign.
  RunTable("pow", BcdPow,
           {{"-inf", "3", "-inf"}, {"-inf", "0.5", "err16"}, {"-8", "0.3333333333333", "err16"}, {"0", "0", "undef"},
            {"0", "2", "0"}, {"10", "700", "+inf"}, {"-inf", "+inf", "undef"}});
}

TEST(BcdRealRules, RemainderOfIntegers) {
  // The sign follows the dividend: -7 = -2 * 3 - 1 gives -1, and 7 = -2 * -3 + 1 gives 1. Either
  // operand at 1E23 is refused, while 9.99999999999999E22 is still exact: it is (10^15 - 1) *
  // 10^8, which leaves 5 * 2 = 10, that is 3, modulo 7.
  RunTable("remainder", BcdIntRemainder,
           {{"-7", "3", "-1"}, {"7", "-3", "1"}, {"7.5", "2", "err16"}, {"7", "0.5", "err16"}, {"0", "0", "undef"},
            {"0", "3", "0"}, {"+inf", "3", "undef"}, {"3", "-inf", "undef"}, {"1E23", "7", "err16"},
            {"7", "1E23", "err16"}, {"9.99999999999999E22", "7", "3"}, {"12", "4", "0"}});
}

// A quotient of 13 integer digits rounded up to the next integer used to
// make the remainder negative.
TEST(BcdRealRules, RemainderWithAThirteenDigitQuotientIsExact) {
  // In the first row the quotient is 1999999999999.67. Rounded to 13 digits it becomes
  // 2000000000000, and 5999999999999 - 6000000000000 would give -1; the true quotient
  // 1999999999999 leaves 2.
  RunTable("remainder", BcdIntRemainder,
           {{"5999999999999", "3", "2"}, {"29999999999999", "3", "2"}, {"-29999999999999", "7", "-1"}});
}

TEST(BcdRealRules, ScalingByPowersOfTen) {
  // Overflow has two outcomes: 5 scaled by 400 is error 28, but by 1999 it is an infinity with
  // status 0. Underflow gives a plain 0. Infinite operands are error 8 even for a power of 0, and
  // zero stays zero for a power as large as 5000.
  const std::vector<std::tuple<const char*, int, const char*>> rows = {
      {"5", 400, "err28"},   {"5", 1999, "+inf"},  {"-5", 1999, "-inf"}, {"5", -1999, "0"},
      {"+inf", 1, "err8"},   {"-inf", 0, "err8"},  {"0", 5000, "0"},     {"1E500", -300, "err28"},
      {"1.5", 3, "1500"},    {"1.5", -330, "0"},   {"-2.5", -3, "-0.0025"},
  };
  for (const auto& [x, n, expected] : rows) {
    SCOPED_TRACE(std::string(x) + " by " + std::to_string(n));
    BcdReal v = Value(x);
    const std::string e = expected;
    EXPECT_EQ(BcdScalePow10(v, static_cast<std::int16_t>(n)), e.rfind("err", 0) == 0 ? std::stoi(e.substr(3)) : 0);
    EXPECT_TRUE(Matches(v, e)) << Describe(v);
  }
}

// The relation codes are 1 for equal, 2 for less and 4 for greater. The equality test answers 1 or
// 6, where 6 is 2 and 4 combined. 240 means there is no answer, and then the first operand is
// overwritten with the reason.
TEST(BcdRealRules, CompareFollowsTheRulesInOrder) {
  struct Row {
    const char* a;
    const char* b;
    int compare;
    int equal;
    const char* aAfter;  // nullptr: unchanged
  };
  // Undefined outranks TRUE and FALSE: "undef" with "true" leaves undefined in either order,
  // whereas TRUE or FALSE beside a number leaves error 32. A finite 1E500 is less than a real
  // +inf, but two finite values past the range on the same side, 1E500 and 2E500, cannot be
  // ordered and leave undefined.
  const Row rows[] = {
      {"1", "2", 2, 6, nullptr},
      {"2", "1", 4, 6, nullptr},
      {"0.1", "0.10000000000000", 1, 1, nullptr},
      {"1E-400", "0", 1, 1, nullptr},
      {"5", "+inf", 2, 6, nullptr},
      {"5", "-inf", 4, 6, nullptr},
      {"-inf", "+inf", 2, 6, nullptr},
      {"-inf", "5", 2, 6, nullptr},
      {"+inf", "-inf", 4, 6, nullptr},
      {"1E500", "+inf", 2, 6, nullptr},
      {"+inf", "+inf", 240, 240, "undef"},
      {"-inf", "-inf", 240, 240, "undef"},
      {"1E500", "2E500", 240, 240, "undef"},
      {"-1E500", "1E500", 2, 6, nullptr},
      {"true", "1", 240, 240, "err32"},
      {"1", "false", 240, 240, "err32"},
      {"true", "true", 240, 240, "err32"},
      {"undef", "true", 240, 240, "undef"},
      {"true", "undef", 240, 240, "undef"},
      {"1", "undef", 240, 240, "undef"},
      {"err17", "1", 240, 240, "err17"},
      {"1", "err16", 240, 240, "err16"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.a) + " vs " + r.b);
    BcdReal a = Value(r.a);
    EXPECT_EQ(BcdCompare(a, Value(r.b)), r.compare);
    EXPECT_TRUE(Matches(a, r.aAfter ? r.aAfter : r.a)) << Describe(a);
    // The first comparison may have replaced the operand, so it is read again before the equality
    // test.
    a = Value(r.a);
    EXPECT_EQ(BcdCompareEqual(a, Value(r.b)), r.equal);
    EXPECT_TRUE(Matches(a, r.aAfter ? r.aAfter : r.a)) << Describe(a);
  }
  // A zero written with a non-zero exponent word still equals zero.
  BcdReal odd = Value("1");
  // Byte 0 holds the leading digit, the only non-zero one in the value 1. Clearing it leaves all
  // digits zero beside the exponent word of 1.
  odd.bytes[0] = 0;
  BcdReal zero = Value("0");
  EXPECT_EQ(BcdCompareEqual(odd, zero), BcdEqual);
}

TEST(BcdRealRules, SignAndZeroTests) {
  struct Row {
    const char* x;
    int sign;
    int zero;
    const char* after;
  };
  // The codes are those of the comparison with zero: 4 positive, 2 negative, 1 zero, and 1 or 6
  // for the zero test. The value 1E-400 counts as zero here, and infinities have a sign. Only the
  // 240 rows change the operand.
  const Row rows[] = {
      {"3", 4, 6, nullptr},       {"-3", 2, 6, nullptr},       {"0", 1, 1, nullptr},
      {"1E-400", 1, 1, nullptr},  {"+inf", 4, 6, nullptr},     {"-inf", 2, 6, nullptr},
      {"true", 240, 240, "err32"}, {"false", 240, 240, "err32"}, {"undef", 240, 240, "undef"},
      {"err17", 240, 240, "err17"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.x);
    BcdReal x = Value(r.x);
    EXPECT_EQ(BcdSign(x), r.sign);
    EXPECT_TRUE(Matches(x, r.after ? r.after : r.x));
    x = Value(r.x);
    EXPECT_EQ(BcdIsZero(x), r.zero);
    EXPECT_TRUE(Matches(x, r.after ? r.after : r.x));
  }
}

TEST(BcdRealRules, SignEditsKeepEveryDigit) {
  struct Row {
    const char* x;
    const char* negated;
    const char* absolute;
    const char* signum;
  };
  // Unlike the sign test, these edits do not read 1E-400 as zero, so its signum is 1 and its
  // negation keeps the exponent. Negating 0 must give a plain 0, with no negative zero.
  const Row rows[] = {
      {"1.23456789012345", "-1.23456789012345", "1.23456789012345", "1"},
      {"-7.5E-300", "7.5E-300", "7.5E-300", "-1"},
      {"0", "0", "0", "0"},
      {"+inf", "-inf", "+inf", "1"},
      {"-inf", "+inf", "+inf", "-1"},
      {"1E-400", "-1E-400", "1E-400", "1"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.x);
    BcdReal x = Value(r.x);
    EXPECT_EQ(BcdNegate(x), 0);
    EXPECT_TRUE(Matches(x, r.negated)) << Describe(x);
    x = Value(r.x);
    EXPECT_EQ(BcdAbs(x), 0);
    EXPECT_TRUE(Matches(x, r.absolute)) << Describe(x);
    x = Value(r.x);
    EXPECT_EQ(BcdSignum(x), 0);
    EXPECT_TRUE(Matches(x, r.signum)) << Describe(x);
  }
  // The sign edits look at the word alone: a zero with a word keeps it.
  BcdReal odd = Value("-1");
  odd.bytes[0] = 0;
  BcdSignum(odd);
  EXPECT_TRUE(Matches(odd, "-1"));
}

TEST(BcdRealRules, AngleOfAPoint) {
  struct Row {
    const char* x;
    const char* y;
    int unit;
    const char* angle;
  };
  // Unit 0 is degrees, 1 radians and 2 grads. One infinite part puts the point on that axis, so
  // (-5, +inf) is 90, while two infinite parts have no direction. In the last row the ratio is
  // 0.1, whose arctangent is 5.7105931375 degrees, and the third quadrant turns it into -180 +
  // 5.7105931375.
  const Row rows[] = {
      {"1", "0", 0, "0"},
      {"-1", "0", 0, "180"},
      {"-1", "0", 1, "3.1415926535898"},
      {"0", "-2", 0, "-90"},
      {"0", "2", 1, "1.570796326795"},
      {"-1", "-1", 0, "-135"},
      {"-1", "1", 0, "135"},
      {"1", "1", 1, "0.78539816339745"},
      {"1", "-1", 1, "-0.78539816339745"},
      {"-1", "-1", 1, "-2.356194490193"},
      {"0", "0", 0, "undef"},
      {"+inf", "+inf", 0, "undef"},
      {"+inf", "0", 0, "0"},
      {"-inf", "0", 0, "180"},
      {"5", "+inf", 0, "90"},
      {"-5", "+inf", 0, "90"},
      {"-5", "-inf", 0, "-90"},
      {"3", "4", 2, "59.03344706017"},
      // Both parts beyond the double range keep their ratio.
      {"1E400", "1E400", 0, "45"},
      {"-1E400", "1E400", 0, "135"},
      {"-3E500", "-3E499", 0, "-174.2894068625"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string("(") + r.x + ", " + r.y + ") unit " + std::to_string(r.unit));
    BcdReal x = Value(r.x);
    BcdReal y = Value(r.y);
    EXPECT_EQ(BcdArg(x, y, static_cast<std::uint16_t>(r.unit)), 0);
    EXPECT_TRUE(Matches(x, r.angle)) << Describe(x);
  }
}

// Past 5E7 pi the numeric solve's sin, cos and tan take whole turns off
// the exact digits (mpmath at 50 digits); 1E12 and past is error 16 as the
// limit is for the others, and inside the limit they are the others.
TEST(BcdRealRules, WideRadianTrigonometryPastTheLimit) {
  const struct {
    BcdStatus (*op)(BcdReal&);
    const char* x;
    double truth;
  } rows[] = {
      {BcdWideRadianCos, "200000000", -0.73590255366791358345},
      {BcdWideRadianCos, "1.5707963267949E8", 0.99999999999994285202},
      {BcdWideRadianSin, "123456789012.3", -0.37241957156682583535},
      {BcdWideRadianCos, "-999999999999.9", 0.72647031889245690185},
      {BcdWideRadianTan, "314159265.3", -0.059047806854957723077},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.x);
    BcdReal x = Value(r.x);
    // A failed operation ends the test here, since the value would then hold no number to compare.
    ASSERT_EQ(r.op(x), 0);
    EXPECT_NEAR(BcdToDouble(x), r.truth, 2e-12);
  }
  // The limit itself is outside: 1E12 fails, while -999999999999.9 in the table above still works.
  // An infinity reports the same code 16.
  for (const char* far : {"1E12", "-1E12", "3E15", "+inf"}) {
    BcdReal x = Value(far);
    EXPECT_EQ(BcdWideRadianSin(x), 16) << far;
  }
  // The last value lies just below 5E7 pi, which is about 157079632.68. Inside the limit the
  // results must agree to the last printed digit, so no tolerance is used.
  for (const char* inside : {"1", "-3.14159265358", "157079632"}) {
    BcdReal wide = Value(inside);
    BcdReal plain = Value(inside);
    BcdWideRadianCos(wide);
    BcdCos(plain, BcdRadians);
    EXPECT_EQ(Describe(wide), Describe(plain)) << inside;
  }
}

// An operation of one operand and an angle unit, and its result or error
// ("errN").
struct UnitRow {
  BcdStatus (*op)(BcdReal&, std::uint16_t);
  const char* name;
  const char* x;
  int unit;
  const char* expected;
};

void ExpectUnitRows(std::initializer_list<UnitRow> rows) {
  for (const UnitRow& r : rows) {
    SCOPED_TRACE(std::string(r.name) + " " + r.x + " unit " + std::to_string(r.unit));
    BcdReal x = Value(r.x);
    const std::string e = r.expected;
    EXPECT_EQ(r.op(x, static_cast<std::uint16_t>(r.unit)), e.rfind("err", 0) == 0 ? std::stoi(e.substr(3)) : 0);
    EXPECT_TRUE(Matches(x, e)) << Describe(x);
  }
}

TEST(BcdRealRules, TrigonometryLimitsAndUnits) {
  // The rows fix the order of the checks. An infinite angle with the invalid unit 7 gives error
  // 16, so the range is tested before the unit; an ordinary angle with unit 3 gives undefined.
  // Likewise an infinity passes through the degree conversion despite unit 5. The cosine of 90
  // degrees is the tiny remainder of a double pi/2, not 0.
  ExpectUnitRows({
      {BcdSin, "sin", "30", 0, "0.5"},
      {BcdCos, "cos", "90", 0, "6.123233995737E-17"},
      {BcdSin, "sin", "9E9", 0, "err16"},
      {BcdSin, "sin", "-9E9", 0, "err16"},
      {BcdTan, "tan", "1.57079632679489E8", 1, "err16"},
      {BcdSin, "sin", "1E500", 2, "err16"},
      {BcdCos, "cos", "+inf", 7, "err16"},
      {BcdCos, "cos", "1", 3, "undef"},
      {BcdAtan, "atan", "+inf", 1, "1.5707963267949"},
      {BcdAtan, "atan", "+inf", 0, "90"},
      {BcdAtan, "atan", "-inf", 2, "-100"},
      {BcdAsin, "asin", "1.0000000000001", 0, "err17"},
      {BcdAcos, "acos", "-inf", 0, "err17"},
      {BcdAsin, "asin", "1", 0, "90"},
      {BcdDegreesToUnit, "deg", "-inf", 5, "-inf"},
      {BcdRadiansToUnit, "rad", "2", 9, "undef"},
  });
}

// The inverse functions rounded once in degrees and radians: grads rounded
// to 13 digits and then converted left sin^-1(0.3) at 17.45760312373 and
// cos^-1(0.3) three units off. Near +-1 the distance from 1 is read on the
// exact digits. Values from mpmath, rounded half up to 13 digits.
TEST(BcdRealRules, InverseFunctionsRoundedOnce) {
  // For 0.9999999 the distance from 1 is 1E-7, and the arccosine is close to the square root of
  // 2E-7, about 4.4721E-4. A digit lost in that distance would show directly in the result.
  ExpectUnitRows({
      {BcdAsin, "asin", "0.3", 0, "17.45760312372"},
      {BcdAsin, "asin", "0.3", 1, "0.3046926540154"},
      {BcdAcos, "acos", "0.3", 0, "72.54239687628"},
      {BcdAtan, "atan", "0.3", 0, "16.69924423399"},
      {BcdAsin, "asin", "0.9999999", 0, "89.97437654822"},
      {BcdAcos, "acos", "0.9999999", 1, "4.472135992267E-4"},
      {BcdAcos, "acos", "-0.99999999999", 0, "179.9997437655"},
      {BcdAsin, "asin", "-0.9999999999999", 1, "-1.570795879581"},
      {BcdAsin, "asin", "1", 0, "90"},
      {BcdAcos, "acos", "-1", 0, "180"},
      {BcdAcos, "acos", "0.5", 0, "60"},
      {BcdAtan, "atan", "1", 0, "45"},
      {BcdAsin, "asin", "0", 1, "0"},
      {BcdAsin, "asin", "0.3", 2, "19.39733680414"},
      {BcdAsin, "asin", "1.0000000000001", 0, "err17"},
      {BcdAcos, "acos", "-inf", 1, "err17"},
      {BcdAtan, "atan", "+inf", 0, "90"},
      {BcdAtan, "atan", "-inf", 1, "-1.5707963267949"},
  });
}

// The inverse hyperbolic functions keep their digits where the logarithm
// formulas cancel or overflow.
TEST(BcdRealRules, InverseHyperbolicFunctionsKeepTheirDigits) {
  // For 1E-10 the logarithm's argument is about 1 + 1E-10, which keeps few digits of x. For 1E200
  // the square would overflow, while the answer is just ln 2 + 200 ln 10 = 461.21. Past the range
  // asinh gives error 16 for both signs; acosh of a negative value is error 17, as it lies below
  // 1.
  const std::vector<std::tuple<UnaryOp, const char*, const char*, const char*>> rows = {
      {BcdAsinh, "asinh", "1E-10", "1E-10"},
      {BcdAsinh, "asinh", "-1E-10", "-1E-10"},
      {BcdAsinh, "asinh", "1E200", "461.2101657794"},
      {BcdAtanh, "atanh", "1E-10", "1E-10"},
      {BcdAcosh, "acosh", "1E200", "461.2101657794"},
      {BcdAsinh, "asinh", "5E999", "err16"},
      {BcdAsinh, "asinh", "-5E999", "err16"},
      {BcdAcosh, "acosh", "5E999", "err16"},
      {BcdAcosh, "acosh", "-5E999", "err17"},
  };
  for (const auto& [op, name, x, expected] : rows) {
    SCOPED_TRACE(std::string(name) + " " + x);
    BcdReal v = Value(x);
    const std::string e = expected;
    EXPECT_EQ(op(v), e.rfind("err", 0) == 0 ? std::stoi(e.substr(3)) : 0);
    EXPECT_TRUE(Matches(v, e)) << Describe(v);
  }
}

TEST(BcdRealRules, RoundingEdgeCases) {
  // The rounding rows agree with adding 0.5 and dropping the fraction: 2.5 becomes 3, and -2.7
  // becomes -2.2 and then -2. Floor goes down instead, so -2.5 gives -3. Infinities differ by
  // operation: rounding reports error 8, while the integer part is undefined with status 0.
  const std::vector<std::tuple<UnaryOp, const char*, const char*, const char*>> rows = {
      {BcdFloor, "floor", "-2", "-2"},
      {BcdFloor, "floor", "-2.5", "-3"},
      {BcdRoundToInteger, "round", "2.5", "3"},
      {BcdRoundToInteger, "round", "-2.5", "-2"},
      {BcdRoundToInteger, "round", "-2.7", "-2"},
      {BcdRoundToInteger, "round", "+inf", "err8"},
      {BcdIntPart, "intpart", "-inf", "undef"},
      {[](BcdReal& x) { return BcdRoundSignificant(x, 0); }, "roundsig 0", "0", "0"},
      {[](BcdReal& x) { return BcdRoundSignificant(x, 16); }, "roundsig 16", "2", "err16"},
      {[](BcdReal& x) { return BcdRoundSignificant(x, 4); }, "roundsig 4", "-inf", "err8"},
      {[](BcdReal& x) { return BcdRoundUpSignificant(x, 3); }, "roundupsig 3", "-5", "undef"},
  };
  for (const auto& [op, name, x, expected] : rows) {
    SCOPED_TRACE(std::string(name) + " " + x);
    BcdReal v = Value(x);
    const std::string e = expected;
    EXPECT_EQ(op(v), e.rfind("err", 0) == 0 ? std::stoi(e.substr(3)) : 0);
    EXPECT_TRUE(Matches(v, e)) << Describe(v);
  }
}

// In-place operations where both operands are the same object.
TEST(BcdRealRules, OperandsMayAlias) {
  // The value runs 3, 6, 36, 1, 0. An operation that wrote part of its result before it had
  // finished reading the second operand would break the chain.
  BcdReal x = Value("3");
  BcdAdd(x, x);
  EXPECT_TRUE(Matches(x, "6"));
  BcdMul(x, x);
  EXPECT_TRUE(Matches(x, "36"));
  BcdDiv(x, x);
  EXPECT_TRUE(Matches(x, "1"));
  BcdSub(x, x);
  EXPECT_TRUE(Matches(x, "0"));
}

TEST(BcdRealRules, WideOperationsKeepTheirRules) {
  // Adding zero must leave the digits alone. Packing then rounds to 13 digits, so 3.141592653589
  // followed by 79 becomes 3.141592653590.
  BcdWideReal pi;
  BcdWideFromDigits("31415926535897932384626", 1, false, pi);
  BcdWideReal zero{};
  BcdWideReal w = pi;
  EXPECT_EQ(BcdWideAdd(w, zero), 0);
  BcdReal packed;
  BcdPack(w, packed);
  EXPECT_TRUE(Matches(packed, "3.141592653590")) << Describe(packed);

  // The failed root also turns the operand into an error value, and the code stored in it must
  // equal the returned status.
  BcdWideReal minus;
  BcdWideFromDigits("4", 1, true, minus);
  EXPECT_EQ(BcdWideSqrt(minus), 17);
  EXPECT_EQ(BcdWideKindOf(minus), BcdKind::Error);
  EXPECT_EQ(BcdWideErrorCode(minus), 17);

  // The infinity is put together from its tag and exponent word; 0x1000 makes it positive and
  // 0x6000, set further down, negative. The operations overwrite their operand, so copies are used
  // until the last check.
  BcdWideReal inf{};
  inf.bytes[0] = kBcdTagInfinity;
  BcdWideSetExponentWord(inf, 0x1000);
  BcdWideReal root = inf;
  EXPECT_EQ(BcdWideSqrt(root), 0);
  EXPECT_EQ(BcdWideKindOf(root), BcdKind::PlusInfinity);
  BcdWideReal angle = inf;
  EXPECT_EQ(BcdWideAtan(angle, 1), 0);
  BcdPack(angle, packed);
  EXPECT_TRUE(Matches(packed, "1.5707963267949"));
  BcdWideSetExponentWord(inf, 0x6000);
  EXPECT_EQ(BcdWideSqrt(inf), 17);

  BcdWideReal big;
  BcdWideFromDigits("5", 1, false, big);
  EXPECT_EQ(BcdWideScalePow10(big, 400), 28);
  // The chain is 3 / 2 = 1.5, squared 2.25, doubled 4.5, less 2 = 2.5. These steps are exact, so a
  // deviation in the packed result points to a wrong operation and not to rounding.
  BcdWideReal q;
  BcdWideFromDigits("3", 1, false, q);
  BcdWideReal two;
  BcdWideFromDigits("2", 1, false, two);
  EXPECT_EQ(BcdWideDiv(q, two), 0);
  EXPECT_EQ(BcdWideSquare(q), 0);
  EXPECT_EQ(BcdWideMul(q, two), 0);
  EXPECT_EQ(BcdWideSub(q, two), 0);
  BcdPack(q, packed);
  EXPECT_TRUE(Matches(packed, "2.5")) << Describe(packed);
}

}  // namespace

namespace {

// Values read from stored items may hold any bytes. Every operation must
// give a value of a known kind and a status that agrees with it.
TEST(BcdRealRules, ArbitraryBytesGiveKnownKindsAndConsistentStatuses) {
  // A fixed seed makes a failing value come back on the next run of the same build. The product
  // wraps modulo 2^32 by the rules of unsigned arithmetic, and bits 16 to 23 are taken because the
  // low bits of such a generator repeat after short periods.
  std::uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return static_cast<std::uint8_t>(seed >> 16);
  };
  // The zero tag appears three times in ten so that ordinary numbers come up more often than any
  // other single tag. The tag fills the high half of byte 0, and the low half keeps its random
  // leading digit, which may exceed 9.
  const std::uint8_t tags[] = {0x00, 0x00, 0x00, 0x40, 0x80, 0x90, 0xA0, 0xF0, 0x10, 0xC0};
  auto randomValue = [&] {
    BcdReal x;
    for (auto& b : x.bytes) b = next();
    x.bytes[0] = static_cast<std::uint8_t>(tags[next() % 10] | (x.bytes[0] & 0x0F));
    if (next() % 2 != 0) {
      // Mostly valid decimal digits and exponents, some not.
      for (int i = 1; i < 8; ++i) x.bytes[i] = static_cast<std::uint8_t>((next() % 10) << 4 | (next() % 10));
      // The low twelve bits take three decimal digits, and bits 12 and 14 are set at random.
      // Digits 0, 2, 5 with bit 12 set give 0x1025.
      BcdSetExponentWord(x, static_cast<std::uint16_t>((next() % 2) << 14 | (next() % 2) << 12 | (next() % 10) << 8 |
                                                       (next() % 10) << 4 | (next() % 10)));
    }
    return x;
  };
  // A non-zero status requires an error value with the same code. Status 0 allows numbers,
  // infinities and undefined, but not TRUE or FALSE, which no operation here may return.
  auto consistent = [](const BcdReal& x, BcdStatus status) {
    const BcdKind k = BcdKindOf(x);
    if (status != 0) return k == BcdKind::Error && BcdErrorCode(x) == status;
    return k != BcdKind::True && k != BcdKind::False && k != BcdKind::Error;
  };
  for (int i = 0; i < 3000; ++i) {
    const BcdReal a = randomValue();
    const BcdReal b = randomValue();
    // Both operands go into the trace as bytes, since damaged values may have no text that could
    // be read back.
    SCOPED_TRACE(Hex(a) + "/ " + Hex(b));
    for (const NamedBinary& f : Binaries()) {
      BcdReal x = a;
      const BcdStatus status = f.op(x, b);
      EXPECT_TRUE(consistent(x, status)) << f.name << " " << Describe(x);
    }
    for (const NamedUnary& f : Unaries()) {
      BcdReal x = a;
      const BcdStatus status = f.op(x);
      EXPECT_TRUE(consistent(x, status)) << f.name << " " << Describe(x);
    }
    // The comparison may overwrite its first operand, so it gets a copy, and the text conversion
    // below still sees the original bytes.
    BcdReal x = a;
    const int relation = BcdCompare(x, b);
    EXPECT_TRUE(relation == 1 || relation == 2 || relation == 4 || relation == 240);
    char text[kBcdTextBytes];
    BcdToText(a, text);
    // The terminating zero needs a place in the buffer too, so the longest text allowed is one
    // character shorter than the buffer.
    EXPECT_LT(std::strlen(text), kBcdTextBytes);
  }
}

}  // namespace
