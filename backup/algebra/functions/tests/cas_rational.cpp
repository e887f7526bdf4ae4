// Rationals as big-integer pairs, and complex values from two parts.

#include "backup/algebra/functions/cas_rational.h"

#include "backup/algebra/functions/complex/cas_complex_forms.h"
#include "backup/algebra/simplify/elementary/cas_ln_exp.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/algebra/kernel/tests/engine_fixture.h"
#include "backup/algebra/kernel/tests/number_nodes.h"

namespace {

using numtest::BigFromText;
using numtest::BigText;
using numtest::Node;
using numtest::Show;

using Rationals = EngineTest;

// Checks rational arithmetic on pairs of big integers, the conversion of such pairs to decimals,
// and complex values built from two parts. Operands are parsed from decimal text and results
// turned back into text for comparison. CasRatReduce, CasRatAdd, CasRatMul and CasRatToReal take
// over their operands, while CasRatCompare leaves them to the caller. Pair frees the two numbers
// it prints, which lets the tests then ask whether the pool is empty.
std::string Pair(BigInt* n, BigInt* d) {
  std::string s = BigText(n) + "/" + BigText(d);
  BigFree(n);
  BigFree(d);
  return s;
}

TEST_F(Rationals, ReduceAddAndMultiply) {
  // The sign ends up in the numerator: 6/-4 has the common divisor 2 and becomes -3/2. Zero
  // becomes 0/1 whatever its denominator, 5/0 becomes 1/0, and 0/0 stays. Sums are reduced as
  // well: 1/6 + 1/3 = 9/18 = 1/2.
  const struct {
    const char* op;
    const char* a;
    const char* b;
    const char* c;
    const char* d;
    const char* expected;
  } rows[] = {
      {"reduce", "6", "-4", "", "", "-3/2"},
      {"reduce", "0", "-7", "", "", "0/1"},
      {"reduce", "0", "0", "", "", "0/0"},
      {"reduce", "5", "0", "", "", "1/0"},
      {"reduce", "-12", "-18", "", "", "2/3"},
      {"add", "1", "6", "1", "3", "1/2"},
      {"add", "1", "4", "1", "4", "1/2"},   // equal denominators, reduced
      {"add", "2", "1", "1", "3", "7/3"},   // one denominator 1
      {"add", "1", "2", "3", "1", "7/2"},
      {"add", "1", "1", "2", "1", "3/1"},
      {"mul", "2", "3", "9", "4", "3/2"},
      {"mul", "-1", "2", "2", "1", "-1/1"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.op) + " " + row.a + "/" + row.b + " " + row.c + "/" + row.d);
    std::string result;
    ASSERT_EQ(Raised([&] {
                BigInt *n = nullptr, *d = nullptr;
                const std::string op = row.op;
                if (op == "reduce")
                  CasRatReduce(BigFromText(row.a), BigFromText(row.b), &n, &d);
                else if (op == "add")
                  CasRatAdd(BigFromText(row.a), BigFromText(row.b), BigFromText(row.c), BigFromText(row.d), &n, &d);
                else
                  CasRatMul(BigFromText(row.a), BigFromText(row.b), BigFromText(row.c), BigFromText(row.d), &n, &d);
                result = Pair(n, d);
              }),
              kCasOk);
    EXPECT_EQ(result, row.expected);
    // The operands were taken over and Pair freed the results, so a byte still in use is an
    // operand or an intermediate number that was not released.
    EXPECT_EQ(cas::PoolBytesInUse(), 0u);
  }
}

// Sums of fractions in lowest terms, denominators sharing small or large
// common parts: the result equals the full reduction of (ad + cb)/(bd).
TEST_F(Rationals, SumsEqualTheFullyReducedCrossSum) {
  // In 7/30 + 11/42 the denominators share 6: over 210 the sum is 49 + 55 = 104, and 104/210
  // reduces to 52/105. Other rows cancel to zero or use powers of two such as 2^128 and 2^64,
  // whose common part is a whole denominator.
  const char* values[][4] = {
      {"1", "6", "1", "10"},     {"-1", "6", "1", "6"},   {"5", "12", "-5", "12"}, {"7", "30", "11", "42"},
      {"1", "2", "-1", "3"},     {"3", "1", "1", "7"},    {"-7", "15", "2", "35"},
      {"123456789012345678901", "98765432109876543210", "1", "30"},
      {"1", "340282366920938463463374607431768211456", "-1", "18446744073709551616"},
      {"5", "1048576", "-5", "1048576"},
  };
  for (const auto& v : values) {
    SCOPED_TRACE(std::string(v[0]) + "/" + v[1] + " + " + v[2] + "/" + v[3]);
    std::string ours, reference;
    ASSERT_EQ(Raised([&] {
                BigInt *n = nullptr, *d = nullptr;
                CasRatAdd(BigFromText(v[0]), BigFromText(v[1]), BigFromText(v[2]), BigFromText(v[3]), &n, &d);
                ours = BigText(n) + "/" + BigText(d);
                // Works out a*d + c*b over b*d with no shortcut. The numbers are parsed afresh
                // because CasRatAdd has taken over the first set.
                BigInt* cross = BigAdd(BigMul(BigFromText(v[0]), BigFromText(v[3])),
                                       BigMul(BigFromText(v[2]), BigFromText(v[1])));
                CasRatReduce(cross, BigMul(BigFromText(v[1]), BigFromText(v[3])), &n, &d);
                reference = BigText(n) + "/" + BigText(d);
              }),
              kCasOk);
    EXPECT_EQ(ours, reference);
  }
}

