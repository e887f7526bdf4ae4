// Canonical sums, products and powers built from raw trees: the form each
// simplifier leaves, and that every node it takes over is freed once.

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/algebra/kernel/numbers/cas_number.h"
#include "backup/algebra/kernel/numbers/cas_power.h"
#include "backup/algebra/kernel/tests/engine_fixture.h"
#include "backup/algebra/kernel/tests/tree_text.h"
#include "backup/algebra/simplify/canonical/cas_canonical_util.h"
#include "backup/algebra/simplify/canonical/cas_equal_exponents.h"
#include "backup/algebra/simplify/canonical/cas_infinite_power.h"
#include "backup/algebra/simplify/cas_simplify.h"

namespace {

using treetext::Text;
using treetext::Tree;

struct CanonicalRow {
  const char* input;
  const char* expected;
};

class Canonical : public EngineTest {
 protected:
  // The evaluated tree as text, checking that the pool is back where it was.
  std::string Evaluate(const char* input) {
    const std::uint32_t before = cas::PoolBytesInUse();
    std::string shown;
    const CasErrorCode code = Raised([&] {
      CasNode* result = CasEvaluate(Tree(input));
      shown = Text(result);
      CasFreeTree(result);
    });
    if (code != kCasOk) return "raised " + std::to_string(code);
    EXPECT_EQ(cas::PoolBytesInUse(), before) << input << ": every node freed, none twice";
    return shown;
  }

  // Only the top node dispatched: its operands stay as written, for nodes
  // whose operands have no handler of their own yet.
  std::string DispatchTop(const char* input) {
    std::string shown;
    const CasErrorCode code = Raised([&] {
      CasNode* result = CasDispatch(Tree(input));
      shown = Text(result);
      CasFreeTree(result);
    });
    return code != kCasOk ? "raised " + std::to_string(code) : shown;
  }

  void Check(const CanonicalRow* rows, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
      SCOPED_TRACE(rows[i].input);
      EXPECT_EQ(Evaluate(rows[i].input), rows[i].expected);
    }
  }
};

TEST_F(Canonical, Sums) {
  const CanonicalRow rows[] = {
      {"(+ x 0)", "x"},
      {"(+ 0 x)", "x"},
      {"(+ 0 (list))", "err43"},
      {"(+ (list 1) 0)", "(list 1)"},
      {"(+ y (^ x 2) 3 x)", "(+ 3 y x (^ x 2))"},  // the axis names x, y, z sort last
      {"(+ 3 x 2)", "(+ 5 x)"},
      {"(+ x 1 -1)", "x"},
      {"(+ x 0 y)", "(+ y x)"},
      {"(+ x x)", "(* 2 x)"},
      {"(+ (* 2 x) (* 3 x))", "(* 5 x)"},
      {"(+ x (* -1 x) y)", "y"},
      {"(+ (* 2 x) (* -2 x))", "0"},
      {"(+ x x x)", "(* 3 x)"},
      {"(+ (* x y) (* 5 x y))", "(* 6 y x)"},
      {"(+ (* 1/2 x) (* r0.5 x))", "(* r1 x)"},
      {"(+ (* r0.5 x) (* r-0.5 x))", "0"},
      {"(+ 1/3 1/6)", "1/2"},
      {"(+ (+ a b) (+ c a))", "(+ c b (* 2 a))"},
      {"(+ inf1 5)", "inf1"},
      {"(+ inf1 x)", "inf1"},
      {"(+ inf1 inf1)", "inf1"},
      {"(+ inf1 inf-1)", "err201"},
      {"(+ inf0 inf1)", "err201"},
      {"(+ inf1 (* inf1 x))", "(+ inf1 (* inf1 x))"},
      {"(+ x err16 1)", "err16"},
      {"(+ x (#85))", "(Undefined)"},
      {"(+ 1 \"a\")", "err43"},
      {"(+ 1 (#212))", "err2"},
  };
  Check(rows, std::size(rows));
}

TEST_F(Canonical, DecimalContagionApproximatesConstants) {
  const std::string shown = Evaluate("(+ r0.5 pi x)");
  EXPECT_EQ(shown.rfind("(+ r3.64159265359", 0), 0u) << shown;
  EXPECT_NE(shown.find(" x)"), std::string::npos) << shown;
}

