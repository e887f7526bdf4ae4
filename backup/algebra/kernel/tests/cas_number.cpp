// Number nodes: fractions, the number tower against the oracle vectors,
// the overflow rules of exact and decimal commands, floor and comparison,
// and the pool left as it was after every operation, failing ones included.

#include "backup/algebra/kernel/numbers/cas_number.h"

#include <fstream>
#include <random>
#include <sstream>

#include "backup/algebra/functions/cas_rational.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/algebra/kernel/tests/engine_fixture.h"
#include "backup/algebra/kernel/tests/number_nodes.h"

namespace {

using numtest::Node;
using numtest::Show;

class NumberNodes : public EngineTest {
 protected:
  // Runs work under a guard; its result's text, or "raise N".
  template <class Work>
  std::string Result(Work&& work) {
    std::string shown;
    const CasErrorCode code = Raised([&] {
      CasNode* result = work();
      shown = Show(result);
      CasFreeTree(result);
    });
    return code == kCasOk ? shown : "raise " + std::to_string(code);
  }

  // A number's text with its headers and those of a complex number's parts.
  static std::string Shape(const CasNode* x) {
    std::string text = Show(x) + " " + std::to_string(x->flags) + " " + std::to_string(x->spare);
    if (x->opcode == kOpComplex)
      for (const CasNode* part : {x->u.links.first, x->u.links.cells->operand})
        text += " " + std::to_string(part->flags) + " " + std::to_string(part->spare);
    return text;
  }

  // The result of work must be the reference's, headers included, in an
  // exact or a decimal command.
  template <class Reference, class Work>
  void ExpectSameShape(bool decimal, Reference&& reference, Work&& work) {
    std::string expected, actual;
    ASSERT_EQ(Raised([&] {
                CasSetDecimalCommand(decimal);
                CasNode* made = reference();
                expected = Shape(made);
                CasFreeTree(made);
                CasNode* result = work();
                actual = Shape(result);
                CasFreeTree(result);
                CasSetDecimalCommand(false);
              }),
              kCasOk);
    EXPECT_EQ(actual, expected);
  }
};

// A BigInt of `bytes` magnitude bytes, all 0xFF.
CasNode* WideInteger(int bytes) {
  BigInt* x = BigNew(static_cast<unsigned>(bytes));
  for (int i = 0; i < bytes; ++i) BigMagnitude(x)[i] = 0xFF;
  return CasNewIntegerLeaf(x);
}

TEST_F(NumberNodes, MakingAndReducingFractions) {
  const struct {
    const char* numerator;
    const char* denominator;
    const char* made;
    const char* reduced;
  } rows[] = {
      {"6", "-4", "-6/4", "-3/2"}, {"4", "2", "4/2", "2"},       {"0", "5", "0", "0"},
      {"3", "0", "inf0", "inf0"},  {"0", "0", "err201", "err201"}, {"-9", "-6", "9/6", "3/2"},
      {"7", "1", "7", "7"},        {"-12", "4", "-12/4", "-3"},   {"1", "-1", "-1", "-1"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.numerator) + "/" + row.denominator);
    EXPECT_EQ(Result([&] {
                return CasMakeFraction(numtest::BigFromText(row.numerator), numtest::BigFromText(row.denominator));
              }),
              row.made);
    EXPECT_EQ(Result([&] {
                return CasFractionOf(Node(row.numerator), Node(row.denominator));
              }),
              row.reduced);
  }
  EXPECT_EQ(cas::PoolBytesInUse(), 0u);
}

TEST_F(NumberNodes, ReducedFractionsAreFinalWithAPositiveDenominator) {
  ASSERT_EQ(Raised([&] {
              CasNode* f = CasFractionOf(Node("10"), Node("-4"));
              EXPECT_EQ(Show(f), "-5/2");
              EXPECT_TRUE(f->flags & kCasFlagFinal);
              EXPECT_TRUE(f->flags & kCasFlagConstant);
              CasFreeTree(f);
            }),
            kCasOk);
}