TEST_F(Rationals, ReductionPassesOverflowedParts) {
  ASSERT_EQ(Raised([&] {
              // 2^2040 no longer fits a BigInt, so the power yields a special value instead of
              // digits.
              BigInt* big = BigPow(BigFromByte(2), BigFromShort(2040));  // overflowed
              ASSERT_TRUE(BigIsSpecial(big));
              BigInt *n = nullptr, *d = nullptr;
              // A special value has no usable common divisor, so it must come out still marked as
              // special, with the denominator 4 unreduced.
              CasRatReduce(big, BigFromByte(4), &n, &d);
              EXPECT_TRUE(BigIsSpecial(n));
              EXPECT_EQ(BigText(d), "4");
              BigFree(n);
              BigFree(d);
            }),
            kCasOk);
}

TEST_F(Rationals, ComparisonsHoldWhereCrossProductsExceedABigInt) {
  // Numerators of 250 bytes: the cross products need about 500 bytes.
  auto big = [](int k, int add) {
    // Builds 2^k + add, so two numbers can agree in all but their lowest bits.
    return BigAddByte(BigPow(BigFromByte(2), BigFromShort(static_cast<std::int16_t>(k))), static_cast<std::uint8_t>(add));
  };
  ASSERT_EQ(Raised([&] {
              BigInt* a = big(1990, 1);
              BigInt* b = big(1980, 3);
              BigInt* c = big(1990, 5);
              BigInt* d = big(1980, 3);
              // The result is 2 when the first fraction is smaller, 1 when it is larger and 0 when
              // they are equal. Both fractions are close to 2^10 and differ by only 4/(2^1980 +
              // 3), so neither a decimal approximation nor a product cut off at the BigInt limit
              // could order them.
              EXPECT_EQ(CasRatCompare(a, b, c, d), 2);
              EXPECT_EQ(CasRatCompare(c, d, a, b), 1);
              EXPECT_EQ(CasRatCompare(a, b, a, b), 0);
              // Negates a copy, because a itself is still needed and is freed with the others
              // below.
              BigInt* minusA = BigNegate(BigCopy(a));
              EXPECT_EQ(CasRatCompare(minusA, b, c, d), 2);
              EXPECT_EQ(CasRatCompare(c, d, minusA, b), 1);
              // The comparisons have not freed anything, so all five numbers are released here.
              for (BigInt* x : {a, b, c, d, minusA}) BigFree(x);
            }),
            kCasOk);
  const struct {
    const char *a, *b, *c, *d;
    // Uses the same codes: -1/2 is less than -1/3 and gives 2. Operands need not be reduced, as
    // 2/4 equals 1/2 and 0/1 equals 0/5.
    int order;
  } rows[] = {{"1", "2", "1", "3", 1}, {"-1", "2", "1", "3", 2}, {"-1", "2", "-1", "3", 2},
              {"0", "1", "0", "5", 0}, {"2", "4", "1", "2", 0}};
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.a) + "/" + row.b + " vs " + row.c + "/" + row.d);
    ASSERT_EQ(Raised([&] {
                BigInt *a = BigFromText(row.a), *b = BigFromText(row.b), *c = BigFromText(row.c), *d = BigFromText(row.d);
                EXPECT_EQ(CasRatCompare(a, b, c, d), row.order);
                EXPECT_EQ(BigText(a), row.a) << "operands are kept";
                for (BigInt* x : {a, b, c, d}) BigFree(x);
              }),
              kCasOk);
  }
}

TEST_F(Rationals, DecimalValues) {
  std::string text;
  // 99 is not an expected code, so the 0 checked below must have been written by the call itself.
  CasErrorCode error = 99;
  ASSERT_EQ(Raised([&] { text = numtest::RealText(CasRatToReal(BigFromText("-3"), BigFromText("8"), &error)); }),
            kCasOk);
  EXPECT_EQ(text, "r-3.75E-1");
  EXPECT_EQ(error, 0);
  // A zero denominator raises nothing: the guard still returns kCasOk and the failure is found
  // only in error, so a caller has to look there before using the value.
  ASSERT_EQ(Raised([&] { CasRatToReal(BigFromText("1"), BigFromText("0"), &error); }), kCasOk);
  EXPECT_EQ(error, kCasErrUndefined);
  ASSERT_EQ(Raised([&] {
              // 10^400 is about 2^1329 and still fits a BigInt, so the overflow arises in the
              // conversion to a decimal. It is reported even though the division by 3 comes after.
              CasRatToReal(BigPow(BigFromByte(10), BigFromShort(400)), BigFromText("3"), &error);
            }),
            kCasOk);
  EXPECT_EQ(error, kCasErrOverflow) << "a numerator beyond the decimal range";
  // The operands are released on the two failing paths as well.
  EXPECT_EQ(cas::PoolBytesInUse(), 0u);
}

