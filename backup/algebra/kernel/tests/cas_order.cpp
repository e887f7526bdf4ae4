// The canonical orders: the structural order, names and texts, the term
// order with its sort modes and display variant, the operand sort, and the
// power-merge order.

#include "backup/algebra/kernel/nodes/cas_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/algebra/kernel/tests/engine_fixture.h"
#include "backup/algebra/kernel/tests/tree_text.h"

namespace {

using treetext::Text;
using treetext::Tree;

struct OrderCase {
  const char* a;
  const char* b;
  int expected;
};

class Order : public EngineTest {
 protected:
  // The sort mode and the complex switch are changed through setters, not through members of the
  // fixture, so both are put back here, before the base class tears down.
  void TearDown() override {
    CasSetProductSortMode(kCasSortNumbersEqual);
    CasSetComplexAllowed(0);
    EngineTest::TearDown();
  }

  // Runs compare on the two trees of each case under a guard.
  void Check(const std::vector<OrderCase>& cases, CasTreeOrder compare) {
    for (const OrderCase& c : cases) {
      SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
      int result = 99;
      // Both trees are built inside the guard too. The assertion returns from Check only, so a
      // raise skips the remaining rows of this table, while a test that calls Check again still
      // runs its second table.
      ASSERT_EQ(Raised([&] { result = compare(Tree(c.a), Tree(c.b)); }), kCasOk);
      EXPECT_EQ(result, c.expected);
    }
  }