TEST_F(Canonical, Products) {
  const CanonicalRow rows[] = {
      {"(* 3 x 2)", "(* 6 x)"},
      {"(* y (^ x 2) x 2)", "(* 2 y (^ x 3))"},
      {"(* x 1)", "x"},
      {"(* x 0)", "0"},
      {"(* 0 inf1)", "err201"},
      {"(* x x)", "(^ x 2)"},
      {"(* (^ x 2) (^ x 3))", "(^ x 5)"},
      {"(* (^ x 1/2) (^ x 1/2))", "x"},
      {"(* x (^ x -1))", "1"},
      {"(* (^ x -1) x y)", "y"},
      {"(* (^ 2 1/2) (^ 3 1/2))", "(^ 6 1/2)"},
      {"(* (^ 2 1/2) (^ 8 1/2))", "4"},
      {"(* (^ 2 1/2) (^ 6 1/2))", "(* 2 (^ 3 1/2))"},
      {"(* (^ 2 x) (^ 3 x))", "(^ 6 x)"},
      {"(* 2/3 x)", "(* 2/3 x)"},
      {"(* 2/3 (^ 2 x))", "(* 1/3 (^ 2 (+ 1 x)))"},
      {"(* 2/3 (^ 2 1/2))", "(* 2/3 (^ 2 1/2))"},
      {"(* -1 (+ a b))", "(+ (* -1 b) (* -1 a))"},
      {"(* (+ (* -1 a) (* -1 b)) c)", "(* -1 c (+ b a))"},
      {"(* 2 inf1)", "inf1"},
      {"(* -3 inf1)", "inf-1"},
      {"(* pi inf1)", "inf1"},
      {"(* i inf1)", "inf(0,1)"},
      {"(* 2 err16 x)", "err16"},
      {"(* (* a b) (* b a))", "(* (^ b 2) (^ a 2))"},
  };
  Check(rows, std::size(rows));
}

TEST_F(Canonical, Powers) {
  const CanonicalRow rows[] = {
      {"(^ x 0)", "1"},
      {"(^ 0 0)", "err201"},
      {"(^ 0 3)", "0"},
      {"(^ 0 -2)", "inf0"},
      {"(^ 1 x)", "1"},
      {"(^ x 1)", "x"},
      {"(^ -1 3)", "-1"},
      {"(^ -1 2/3)", "1"},
      {"(^ -8 1/3)", "-2"},
      {"(^ -8 2/3)", "4"},
      {"(^ -4 1/2)", "err17"},
      {"(^ -2 pi)", "err17"},
      {"(^ -2 (^ 2 1/2))", "err17"},
      {"(^ (* 2 x) 3)", "(* 8 (^ x 3))"},
      {"(^ (* x y) 2)", "(* (^ y 2) (^ x 2))"},
      {"(^ (* 4 x) 1/2)", "(* 2 (^ x 1/2))"},
      {"(^ (^ x 2) 3)", "(^ x 6)"},
      {"(^ (^ x 2) 1/2)", "(abs x)"},
      {"(^ (^ x 1/2) 2)", "x"},
      {"(^ (^ x 3) 1/3)", "x"},
      {"(^ (^ x 3) 1/2)", "(^ (^ x 3) 1/2)"},
      {"(^ (^ x 2/3) 3/2)", "(abs x)"},
      {"(^ (^ pi 2) 1/2)", "pi"},
      {"(^ (+ (* -1 x) -1) 2)", "(^ (+ 1 x) 2)"},
      {"(^ (+ (* -1 x) -1) 3)", "(* -1 (^ (+ 1 x) 3))"},
      {"(^ (list 1 2) 2)", "(list 1 4)"},
      {"(^ x \"s\")", "err43"},
      {"(^ x err16)", "err16"},
  };
  Check(rows, std::size(rows));
}

TEST_F(Canonical, OperandsWithoutHandlers) {
  const CanonicalRow rows[] = {
      {"(+ (mat (row 1)) 0)", "err2"},
      {"(+ 0 (mat (row 1)))", "err2"},
      {"(* (list 1) (mat (row 1)))", "err43"},
      {"(^ e (ln x))", "x"},
      {"(^ 10 (log x))", "x"},
      {"(^ e (+ x (ln 2)))", "(* 2 (^ e x))"},
      {"(^ e (+ 1 (ln 3)))", "(* 3 e)"},
      {"(^ 10 (+ 1 (log x)))", "(* 10 x)"},
      {"(^ e (* 2 (ln x)))", "(^ x 2)"},
      {"(^ x (< a b))", "err43"},
      {"(^ (< a b) (mat (row 1)))", "err43"},
  };
  for (const CanonicalRow& row : rows) {
    SCOPED_TRACE(row.input);
    EXPECT_EQ(DispatchTop(row.input), row.expected);
  }
}

TEST_F(Canonical, PowersByMode) {
  CasSetComplexAllowed(1);
  const CanonicalRow complexRows[] = {
      {"(^ -8 1/3)", "(+ 1 (* (c 0 1) (^ 3 1/2)))"},
      {"(^ -4 1/2)", "(c 0 2)"},
      {"(^ (^ x 2) 1/2)", "(^ (^ x 2) 1/2)"},
      // Like bases whose coefficients differ in sign are not merged.
      {"(* (^ (* -1 x) 1/2) (^ x 1/2) y)", "(* (^ (* -1 x) 1/2) y (^ x 1/2))"},
      {"(* (^ (* -1 x) 1/2) (^ x 1/2))", "(* (^ (* -1 x) 1/2) (^ x 1/2))"},
      {"(* (^ (* -1 x) 1/2) (^ x 1/2) (inert w))", "(* (^ (* -1 x) 1/2) (Inert w) (^ x 1/2))"},
  };
  Check(complexRows, std::size(complexRows));
  CasSetComplexAllowed(0);
}

