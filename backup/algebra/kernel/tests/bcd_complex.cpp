// Decimal complex numbers: classification, conventions for error and
// undefined parts, and the arithmetic with its scaling against overflow.

#include "backup/algebra/kernel/decimal_math/bcd_complex.h"
#include "backup/algebra/kernel/tests/bcd_test_values.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using bcd_test::Describe;
using bcd_test::Matches;
using bcd_test::Value;

// Builds both parts from value texts, so a row can hold infinities, undefined values and error
// values as easily as numbers.
BcdComplex Z(const char* re, const char* im) { return BcdComplex{Value(re), Value(im)}; }

std::string Show(const BcdComplex& z) { return Describe(z.re) + " + i " + Describe(z.im); }

// Expected outcomes: the real and imaginary part as value texts, the status.
struct Expect {
  const char* re;
  // A null text leaves the imaginary part unchecked, for rows that fix only the real part.
  const char* im;
  BcdStatus status;
};

// Takes z by reference on purpose: callers pass the operation's call as the second argument, and
// that call changes z. A copy taken for the parameter could be made before the operation ran.
void Check(const BcdComplex& z, BcdStatus status, const Expect& e) {
  EXPECT_EQ(status, e.status);
  EXPECT_TRUE(Matches(z.re, e.re)) << Show(z);
  if (e.im != nullptr) {
    EXPECT_TRUE(Matches(z.im, e.im)) << Show(z);
  }
}

using Binary = std::function<BcdStatus(BcdComplex&, const BcdComplex&)>;
using Unary = std::function<BcdStatus(BcdComplex&)>;

// One case for an operation that overwrites its left operand a with the result and returns a
// status.
struct BinaryRow {
  const char* name;
  Binary op;
  BcdComplex a, b;
  Expect expect;
};

struct UnaryRow {
  const char* name;
  Unary op;
  BcdComplex z;
  Expect expect;
};

void RunRows(const std::vector<BinaryRow>& rows) {
  for (const BinaryRow& r : rows) {
    SCOPED_TRACE(std::string(r.name) + ": " + Show(r.a) + " with " + Show(r.b));
    // The operation works in place, so it gets a copy and the row itself stays constant.
    BcdComplex a = r.a;
    Check(a, r.op(a, r.b), r.expect);
  }
}

void RunRows(const std::vector<UnaryRow>& rows) {
  for (const UnaryRow& r : rows) {
    SCOPED_TRACE(std::string(r.name) + ": " + Show(r.z));
    BcdComplex z = r.z;
    Check(z, r.op(z), r.expect);
  }
}

// These helpers bind the extra mode arguments, so that functions with different parameter lists
// fit the one Unary type the rows use.
Unary Sqrt(std::uint16_t mode) { return [mode](BcdComplex& z) { return BcdComplexSqrt(z, mode); }; }
Unary Exp(std::uint16_t mode) { return [mode](BcdComplex& z) { return BcdComplexExp(z, mode); }; }
Unary Ln(std::uint16_t mode, std::uint16_t realOnly) {
  return [mode, realOnly](BcdComplex& z) { return BcdComplexLn(z, mode, realOnly); };
}
// Unit 0 gives degrees and 1 radians: the rows below expect -135 for -1 - i with 0, and
// 3.1415926535898 for -1 with 1.
Unary Arg(std::uint16_t unit) { return [unit](BcdComplex& z) { return BcdComplexArg(z, unit); }; }

// The expected kinds are 1 for a zero imaginary part, 2 for any other, and 240 when either part is
// an error value.
TEST(BcdComplex, KindLooksAtTheImaginaryExponentWord) {
  struct Row {
    BcdComplex z;
    std::uint8_t kind;
  };
  // A proper zero has exponent word 0. Clearing byte 0 removes the only nonzero digit of 1 but
  // keeps its word, so a test on the digits would answer 1 where the expected kind is 2.
  BcdComplex oddZero = Z("5", "1");
  oddZero.im.bytes[0] = 0;  // digits zero, word still 0x1000
  const Row rows[] = {
      {Z("5", "0"), 1}, {Z("0", "0"), 1}, {Z("5", "2"), 2}, {Z("+inf", "0"), 1}, {Z("1", "+inf"), 2},
      {Z("1", "undef"), 2}, {oddZero, 2}, {Z("err16", "0"), 240}, {Z("1", "err17"), 240},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(Show(r.z));
    EXPECT_EQ(BcdComplexKind(r.z), r.kind);
  }
}