  // Copies length bytes without a terminator or a bounds check, so length must fit the bytes
  // array. A shorter name ends in zero bytes, which the name comparisons then see.
  static CasName Name(const char* text, std::size_t length) {
    CasName name{};
    std::memcpy(name.bytes, text, length);
    return name;
  }
};

// Names compare backwards, so (+ a b) against (+ a c) gives 1: the first operands tie and b comes
// after c. With (+ a b) against (+ a b c) the shared operands tie and the count decides. For (sin
// x) against (cos x) both tie, which leaves the opcode.
TEST_F(Order, StructuralOrderPutsNumbersNamesStringsAndCompoundsInTurn) {
  Check(
      {
          {"2", "x", -1},
          {"x", "\"s\"", -1},
          {"(list 1)", "5", 1},
          {"-3", "2", -1},
          {"-3", "-2", -1},
          {"100", "99", 1},
          {"r2.5", "3", 1},
          {"r2.5", "r2.5", 0},
          {"r-1", "r2", -1},
          {"2", "r2", -1},
          {"\"ab\"", "\"abc\"", -1},
          {"\"b\"", "\"abc\"", 1},
          {"\"s\"", "(sin x)", -1},
          // A name against a compound term: the name against its first
          // operand, a tie putting the name first.
          {"x", "(sin x)", -1},
          {"x", "(sin a)", 1},
          {"(sin x)", "x", 1},
          {"(sin a)", "x", -1},
          {"x", "(#88)", 1},
          {"x", "(call f (list 1))", -1},
          {"(call f (list 1))", "(sin x)", -1},
          // Compound terms: operands first, then the count, then the opcode.
          {"(sin x)", "(cos x)", -1},
          {"(+ a b)", "(+ a c)", 1},
          {"(+ a b)", "(+ a b c)", -1},
          {"(#88)", "(#211)", -1},
          {"(#211)", "(sin x)", -1},
          {"1/2", "1/3", -1},
          {"1/2", "5", 1},
          {"q:main\\x", "q:main\\y", -1},
          {"q:main\\x", "q:main\\x", 0},
          {"x", "q:main\\a", 1},
          {"q:main\\a", "x", -1},
      },
      CasCompareTrees);
}

TEST_F(Order, EqualityNeedsTheSameShape) {
  int equal = -1, differentCount = -1, same = -1;
  ASSERT_EQ(Raised([&] {
              equal = CasTreesEqual(Tree("(+ x (^ y 2) 1/2)"), Tree("(+ x (^ y 2) 1/2)"));
              differentCount = CasTreesEqual(Tree("(+ x y)"), Tree("(+ x y 0)"));
              same = CasTreesEqual(Tree("(sin x)"), Tree("(cos x)"));
            }),
            kCasOk);
  EXPECT_EQ(equal, 1);
  EXPECT_EQ(differentCount, 0);
  EXPECT_EQ(same, 0);
}

TEST_F(Order, NamesRunFromTheEndOfTheAlphabetAndEndWithTheAxes) {
  struct NameCase {
    const char* a;
    const char* b;
    int expected;
  };
  // x against a gives 1 because x alone is an axis name and goes last. xa is an ordinary name, and
  // among those the later letter comes first, so xa against a gives -1.
  const NameCase cases[] = {
      {"a", "b", 1}, {"x", "a", 1}, {"y", "x", -1}, {"X", "a", 1}, {"z", "y", -1}, {"xa", "a", -1}, {"a", "a", 0},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
    EXPECT_EQ(CasCompareNames(Name(c.a, std::strlen(c.a)), Name(c.b, std::strlen(c.b))), c.expected);
  }
  // Sorted ascending: the other names from z down to a, then z, y, x.
  std::vector<std::string> names = {"x", "b", "z", "q", "y", "a"};
  std::sort(names.begin(), names.end(), [&](const std::string& l, const std::string& r) {
    return CasCompareNames(Name(l.c_str(), l.size()), Name(r.c_str(), r.size())) < 0;
  });
  EXPECT_EQ(names, (std::vector<std::string>{"q", "b", "a", "z", "y", "x"}));
}

TEST_F(Order, AxisNamesAreOneLetterFollowedByZeroOrSevenSpaces) {
  EXPECT_EQ(CasIsAxisName(Name("x", 1)), 1);
  EXPECT_EQ(CasIsAxisName(Name("Z       ", 8)), 1);
  EXPECT_EQ(CasIsAxisName(Name("x      a", 8)), 0);
  EXPECT_EQ(CasIsAxisName(Name("xy", 2)), 0);
  EXPECT_EQ(CasIsAxisName(Name("w", 1)), 0);
}

TEST_F(Order, NameBytesCompareAllEightBytesAsSignedCharacters) {
  // The names differ in the eighth byte only, so a comparison that stopped after seven would give
  // 0. Here h comes before i, the reverse of the direction in CasCompareNames.
  EXPECT_EQ(CasCompareNameBytes(Name("abcdefgh", 8), Name("abcdefgi", 8)), -1);
  EXPECT_EQ(CasCompareNameBytes(Name("abcdefgh", 8), Name("abcdefgh", 8)), 0);
  // A lead byte of a two-byte character is below every ASCII character.
  EXPECT_EQ(CasCompareNameBytes(Name("\xEC\x41", 2), Name("A", 1)), -1);
  EXPECT_EQ(CasCompareNameBytes(Name("ab", 2), Name("abc", 3)), -1);
}

// Coefficients are ignored, so (* 3 x) ties with x. A bare x ranks as x to the power 1: the
// exponents -1 and 1/2 put a power before it, 2 puts it after. Exponents that are names follow the
// name order, so y comes after z.
TEST_F(Order, TermOrderOfSumsAndProducts) {
  Check(
      {
          {"3", "x", -1},
          {"x", "3", 1},
          {"(* 3 x)", "x", 0},
          {"(^ x -1)", "x", -1},
          {"(^ x 2)", "x", 1},
          {"(^ x 1/2)", "x", -1},
          {"x", "(^ x 2)", -1},
          {"(^ x 2)", "(^ x 3)", -1},
          {"(^ x y)", "(^ x z)", 1},
          {"inf1", "x", -1},
          {"x", "err16", 1},
          {"(* 2 x)", "(* 5 y)", 1},
          {"(* x y)", "x", 1},
          {"(* 2 x)", "(* x y)", -1},
          {"(sin x)", "(cos x)", -1},
          {"3", "5", 0},
      },
      CasCompareTerms);
}

TEST_F(Order, SortModesBreakTiesBetweenNumbers) {
  CasSetProductSortMode(kCasSortNumbersByMagnitude);
  // The larger value is placed first: 3 is larger than 1.
  Check({{"(* 3 x)", "x", -1}, {"(* -5 x)", "(* 2 x)", -1}, {"2", "-3", 1}, {"1/2", "1/3", -1}, {"r0.5", "1/2", 0}},
        CasCompareTerms);
  // The larger value still goes first, but the sign now counts: -5 against 2 gives 1, where the
  // magnitudes 5 and 2 gave -1.
  CasSetProductSortMode(kCasSortNumbersBySignedValue);
  Check({{"(* -5 x)", "(* 2 x)", 1}, {"2", "-3", -1}, {"(c 1 1)", "3", -1}, {"(c 1 1)", "(c 2 0)", 1}},
        CasCompareTerms);
}

TEST_F(Order, DisplayVariantPutsNumbersBetweenConstantsAndVariables) {
  Check({{"2", "pi", 1}, {"2", "x", -1}, {"pi", "2", -1}, {"(sin x)", "2", 1}, {"(* 2 pi)", "x", -1}},
        CasCompareTermsForOutput);
}

TEST_F(Order, APowerInTheTermOrderNeedsTwoOperands) {
  EXPECT_EQ(Raised([&] { CasCompareTerms(Tree("(^ x 2 3)"), Tree("(^ x 2)")); }), kCasErrInternal);
}

TEST_F(Order, SortingKeepsEqualOperandsInReverseInputOrder) {
  std::string shown;
  ASSERT_EQ(Raised([&] {
              // c1 and c2 are equal under an order that looks at the first
              // letter only; a is below c.
              CasNode* node = Tree("(list c1 a c2)");
              auto firstLetter = [](const CasNode* x, const CasNode* y) {
                const char l = x->u.name.bytes[0], r = y->u.name.bytes[0];
                return l < r ? -1 : l > r ? 1 : 0;
              };
              // With after at 1, each operand moves past the placed ones it compares as 1 against
              // and stops at a tie. c1 is placed first, a stops in front of it, and c2 passes a
              // but stops at c1, which gives a, c2, c1.
              shown = Text(CasSortOperands(node, 1, firstLetter));
            }),
            kCasOk);
  EXPECT_EQ(shown, "(list a c2 c1)");
}

// The merge sort must give what insertion at the first element that is not
// "after" gives, for any input and both values of "after".
TEST_F(Order, SortAgreesWithInsertionOnRandomTerms) {
  // The seed is fixed and the raw values are reduced with a remainder, not with a standard
  // distribution whose results differ between libraries, so each run sees the same 40 lists.
  std::mt19937 random(7);
  const char* atoms[] = {"x", "y", "a", "3", "-2", "(^ x 2)", "(* 2 y)", "(sin x)", "1/2", "pi", "(^ x -1)"};
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE(round);
    std::vector<std::string> terms;
    // Two to thirteen operands come from eleven atoms, some of which tie, such as y with (* 2 y)
    // or 3 with -2, so the lists also exercise the order of equal terms.
    const int count = 2 + static_cast<int>(random() % 12);
    for (int i = 0; i < count; ++i) terms.push_back(atoms[random() % std::size(atoms)]);
    std::string text = "(list";
    for (const std::string& t : terms) text += " " + t;
    text += ")";
    for (int after : {1, -1}) {
      std::string sorted, expected;
      ASSERT_EQ(Raised([&] {
                  CasNode* node = Tree(text);
                  std::vector<CasNode*> model;  // insertion as the order defines it
                  for (const CasNode* constTerm : numtest::Operands(node)) {
                    CasNode* term = const_cast<CasNode*>(constTerm);
                    auto at = model.begin();
                    while (at != model.end() && CasCompareTerms(term, *at) == after) ++at;
                    model.insert(at, term);
                  }
                  // The expected text is written before the sort, because model points at the
                  // operands of the very node that CasSortOperands is then given to rearrange.
                  expected = "(list";
                  for (CasNode* term : model) expected += " " + Text(term);
                  expected += ")";
                  sorted = Text(CasSortOperands(node, after, CasCompareTerms));
                }),
                kCasOk);
      EXPECT_EQ(sorted, expected) << text << " after " << after;
    }
  }
}

