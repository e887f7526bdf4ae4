// The modular stage: residue arithmetic on coefficient lists, Berlekamp's
// splitting, the choice of the prime, the coefficient bound and the
// lifting of one factor.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "backup/algebra/simplify/factor/cas_hensel_lift.h"
#include "backup/algebra/simplify/factor/cas_modular_factor.h"
#include "backup/algebra/simplify/factor/cas_poly_mod.h"
#include "backup/algebra/simplify/factor/tests/factor_fixture.h"
#include "backup/algebra/simplify/integers/cas_integer_factor.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/simplify/polynomial/cas_coeff_arith.h"

namespace {

using factortest::Coefficients;
using factortest::Factors;
using factortest::Poly;

class ModularFactor : public ShownOrRaisedTest {};

BigInt* P(int p) { return BigFromInt32(p); }

TEST_F(ModularFactor, ResidueDivisionGcdAndDerivative) {
  EXPECT_EQ(Run([] {
              CasNode* r = nullptr;
              CasNode* q = CasIntDivideMod(Poly({1, 0, 2}), Poly({2, 1}), P(5), &r);
              return Coefficients(q) + " " + Coefficients(r);
            }),
            "[3 1] [1]");
  EXPECT_EQ(Run([] {
              CasNode* r = nullptr;
              CasNode* q = CasIntDivideMod(Poly({1, 0, 1}), Poly({2, 1}), P(5), &r);
              return Coefficients(q) + " " + Coefficients(r);
            }),
            "[3 1] []");
  EXPECT_EQ(Run([] { return Coefficients(CasIntGcdMod(Poly({1, 0, 6}), Poly({1, 2, 1}), P(7))); }), "[1 1]");
  EXPECT_EQ(Run([] { return Coefficients(CasIntGcdMod(Poly({1, 0}), Poly({1, 1}), P(7))); }), "[1]");
  EXPECT_EQ(Run([] { return Coefficients(CasIntDerivativeMod(Poly({1, 2, 0, 1}), P(3))); }), "[1 0]");
  // The sums of residue products are left unreduced until asked.
  EXPECT_EQ(Run([] { return Coefficients(CasIntMultiplyMod(Poly({1, 4}), Poly({1, 4}), P(5))); }), "[1 8 16]");
  EXPECT_EQ(Run([] { return Coefficients(CasIntReduceMod(CasIntMultiplyMod(Poly({1, 4}), Poly({1, 4}), P(5)), P(5))); }),
            "[1 3 1]");
  EXPECT_EQ(Run([] {
              CasNode* s = nullptr;
              CasNode* t = nullptr;
              CasNode* g = CasIntExtendedGcdMod(Poly({1, 0}), Poly({1, 1}), P(5), &s, &t);
              return Coefficients(g) + " " + Coefficients(s) + " " + Coefficients(t);
            }),
            "[1] [4] [1]");
}

TEST_F(ModularFactor, ExtendedGcdSatisfiesBezoutModuloP) {
  std::mt19937 random(7);
  std::uniform_int_distribution<int> digit(0, 12);
  for (int round = 0; round < 20; ++round) {
    std::vector<int> a{1 + digit(random) % 12}, b{1 + digit(random) % 12};
    for (int i = 0; i < 5; ++i) a.push_back(digit(random));
    for (int i = 0; i < 3; ++i) b.push_back(digit(random));
    EXPECT_EQ(Run([&] {
                CasNode* s = nullptr;
                CasNode* t = nullptr;
                CasNode* g = CasIntExtendedGcdMod(Poly(a), Poly(b), P(13), &s, &t);
                CasNode* combination = CasIntReduceMod(
                    CasIntAdd(CasIntMultiply(s, Poly(a)), CasIntMultiply(t, Poly(b))), P(13));
                return Coefficients(combination) == Coefficients(g) ? std::string("ok") : Coefficients(combination);
              }),
              "ok");
  }
}

TEST_F(ModularFactor, BerlekampSplitsIntoFactorsWhoseProductIsTheInput) {
  // x^4 + 1 modulo 3 is (x^2 + x + 2)(x^2 + 2x + 2); x^2 + 1 stays whole.
  EXPECT_EQ(Run([] { return Factors(CasBerlekampFactor(Poly({1, 0, 0, 0, 1}), P(3))); }), "[1 2 2] [1 1 2]");
  EXPECT_EQ(Run([] { return Factors(CasBerlekampFactor(Poly({1, 0, 1}), P(3))); }), "[1 0 1]");
  std::mt19937 random(11);
  std::uniform_int_distribution<int> residue(0, 10);
  for (int round = 0; round < 25; ++round) {
    std::vector<int> f{1};
    for (int i = 0; i < 7; ++i) f.push_back(residue(random));
    EXPECT_EQ(Run([&] {
                CasNode* g = Poly(f);
                CasNode* derivative = CasIntDerivativeMod(CasCopyTree(g), P(11));
                CasNode* common = CasIntGcdMod(CasCopyTree(g), derivative, P(11));
                if (CasIntDegree(common) > 0) return std::string("ok");  // not square-free: skip
                CasNode* factors = CasBerlekampFactor(CasCopyTree(g), P(11));
                CasNode* product = CasIntReduceMod(CasMultiplyFactorList(factors), P(11));
                return Coefficients(product) == Coefficients(g) ? std::string("ok") : Coefficients(product);
              }),
              "ok");
  }
}

TEST_F(ModularFactor, ChoiceOfThePrime) {
  struct Row {
    std::vector<int> f;
    const char* expected;  // prime: factors | degree set
  };
  const Row rows[] = {
      {{1, 0, 1}, "3: [1 0 1] | (list)"},
      {{1, 0, -2}, "3: [1 0 1] | (list)"},
      {{1, 0, 0, 0, 1}, "3: [1 2 2] [1 1 2] | (list 2)"},
      // 3 divides the leading coefficient: 5 is the first prime tried.
      {{3, 0, 1}, "5: [3 0 1] | (list)"},
      // x^3 + 3x + 3 has derivative 0 modulo 3.
      {{1, 0, 3, 3}, "5: [1 0 3 3] | (list)"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(Coefficients(Poly(row.f)));
    EXPECT_EQ(Run([&] {
                CasNode* factors = nullptr;
                CasNode* degrees = nullptr;
                const std::uint16_t p = CasChooseFactorPrime(Poly(row.f), &factors, &degrees, BigFromByte(1));
                return std::to_string(p) + ": " + Factors(factors) + " | " + treetext::Text(degrees);
              }),
              row.expected);
  }
  // Modulo 7 and 11 alike 20x^38 - 3 splits into 14 factors with one
  // degree set; lifting their subsets takes seconds, and modulo 13 it has
  // only 3 factors.
  EXPECT_EQ(Run([&] {
              std::vector<int> f(39, 0);
              f.front() = 20;
              f.back() = -3;
              CasNode* factors = nullptr;
              CasNode* degrees = nullptr;
              const std::uint16_t p = CasChooseFactorPrime(Poly(f), &factors, &degrees, BigFromByte(1));
              return std::to_string(p) + ": " + std::to_string(factors->count) + " | " + treetext::Text(degrees);
            }),
            "13: 3 | (list 2 18 20 36)");
  EXPECT_EQ(Run([] { return treetext::Text(CasFactorDegreeSet(treetext::Tree("(list (list (list 1 1) (list 0 1)) (list (list 1 1) (list 0 2)) (list (list 2 1) (list 0 1)))"))); }),
            "(list 1 2 3)");
  EXPECT_EQ(CasBetterPrimeChoice(2, 3, 1, 3), 1);
  EXPECT_EQ(CasBetterPrimeChoice(1, 3, 1, 3), 1);
  EXPECT_EQ(CasBetterPrimeChoice(1, 3, 2, 3), 0);
  EXPECT_EQ(CasBetterPrimeChoice(5, 4, 1, 3), 0);
}

// Whether a prime is unlucky, read on machine words and through the list
// routines, for products of small factors (squares among them, so that many
// primes fail), coefficients past 6 bytes now and then, and small primes.
TEST_F(ModularFactor, UnluckyPrimesOnWordsAsThroughLists) {
  std::mt19937 random(20261214u);
  auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
  auto factor = [&] {
    std::vector<int> dense;
    const int degree = 1 + pick(3);
    dense.push_back(1 + pick(4));
    for (int k = 0; k < degree; ++k) dense.push_back(pick(9) - 4);
    return dense;
  };
  const std::uint16_t primes[] = {2, 3, 5, 7, CasPrimeAt(4), CasPrimeAt(20), CasPrimeAt(kCasPrimeCount - 1)};
  int unlucky = 0;
  int compared = 0;
  for (int round = 0; round < 300 && !HasFailure(); ++round) {
    std::string shown = Run([&] {
      CasNode* f = Poly(factor());
      const int more = pick(3);
      for (int k = 0; k < more; ++k) {
        CasNode* g = Poly(factor());
        const bool squared = pick(2) == 0;
        if (squared) g = CasIntMultiply(g, CasCopyTree(g));
        f = CasIntMultiply(f, g);
      }
      const bool wide = pick(6) == 0;
      if (wide) f = CasIntMultiply(f, Poly({1000003 * 1000, -999999937}));
      const bool wider = pick(8) == 0;
      if (wider) f = CasIntMultiply(f, CasIntMultiply(Poly({2147483647}), Poly({-2147483629})));
      std::string differences;
      for (std::uint16_t p : primes) {
        const int words = CasPrimeIsUnlucky(f, p);
        const int lists = CasPrimeIsUnluckyByLists(f, p);
        unlucky += words;
        ++compared;
        if (words != lists) differences += " p=" + std::to_string(p) + " " + Coefficients(f);
      }
      CasFreeTree(f);
      return differences;
    });
    EXPECT_EQ(shown, "") << "round " << round;
  }
  // Both answers occur often enough to tell.
  EXPECT_GT(unlucky, compared / 10);
  EXPECT_LT(unlucky, compared - compared / 10);
}

// The monic gcd modulo a prime on machine words and on the dense arrays,
// node for node: lists with common factors, coprime ones, constants and
// zero, moduli from 2 to the largest 16-bit prime, and moduli the words do
// not take (a prime power, a prime past 16 bits).
TEST_F(ModularFactor, GcdModuloAPrimeOnWordsAsOnDenseArrays) {
  std::mt19937 random(20261215u);
  auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
  auto residues = [&](int degree, int p) {
    std::vector<int> dense;
    for (int k = 0; k <= degree; ++k) dense.push_back(pick(p));
    return dense;
  };
  const int moduli[] = {2, 3, 5, 7, 101, 65521, 59049, 131071};
  int nontrivial = 0;
  for (int round = 0; round < 400 && !HasFailure(); ++round) {
    const int p = moduli[pick(8)];
    const int degreeA = pick(6);
    const int degreeB = pick(6);
    const int degreeC = pick(4);
    const bool common = pick(3) != 0;
    std::string shown = Run([&] {
      BigInt* modulus = BigFromInt32(p);
      CasNode* a = Poly(residues(degreeA, p));
      CasNode* b = Poly(residues(degreeB, p));
      if (common) {
        CasNode* c = Poly(residues(degreeC, p));
        a = CasIntReduceMod(CasIntMultiply(a, CasCopyTree(c)), BigCopy(modulus));
        b = CasIntReduceMod(CasIntMultiply(b, c), BigCopy(modulus));
      }
      CasNode* words = CasIntGcdMod(CasCopyTree(a), CasCopyTree(b), BigCopy(modulus));
      CasNode* dense = CasIntGcdModByDense(a, b, modulus);
      const bool same = CasTreesIdentical(words, dense) != 0;
      if (words->count > 1) ++nontrivial;
      std::string text = same ? "" : "p=" + std::to_string(p) + " " + Coefficients(words) + " vs " + Coefficients(dense);
      CasFreeTree(words);
      CasFreeTree(dense);
      return text;
    });
    EXPECT_EQ(shown, "") << "round " << round;
  }
  EXPECT_GT(nontrivial, 40);
}

TEST_F(ModularFactor, BoundLiftingExponentAndOneFactor) {
  auto exponent = [](int p, int bound) {
    BigInt* b = BigFromInt32(bound);
    const int k = CasLiftingExponent(static_cast<std::uint16_t>(p), b);
    BigFree(b);
    return std::to_string(k);
  };
  EXPECT_EQ(Run([&] { return exponent(3, 10); }), "3");
  EXPECT_EQ(Run([&] { return exponent(3, 5); }), "2");
  // Weighted norm of x^2 + 2x + 1 is 2; the bound floor(0.643..*sqrt(9/2)*2) + 1 = 3.
  EXPECT_EQ(Run([] {
              CasErrorCode error = kCasOk;
              BigInt* bound = CasFactorBound(Poly({1, 2, 1}), &error);
              return treetext::Text(CasNewIntegerLeaf(bound));
            }),
            "3");
  // x^n + 1 past the double range: 3^700 is near 10^334 and 3^2095 near
  // 10^999.6, so both bounds come out (digits from mpmath, 60 places); 3^2096
  // passes 10^1000 and overflows as a decimal real would.
  auto bound = [](int n) {
    std::vector<int> dense(static_cast<std::size_t>(n) + 1, 0);
    dense.front() = 1;
    dense.back() = 1;
    CasErrorCode error = kCasOk;
    BigInt* b = CasFactorBound(Poly(dense), &error);
    if (b == nullptr) return "error " + std::to_string(error);
    const std::string digits = treetext::Text(CasNewIntegerLeaf(b));
    return std::to_string(digits.size()) + " " + digits.substr(0, 12);
  };
  EXPECT_EQ(Run([&] { return bound(700); }), "166 337785605664");
  EXPECT_EQ(Run([&] { return bound(2095); }), "499 120968783147");
  EXPECT_EQ(Run([&] { return bound(2096); }), "error 15");
  // 6x^2 + x - 1: the factor handed out is primitive and factor times
  // cofactor is the input.
  EXPECT_EQ(Run([] {
              CasNode* factor = nullptr;
              CasNode* cofactor = nullptr;
              const int d = CasFindOneFactor(Poly({6, 1, -1}), 1, &factor, &cofactor);
              return std::to_string(d) + " " + Coefficients(factor) + " " + Coefficients(cofactor) + " " +
                     Coefficients(CasIntMultiply(CasCopyTree(factor), CasCopyTree(cofactor)));
            }),
            "1 [2 1] [3 -1] [6 1 -1]");
  // x^4 + 1: neither degree-2 candidate lifts.
  EXPECT_EQ(Run([] {
              CasNode* factor = nullptr;
              CasNode* cofactor = nullptr;
              return std::to_string(CasFindOneFactor(Poly({1, 0, 0, 0, 1}), 1, &factor, &cofactor));
            }),
            "0");
}

}  // namespace
