// Big-integer gcd, extended gcd, residues and the 16-bit modular helpers.

#include "backup/algebra/simplify/integers/cas_big_gcd.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/algebra/kernel/tests/engine_fixture.h"
#include "backup/algebra/kernel/tests/number_nodes.h"
#include "backup/algebra/kernel/tests/tree_text.h"

namespace {

using numtest::BigFromText;
using numtest::BigText;

using BigGcdTest = EngineTest;

// An error raised inside the guard comes back as text such as "raise 156", so callers compare
// results and failures the same way.
std::string Gcd(const char* a, const char* b) {
  std::string shown;
  const CasErrorCode code = cas::RunGuarded([&] { shown = BigText(BigGcd(BigFromText(a), BigFromText(b))); });
  return code == kCasOk ? shown : "raise " + std::to_string(code);
}

// Euclid through the long division: the independent check of the limb gcd.
BigInt* EuclidGcd(BigInt* a, BigInt* b) {
  a = BigAbs(a);
  b = BigAbs(b);
  // Zero is recognised as a single byte holding 0. For 48 and 36 the pair runs (48, 36), (36, 12),
  // (12, 0), and the 12 left in a is the answer.
  while (!(BigLength(b) == 1 && BigMagnitude(b)[0] == 0)) {
    BigInt* r = nullptr;
    // Only the remainder matters here, so the quotient is freed at once. The divisor goes in as a
    // copy because b itself becomes the next a.
    BigFree(BigDivMod(a, BigCopy(b), &r));
    a = b;
    b = BigAbs(r);
  }
  BigFree(b);
  return a;
}

BigInt* RandomBig(std::mt19937_64& rng, int bytes, bool negative) {
  BigInt* x = BigNew(static_cast<unsigned>(bytes));
  for (int i = 0; i < bytes; ++i) BigMagnitude(x)[i] = static_cast<std::uint8_t>(rng());
  // A zero in the last byte would make the number shorter than asked for, so it is raised to 1 and
  // the length stays exact.
  if (BigMagnitude(x)[bytes - 1] == 0) BigMagnitude(x)[bytes - 1] = 1;
  return negative ? BigNegate(x) : x;
}

// Signs are ignored, a zero operand gives the other one's absolute value, and two zeros give 0.
// The last two rows are 2^128 with 2^64, and 2 and 3 times 2^64 + 1, where the multipliers are
// coprime and the gcd is 2^64 + 1 itself.
TEST_F(BigGcdTest, GcdOfSmallValues) {
  const struct {
    const char* a;
    const char* b;
    const char* gcd;
  } rows[] = {
      {"-12", "18", "6"},   {"0", "-7", "7"},  {"48", "36", "12"}, {"0", "0", "0"},
      {"1", "123456789", "1"}, {"-5", "0", "5"}, {"17", "17", "17"}, {"1024", "4096", "1024"},
      // Several limbs: 2^64 + 1 = 274177 * 67280421310721, and a multiple.
      {"18446744073709551617", "274177", "274177"},
      {"340282366920938463463374607431768211456", "18446744073709551616", "18446744073709551616"},
      {"36893488147419103234", "55340232221128654851", "18446744073709551617"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.a) + " " + row.b);
    EXPECT_EQ(Gcd(row.a, row.b), row.gcd);
  }
}

TEST_F(BigGcdTest, GcdAgreesWithEuclidOnRandomOperandsOfEverySize) {
  // The fixed seed repeats the same operands on each run, so a reported round number can be
  // reproduced.
  std::mt19937_64 rng(14);
  for (int round = 0; round < 400; ++round) {
    // The shared factor takes 1 to 40 bytes and each cofactor at most 253 - lc, so with lc = 40 a
    // cofactor has up to 213 bytes and the product up to 253.
    const int lc = 1 + static_cast<int>(rng() % 40);
    // Products stay below 254 bytes.
    const int la = 1 + static_cast<int>(rng() % (253 - lc)), lb = 1 + static_cast<int>(rng() % (253 - lc));
    ASSERT_EQ(cas::RunGuarded([&] {
                BigInt* common = RandomBig(rng, lc, false);
                // Both operands are multiples of common, so the gcd is at least that large and not
                // just 1 as for most random pairs.
                BigInt* a = BigMul(RandomBig(rng, la, rng() & 1), BigCopy(common));
                BigInt* b = BigMul(RandomBig(rng, lb, rng() & 1), common);
                // The expected value is worked out first and from copies, because a and b
                // themselves are handed to BigGcd on the next line.
                const std::string expected = BigText(EuclidGcd(BigCopy(a), BigCopy(b)));
                EXPECT_EQ(BigText(BigGcd(a, b)), expected) << "round " << round;
              }),
              kCasOk);
  }
}