// Real mode: an even root of a base that looks negative merges with powers
// of that very base, which are real wherever the root is, but not with a
// base of the other sign, nor when the base is below 0 for every x.
TEST_F(Canonical, RealModeRootsOfNegativeLookingBases) {
  const CanonicalRow rows[] = {
      {"(* (^ (+ 1 (* -1 (^ x 2))) 1/2) (^ (+ 1 (* -1 (^ x 2))) 1/2))", "(+ 1 (* -1 (^ x 2)))"},
      {"(* (^ (+ 1 (* -1 x)) 1/2) (^ (+ 1 (* -1 x)) 3/2))", "(^ (+ 1 (* -1 x)) 2)"},
      {"(* (^ (+ 1 (* -1 x)) 1/2) (^ (+ 1 (* -1 x)) -1/2) y)", "y"},
      {"(* (^ (+ 1 (* -1 x)) 1/4) (^ (+ 1 (* -1 x)) 1/4))", "(^ (+ 1 (* -1 x)) 1/2)"},
      {"(* (^ (* -1 x) 1/2) (^ (* -1 x) 1/2))", "(* -1 x)"},
      {"(* (^ (+ -1 (* -1 (^ x 2))) 1/2) (^ (+ -1 (* -1 (^ x 2))) 1/2))",
       "(* (^ (+ -1 (* -1 (^ x 2))) 1/2) (^ (+ -1 (* -1 (^ x 2))) 1/2))"},
      {"(* (^ (* -1 x) 1/2) (^ x 1/2))", "(* (^ (* -1 x) 1/2) (^ x 1/2))"},
      {"(* (^ (+ 1 (* -1 x)) 1/2) (^ (+ -1 x) 1/2))", "(* (^ (+ -1 x) 1/2) (^ (+ 1 (* -1 x)) 1/2))"},
  };
  Check(rows, std::size(rows));
}

TEST_F(Canonical, InfinitePowers) {
  const CanonicalRow rows[] = {
      {"(^ inf1 2)", "inf1"},      {"(^ inf-1 3)", "inf-1"},  {"(^ inf1 -1)", "0"},     {"(^ inf1 0)", "1"},
      {"(^ 2 inf1)", "inf1"},      {"(^ 1/2 inf1)", "0"},     {"(^ -2 inf1)", "inf0"},  {"(^ -1 inf1)", "err201"},
      {"(^ 1 inf1)", "1"},         {"(^ 2 inf-1)", "0"},      {"(^ 1/2 inf-1)", "inf1"}, {"(^ 0 inf1)", "0"},
      {"(^ 0 inf-1)", "inf0"},     {"(^ 2 inf0)", "err201"},  {"(^ inf1 inf1)", "inf1"}, {"(^ inf-1 inf1)", "inf0"},
      {"(^ inf1 inf-1)", "0"},     {"(^ inf1 x)", "(^ inf1 x)"},
  };
  Check(rows, std::size(rows));
  CasSetIndeterminateOneFlag(0);
  EXPECT_EQ(Evaluate("(^ inf1 0)"), "1");
  EXPECT_EQ(CasGetIndeterminateOneFlag(), 1);
  CasSetIndeterminateOneFlag(0);
  EXPECT_EQ(Evaluate("(^ 1 inf1)"), "1");
  EXPECT_EQ(CasGetIndeterminateOneFlag(), 1);
}

TEST_F(Canonical, ComplexLiterals) {
  const CanonicalRow rows[] = {
      {"(c 5 0)", "5"},
      {"(c r0.5 1/3)", "(c r5E-1 r3.333333333333E-1)"},
  };
  Check(rows, std::size(rows));
}

TEST_F(Canonical, TinyRealsDropped) {
  std::string shown;
  int changed = 0;
  ASSERT_EQ(Raised([&] {
              CasNode* result = CasDropTinyReals(Tree("(+ r1E-12 x)"), &changed);
              shown = Text(result);
              CasFreeTree(result);
            }),
            kCasOk);
  EXPECT_EQ(shown, "x");
  EXPECT_EQ(changed, 1);
  ASSERT_EQ(Raised([&] {
              CasNode* result = CasDropTinyReals(Tree("(c r3 r1E-11)"), &changed);
              shown = Text(result);
              CasFreeTree(result);
            }),
            kCasOk);
  EXPECT_EQ(shown, "r3");
  EXPECT_EQ(changed, 1);
}

TEST_F(Canonical, NumbersEqualUpToSign) {
  const struct {
    const char* a;
    const char* b;
    int expected;
  } rows[] = {
      {"3", "-3", 1}, {"(c 2 1)", "(c -2 -1)", 1}, {"(c 2 1)", "(c 2 -1)", 0}, {"2/3", "-2/3", 1},
      {"r1.5", "r-1.5", 1}, {"3", "r3", 0}, {"3", "4", 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.a) + " " + row.b);
    int result = -1;
    ASSERT_EQ(Raised([&] {
                CasNode* a = CasEvaluate(Tree(row.a));
                CasNode* b = CasEvaluate(Tree(row.b));
                result = CasNumbersEqualUpToSign(a, b);
                CasFreeTree(a);
                CasFreeTree(b);
              }),
              kCasOk);
    EXPECT_EQ(result, row.expected);
  }
}