TEST(BcdComplex, ConventionsForErrorAndUndefinedParts) {
  const std::vector<std::pair<const char*, Binary>> binaries = {
      {"add", BcdComplexAdd}, {"sub", BcdComplexSub}, {"mul", BcdComplexMul}, {"div", BcdComplexDiv}};
  // All four operations share the same rules. An error in the left operand wins over one in the
  // right, and an error wins over an undefined or truth value, as false + 2i with err8 gives err8.
  // The status is the error's number, or 0 for an undefined result.
  for (const auto& [name, op] : binaries) {
    RunRows(std::vector<BinaryRow>{
        {name, op, Z("err16", "3"), Z("err17", "1"), {"err16", "3", 16}},
        {name, op, Z("1", "err17"), Z("2", "1"), {"err17", "0", 17}},
        {name, op, Z("1", "2"), Z("err28", "1"), {"err28", "0", 28}},
        {name, op, Z("1", "2"), Z("2", "err8"), {"err8", "0", 8}},
        {name, op, Z("1", "undef"), Z("2", "1"), {"undef", "0", 0}},
        {name, op, Z("1", "2"), Z("true", "1"), {"undef", "0", 0}},
        {name, op, Z("false", "2"), Z("err8", "1"), {"err8", "0", 8}},
    });
  }
  const std::vector<std::pair<const char*, Unary>> unaries = {
      {"square", BcdComplexSquare}, {"negate", BcdComplexNegate}, {"abs", BcdComplexAbs},
      {"arg", Arg(0)},              {"sqrt", Sqrt(0)},             {"exp", Exp(1)},
      {"ln", Ln(1, 0)}};
  // An error already in the real part leaves both parts as they were, so err17 survives beside
  // err16. An error in the imaginary part moves to the real part and the imaginary part becomes 0.
  for (const auto& [name, op] : unaries) {
    RunRows(std::vector<UnaryRow>{
        {name, op, Z("err16", "err17"), {"err16", "err17", 16}},
        {name, op, Z("1", "err17"), {"err17", "0", 17}},
        {name, op, Z("undef", "1"), {"undef", "0", 0}},
        {name, op, Z("1", "true"), {"undef", "0", 0}},
    });
  }
}

TEST(BcdComplex, Arithmetic) {
  // The plain rows can be checked by hand: (1 + 2i)(3 + 4i) = 3 - 8 + (4 + 6)i = -5 + 10i, and (1
  // + 2i)/(3 + 4i) = (11 + 2i)/25 = 0.44 + 0.08i. Dividing by zero gives undefined with status 0,
  // while an infinite part in the divisor is error 8.
  RunRows(std::vector<BinaryRow>{
      {"add", BcdComplexAdd, Z("1", "2"), Z("3", "-4"), {"4", "-2", 0}},
      {"sub", BcdComplexSub, Z("1", "2"), Z("3", "-4"), {"-2", "6", 0}},
      {"add", BcdComplexAdd, Z("+inf", "1"), Z("-inf", "1"), {"undef", "2", 0}},
      {"mul", BcdComplexMul, Z("1", "2"), Z("3", "4"), {"-5", "10", 0}},
      {"mul", BcdComplexMul, Z("0.1", "0"), Z("0.2", "0"), {"0.02", "0", 0}},
      {"mul", BcdComplexMul, Z("1E200", "1E200"), Z("1E200", "0"), {"+inf", "+inf", 0}},
      {"div", BcdComplexDiv, Z("1", "2"), Z("3", "4"), {"0.44", "0.08", 0}},
      {"div", BcdComplexDiv, Z("1", "2"), Z("0", "2"), {"1", "-0.5", 0}},
      {"div", BcdComplexDiv, Z("1", "2"), Z("4", "0"), {"0.25", "0.5", 0}},
      {"div", BcdComplexDiv, Z("6", "0"), Z("4", "0"), {"1.5", "0", 0}},
      {"div", BcdComplexDiv, Z("1", "0"), Z("0", "0"), {"undef", nullptr, 0}},
      {"div", BcdComplexDiv, Z("1", "1"), Z("+inf", "1"), {"err8", "0", 8}},
      // Parts whose squares leave the double range divide all the same.
      {"div", BcdComplexDiv, Z("1E200", "2E200"), Z("3E200", "4E200"), {"0.44", "0.08", 0}},
      {"div", BcdComplexDiv, Z("1E-200", "2E-200"), Z("3E-200", "4E-200"), {"0.44", "0.08", 0}},
      {"div", BcdComplexDiv, Z("1E300", "1E300"), Z("1E-300", "1E-300"), {"+inf", nullptr, 0}},
  });
  // (1 + 2i) squared is 1 - 4 + 4i = -3 + 4i. The negate row uses all 15 digits a real can hold.
  RunRows(std::vector<UnaryRow>{
      {"square", BcdComplexSquare, Z("1", "2"), {"-3", "4", 0}},
      {"square", BcdComplexSquare, Z("-3", "0"), {"9", "0", 0}},
      {"negate", BcdComplexNegate, Z("1.23456789012345", "-2"), {"-1.23456789012345", "2", 0}},
  });
}