// Runs of quotient 1 (consecutive Fibonacci numbers, whose gcd is 1) and
// single huge quotients (b * 2^k + r) are the two ends of the leading-bits
// quotient steps.
TEST_F(BigGcdTest, GcdOfFibonacciNeighboursAndOfHugeQuotients) {
  ASSERT_EQ(cas::RunGuarded([] {
              BigInt* f0 = BigFromByte(1);
              BigInt* f1 = BigFromByte(1);
              for (int i = 0; i < 1400; ++i) {
                BigInt* next = BigAdd(BigCopy(f0), BigCopy(f1));
                BigFree(f0);
                f0 = f1;
                f1 = next;
                // Checking every 97th step samples 15 sizes between i = 0 and i = 1358 instead of
                // paying for all 1400.
                if (i % 97 == 0) {
                  EXPECT_EQ(BigText(BigGcd(BigCopy(f0), BigCopy(f1))), "1") << i;
                  // The factors 6 and 10 share a 2, and a 5 in f0 or a 3 in f1 adds to it, so the
                  // gcd is 2, 6, 10 or 30. Euclid's method decides which.
                  BigInt* a = BigMulByte(BigCopy(f0), 6);
                  BigInt* b = BigMulByte(BigCopy(f1), 10);
                  const std::string expected = BigText(EuclidGcd(BigCopy(a), BigCopy(b)));
                  EXPECT_EQ(BigText(BigGcd(a, b)), expected) << i;
                }
              }
              std::mt19937_64 rng(3);
              for (int k = 1; k < 1500; k += 37) {
                BigInt* b = RandomBig(rng, 1 + static_cast<int>(rng() % 60), false);
                BigInt* a = BigCopy(b);
                // Each shift doubles a, so the quotient is near 2^k. With at most 480 bits in b
                // and 1481 doublings, a stays within 246 bytes before the small addend joins it.
                for (int i = 0; i < k && BigLength(a) < 250; ++i) a = BigShiftLeft1(a);
                a = BigAdd(a, RandomBig(rng, 1 + static_cast<int>(rng() % 8), false));
                const std::string expected = BigText(EuclidGcd(BigCopy(a), BigCopy(b)));
                EXPECT_EQ(BigText(BigGcd(a, b)), expected) << k;
              }
            }),
            kCasOk);
}

TEST_F(BigGcdTest, GcdLeavesNothingInThePoolAndAcceptsOneBlockTwice) {
  const std::uint32_t before = cas::PoolBytesInUse();
  ASSERT_EQ(cas::RunGuarded([] {
              BigInt* x = BigFromText("123456789012345678901234567890");
              // The same block serves as both operands, so BigGcd has to release it once and not
              // twice.
              BigInt* g = BigGcd(x, x);
              EXPECT_EQ(BigText(g), "123456789012345678901234567890");
              BigFree(g);
            }),
            kCasOk);
  // With x handed over and g freed, an equal byte count shows that no temporary of the calculation
  // stayed behind.
  EXPECT_EQ(cas::PoolBytesInUse(), before);
  // A null operand has to raise the internal error.
  EXPECT_EQ(cas::RunGuarded([] { BigGcd(nullptr, BigFromByte(1)); }), kCasErrInternal);
}