TEST_F(Canonical, MergingEqualExponents) {
  // Products built raw, as a display pass or expansion meets them.
  const CanonicalRow roots[] = {
      {"(* (^ 2 1/2) (^ x 1/2))", "(^ (* 2 x) 1/2)"},
      {"(* (^ x 1/2) (^ y 1/2))", "(* (^ x 1/2) (^ y 1/2))"},
      {"(* (^ 2 1/2) (^ 3 1/2) (^ x 1/2) (^ y 1/2))", "(* (^ (* 6 x) 1/2) (^ y 1/2))"},
      {"(* (^ x 2) (^ 3 2))", "(* (^ x 2) (^ 3 2))"},
  };
  for (const CanonicalRow& row : roots) {
    SCOPED_TRACE(row.input);
    std::string shown;
    ASSERT_EQ(Raised([&] {
                CasNode* result = CasMergeEqualRootsOneLevel(Tree(row.input));
                shown = Text(result);
                CasFreeTree(result);
              }),
              kCasOk);
    EXPECT_EQ(shown, row.expected);
  }
  const CanonicalRow exponents[] = {
      {"(* (^ x 2) (^ 3 2))", "(^ (* 3 x) 2)"},
      {"(* (^ x 2) (^ y 2))", "(* (^ x 2) (^ y 2))"},
      {"(* (^ (^ 2 1/2) 3) (^ 3 1/2))", "(^ 24 1/2)"},  // the merged power is not simplified again
  };
  for (const CanonicalRow& row : exponents) {
    SCOPED_TRACE(row.input);
    std::string shown;
    ASSERT_EQ(Raised([&] {
                CasNode* result = CasMergeEqualExponentsOneLevel(Tree(row.input));
                shown = Text(result);
                CasFreeTree(result);
              }),
              kCasOk);
    EXPECT_EQ(shown, row.expected);
  }
  // A product kept in its display shape is left alone by the display pass.
  std::string shown;
  ASSERT_EQ(Raised([&] {
              CasNode* product = Tree("(* (^ 2 1/2) (^ 3 1/2))");
              product->flags |= kCasFlagKeepShape;
              CasNode* result = CasMergeEqualRoots(product);
              shown = Text(result);
              CasFreeTree(result);
            }),
            kCasOk);
  EXPECT_EQ(shown, "(* (^ 2 1/2) (^ 3 1/2))");
}

}  // namespace