// A result of 0 means that two powers can be merged. x^2 and x^3 tie on their base, and 2^(1/2)
// ties with 3^(1/2) on the exponent, while 2^(1/2) and 3^(1/3) share neither. The coefficient in
// (* 3 x) is ignored under the exponent 2 but not under y.
TEST_F(Order, PowerMergeOrder) {
  Check(
      {
          {"2", "(^ 3 1/2)", -1},
          {"(^ 3 1/2)", "2", 1},
          {"(^ x 2)", "(^ x 3)", 0},
          {"(^ x 2)", "x", 0},
          {"(^ (* 3 x) 2)", "(^ x 2)", 0},
          {"(^ (* 3 x) y)", "(^ x y)", -1},
          {"(^ 2 1/2)", "(^ 3 1/2)", 0},
          {"(^ 2 y)", "(^ 3 (* -1 y))", 0},
          {"(^ 2 1/2)", "(^ 3 1/3)", -1},
          {"(* 2 x)", "(* 3 x)", -1},
          {"x", "y", 1},
      },
      [](const CasNode* a, const CasNode* b) {
        // The casts are needed because CasComparePowerTerms takes nodes it may change: it can mark
        // its second argument as an inert power. Each row builds fresh trees, so no mark carries
        // over.
        return CasComparePowerTerms(const_cast<CasNode*>(a), const_cast<CasNode*>(b));
      });
}