TEST_F(NumberNodes, FractionOperandsMustBeTwoIntegers) {
  EXPECT_EQ(Result([] { return CasEvalFraction(CasNewBinary(kOpFraction, Node("1"), Node("r2"))); }), "raise 156");
  EXPECT_EQ(Result([] { return CasIntegerAdd(Node("1/2"), Node("1")); }), "raise 156");
  EXPECT_EQ(Result([] { return CasNumberAdd(CasNewNameX(), Node("1")); }), "raise 156");
  EXPECT_EQ(Result([] { return CasRealLeafAdd(Node("1"), Node("r1")); }), "raise 156");
}

// The oracle vectors: every row computed, compared by text, and the pool
// back to empty once the result is freed.
TEST_F(NumberNodes, TowerMatchesTheOracleVectors) {
  std::ifstream in(std::string(ROMWRIGHT_SOURCE_DIR "/backup/algebra/kernel/tests/data/number_tower_vectors.txt"));
  ASSERT_TRUE(in.good());
  std::string line;
  int rows = 0;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    SCOPED_TRACE(line);
    std::istringstream fields(line);
    std::string op, a, b, eq, expected;
    fields >> op >> a;
    const bool binary = op == "add" || op == "mul" || op == "cmp";
    if (binary) fields >> b;
    fields >> eq >> expected;
    ASSERT_EQ(eq, "=");
    std::string actual;
    if (op == "cmp") {
      actual = Result([&] {
        CasNode* x = Node(a);
        CasNode* y = Node(b);
        const int order = CasNumberCompare(x, y);
        CasFreeTree(x);
        CasFreeTree(y);
        return CasNewIntegerFromShort(static_cast<std::int16_t>(order));
      });
    } else {
      actual = Result([&]() -> CasNode* {
        if (op == "add") return CasNumberAdd(Node(a), Node(b));
        if (op == "mul") return CasNumberMul(Node(a), Node(b));
        if (op == "recip") return CasNumberReciprocal(Node(a));
        if (op == "neg") return CasNumberNegate(Node(a));
        if (op == "floor") return CasNumberFloor(Node(a));
        ADD_FAILURE() << "unknown operation";
        return CasNewZero();
      });
    }
    EXPECT_EQ(actual, expected);
    EXPECT_EQ(cas::PoolBytesInUse(), 0u) << "the operation left blocks behind";
    ++rows;
  }
  EXPECT_GT(rows, 300);
}