TEST(BcdComplex, ModulusAndAngle) {
  // The large and small 3-4-5 rows fail if the parts are squared as doubles: 3E200 squared is
  // 9E400, and 3E500 does not fit a double even before squaring. An infinite part makes the
  // modulus +inf whatever its sign, and zero has no angle, so its arg is undefined.
  RunRows(std::vector<UnaryRow>{
      {"abs", BcdComplexAbs, Z("3", "4"), {"5", "0", 0}},
      {"abs", BcdComplexAbs, Z("-3", "0"), {"3", "0", 0}},
      {"abs", BcdComplexAbs, Z("3E200", "4E200"), {"5E200", "0", 0}},
      {"abs", BcdComplexAbs, Z("3E-200", "-4E-200"), {"5E-200", "0", 0}},
      {"abs", BcdComplexAbs, Z("3E500", "4E500"), {"5E500", "0", 0}},
      {"abs", BcdComplexAbs, Z("+inf", "1"), {"+inf", "0", 0}},
      {"abs", BcdComplexAbs, Z("1", "-inf"), {"+inf", "0", 0}},
      {"abs", BcdComplexAbs, Z("0", "-7"), {"7", "0", 0}},
      {"abs", BcdComplexAbs, Z("1E100", "1"), {"1E100", "0", 0}},
      {"arg", Arg(0), Z("-1", "-1"), {"-135", "0", 0}},
      {"arg", Arg(1), Z("-1", "0"), {"3.1415926535898", "0", 0}},
      {"arg", Arg(0), Z("0", "0"), {"undef", "0", 0}},
  });
}

TEST(BcdComplex, SquareRoot) {
  // The expected root has a real part that is not negative, and its imaginary part takes the sign
  // of the operand's: (1 - 2i) squared is -3 - 4i. For 1E300 + 2E-300i the small part is 2E-300 /
  // (2 * 1E150) = 1E-450, below the double range. With mode 1 a root that is not real is error 17.
  RunRows(std::vector<UnaryRow>{
      {"sqrt", Sqrt(0), Z("-4", "0"), {"0", "2", 0}},
      {"sqrt", Sqrt(0), Z("4", "0"), {"2", "0", 0}},
      {"sqrt", Sqrt(0), Z("0", "2"), {"1", "1", 0}},
      {"sqrt", Sqrt(0), Z("0", "-2"), {"1", "-1", 0}},
      {"sqrt", Sqrt(0), Z("3", "4"), {"2", "1", 0}},
      {"sqrt", Sqrt(0), Z("-3", "4"), {"1", "2", 0}},
      {"sqrt", Sqrt(0), Z("-3", "-4"), {"1", "-2", 0}},
      {"sqrt", Sqrt(0), Z("3E200", "4E200"), {"2E100", "1E100", 0}},
      {"sqrt", Sqrt(0), Z("3E-200", "4E-200"), {"2E-100", "1E-100", 0}},
      {"sqrt", Sqrt(0), Z("-3E200", "-4E200"), {"1E100", "-2E100", 0}},
      {"sqrt", Sqrt(0), Z("1E300", "2E-300"), {"1E150", "1E-450", 0}},
      {"sqrt", Sqrt(0), Z("-1E300", "2E-300"), {"1E-450", "1E150", 0}},
      {"sqrt", Sqrt(1), Z("0", "2"), {"err17", "0", 17}},
      {"sqrt", Sqrt(1), Z("-4", "0"), {"err17", "0", 17}},
      {"sqrt", Sqrt(0), Z("+inf", "1"), {"err8", "0", 8}},
  });
}