// Operands past 13 digits are divided exactly and rounded once: rounded to
// 13 digits first, 3 + 1/123456789012345 came out 2.999999999998.
TEST_F(Rationals, DecimalValuesOfLongOperandsRoundOnce) {
  // 3 * 123456789012345 is 370370367037035, so the first two rows lie one unit off an exact
  // multiple and must round to 3 and -3. In the two rows around the tie, thirteen nines are
  // followed by 49999 or 50001: the first rounds down to 9.999999999999E-1, the second up to 1.
  const struct {
    const char* numerator;
    const char* denominator;
    const char* expected;
  } rows[] = {
      {"370370367037036", "123456789012345", "r3"},                        // 3 + 1/123456789012345
      {"-370370367037034", "123456789012345", "r-3"},                      // -(3 - 1/123456789012345)
      {"1", "123456789012345", "r8.1000000729E-15"},
      {"999999999999949999", "1000000000000000000", "r9.999999999999E-1"},  // just below a tie
      {"999999999999950001", "1000000000000000000", "r1"},                  // just above it
      {"22222222222222222", "7", "r3.174603174603E15"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.numerator) + "/" + row.denominator);
    std::string text;
    CasErrorCode error = 99;
    ASSERT_EQ(Raised([&] {
                BigInt* n = BigFromText(row.numerator);
                text = numtest::RealText(CasRatToReal(n, BigFromText(row.denominator), &error));
              }),
              kCasOk);
    EXPECT_EQ(error, kCasOk);
    EXPECT_EQ(text, row.expected);
  }
  EXPECT_EQ(cas::PoolBytesInUse(), 0u);
}

TEST_F(Rationals, ComplexFormsFromTwoParts) {
  // A zero imaginary part, exact or decimal, leaves the real part alone, and 2 with r0 stays an
  // exact 2. Otherwise one decimal part makes both decimal: 1/4 with r1 gives r2.5E-1 and r1.
  const struct {
    const char* re;
    const char* im;
    const char* expected;
  } rows[] = {
      {"1", "0", "1"},            {"1/2", "3", "(1/2,3)"},   {"r1.5", "2", "(r1.5,r2)"},
      {"1/4", "r1", "(r2.5E-1,r1)"}, {"2", "r0", "2"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.re) + ", " + row.im);
    std::string shown;
    ASSERT_EQ(Raised([&] {
                CasNode* z = CasMakeComplexForm(Node(row.re), Node(row.im));
                shown = Show(z);
                CasFreeTree(z);
              }),
              kCasOk);
    EXPECT_EQ(shown, row.expected);
  }
  std::string shown;
  ASSERT_EQ(Raised([&] {
              CasNode* z = CasMakeComplexForm(Node("1"), CasNewNameX());
              // The imaginary part is a name, not a number, so the two parts cannot form a complex
              // number and are held in a symbolic node instead.
              EXPECT_EQ(z->opcode, kOpSymbolicComplex);
              // The result replaces z, so only the sum is freed below.
              z = CasComplexFormToSum(z);
              shown = Show(z);
              CasFreeTree(z);
            }),
            kCasOk);
  EXPECT_EQ(shown, "+(1,*((0,1),op3()))") << "re + i*im";
}

TEST_F(Rationals, ComplexLogarithm) {
  // The real part is the logarithm of the absolute value and the imaginary part the angle: -1
  // gives 0 and pi, and (3,4) has absolute value 5, so it gives ln 5 = 1.609... and the angle
  // 0.927...
  const struct {
    const char* z;
    long double re, im;
  } rows[] = {{"-1", 0, 3.14159265358979323846L}, {"(0,1)", 0, 1.57079632679489661923L},
              {"(3,4)", 1.60943791243410037460L, 0.92729521800161223243L}, {"r1", 0, 0}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.z);
    ASSERT_EQ(Raised([&] {
                CasNode* l = CasComplexLnNumber(Node(row.z));
                const numtest::Complex v = numtest::Value(l);
                // The distance in the complex plane is tested instead of the text, with a
                // tolerance for decimal rounding; one bound covers both parts.
                EXPECT_LE(std::abs(v - numtest::Complex(row.re, row.im)), 1e-11L) << Show(l);
                CasFreeTree(l);
              }),
              kCasOk);
  }
}

}  // namespace