TEST_F(NumberNodes, EdgeCasesOfMixedArithmetic) {
  const struct {
    const char* what;
    const char* op;
    const char* a;
    const char* b;
    const char* expected;
  } rows[] = {
      {"halves make an integer", "add", "1/2", "1/2", "1"},
      {"a third times three", "mul", "1/3", "3", "1"},
      {"integer plus fraction", "add", "2", "1/3", "7/3"},
      {"fraction plus real", "add", "1/2", "r2.5E-1", "r7.5E-1"},
      {"conjugates add to a real", "add", "(1,2)", "(1,-2)", "2"},
      {"conjugates multiply to a real", "mul", "(1,1)", "(1,-1)", "2"},
      {"reciprocal of 3 + 4i", "recip", "(3,4)", "", "(3/25,-4/25)"},
      {"reciprocal of a real 0", "recip", "r0", "", "inf1"},
      {"reciprocal of an integer 0", "recip", "0", "", "inf0"},
      {"reciprocal of a negative integer", "recip", "-4", "", "-1/4"},
      {"reciprocal of a fraction moves the sign up", "recip", "3/-5", "", "-5/3"},
      {"an error node passes, the other operand freed", "add", "err16", "1/2", "err16"},
      {"an error node as second operand", "mul", "(1,2)", "err17", "err17"},
      {"a real overflow becomes an error node", "mul", "r1E600", "r1E600", "err15"},
      {"an integer beside a complex", "mul", "2", "(1/2,-3)", "(1,-6)"},
      {"a complex times a pure imaginary", "mul", "(1/2,-1)", "(0,2/3)", "(2/3,1/3)"},
      {"two pure imaginaries multiply to an integer", "mul", "(0,3)", "(0,-1/3)", "1"},
      {"a real beside a complex with exact parts", "add", "r1.5", "(1,1/2)", "(r2.5,r5E-1)"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    const std::string op = row.op;
    EXPECT_EQ(Result([&]() -> CasNode* {
                if (op == "add") return CasNumberAdd(Node(row.a), Node(row.b));
                if (op == "mul") return CasNumberMul(Node(row.a), Node(row.b));
                return CasNumberReciprocal(Node(row.a));
              }),
              row.expected);
  }
  EXPECT_EQ(cas::PoolBytesInUse(), 0u);
}

// Fraction sums and products whose parts fit a few bytes are worked out on
// machine words, an integer beside a fraction too; every pair must come out
// exactly as the big-integer rational arithmetic makes it (an integer as
// n/1), parts left unreduced where that arithmetic leaves them (an integer
// plus an unreduced fraction), negative denominators, zero sums and operands
// just above the word size included.
TEST_F(NumberNodes, WordSizedFractionArithmeticMatchesTheBigIntegerRules) {
  std::mt19937_64 random(20261213);
  const int widths[] = {1, 2, 3, 5, 8, 12, 16, 23, 24, 25, 32, 40, 48, 55, 56, 57, 62};
  auto part = [&](bool nonZero) {
    const int bits = widths[random() % std::size(widths)];
    std::int64_t v = static_cast<std::int64_t>(random() & ((std::uint64_t{1} << bits) - 1));
    if (random() % 8 == 0) v = (std::int64_t{1} << bits) - 1;  // the top of a width
    if (nonZero && v == 0) v = 1;
    return random() % 3 == 0 ? -v : v;
  };
  struct Pair {
    std::string a, b;
  };
  std::vector<Pair> pairs = {
      {"1/2", "1/2"}, {"1/1", "2/4"}, {"2/4", "1/1"},      {"3/-5", "2/-5"},    {"3/-5", "1/10"},
      {"1/6", "-1/6"}, {"5/6", "1/10"}, {"16777215/2", "1/3"}, {"16777216/3", "1/3"}, {"-7/12", "7/12"},
      {"3", "2/4"},    {"2/4", "-3"},   {"0", "5/7"},          {"16777216", "1/2"},   {"-4", "3/-8"},
      {"72057594037927935/2", "1/3"}, {"72057594037927936/3", "1/3"},
      {"-72057594037927935/72057594037927934", "72057594037927933/-72057594037927932"},
      {"72057594037927935", "-1/72057594037927935"}, {"-39916800/7", "1/39916800"},
  };
  for (int i = 0; i < 3000; ++i) {
    auto fraction = [&] {
      const std::int64_t n = part(false);
      std::int64_t d = part(true);
      if (random() % 4 == 0) d = 1;
      // An unreduced n/(n*d) where the product fits a machine word.
      const bool productFits = n > -(std::int64_t{1} << 31) && n < (std::int64_t{1} << 31) &&
                               d > -(std::int64_t{1} << 31) && d < (std::int64_t{1} << 31);
      if (random() % 6 == 0 && productFits) return std::to_string(n) + "/" + std::to_string(n == 0 ? d : n * d);
      return std::to_string(n) + "/" + std::to_string(d);
    };
    const std::string integer = std::to_string(part(false));
    switch (i % 4) {
      case 0:
        pairs.push_back({integer, fraction()});
        break;
      case 1:
        pairs.push_back({fraction(), integer});
        break;
      default:
        pairs.push_back({fraction(), fraction()});
    }
  }
  auto big = [](const std::string& number, BigInt** n, BigInt** d) {
    const std::size_t slash = number.find('/');
    *n = numtest::BigFromText(number.substr(0, slash));
    *d = slash == std::string::npos ? BigFromByte(1) : numtest::BigFromText(number.substr(slash + 1));
  };
  // The value and every node's header (the nodes may be reused ones).
  auto shape = [](const CasNode* x) {
    std::string text = Show(x);
    auto header = [&](const CasNode* node) {
      text += " " + std::to_string(node->opcode) + ":" + std::to_string(node->flags) + ":" +
              std::to_string(node->count) + ":" + std::to_string(node->spare);
    };
    header(x);
    if (x->opcode == kOpFraction) {
      header(x->u.links.first);
      header(x->u.links.cells->operand);
      if (x->u.links.cells->next != nullptr) text += " extra cell";
    }
    return text;
  };
  for (const auto& pair : pairs) {
    // Named copies: a lambda may not capture structured bindings everywhere.
    const std::string& a = pair.a;
    const std::string& b = pair.b;
    SCOPED_TRACE(a + " and " + b);
    for (const bool product : {false, true}) {
      std::string expected, actual;
      ASSERT_EQ(Raised([&] {
                  BigInt *p, *q, *r, *s, *n = nullptr, *m = nullptr;
                  big(a, &p, &q);
                  big(b, &r, &s);
                  (product ? CasRatMul : CasRatAdd)(p, q, r, s, &n, &m);
                  CasNode* reference = CasMakeFraction(n, m);
                  expected = shape(reference);
                  CasFreeTree(reference);
                  CasNode* result = product ? CasNumberMul(Node(a), Node(b)) : CasNumberAdd(Node(a), Node(b));
                  actual = shape(result);
                  CasFreeTree(result);
                }),
                kCasOk);
      EXPECT_EQ(actual, expected) << (product ? "product" : "sum");
    }
  }
  EXPECT_EQ(cas::PoolBytesInUse(), 0u);
}

// The word-sized product that reads its second operand instead of taking a
// copy over: on generated exact pairs (unreduced fractions, negative and
// zero denominators, parts just above the word size, two integers) it must
// come out as CasNumberMul of the first and a copy of the second, headers
// included, or decline with both operands as they were; the second is
// never changed.
TEST_F(NumberNodes, WordSizedProductWithABorrowedOperandMatchesTheProductOfACopy) {
  std::mt19937_64 random(20261214);
  const int widths[] = {1, 2, 8, 16, 23, 24, 25, 31};
  auto part = [&] {
    const int bits = widths[random() % std::size(widths)];
    std::int64_t v = static_cast<std::int64_t>(random() & ((std::uint64_t{1} << bits) - 1));
    if (random() % 8 == 0) v = (std::int64_t{1} << bits) - 1;
    const bool negative = random() % 3 == 0;
    return negative ? -v : v;
  };
  auto exact = [&] {
    const std::int64_t n = part();
    const int kind = static_cast<int>(random() % 4);
    if (kind == 0) return std::to_string(n);
    std::int64_t d = part();
    if (kind == 1 && d != 0 && n > -(std::int64_t{1} << 31) && n < (std::int64_t{1} << 31) &&
        d > -(std::int64_t{1} << 31) && d < (std::int64_t{1} << 31))
      d *= n == 0 ? 1 : n;  // unreduced
    return std::to_string(n) + "/" + std::to_string(d);
  };
  auto shape = [](const CasNode* x) {
    std::string text = Show(x) + " " + std::to_string(x->opcode) + ":" + std::to_string(x->flags) + ":" +
                       std::to_string(x->count) + ":" + std::to_string(x->spare);
    if (x->opcode == kOpFraction) {
      for (const CasNode* part : {x->u.links.first, x->u.links.cells->operand})
        text += " " + std::to_string(part->flags) + ":" + std::to_string(part->count) + ":" + std::to_string(part->spare);
    }
    return text;
  };
  int worked = 0;
  for (int i = 0; i < 3000; ++i) {
    const std::string a = exact();
    const std::string b = exact();
    // Parts of complex numbers come with other flags too.
    const bool plain = random() % 4 == 0;
    SCOPED_TRACE(a + " times " + b + (plain ? " (first without flags)" : ""));
    std::string expected, actual, second, declined;
    bool took = false;
    ASSERT_EQ(Raised([&] {
                CasNode* x = Node(a);
                if (plain) x->flags = 0;
                const CasNode* y = Node(b);
                const std::string before = shape(x);
                const std::string borrowed = shape(y);
                CasNode* result = CasSmallFractionMulBorrowing(x, y);
                took = result != nullptr;
                if (took) {
                  actual = shape(result);
                  CasFreeTree(result);
                } else {
                  declined = shape(x) == before ? "" : "changed " + shape(x);
                  CasFreeTree(x);
                }
                second = shape(y) == borrowed ? "" : "changed " + shape(y);
                CasFreeTree(const_cast<CasNode*>(y));
              }),
              kCasOk);
    EXPECT_EQ(second, "");
    EXPECT_EQ(declined, "");
    if (!took) continue;
    ++worked;
    ASSERT_EQ(Raised([&] {
                CasNode* first = Node(a);
                if (plain) first->flags = 0;
                CasNode* reference = CasNumberMul(first, Node(b));
                expected = shape(reference);
                CasFreeTree(reference);
              }),
              kCasOk);
    EXPECT_EQ(actual, expected);
  }
  EXPECT_GT(worked, 500);
  EXPECT_EQ(cas::PoolBytesInUse(), 0u);
}

// Integer products of word-sized factors are worked out on words into the
// first factor's block: over generated pairs (zero, signs, the top of each
// width, factors just over 7 bytes) the leaf must be the big-integer
// product's, its bytes, length and the first factor's header included.
TEST_F(NumberNodes, WordSizedIntegerProductsMatchTheBigIntegerProduct) {
  std::mt19937_64 random(20261216);
  const int widths[] = {0, 1, 7, 8, 9, 24, 31, 32, 33, 48, 55, 56, 57, 63};
  auto integer = [&] {
    const int bits = widths[random() % std::size(widths)];
    std::uint64_t v = bits == 0 ? 0 : random() & ((std::uint64_t{1} << bits) - 1);
    const bool top = random() % 6 == 0;
    if (top && bits > 0) v = (std::uint64_t{1} << bits) - 1;
    const bool negative = random() % 2 == 0;
    return (negative && v != 0 ? "-" : "") + std::to_string(v);
  };
  auto shape = [](const CasNode* x) {
    const std::uint8_t* bytes = BigBytes(x->u.integer);
    return Show(x) + " " + std::to_string(x->flags) + ":" + std::to_string(x->count) + ":" +
           std::to_string(x->spare) + " bytes " + std::to_string(bytes[0]) + ":" + std::to_string(bytes[1]);
  };
  for (int i = 0; i < 2000; ++i) {
    const std::string a = integer();
    const std::string b = integer();
    const bool plain = random() % 4 == 0;
    SCOPED_TRACE(a + " times " + b + (plain ? " (first without flags)" : ""));
    std::string expected, actual;
    ASSERT_EQ(Raised([&] {
                CasNode* x = Node(a);
                if (plain) x->flags = 0;
                CasNode* product = CasNumberMul(x, Node(b));
                actual = shape(product);
                CasFreeTree(product);
                CasNode* reference = Node(a);
                if (plain) reference->flags = 0;
                BigInt* value = BigMul(numtest::BigFromText(a), numtest::BigFromText(b));
                CasReplaceBigInt(reference, value);
                reference->count = BigLength(value);
                expected = shape(reference);
                CasFreeTree(reference);
              }),
              kCasOk);
    EXPECT_EQ(actual, expected);
  }
  EXPECT_EQ(cas::PoolBytesInUse(), 0u);
}

// An integer or fraction times a complex number is worked out without the
// promoted (x, 0) being built: in both orders, in an exact and a decimal
// command, it must come out as the explicit promotion and complex product
// make it, headers included.
TEST_F(NumberNodes, ExactRealTimesComplexMatchesThePromotedProduct) {
  const char* reals[] = {"0", "1", "-3", "2/3", "-5/7", "16777217"};
  const char* complexes[] = {"(1,2)", "(0,3)", "(1/2,-3)", "(-2/3,0)", "(0,-1/4)", "(r1.5,2)", "(3,r5E-1)"};
  for (const bool decimal : {false, true}) {
    for (const char* real : reals) {
      for (const char* complex : complexes) {
        for (const bool realFirst : {true, false}) {
          SCOPED_TRACE(std::string(real) + " and " + complex + (realFirst ? "" : " (complex first)") +
                       (decimal ? " in a decimal command" : ""));
          ExpectSameShape(
              decimal,
              [&] {
                CasNode* promoted = CasToComplex(Node(real));
                return realFirst ? CasComplexMul(promoted, Node(complex)) : CasComplexMul(Node(complex), promoted);
              },
              [&] {
                return realFirst ? CasNumberMul(Node(real), Node(complex)) : CasNumberMul(Node(complex), Node(real));
              });
        }
      }
    }
  }
  EXPECT_EQ(cas::PoolBytesInUse(), 0u);
}

// The reciprocal of ±i skips the squared norm: every complex number, the
// units among them, must come out as the general way makes it, node and
// part headers included, in an exact and a decimal command.
TEST_F(NumberNodes, ReciprocalOfAComplexMatchesTheWayThroughTheNorm) {
  const char* parts[] = {"0", "1", "-1", "2", "-3", "1/2", "-2/3", "r0", "r1", "r-1", "r2.5"};
  for (const bool decimal : {false, true}) {
    for (const char* re : parts) {
      for (const char* im : parts) {
        if (std::string(im) == "0" || std::string(im) == "r0") continue;
        const std::string text = std::string("(") + re + "," + im + ")";
        SCOPED_TRACE(text + (decimal ? " in a decimal command" : ""));
        ExpectSameShape(
            decimal, [&] { return CasComplexReciprocalByNorm(Node(text.c_str())); },
            [&] { return CasNumberReciprocal(Node(text.c_str())); });
      }
    }
  }
  EXPECT_EQ(cas::PoolBytesInUse(), 0u);
}

// The decimal reals of this engine stop near 1.8E308, below the smallest
// overflowed integer (256^254, about 1E611): an overflowed integer product
// has no decimal value either, so it raises 15 in a decimal command too.
TEST_F(NumberNodes, OverflowRaisesAndLeavesThePoolAsItWas) {
  const struct {
    const char* what;
    bool decimal;
    bool product;
    int bytes;
  } rows[] = {
      {"product of two 200-byte integers, Standard", false, true, 200},
      {"product of two 200-byte integers, decimal command", true, true, 200},
      {"product of two 128-byte integers, decimal command", true, true, 128},
      {"sum needing 255 bytes, Standard", false, false, 254},
      {"sum needing 255 bytes, decimal command", true, false, 254},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    CasSetDecimalCommand(row.decimal);
    const std::uint32_t before = cas::PoolBytesInUse();
    EXPECT_EQ(Result([&] {
                CasNode* a = WideInteger(row.bytes);
                CasNode* b = WideInteger(row.bytes);
                return row.product ? CasNumberMul(a, b) : CasNumberAdd(a, b);
              }),
              "raise 15");
    EXPECT_EQ(cas::PoolBytesInUse(), before) << "a failed operation kept its operands";
  }
  CasSetDecimalCommand(0);
}

// 2^k + 1 as an integer node.
CasNode* PowerOfTwoPlusOne(int k) {
  return CasNewIntegerLeafChecked(BigAddByte(BigPow(BigFromByte(2), BigFromShort(static_cast<std::int16_t>(k))), 1));
}

TEST_F(NumberNodes, ExactSumsThatOverflowTurnDecimalOnlyInADecimalCommand) {
  // 1/(2^1020 + 1) + 1/(2^1015 + 1): the common denominator needs 255
  // bytes, while both terms and the sum are ordinary decimal reals.
  auto sum = [] {
    return CasNumberAdd(CasNumberReciprocal(PowerOfTwoPlusOne(1020)), CasNumberReciprocal(PowerOfTwoPlusOne(1015)));
  };
  CasSetDecimalCommand(0);
  EXPECT_EQ(Result(sum), "raise 15");
  CasSetDecimalCommand(1);
  ASSERT_EQ(Raised([&] {
              CasNode* r = sum();
              ASSERT_EQ(r->opcode, kOpReal) << Show(r);
              const long double expected = std::ldexp(1.0L, -1020) + std::ldexp(1.0L, -1015);
              EXPECT_NEAR(static_cast<double>(numtest::Value(r).real() / expected), 1.0, 1e-11);
              CasFreeTree(r);
            }),
            kCasOk);
  // Small fractions stay exact in a decimal command.
  EXPECT_EQ(Result([] { return CasNumberAdd(Node("1/3"), Node("1/6")); }), "1/2");
  CasSetDecimalCommand(0);
}

TEST_F(NumberNodes, ReciprocalOfAComplexWhoseSquaresVanishIsADirectedInfinity) {
  // 1E-200 squared is below the decimal range: |z|^2 comes out 0, so the
  // reciprocal's parts are +infinity and -infinity. A complex form of two
  // infinities is the infinity in the direction of their signs, here
  // 1 - i, which is the direction of 1/z.
  ASSERT_EQ(Raised([&] {
              CasNode* r = CasNumberReciprocal(Node("(r1E-200,r1E-200)"));
              EXPECT_EQ(Show(r), "inf(1,-1)");
              CasFreeTree(r);
            }),
            kCasOk);
}

TEST_F(NumberNodes, FloorIsAFloorForEveryKind) {
  // Fractions are floored like reals, not truncated: -7/2 gives -4.
  const struct {
    const char* value;
    const char* floor;
  } rows[] = {
      {"-7/2", "-4"}, {"r-3.5", "r-4"}, {"7/2", "3"},      {"-1/3", "-1"}, {"5", "5"},
      {"r3.5", "r3"}, {"r-3", "r-3"},   {"err16", "err16"}, {"r0", "r0"},   {"-12/-5", "2"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.value);
    EXPECT_EQ(Result([&] { return CasNumberFloor(Node(row.value)); }), row.floor);
  }
  // The truncation itself stays available under its own name.
  EXPECT_EQ(Result([] { return CasFractionTruncate(Node("-7/2")); }), "-3");
  EXPECT_EQ(Result([] { return CasNumberFloor(Node("(1,2)")); }), "raise 156");
}

TEST_F(NumberNodes, ComparisonsSignsAndAbsoluteValues) {
  const struct {
    const char* a;
    const char* b;
    int order;
    int orderAbs;
  } rows[] = {
      {"1/2", "r5E-1", 0, 0}, {"-3", "2", 2, 1},     {"-1/2", "-1/3", 2, 1}, {"r-4", "7/2", 2, 1},
      {"10", "10", 0, 0},     {"1/3", "r3.3E-1", 1, 1},
      // Integers beside fractions, each side first, of each sign.
      {"7", "15/2", 2, 2},    {"15/2", "7", 1, 1},   {"-7", "-15/2", 1, 2},  {"-15/2", "-7", 2, 1},
      {"-8", "15/2", 2, 1},   {"3", "-1/3", 1, 1},   {"0", "1/2", 2, 2},     {"-1/2", "1/2", 2, 0},
      {"-12", "-3", 2, 1},    {"-10", "-10", 0, 0},  {"-5/3", "-5/3", 0, 0}, {"1/-2", "1/3", 1, 1},
      // Integers beside fractions (read as n/1) and magnitudes of both signs.
      {"-3", "5/2", 2, 1},    {"3", "-7/2", 1, 2},   {"5/3", "-2", 1, 2},    {"-1/2", "1/2", 2, 0},
      {"7", "-7", 1, 0},      {"-5", "3", 2, 1},     {"0", "-1/9", 1, 2},    {"-4/3", "0", 2, 1},
      {"-123456789012345678901", "123456789012345678901/2", 2, 1},
      {"98765432109876543210/7", "-14109347444268077601", 1, 1},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.a) + " vs " + row.b);
    ASSERT_EQ(Raised([&] {
                CasNode* a = Node(row.a);
                CasNode* b = Node(row.b);
                EXPECT_EQ(CasNumberCompare(a, b), row.order);
                EXPECT_EQ(CasNumberCompareAbs(a, b), row.orderAbs);
                EXPECT_EQ(Show(a), row.a) << "a comparison changed its operand";
                CasFreeTree(a);
                CasFreeTree(b);
              }),
              kCasOk);
  }
  EXPECT_EQ(cas::PoolBytesInUse(), 0u);
  ASSERT_EQ(Raised([&] {
              const struct {
                const char* x;
                int sign, negative, above, below;
              } signs[] = {{"0", 0, 0, 0, 1}, {"-5", -1, 1, 1, 0}, {"-1/2", -1, 1, 0, 1}, {"r1", 1, 0, 0, 0},
                           {"r-2.5", -1, 1, 1, 0}, {"3/2", 1, 0, 1, 0}};
              for (const auto& s : signs) {
                SCOPED_TRACE(s.x);
                CasNode* x = Node(s.x);
                EXPECT_EQ(CasNumberSign(x), s.sign);
                EXPECT_EQ(CasNumberIsNegative(x), s.negative);
                EXPECT_EQ(CasNumberAbsAboveOne(x), s.above);
                EXPECT_EQ(CasNumberAbsBelowOne(x), s.below);
                int sign = 0;
                x = CasNumberAbsSign(x, &sign);
                EXPECT_EQ(sign, s.negative ? -1 : 1);
                EXPECT_EQ(CasNumberIsNegative(x), 0);
                CasFreeTree(x);
              }
            }),
            kCasOk);
  EXPECT_EQ(Result([] {
              CasNode* c = Node("(1,2)");
              CasNumberCompare(c, c);
              return c;
            }),
            "raise 156");
}