namespace {

class CanonicalHelpers : public EngineTest {
 protected:
  template <class Work>
  std::string Shown(Work work) {
    std::string shown;
    const CasErrorCode code = Raised([&] {
      CasNode* result = work();
      shown = Text(result);
      CasFreeTree(result);
    });
    return code != kCasOk ? "raised " + std::to_string(code) : shown;
  }
};

TEST_F(CanonicalHelpers, TidyAndSortedNodes) {
  EXPECT_EQ(Shown([] { return CasTidySum(Tree("(+ x)")); }), "x");
  EXPECT_EQ(Shown([] { return CasTidySum(Tree("(+ x 2 x)")); }), "(+ 2 (* 2 x))");
  EXPECT_EQ(Shown([] { return CasTidyProduct(Tree("(* x)")); }), "x");
  EXPECT_EQ(Shown([] { return CasTidyProduct(Tree("(* x 2 x)")); }), "(* 2 (^ x 2))");
  // Sorted and flattened, not simplified: the two x stay.
  EXPECT_EQ(Shown([] { return CasMakeSortedNode(Tree("(* x 2)"), Tree("x"), kOpProduct); }), "(* 2 x x)");
}

TEST_F(CanonicalHelpers, NumericCoefficientsAndLargestExponent) {
  std::string rest;
  EXPECT_EQ(Shown([&] {
              CasNode* product = Tree("(* 3 x y)");
              CasNode* coefficient = CasTakeNumericCoefficient(&product);
              rest = Text(product);
              CasFreeTree(product);
              return coefficient;
            }),
            "3");
  EXPECT_EQ(rest, "(* x y)");
  EXPECT_EQ(Shown([] {
              CasNode* pairs = Tree("(list (list 2 3) (list 3 -5) (list 7 1))");
              const CasNode* largest = CasLargestPowerExponent(pairs);
              CasNode* copy = CasCopyTree(largest);
              CasFreeTree(pairs);
              return copy;
            }),
            "-5");
  EXPECT_EQ(Shown([] {
              CasNode* pairs = Tree("(list (list 2 1) (list 3 1))");
              const CasNode* largest = CasLargestPowerExponent(pairs);
              CasFreeTree(pairs);
              return largest == nullptr ? CasNewZero() : CasNewOne();
            }),
            "0");
}

// CasMakeSum and CasMakeProduct work out two exact rationals without the
// node over them, and CasMakeProductOfCopies without the copies: the
// result, its flags and the pool must be as the simplifier gives them over
// that node (of copies), in and outside a decimal command.
TEST_F(CanonicalHelpers, TwoNumbersMadeDirectlyAsOverTheirNode) {
  struct Row {
    const char* a;
    const char* b;
    bool plainA;  // a's flags cleared, so the two are not alike
  };
  const Row rows[] = {
      {"0", "5", false},     {"5", "0", false},   {"0", "0", false},      {"0", "1/2", false},
      {"1/3", "0", false},   {"1/3", "1/6", false}, {"1/3", "2/3", false}, {"-7", "7", false},
      {"3", "-1/2", false},  {"-2/9", "9/4", false}, {"12345678901234567890123", "98765432109876543210", false},
      {"-5/7", "49/10", false}, {"8388607/3", "5/8388607", false}, {"16777216/3", "3/2", false},
      {"4", "6", true},      {"6", "4", true},    {"0", "6", true},       {"1/2", "1/2", true},
  };
  // Text and flags of what work makes of the row's two numbers, and whether
  // the pool is back where it was.
  const auto shown = [&](const Row& row, auto work) {
    const std::uint32_t before = cas::PoolBytesInUse();
    std::string text;
    const CasErrorCode code = Raised([&] {
      CasNode* a = Tree(row.a);
      if (row.plainA) a->flags = 0;
      CasNode* result = work(a, Tree(row.b));
      text = Text(result) + " flags " + std::to_string(result->flags) + " count " + std::to_string(result->count);
      if (result->opcode == kOpFraction)
        for (const CasNode* part : {result->u.links.first, result->u.links.cells->operand})
          text += " part " + std::to_string(part->flags) + " " + std::to_string(part->count);
      CasFreeTree(result);
    });
    if (code != kCasOk) return "raised " + std::to_string(code);
    return text + (cas::PoolBytesInUse() == before ? "" : " (pool not back)");
  };
  const auto overSum = [](CasNode* a, CasNode* b) { return CasSimplifySum(CasNewBinaryRaw(kOpSum, a, b)); };
  const auto overProduct = [](CasNode* a, CasNode* b) {
    return CasSimplifyProduct(CasNewBinaryRaw(kOpProduct, a, b));
  };
  for (const int decimal : {0, 1}) {
    CasSetDecimalCommand(decimal);
    for (const Row& row : rows) {
      SCOPED_TRACE(std::string(row.a) + " and " + row.b + (decimal != 0 ? " in a decimal command" : ""));
      EXPECT_EQ(shown(row, CasMakeSum), shown(row, overSum));
      EXPECT_EQ(shown(row, CasMakeProduct), shown(row, overProduct));
      // The product of copies, the operands left as they were.
      std::string operands;
      const auto ofCopies = [&](CasNode* a, CasNode* b) {
        CasNode* product = CasMakeProductOfCopies(a, b);
        operands = Text(a) + " " + std::to_string(a->flags) + " " + Text(b);
        CasFreeTree(a);
        CasFreeTree(b);
        return product;
      };
      EXPECT_EQ(shown(row, ofCopies), shown(row, CasMakeProduct));
      EXPECT_EQ(operands, std::string(row.a) + " " + (row.plainA ? "0" : "5") + " " + row.b);
    }
  }
  CasSetDecimalCommand(0);
}

// Every node of a tree with its opcode, flags, spare byte and count.
std::string NodeByNode(const CasNode* node) {
  if (node == nullptr) return "null";
  std::string out = "[" + std::to_string(node->opcode) + " " + std::to_string(node->flags) + " " +
                    std::to_string(node->spare) + " " + std::to_string(node->count);
  if (CasIsLeaf(node)) return out + " " + Text(node) + "]";
  out += " " + NodeByNode(node->u.links.first);
  for (const CasOperandCell* cell = node->u.links.cells; cell != nullptr; cell = cell->next)
    out += " " + NodeByNode(cell->operand);
  return out + "]";
}

// CasMakeProduct and CasMakeSum combine two exact numbers with a complex one
// among them without the node over them: over generated pairs (zero, unit,
// fraction and large parts, either order, flags alike or not, in and outside
// a decimal command) each must give what its simplifier gives over that
// node, node for node, and leave the pool as it does.
TEST_F(CanonicalHelpers, ComplexNumberProductsAndSumsMadeDirectlyAsOverTheirNode) {
  const char* const parts[] = {"0", "1", "-1", "2", "-1/2", "3/7", "12345678901234567890123", "-98765432109876543211/9"};
  std::vector<std::string> numbers;
  for (const char* re : parts) {
    numbers.emplace_back(re);
    for (const char* im : parts) numbers.push_back(std::string("(c ") + re + " " + im + ")");
  }
  const auto shown = [&](const std::string& a, const std::string& b, bool plainA, auto work) {
    const std::uint32_t before = cas::PoolBytesInUse();
    std::string text;
    const CasErrorCode code = Raised([&] {
      CasNode* x = Tree(a.c_str());
      if (plainA) x->flags = 0;
      CasNode* result = work(x, Tree(b.c_str()));
      text = NodeByNode(result);
      CasFreeTree(result);
    });
    if (code != kCasOk) return "raised " + std::to_string(code);
    return text + (cas::PoolBytesInUse() == before ? "" : " (pool not back)");
  };
  const auto overProduct = [](CasNode* a, CasNode* b) {
    return CasSimplifyProduct(CasNewBinaryRaw(kOpProduct, a, b));
  };
  const auto overSum = [](CasNode* a, CasNode* b) { return CasSimplifySum(CasNewBinaryRaw(kOpSum, a, b)); };
  for (const bool sums : {false, true}) {
    int direct = 0;
    for (const int decimal : {0, 1}) {
      CasSetDecimalCommand(decimal);
      for (std::size_t i = 0; i < numbers.size(); ++i)
        for (std::size_t j = 0; j < numbers.size(); ++j) {
          const bool plainA = (i + j) % 7 == 0;
          if (decimal == 0) {
            CasNode* a = Tree(numbers[i].c_str());
            CasNode* b = Tree(numbers[j].c_str());
            if (cas::canon::IsExactComplexPair(a, b)) ++direct;
            CasFreeTree(a);
            CasFreeTree(b);
          }
          SCOPED_TRACE(numbers[i] + (sums ? " plus " : " times ") + numbers[j] + (plainA ? " (a plain)" : "") +
                       (decimal != 0 ? " in a decimal command" : ""));
          if (sums) {
            EXPECT_EQ(shown(numbers[i], numbers[j], plainA, CasMakeSum),
                      shown(numbers[i], numbers[j], plainA, overSum));
          } else {
            EXPECT_EQ(shown(numbers[i], numbers[j], plainA, CasMakeProduct),
                      shown(numbers[i], numbers[j], plainA, overProduct));
          }
        }
    }
    CasSetDecimalCommand(0);
    // Most pairs take the direct way, so the comparison covers it.
    EXPECT_GT(direct, 4000);
  }
}

// CasMakeQuotient inverts an exact divisor without the power node over it:
// over generated pairs, in real and complex mode and in a decimal command,
// it must give what the product with the simplified power gives, node for
// node, and leave the pool as that does.
TEST_F(CanonicalHelpers, QuotientsByExactNumbersMadeDirectlyAsOverThePower) {
  const char* const parts[] = {"0", "1", "-1", "2", "-1/2", "3/7", "12345678901234567890123", "-98765432109876543211/9"};
  std::vector<std::string> numbers;
  for (const char* re : parts) {
    numbers.emplace_back(re);
    for (const char* im : parts) numbers.push_back(std::string("(c ") + re + " " + im + ")");
  }
  const std::string others[] = {"x", "(* 2 x)", "r0.5", "(c r1.5 2)"};
  const auto shown = [&](const std::string& a, const std::string& b, bool plainB, auto work) {
    const std::uint32_t before = cas::PoolBytesInUse();
    std::string text;
    const CasErrorCode code = Raised([&] {
      CasNode* y = Tree(b.c_str());
      if (plainB) y->flags = 0;
      CasNode* result = work(Tree(a.c_str()), y);
      text = NodeByNode(result);
      CasFreeTree(result);
    });
    if (code != kCasOk) return "raised " + std::to_string(code);
    return text + (cas::PoolBytesInUse() == before ? "" : " (pool not back)");
  };
  const auto overPower = [](CasNode* a, CasNode* b) {
    return CasMakeProduct(a, CasMakePower(b, CasNewMinusOne()));
  };
  int direct = 0;
  for (const int complexMode : {0, 1})
    for (const int decimal : {0, 1}) {
      CasSetComplexAllowed(complexMode);
      CasSetDecimalCommand(decimal);
      for (std::size_t j = 0; j < numbers.size(); ++j) {
        {
          CasNode* b = Tree(numbers[j].c_str());
          if (cas::canon::IsPlainExactDivisor(b)) ++direct;
          CasFreeTree(b);
        }
        const auto check = [&](const std::string& a, bool plainB) {
          SCOPED_TRACE(a + " over " + numbers[j] + (plainB ? " (b plain)" : "") +
                       (complexMode != 0 ? " in complex mode" : "") + (decimal != 0 ? " in a decimal command" : ""));
          EXPECT_EQ(shown(a, numbers[j], plainB, CasMakeQuotient), shown(a, numbers[j], plainB, overPower));
        };
        for (std::size_t i = 0; i < numbers.size(); i += 3) check(numbers[i], (i + j) % 5 == 0);
        for (const std::string& a : others) check(a, false);
      }
    }
  CasSetComplexAllowed(0);
  CasSetDecimalCommand(0);
  // Most divisors take the direct way, so the comparison covers it.
  EXPECT_GT(direct, 100);
}

// Texts of exact rationals for generated tests, one draw a statement: parts
// of the given bit widths (0 gives zero), now and then the top of a width,
// signs, and now and then a fraction left unreduced.
struct ExactTexts {
  ExactTexts(std::uint64_t seed, std::vector<int> partWidths) : random(seed), widths(std::move(partWidths)) {}

