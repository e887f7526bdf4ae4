// The applications' decimal number: kinds, the settling of infinite and
// indeterminate operands, rounding and the text form.
// The vectors of tools/oracles/bcd_number_oracle.py (exact decimals and
// mpmath) check rounding with its carry into the kept places, degree angles
// at poles and exact turns, and angles brought into one turn from afar.
#include "backup/framework/numbers/bcd_number.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "backup/algebra/kernel/decimal/bcd_double.h"
#include "backup/algebra/kernel/tests/bcd_test_values.h"
#include "backup/framework/numbers/bcd_val.h"
#include "backup/memstore/text/calc_string.h"

namespace {

// Builds a value straight from a test literal, including the special ones such as +inf, undef,
// true and err16, without running the text as a program statement the way FromText does.
BcdNumber N(const std::string& text) { return BcdNumber(bcd_test::Value(text)); }

std::string Text(const BcdNumber& x) {
  CalcString s;
  x.ToText(s);
  return s.Text();
}

// Kind and text together say which value came out: the kind tells an
// infinity from indeterminate, the text the finite digits.
void ExpectValue(const BcdNumber& actual, const std::string& expected) {
  // The expected text goes through the same parsing and formatting as the result, so two spellings
  // of one number agree. For a value that is not finite the kind alone decides: TRUE would pass
  // where undef is expected.
  const BcdNumber want = N(expected);
  EXPECT_EQ(actual.Kind(), want.Kind()) << "expected " << expected << ", got " << Text(actual);
  if (want.IsFinite() != 0) {
    EXPECT_EQ(Text(actual), Text(want)) << expected;
  }
}

TEST(BcdNumber, KindsAndSpecialValues) {
  const BcdNumber zero = BcdNumber::FromKind(4);
  // The class's zero, 0 x 10^-1, has its own exponent word, yet it must equal the zero made from
  // an integer.
  EXPECT_EQ(BcdExponentWord(zero.Real()), 0x0999);
  EXPECT_EQ(zero.IsFinite(), 1);
  EXPECT_NE(BcdNumberEqual(zero, BcdNumber::FromInt(0)), 0);
  EXPECT_EQ(Text(zero), "0");
  // 5 is the indeterminate kind itself and 7 is no kind at all; both must give the same undefined
  // value.
  for (int kind : {5, 7}) {
    const BcdNumber undefined = BcdNumber::FromKind(kind);
    // The high nibble of 0x80 is 8, neither 0 (finite) nor 4 (infinite), which is what makes the
    // value indeterminate.
    EXPECT_EQ(undefined.Real().bytes[0], 0x80);
    EXPECT_EQ(undefined.Kind(), 5);
    EXPECT_EQ(Text(undefined), "indeterminate");
  }
  EXPECT_EQ(N("true").Kind(), 5);
  EXPECT_EQ(N("true").IsIndeterminate(), 1);
  // An error value keeps its code readable beside its kind, so callers can still tell which error
  // it was.
  EXPECT_EQ(N("err16").ErrorCode(), 16);
  EXPECT_EQ(BcdNumber::FromKind(2).Kind(), 2);
  EXPECT_EQ(BcdNumber::FromKind(3).Kind(), 3);
  EXPECT_EQ(Text(BcdNumber::FromKind(2)), "infinity");
  EXPECT_EQ(Text(BcdNumber::FromKind(3)), "-infinity");
  EXPECT_EQ(Text(N("4E-11")), "0");  // practically zero
}

TEST(BcdNumber, ComparisonsWithInfinitiesAndUndefined) {
  const BcdNumber plus = N("+inf"), minus = N("-inf"), undefined = N("undef"), five = N("5");
  // An infinity is neither equal nor unequal to itself, so one answer must not be derived by
  // negating the other; Kind tells whether two values are the same infinity.
  EXPECT_EQ(BcdNumberEqual(plus, plus), 0);
  EXPECT_EQ(BcdNumberNotEqual(plus, plus), 0);
  // True is tested as non-zero rather than as 1, since a comparison may answer with a relation
  // bit: BcdValLess gives 2 for true.
  EXPECT_NE(BcdNumberLess(minus, five), 0);
  EXPECT_NE(BcdNumberGreater(plus, minus), 0);
  EXPECT_EQ(BcdNumberLess(undefined, five), 0);
  EXPECT_EQ(BcdNumberGreaterOrEqual(undefined, five), 0);
  EXPECT_EQ(BcdNumberEqual(undefined, undefined), 0);
  EXPECT_NE(BcdNumberLessOrEqual(five, five), 0);
}

TEST(BcdNumber, ArithmeticSettlesInfiniteAndIndeterminateOperands) {
  struct Row {
    const char* name;
    BcdNumber result;
    const char* expected;
  };
  // A magnitude as small as 5E-11 counts as zero: +inf * 5E-11 is undefined just as +inf * 0 is,
  // and 1/-5E-11 is an infinity that keeps the operand's sign. Products of infinities follow the
  // sign rule, but a power with an infinite base is undefined even for the exponent 2.
  const Row rows[] = {
      {"+inf + -inf", BcdNumberAdd(N("+inf"), N("-inf")), "undef"},
      {"+inf - +inf", BcdNumberSub(N("+inf"), N("+inf")), "undef"},
      {"3 - +inf", BcdNumberSub(N("3"), N("+inf")), "-inf"},
      {"3 + undef", BcdNumberAdd(N("3"), N("undef")), "undef"},
      {"2.5 + 1", BcdNumberAdd(N("2.5"), N("1")), "3.5"},
      {"+inf * 0", BcdNumberMul(N("+inf"), N("0")), "undef"},
      {"+inf * 5e-11", BcdNumberMul(N("+inf"), N("5E-11")), "undef"},
      {"-inf * -2", BcdNumberMul(N("-inf"), N("-2")), "+inf"},
      {"+inf * -inf", BcdNumberMul(N("+inf"), N("-inf")), "-inf"},
      {"1/0", N("0").Reciprocal(), "+inf"},
      {"1/-5e-11", N("-5E-11").Reciprocal(), "-inf"},
      {"1/+inf", N("+inf").Reciprocal(), "0"},
      {"0/0", BcdNumberDiv(N("0"), N("0")), "undef"},
      {"-3/0", BcdNumberDiv(N("-3"), N("0")), "-inf"},
      {"6/4", BcdNumberDiv(N("6"), N("4")), "1.5"},
      {"abs(-inf)", BcdNumberAbs(N("-inf")), "+inf"},
      {"2^10", BcdNumberPow(N("2"), N("10")), "1024"},
      {"+inf^2", BcdNumberPow(N("+inf"), N("2")), "undef"},
  };
  for (const Row& row : rows) {
    // ExpectValue reports failures at its own lines, so the trace is what names the row at fault.
    SCOPED_TRACE(row.name);
    ExpectValue(row.result, row.expected);
  }
}

TEST(BcdNumber, ElementaryFunctionsAtTheEdgesOfTheirDomains) {
  struct Row {
    const char* name;
    BcdNumber result;
    const char* expected;
  };
  // Arguments a hair outside a domain are pulled back to its edge: asin of 1.00000000001 is half
  // pi, while 1.1 is undefined. The square root of 5E-11 is 0 although the exact root is about
  // 7E-6. Tan gives +inf at both poles, whatever the sign of the angle. Truncating -2.5 gives -2,
  // which is already its ceiling, but its floor lies one lower.
  const Row rows[] = {
      {"ln 0", BcdNumberLn(N("0")), "-inf"},
      {"ln -1", BcdNumberLn(N("-1")), "undef"},
      {"sqrt -4", BcdNumberSqrt(N("-4")), "undef"},
      {"sqrt 5e-11", BcdNumberSqrt(N("5E-11")), "0"},
      {"sqrt 9", BcdNumberSqrt(N("9")), "3"},
      {"asin 1.00000000001", BcdNumberAsin(N("1.00000000001")), "1.57079632679489"},
      {"asin 1.1", BcdNumberAsin(N("1.1")), "undef"},
      {"asin -1", BcdNumberAsin(N("-1")), "-1.57079632679489"},
      {"acos -1", BcdNumberAcos(N("-1")), "3.14159265358979"},
      {"acos 1", BcdNumberAcos(N("1")), "0"},
      {"atan -inf", BcdNumberAtan(N("-inf")), "-1.57079632679489"},
      {"exp -inf", BcdNumberExp(N("-inf")), "0"},
      {"cosh -inf", BcdNumberCosh(N("-inf")), "+inf"},
      {"tanh -inf", BcdNumberTanh(N("-inf")), "-1"},
      {"sin +inf", BcdNumberSin(N("+inf")), "undef"},
      {"floor -2", BcdNumberFloor(N("-2")), "-2"},
      {"floor -2.5", BcdNumberFloor(N("-2.5")), "-3"},
      {"ceil 2.1", BcdNumberCeil(N("2.1")), "3"},
      {"ceil -2.5", BcdNumberCeil(N("-2.5")), "-2"},
      {"tan at half pi", BcdNumberTan(N("1.57079632679489")), "+inf"},
      {"tan at -half pi", BcdNumberTan(N("-1.57079632679489")), "+inf"},
      {"tan at pi", BcdNumberTan(N("3.14159265358979")), "0"},
      {"deg to rad 180", BcdNumberDegToRad(N("180")), "3.14159265358979"},
      {"rad to deg pi", BcdNumberRadToDeg(N("3.14159265358979")), "180"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ExpectValue(row.result, row.expected);
  }
}

TEST(BcdNumber, RoundingKeepsIntegerDigits) {
  struct Row {
    const char* value;
    int digits;
    const char* expected;
  };
  // Traced through BcdValRound: 7.06 to 2 digits has one integer digit, so one place stays after
  // the point and the whole value is rounded to 2 digits, 7.1. 12345.6 to 3 digits has no places
  // left but keeps its five integer digits, 12346. For 0.06 and 0 digits the kept count is 0 - 2 +
  // 1 = -1, which returns 0 at once; for 0.6 it is 0 and the value rounds up to 1.
  const Row rows[] = {
      {"123.456", 4, "123.5"}, {"0.0456", 2, "0.046"}, {"12345.6", 3, "12346"},
      {"-123.456", 4, "-123.5"}, {"7", 3, "7"},       {"0.123", 14, "0.123"},
      // The first digit past the kept places carries into them.
      {"7.06", 2, "7.1"}, {"123.056", 4, "123.1"}, {"9.0089652602489", 3, "9.01"},
      {"-7.06", 2, "-7.1"}, {"9.96", 2, "10"}, {"3980.1", 5, "3980.1"},
      // No digits asked: a pure fraction is rounded to an integer as well.
      {"0.06", 0, "0"}, {"0.006", 0, "0"}, {"0.6", 0, "1"}, {"-0.96", 0, "-1"}, {"0.06", -2, "0"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.value);
    ExpectValue(BcdNumber(BcdValRound(bcd_test::Value(row.value), row.digits)), row.expected);
  }
  // 14 digits of 0.123 still round, as the row above shows; with 15 the count of fraction digits
  // reaches the limit of 15 and the rounding routine is made to give its error value.
  EXPECT_EQ(BcdNumber(BcdValRound(bcd_test::Value("0.123"), 15)).ErrorCode(), 16);
  BcdNumber infinity = N("+inf");
  infinity.Round(3);
  EXPECT_EQ(infinity.Kind(), 2);
}

TEST(BcdNumber, HalfPiIsNegatedWithAllItsDigits) {
  // The check reads the real itself, because ExpectValue compares display text, which can hide
  // small differences (4E-11 shows as 0). The argument just below -1 must take the same path as
  // -1.
  for (const BcdNumber& value : {BcdNumberAtan(N("-inf")), BcdNumberAsin(N("-1")), BcdNumberAsin(N("-1.00000000001"))}) {
    EXPECT_TRUE(bcd_test::Matches(value.Real(), "-1.57079632679489")) << bcd_test::Describe(value.Real());
  }
  EXPECT_TRUE(bcd_test::Matches(BcdNumberAtan(N("+inf")).Real(), "1.57079632679489"));
}

TEST(BcdNumber, DegreesLoseWholeTurnsBeforeTheyBecomeRadians) {
  // Within a turn the conversion is the plain one; beyond, whole turns come
  // off exactly, so poles and exact turns stay where they are.
  ExpectValue(BcdNumberDegToRad(N("-90")), "-1.570796326795");
  // One full turn stays 2 pi and is not reduced to 0.
  ExpectValue(BcdNumberDegToRad(N("360")), "6.28318530718");
  // 400 is 360 + 40, so the result must show the same digits as plain 40 degrees; the negative
  // case mirrors it.
  ExpectValue(BcdNumberDegToRad(N("400")), Text(BcdNumberDegToRad(N("40"))));
  ExpectValue(BcdNumberDegToRad(N("-400")), Text(BcdNumberDegToRad(N("-40"))));
  // 6390 is 17 * 360 + 270, a pole of the tangent. Were the turns taken off after the conversion,
  // the error of a rounded pi would grow with them and could miss the pole.
  EXPECT_EQ(BcdNumberTan(BcdNumberDegToRad(N("6390"))).Kind(), BcdNumber::kPlusInfinity);
  // 6420 is 17 * 360 + 300 and 6540 on the next line is 18 * 360 + 60; both angles have the cosine
  // 0.5.
  EXPECT_EQ(Text(BcdNumberCos(BcdNumberDegToRad(N("6420")))), "0.5");
  EXPECT_EQ(Text(BcdNumberCos(BcdNumberDegToRad(N("6540")))), "0.5");
  EXPECT_EQ(BcdNumberDegToRad(N("+inf")).Kind(), BcdNumber::kPlusInfinity);
}

TEST(BcdNumber, NormalizeAngleTakesTurnsOffInOneStep) {
  // 573 turns are 3600.2651810, which leaves 0.2348190 of 3600.5. For 1000 below, 159 turns are
  // 999.0264638.
  ExpectValue(BcdNumberNormalizeAngle(N("3600.5")), "0.2348189861");
  ExpectValue(BcdNumberNormalizeAngle(N("-1E12")), "0.6576247591");
  ExpectValue(BcdNumberNormalizeAngle(N("1000")), "0.9735361584");
  // Past the reach of the wide 2 pi the turn count is unknown.
  EXPECT_EQ(BcdNumberNormalizeAngle(N("1E20")).Kind(), BcdNumber::kIndeterminate);
  EXPECT_EQ(BcdNumberNormalizeAngle(N("undef")).Kind(), BcdNumber::kIndeterminate);
}

TEST(BcdNumber, NormalizeAngleLandsInOneTurn) {
  const BcdNumber twoPi = BcdNumberMul(N("2"), N("3.14159265358979"));
  ExpectValue(BcdNumberNormalizeAngle(N("-1")), Text(BcdNumberSub(twoPi, N("1"))));
  // The upper end belongs to the range, so 2 pi comes back as itself and not as 0.
  EXPECT_NE(BcdNumberEqual(BcdNumberNormalizeAngle(twoPi), twoPi), 0);
  const BcdNumber far = BcdNumberNormalizeAngle(N("1E12"));
  // This check alone would also pass for an undefined result, since comparisons with one answer 0;
  // the next line, which needs a true answer, rules that out.
  EXPECT_EQ(BcdNumberLess(far, N("0")), 0);
  EXPECT_NE(BcdNumberLessOrEqual(far, twoPi), 0);
  EXPECT_EQ(BcdNumberNormalizeAngle(N("+inf")).Kind(), 5);
}

TEST(BcdNumber, MagnitudeTextIntegersAndModerateValues) {
  CalcString s;
  int negative = 0;
  N("-2.5").ToMagnitudeText(&negative, s);
  EXPECT_EQ(std::string(s.Text()), "2.5");
  EXPECT_EQ(negative, 1);
  // The same string and flag are used again, so each call has to replace the old text rather than
  // append to it. The sign of an infinity is split off like that of a number.
  N("-inf").ToMagnitudeText(&negative, s);
  EXPECT_EQ(std::string(s.Text()), "infinity");
  EXPECT_EQ(negative, 1);
  N("-3.14159").ToMagnitudeTextRounded(&negative, 3, s);
  EXPECT_EQ(std::string(s.Text()), "3.14");

  EXPECT_EQ(N("3.9").ToInt(), 3);
  // Truncation goes toward zero, so -3.9 gives -3 where floor would give -4.
  EXPECT_EQ(N("-3.9").ToInt(), -3);
  EXPECT_EQ(N("+inf").ToInt(), 0);
  EXPECT_EQ(N("1E20").ToInt(), 2147483647);  // saturated, never garbage

  // The bound itself still counts as moderate; the next value exceeds it by 0.1 in magnitude, and
  // its sign plays no part.
  EXPECT_EQ(N("10000000").IsModerate(), 1);
  EXPECT_EQ(N("-10000000.1").IsModerate(), 0);
  EXPECT_EQ(N("+inf").IsModerate(), 0);
}

}  // namespace

// A named namespace: unity builds join this file with other tests.
namespace bcd_number_vectors {


using bcd_test::Describe;
using bcd_test::Matches;
using bcd_test::Value;

// One line of the vector file: the operation, its operand, a digit count for round rows, a
// separator word and the expected value. The whole line is kept for messages; digits stays 0 for
// the other operations.
struct Row {
  std::string line;
  std::string op;
  std::string x;
  int digits = 0;
  std::string expected;
};

// Runs the check on each data line and returns how many rows each operation had. A file that
// cannot be opened gives an empty map rather than a failure here, so the caller has to test the
// counts.
std::map<std::string, int> ForEachRow(void (*check)(const Row&)) {
  std::ifstream in(ROMWRIGHT_SOURCE_DIR "/backup/framework/tests/data/bcd_number_vectors.txt");
  std::map<std::string, int> counts;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    Row row;
    row.line = line;
    std::istringstream words(line);
    std::string equals;
    words >> row.op >> row.x;
    // The digit count stands in round rows alone; reading it elsewhere would swallow the separator
    // and shift the expected value.
    if (row.op == "round") words >> row.digits;
    words >> equals >> row.expected;
    SCOPED_TRACE(line);
    check(row);
    ++counts[row.op];
  }
  return counts;
}

// Within 1E-11 of the oracle's value: the faults were 1E-10 and more.
void ExpectNear(const BcdNumber& got, const Row& row) {
  // The assertion leaves this helper at once, so a value that is not finite is not converted to
  // double; the loop over the rows still goes on.
  ASSERT_EQ(got.Kind(), BcdNumber::kFinite) << Describe(got.Real());
  EXPECT_NEAR(BcdToDouble(got.Real()), BcdToDouble(Value(row.expected)), 1e-11) << Describe(got.Real());
}

void Check(const Row& row) {
  const BcdNumber x(Value(row.x));
  if (row.op == "round") {
    // Round works in place and x is const, so a copy is rounded. Rounding is decimal and has one
    // right answer, hence the match on digits instead of a tolerance.
    BcdNumber r = x;
    r.Round(row.digits);
    EXPECT_TRUE(Matches(r.Real(), row.expected)) << Describe(r.Real());
  } else if (row.op == "tandeg") {
    // These rows are angles at poles, so the kind is the whole result and the row's expected text
    // is not consulted.
    EXPECT_EQ(BcdNumberTan(BcdNumberDegToRad(x)).Kind(), BcdNumber::kPlusInfinity);
  } else if (row.op == "sindeg") {
    ExpectNear(BcdNumberSin(BcdNumberDegToRad(x)), row);
  } else if (row.op == "cosdeg") {
    ExpectNear(BcdNumberCos(BcdNumberDegToRad(x)), row);
  } else if (row.op == "norm") {
    ExpectNear(BcdNumberNormalizeAngle(x), row);
  } else {
    // An unknown operation fails the test, so a misspelt row cannot be passed over unnoticed.
    ADD_FAILURE() << "unknown kind of row";
  }
}

TEST(BcdNumberVectors, AgreeWithTheOracle) {
  // The map is not const because looking up an operation that had no rows inserts a 0, which then
  // fails the minimum below. This also catches an absent or emptied data file.
  std::map<std::string, int> counts = ForEachRow(Check);
  // Every kind of row was read.
  for (const char* op : {"round", "tandeg", "sindeg", "cosdeg", "norm"}) EXPECT_GT(counts[op], 50) << op;
}

}  // namespace bcd_number_vectors