TEST(BcdComplex, ExponentialAndLogarithm) {
  // The typed 3.1415926535898 is about 6.76E-15 above pi, so the sine is that small negative
  // number and not 0. With mode 0, results that need an angle are error 16, such as exp(1 + i) or
  // ln(-1). For ln(3 + 4i) the parts are ln 5 and the angle of 3 + 4i in radians.
  RunRows(std::vector<UnaryRow>{
      {"exp", Exp(1), Z("0", "3.1415926535898"), {"-1", "-6.761537356617E-15", 0}},
      {"exp", Exp(1), Z("1", "0"), {"2.718281828459", "0", 0}},
      {"exp", Exp(0), Z("1", "1"), {"err16", "0", 16}},
      {"exp", Exp(1), Z("0", "+inf"), {"err16", "0", 16}},
      {"ln", Ln(1, 0), Z("-1", "0"), {"0", "3.1415926535898", 0}},
      {"ln", Ln(1, 1), Z("-1", "0"), {"err17", "0", 17}},
      {"ln", Ln(0, 0), Z("-1", "0"), {"err16", "0", 16}},
      {"ln", Ln(0, 1), Z("0", "0"), {"-inf", "0", 0}},
      {"ln", Ln(0, 0), Z("1", "1"), {"err16", "0", 16}},
      {"ln", Ln(1, 0), Z("0", "1"), {"0", "1.570796326795", 0}},
      {"ln", Ln(1, 0), Z("3", "4"), {"1.609437912434", "0.9272952180016", 0}},
  });
}

TEST(BcdComplex, ZeroTestAndModulusComparison) {
  // The answer is 1 for zero and 6 for not zero; an error part gives its own number instead, such
  // as 17 for err17. The tiny 1E-400 is expected to count as zero.
  struct Row {
    BcdComplex z;
    std::uint16_t answer;
  };
  const Row zeros[] = {{Z("0", "0"), 1}, {Z("0", "1"), 6}, {Z("1E-400", "0"), 1}, {Z("+inf", "0"), 6},
                       {Z("1", "err17"), 17}, {Z("err8", "0"), 8}};
  for (const Row& r : zeros) {
    SCOPED_TRACE(Show(r.z));
    BcdComplex z = r.z;
    EXPECT_EQ(BcdComplexIsZero(z), r.answer);
  }
  // The modulus of a is 5, set against 5, 6 and about 1.41. The same a serves all these calls, so
  // the first three must leave its modulus alone; the error case comes last because it writes
  // err16 into a.re.
  BcdComplex a = Z("3", "4");
  EXPECT_EQ(BcdComplexCompareAbs(a, Z("-5", "0")), BcdEqual);
  EXPECT_EQ(BcdComplexCompareAbs(a, Z("0", "6")), BcdLess);
  EXPECT_EQ(BcdComplexCompareAbs(a, Z("1", "1")), BcdGreater);
  EXPECT_EQ(BcdComplexCompareAbs(a, Z("1", "err16")), BcdRelationError);
  EXPECT_TRUE(Matches(a.re, "err16"));
  // A fresh value is needed after the error above. Two infinite moduli have no order, so the
  // comparison reports an error relation and leaves undefined in a.re.
  a = Z("+inf", "1");
  EXPECT_EQ(BcdComplexCompareAbs(a, Z("-inf", "0")), BcdRelationError);
  EXPECT_TRUE(Matches(a.re, "undef"));
}

}  // namespace