TEST_F(NumberNodes, AssistantFractionsMayCarryTheSignBelowTheLine) {
  ASSERT_EQ(Raised([&] {
              CasNode* f = Node("1/-2");
              EXPECT_EQ(CasNumberIsNegative(f), 0) << "outside Assistant mode only the numerator counts";
              CasEnableAssistMode();
              CasSetAssistMode(1);
              EXPECT_EQ(CasNumberIsNegative(f), 1);
              CasNode* g = Node("-1/-2");
              EXPECT_EQ(CasNumberIsNegative(g), 0);
              CasSetAssistMode(0);
              CasDisableAssistMode();
              CasFreeTree(f);
              CasFreeTree(g);
            }),
            kCasOk);
}

TEST_F(NumberNodes, PromotionRaisesTheLowerKindInItsSlot) {
  const struct {
    const char* a;
    const char* b;
    const char* promotedA;
    const char* promotedB;
  } rows[] = {
      {"3", "1/2", "3/1", "1/2"},       {"1/4", "r1", "r2.5E-1", "r1"},   {"r2", "(1,1)", "(r2,r0)", "(1,1)"},
      {"(0,1)", "-2", "(0,1)", "(-2,0)"}, {"7", "8", "7", "8"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.a) + " with " + row.b);
    ASSERT_EQ(Raised([&] {
                CasNode* a = Node(row.a);
                CasNode* b = Node(row.b);
                CasPromoteNumbers(&a, &b);
                EXPECT_EQ(Show(a), row.promotedA);
                EXPECT_EQ(Show(b), row.promotedB);
                CasFreeTree(a);
                CasFreeTree(b);
              }),
              kCasOk);
  }
}

TEST_F(NumberNodes, ToRealAndIntegerPayloads) {
  EXPECT_EQ(Result([] { return CasNumberToReal(Node("-3/8")); }), "r-3.75E-1");
  EXPECT_EQ(Result([] { return CasNumberToReal(Node("12")); }), "r1.2E1");
  EXPECT_EQ(Result([] { return CasNumberToReal(Node("(1,1)")); }), "raise 156");
  EXPECT_EQ(Result([] { return CasSetIntegerPayload(CasNewZero(), nullptr); }), "raise 156");
  EXPECT_EQ(Result([] {
              CasNode* leaf = CasNewZero();
              CasReplaceBigInt(leaf, nullptr);
              return CasSetIntegerPayload(leaf, numtest::BigFromText("123456789012345678901234567890"));
            }),
            "123456789012345678901234567890");
}

}  // namespace