TEST_F(BigGcdTest, ExtendedGcdGivesBezoutCoefficients) {
  std::mt19937_64 rng(7);
  const char* fixed[][2] = {{"240", "46"}, {"-3", "7"}, {"1", "9"}, {"9", "1"}, {"12", "18"}, {"64", "48"}};
  // Rounds 0 to 5 take the fixed pairs and the later ones random pairs of 1 to 30 bytes with
  // random signs.
  for (int round = 0; round < 120; ++round) {
    ASSERT_EQ(cas::RunGuarded([&] {
                BigInt* a;
                BigInt* b;
                if (round < 6) {
                  a = BigFromText(fixed[round][0]);
                  b = BigFromText(fixed[round][1]);
                } else {
                  a = RandomBig(rng, 1 + static_cast<int>(rng() % 30), rng() & 1);
                  b = RandomBig(rng, 1 + static_cast<int>(rng() % 30), rng() & 1);
                  if (round % 3 == 0) {  // shared powers of two
                    // Multiplying by 8 and by 4 guarantees a common factor of 4, so these rounds
                    // reach operands that are both even.
                    a = BigMulByte(a, 8);
                    b = BigMulByte(b, 4);
                  }
                }
                const std::string expected = BigText(EuclidGcd(BigCopy(a), BigCopy(b)));
                // The absolute values are saved before the call takes a and b, since the
                // coefficients belong to |a| and |b| and not to the signed operands.
                BigInt* absA = BigAbs(BigCopy(a));
                BigInt* absB = BigAbs(BigCopy(b));
                BigInt* s = nullptr;
                BigInt* t = nullptr;
                BigInt* g = BigExtendedGcd(a, b, &s, &t);
                EXPECT_EQ(BigText(g), expected) << "round " << round;
                // Bezout coefficients are not unique, so the test checks the sum and not s and t.
                // For 240 and 46 one valid pair is -9 and 47: -2160 + 2162 = 2.
                BigInt* combination = BigAdd(BigMul(s, absA), BigMul(t, absB));
                EXPECT_EQ(BigText(combination), expected) << "round " << round;
              }),
              kCasOk);
  }
  // A zero operand is refused with the internal error, unlike in the plain gcd.
  EXPECT_EQ(cas::RunGuarded([] {
              BigInt* s;
              BigInt* t;
              BigExtendedGcd(BigFromByte(0), BigFromByte(5), &s, &t);
            }),
            kCasErrInternal);
}

// Plain residues lie in 0 to m - 1, so -7 mod 5 is 3. Symmetric ones lie above -m/2 and up to m/2
// inclusive: mod 4, 2 stays 2 and 3 becomes -1. The inverse of 0 is given as 0, and a modulus of
// zero or below raises an error for the residue.
TEST_F(BigGcdTest, ResiduesAndModularOperations) {
  const struct {
    const char* op;
    const char* a;
    const char* b;
    const char* m;
    const char* result;
  } rows[] = {
      {"res", "-7", "", "5", "3"},     {"res", "7", "", "5", "2"},      {"res", "-10", "", "5", "0"},
      {"sym", "3", "", "5", "-2"},     {"sym", "2", "", "4", "2"},      {"sym", "2", "", "5", "2"},
      {"sym", "3", "", "4", "-1"},     {"add", "4", "3", "5", "2"},     {"sub", "1", "3", "5", "3"},
      {"mul", "4", "4", "7", "2"},     {"inv", "3", "", "7", "5"},      {"inv", "-3", "", "7", "2"},
      {"inv", "0", "", "7", "0"},      {"inv", "10", "", "7", "5"},     {"inv", "2", "", "1000003", "500002"},
      {"res", "5", "", "0", "raise 156"}, {"res", "5", "", "-3", "raise 156"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.op) + " " + row.a + " " + row.b + " mod " + row.m);
    std::string shown;
    const CasErrorCode code = cas::RunGuarded([&] {
      BigInt* m = BigFromText(row.m);
      const std::string op = row.op;
      BigInt* a = BigFromText(row.a);
      BigInt* r = op == "res"   ? BigResidue(a, m)
                  : op == "sym" ? BigSymmetricResidue(a, m)
                  : op == "add" ? BigAddMod(a, BigFromText(row.b), m)
                  : op == "sub" ? BigSubMod(a, BigFromText(row.b), m)
                  : op == "mul" ? BigMulMod(a, BigFromText(row.b), m)
                                : BigInverseMod(a, m);
      shown = BigText(r);
      BigFree(r);
      // The modulus still belongs to the test after the operation, so it is freed here.
      BigFree(m);
    });
    EXPECT_EQ(code == kCasOk ? shown : "raise " + std::to_string(code), row.result);
  }
}