  std::int64_t Part(bool nonZero) {
    const int bits = widths[random() % widths.size()];
    std::int64_t v = bits == 0 ? 0 : static_cast<std::int64_t>(random() & ((std::uint64_t{1} << bits) - 1));
    const bool top = random() % 8 == 0;
    if (top && bits > 0) v = (std::int64_t{1} << bits) - 1;
    if (nonZero && v == 0) v = 1 + static_cast<std::int64_t>(random() % 3);
    const bool negative = random() % 3 == 0;
    return negative ? -v : v;
  }

  std::string Rational() {
    const std::int64_t n = Part(false);
    if (random() % 3 == 0) return std::to_string(n);
    std::int64_t d = Part(true);
    const bool unreduced = random() % 5 == 0;
    if (unreduced && n > -(1 << 20) && n < (1 << 20) && d > -(1 << 20) && d < (1 << 20) && n != 0) d *= n;
    return std::to_string(n) + "/" + std::to_string(d);
  }

  std::mt19937_64 random;
  std::vector<int> widths;
};

// Exact numbers over word-sized integers are worked out on machine words:
// over generated numerators (integers, fractions reduced or not, complex
// numbers of them, parts around the word size, flags of a fresh number or
// not) and integer divisors (0, ±1, negative, just over the word size) the
// quotient must be what the product with the reciprocal gives, node for
// node, and leave the pool as that does.
TEST_F(CanonicalHelpers, QuotientsOfExactNumbersByIntegersMatchTheProductWithTheReciprocal) {
  ExactTexts texts(20261214, {1, 2, 5, 8, 16, 23, 24, 25, 33});
  auto& random = texts.random;
  auto part = [&](bool nonZero) { return texts.Part(nonZero); };
  auto rational = [&] { return texts.Rational(); };
  // Flags 0 or 1 on the number itself; 10 and 11 clear the flags of a
  // complex number's real or imaginary part.
  const auto Flag = [](CasNode* x, int flags) {
    if (flags == 0 || flags == kCasFlagFinal) x->flags = static_cast<std::uint8_t>(flags);
    if (flags == 10 && x->opcode == kOpComplex) x->u.links.first->flags = 0;
    if (flags == 11 && x->opcode == kOpComplex) x->u.links.cells->operand->flags = 0;
  };
  const auto shown = [&](const std::string& a, const std::string& b, int flags, auto work) {
    const std::uint32_t before = cas::PoolBytesInUse();
    std::string text;
    const CasErrorCode code = Raised([&] {
      CasNode* x = Tree(a.c_str());
      Flag(x, flags);
      CasNode* result = work(x, Tree(b.c_str()));
      text = NodeByNode(result);
      CasFreeTree(result);
    });
    if (code != kCasOk) return "raised " + std::to_string(code);
    return text + (cas::PoolBytesInUse() == before ? "" : " (pool not back)");
  };
  const auto overReciprocal = [](CasNode* a, CasNode* b) {
    return CasMakeProduct(a, CasNumberPower(b, CasNewMinusOne()));
  };
  int onWords = 0;
  for (int i = 0; i < 2500; ++i) {
    std::string a = rational();
    if (i % 2 == 0) {
      const std::string im = rational();
      a = "(c " + a + " " + im + ")";
    }
    std::string b = std::to_string(part(true));
    const int pick = static_cast<int>(random() % 16);
    if (pick == 0) b = "-1";
    if (pick == 1) b = "1";
    if (pick == 2) b = "0";
    // Mostly the flags the number is made with; sometimes none or others.
    const int flagPick = static_cast<int>(random() % 8);
    const int flags = flagPick == 0 ? 0 : flagPick == 1 ? kCasFlagFinal : flagPick == 2 ? 10 : flagPick == 3 ? 11 : -1;
    {
      CasNode* x = Tree(a.c_str());
      Flag(x, flags);
      CasNode* y = Tree(b.c_str());
      if (cas::canon::IsPlainExactDivisor(y) && CasSmallExactOverIntegerApplies(x, y)) ++onWords;
      CasFreeTree(x);
      CasFreeTree(y);
    }
    SCOPED_TRACE(a + " over " + b + " flags " + std::to_string(flags));
    if (b == "0") {
      // The reciprocal of 0 is no number to multiply by; the quotient is
      // the general one.
      EXPECT_NE(shown(a, b, flags, CasMakeQuotient), "");
      continue;
    }
    EXPECT_EQ(shown(a, b, flags, CasMakeQuotient), shown(a, b, flags, overReciprocal));
  }
  EXPECT_GT(onWords, 700);
}

// A quotient by a divisor the caller keeps: over generated numerators
// (exact numbers, complex ones, names and sums that take the general way)
// and divisors (integers around the word size, 0, ±1, fractions), it must be
// what the quotient by a copy gives, node for node, with the divisor left as
// it was and the pool back where it was; an integer divisor also as the
// quotient by its product with 1.
TEST_F(CanonicalHelpers, QuotientsByABorrowedDivisorMatchTheQuotientByACopy) {
  ExactTexts texts(20261216, {1, 2, 5, 8, 16, 23, 24, 25, 33});
  auto& random = texts.random;
  const auto shown = [&](const std::string& a, const std::string& b, auto work) {
    const std::uint32_t before = cas::PoolBytesInUse();
    std::string text;
    const CasErrorCode code = Raised([&] {
      CasNode* divisor = Tree(b.c_str());
      const std::string divisorBefore = NodeByNode(divisor);
      CasNode* result = work(Tree(a.c_str()), divisor);
      text = NodeByNode(result);
      if (NodeByNode(divisor) != divisorBefore) text += " (divisor changed)";
      CasFreeTree(result);
      CasFreeTree(divisor);
    });
    if (code != kCasOk) return "raised " + std::to_string(code);
    return text + (cas::PoolBytesInUse() == before ? "" : " (pool not back)");
  };
  const auto byCopy = [](CasNode* a, const CasNode* b) { return CasMakeQuotient(a, CasCopyTree(b)); };
  const auto borrowed = [](CasNode* a, const CasNode* b) { return CasMakeQuotientByCopyOf(a, b); };
  const auto byProductWithOne = [](CasNode* a, const CasNode* b) {
    return CasMakeQuotient(a, CasMakeProduct(CasCopyTree(b), CasNewOne()));
  };
  for (int i = 0; i < 1500; ++i) {
    const int kind = static_cast<int>(random() % 6);
    std::string a = texts.Rational();
    if (kind == 1 || kind == 2) {
      const std::string im = texts.Rational();
      a = "(c " + a + " " + im + ")";
    }
    if (kind == 3) a = "x";
    if (kind == 4) a = "(+ x " + a + ")";
    std::string b = std::to_string(texts.Part(true));
    const int pick = static_cast<int>(random() % 12);
    if (pick == 0) b = "-1";
    if (pick == 1) b = "1";
    if (pick == 2) b = "0";
    if (pick == 3) b = texts.Rational();
    SCOPED_TRACE(a + " over " + b);
    const std::string quotient = shown(a, b, borrowed);
    EXPECT_EQ(quotient, shown(a, b, byCopy));
    // An integer divisor made as a product with the integer 1, as the power
    // recurrence's i·a0 is for a0 = 1, divides as the integer itself does.
    if (pick != 3) {
      EXPECT_EQ(quotient, shown(a, b, byProductWithOne));
    }
  }
}

// Products of copies of two exact numbers with a complex one among them are
// worked out on machine words from the operands: over generated pairs
// (zero, unit and unreduced parts, negative denominators, parts around the
// word size, headers of fresh numbers or not, either order) they must be
// what the product of copies gives, node for node, with both operands left
// as they were and the pool back where it was.
TEST_F(CanonicalHelpers, ComplexProductsOfCopiesMatchTheProductOfCopiesMadeFirst) {
  ExactTexts texts(20261215, {0, 1, 2, 5, 12, 20, 23, 24, 25});
  auto& random = texts.random;
  auto rational = [&] { return texts.Rational(); };
  auto number = [&] {
    const bool complex = random() % 4 != 0;
    const std::string re = rational();
    if (!complex) return re;
    const std::string im = rational();
    return "(c " + re + " " + im + ")";
  };
  // 0 leaves the headers; 1..3 clear the flags of the number, of its first
  // part, of its second part.
  const auto Plain = [](CasNode* x, int which) {
    if (which == 1) x->flags = 0;
    if (which == 2 && !CasIsLeaf(x)) x->u.links.first->flags = 0;
    if (which == 3 && x->opcode == kOpComplex) x->u.links.cells->operand->flags = kCasFlagConstant;
  };
  int onWords = 0;
  for (int i = 0; i < 3000; ++i) {
    const std::string a = number();
    const std::string b = number();
    const int pick = static_cast<int>(random() % 12);
    const int plainA = pick < 3 ? pick + 1 : 0;
    SCOPED_TRACE(a + " times " + b + " plain " + std::to_string(plainA));
    std::string direct, copied, left;
    const std::uint32_t before = cas::PoolBytesInUse();
    ASSERT_EQ(Raised([&] {
                CasNode* x = Tree(a.c_str());
                Plain(x, plainA);
                CasNode* y = Tree(b.c_str());
                if (CasSmallExactComplexProductApplies(x, y)) ++onWords;
                const std::string shownX = NodeByNode(x), shownY = NodeByNode(y);
                CasNode* result = CasMakeProductOfCopies(x, y);
                direct = NodeByNode(result);
                left = NodeByNode(x) == shownX && NodeByNode(y) == shownY ? "" : "operands changed";
                CasFreeTree(result);
                CasNode* reference = CasMakeProduct(CasCopyTree(x), CasCopyTree(y));
                copied = NodeByNode(reference);
                CasFreeTree(reference);
                CasFreeTree(x);
                CasFreeTree(y);
              }),
              kCasOk);
    EXPECT_EQ(direct, copied);
    EXPECT_EQ(left, "");
    EXPECT_EQ(cas::PoolBytesInUse(), before);
  }
  EXPECT_GT(onWords, 800);
}

TEST_F(CanonicalHelpers, ProductsSortedInMagnitudeModeRestoreTheMode) {
  CasSetProductSortMode(kCasSortNumbersEqual);
  EXPECT_EQ(Shown([] { return CasEvaluate(Tree("(* y x 3)")); }), "(* 3 y x)");
  EXPECT_EQ(CasGetProductSortMode(), kCasSortNumbersEqual);
}

}  // namespace