// With the bases 2 and 3 the same exponent 1/2 gives a tie. The square root of -2 has no real
// value, so here the pair must differ, with opposite signs in the two directions.
TEST_F(Order, EvenRootsOfNegativeBasesStayApartInRealMode) {
  CasSetComplexAllowed(0);
  Check({{"(^ -2 1/2)", "(^ 3 1/2)", -1}, {"(^ 3 1/2)", "(^ -2 1/2)", 1}},
        [](const CasNode* a, const CasNode* b) {
          return CasComparePowerTerms(const_cast<CasNode*>(a), const_cast<CasNode*>(b));
        });
}

// The base of a is (^ x 2), which is b as a whole, so the two tie. The comparison then rewrites b
// in place, which is why b is printed only after the call.
TEST_F(Order, AMergedPowerOfAPowerIsMarkedInert) {
  std::string marked;
  int order = 99;
  ASSERT_EQ(Raised([&] {
              CasNode* a = Tree("(^ (^ x 2) 3)");
              CasNode* b = Tree("(^ x 2)");
              order = CasComparePowerTerms(a, b);
              marked = Text(b);
            }),
            kCasOk);
  EXPECT_EQ(order, 0);
  EXPECT_EQ(marked, "(InertPower x 2)");
}

TEST_F(Order, CoefficientsAreStrippedWithoutLeakingAShell) {
  const std::uint32_t before = cas::PoolBytesInUse();
  int order = 99;
  ASSERT_EQ(Raised([&] {
              CasNode* a = Tree("(* 3 x y)");
              CasNode* b = Tree("(* x y)");
              // Taken once both trees exist, so a node that the comparison allocates to drop the 3
              // and does not give back shows up as growth.
              const std::uint32_t built = cas::PoolBytesInUse();
              order = CasCompareIgnoringCoefficient(a, b);
              EXPECT_EQ(cas::PoolBytesInUse(), built);
              CasFreeTree(a);
              CasFreeTree(b);
            }),
            kCasOk);
  EXPECT_EQ(order, 0);
  EXPECT_EQ(cas::PoolBytesInUse(), before);
}

TEST_F(Order, NegationIsAProductWithMinusOne) {
  int yes = -1, mirrored = -1, no = -1;
  ASSERT_EQ(Raised([&] {
              yes = CasIsNegationOf(Tree("(* -1 x)"), Tree("x"));
              mirrored = CasIsNegationOf(Tree("(^ y 2)"), Tree("(* -1 (^ y 2))"));
              no = CasIsNegationOf(Tree("(* -2 x)"), Tree("x"));
            }),
            kCasOk);
  EXPECT_EQ(yes, 1);
  EXPECT_EQ(mirrored, 1);
  EXPECT_EQ(no, 0);
}

}  // namespace