// Each prime p owns p + 1 consecutive entries: a 0, the inverses of 1 to p - 1, and a closing 0.
// The running offset at walks from one prime's block to the next.
TEST_F(BigGcdTest, InverseTableHoldsTheInversesOfEachSmallPrime) {
  const int primes[] = {3, 5, 7, 11, 13, 17, 19, 23, 29, 31};
  int at = 0;
  for (int p : primes) {
    SCOPED_TRACE(p);
    EXPECT_EQ(ModInverseTables[static_cast<std::size_t>(at)], 0);
    for (int i = 1; i < p; ++i) {
      const int inverse = ModInverseTables[static_cast<std::size_t>(at + i)];
      EXPECT_EQ(i * inverse % p, 1) << i;
      std::int16_t computed = 0;
      ASSERT_EQ(cas::RunGuarded([&] {
                  computed = ModInverseComputed16(static_cast<std::int16_t>(i), static_cast<std::int16_t>(p));
                }),
                kCasOk);
      // The calculated inverse and the general entry point must both agree with the table, so the
      // three routes cannot drift apart.
      EXPECT_EQ(computed, inverse) << i;
      EXPECT_EQ(ModInverse16(static_cast<std::int16_t>(i), static_cast<std::int16_t>(p)), inverse);
    }
    EXPECT_EQ(ModInverseTables[static_cast<std::size_t>(at + p)], 0);
    at += p + 1;
  }
  // The blocks add up to 4 + 6 + 8 + 12 + 14 + 18 + 20 + 24 + 30 + 32 = 168 entries, which must be
  // the declared size.
  EXPECT_EQ(at, kModInverseTableWords);
  // The table of 7 as written out.
  const int seven[] = {0, 1, 4, 5, 2, 3, 6};
  // The block of 7 starts at 10, after the 4 entries of 3 and the 6 of 5.
  for (int i = 0; i < 7; ++i) EXPECT_EQ(ModInverseTables[static_cast<std::size_t>(10 + i)], seven[i]);
}

TEST_F(BigGcdTest, SixteenBitResidues) {
  EXPECT_EQ(ModMul16(250, 250, 251), 1);
  // The product 1024000000 is far beyond 16 bits, so this row fails if the multiplication is not
  // widened first.
  EXPECT_EQ(ModMul16(32000, 32000, 32749), static_cast<std::int16_t>(32000LL * 32000 % 32749));
  EXPECT_EQ(ModAdd16(5, 4, 7), 2);
  EXPECT_EQ(ModSub16(2, 5, 7), 4);
  // A negative value is brought into 0 to 6: -9 + 14 = 5.
  EXPECT_EQ(ModReduce16(-9, 7), 5);
  EXPECT_EQ(ModReduce16(9, 7), 2);
  std::int16_t value = 0;
  ASSERT_EQ(cas::RunGuarded([&] { value = ModInverse16(1, 2); }), kCasOk);
  EXPECT_EQ(value, 1);
  // 37 lies past the last table prime, 31, so this inverse cannot come from the table: 5 * 15 = 75
  // = 2 * 37 + 1.
  ASSERT_EQ(cas::RunGuarded([&] { value = ModInverse16(5, 37); }), kCasOk);
  EXPECT_EQ(value, 15);
  ASSERT_EQ(cas::RunGuarded([&] { value = ModInverse16(3, 8); }), kCasOk);  // a composite below 32
  EXPECT_EQ(value, 3);
  // For 7 the valid arguments end at 6; 7 would land on the closing 0 and -1 before the block, so
  // both must raise.
  EXPECT_EQ(cas::RunGuarded([] { ModInverseFromTable(7, 7); }), kCasErrInternal);
  EXPECT_EQ(cas::RunGuarded([] { ModInverseFromTable(-1, 7); }), kCasErrInternal);
}

// Coefficients and integer terms are reduced, but the exponent 9 stays 9 and 1/3 is left alone. In
// the last row only the base 12 becomes 2; the power is not evaluated to 3. The symmetric form
// turns 8 into -2 and keeps -1, where the plain one gives 3 and 4.
TEST_F(BigGcdTest, ReducingATreeModuloKeepsExponentsAndFractions) {
  using treetext::Text;
  using treetext::Tree;
  const struct {
    const char* tree;
    int modulus;
    bool symmetric;
    const char* result;
  } rows[] = {
      {"(+ (* 7 (^ x 9)) 12)", 5, false, "(+ (* 2 (^ x 9)) 2)"},
      {"(+ (* 7 (^ x 9)) 12)", 5, true, "(+ (* 2 (^ x 9)) 2)"},
      {"(+ (* 8 x) -1 1/3)", 5, true, "(+ (* -2 x) -1 1/3)"},
      {"(+ (* 8 x) -1 1/3)", 5, false, "(+ (* 3 x) 4 1/3)"},
      {"(^ 12 7)", 5, false, "(^ 2 7)"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.tree);
    std::string shown;
    ASSERT_EQ(cas::RunGuarded([&] {
                CasNode* m = CasNewIntegerFromInt(row.modulus);
                CasNode* t = Tree(row.tree);
                shown = Text(row.symmetric ? CasReduceModuloSymmetric(t, m) : CasReduceModulo(t, m));
              }),
              kCasOk);
    EXPECT_EQ(shown, row.result);
  }
}

}  // namespace
