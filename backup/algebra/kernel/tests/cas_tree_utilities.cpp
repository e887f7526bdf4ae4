// The tree toolkit: operand surgery, flattening and expansion helpers,
// walkers, searches, substitution and predicates.

#include <gtest/gtest.h>

#include <string>

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_flatten.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/nodes/cas_substitute.h"
#include "backup/algebra/kernel/nodes/cas_walk.h"
#include "backup/algebra/kernel/tests/engine_fixture.h"
#include "backup/algebra/kernel/tests/tree_text.h"
#include "backup/memstore/system/sys_setup_flags.h"

namespace {

using treetext::Text;
using treetext::Tree;

// Tests the functions that take apart, flatten, expand, walk, search, substitute in and classify
// expression trees. Inputs are written as prefix text, turned into nodes by Tree and, where a tree
// results, printed back by Text, so expectations compare strings. Run turns a raised error into
// the text "raise N", which lets failures sit beside ordinary results, and CheckPredicate applies
// one function to a table of inputs through Run. The fixture fixes the complex-format flag and
// switches complex results off before each test; a test that switches them on must switch them off
// again before later checks that rely on real mode.
class TreeUtilities : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    savedComplex_ = SysGetSetupFlag(kSetupComplexFormat);
    SysSetSetupFlag(kSetupComplexFormat, 1);
    CasSetComplexAllowed(0);
  }
  void TearDown() override {
    // Undone before the base class tears down, the reverse of the order in SetUp.
    SysSetSetupFlag(kSetupComplexFormat, savedComplex_);
    CasSetComplexAllowed(0);
    EngineTest::TearDown();
  }

  // The text of what work returns, or "raise N".
  template <class Work>
  static std::string Run(Work&& work) {
    // Assigned only if work returns. After a raise it stays empty and the error code supplies the
    // text instead.
    std::string shown;
    const CasErrorCode code = Raised([&] { shown = work(); });
    return code == kCasOk ? shown : "raise " + std::to_string(code);
  }

  // A predicate over the tree of each row: 1 / 0 as text.
  template <class Pred>
  static void CheckPredicate(const char* name, Pred pred, std::initializer_list<std::pair<const char*, int>> rows) {
    for (const auto& row : rows) {
      const char* input = row.first;
      SCOPED_TRACE(std::string(name) + " " + input);
      // The tree is built inside Run, so an error while reading the input also shows up as "raise
      // N" in the comparison. Results are compared as numbers in text, so a predicate must return
      // exactly 1, and the same helper serves functions that return counts or -1.
      EXPECT_EQ(Run([&] { return std::to_string(pred(Tree(input))); }), std::to_string(row.second));
    }
  }

  std::uint8_t savedComplex_ = 0;
};

TEST_F(TreeUtilities, OperandAccessAndSurgery) {
  EXPECT_EQ(Run([] { return Text(CasSecondOperand(Tree("(list a b c d e)"))); }), "b");
  EXPECT_EQ(Run([] { return Text(CasFifthOperand(Tree("(list a b c d e)"))); }), "e");
  // Asking for an operand past the end raises; it does not yield a null node.
  EXPECT_EQ(Run([] { return Text(CasFourthOperand(Tree("(list a b c)"))); }), "raise 156");
  EXPECT_EQ(Run([] { return Text(CasLastOperand(Tree("(list a b c)"))); }), "c");
  EXPECT_EQ(Run([] { return Text(CasLastOperand(Tree("(sin a)"))); }), "a");
  EXPECT_EQ(Run([] { return Text(CasLastOperand(Tree("(#88)"))); }), "raise 156");
  EXPECT_EQ(Run([] { return Text(CasAppendOperand(Tree("(list a)"), Tree("b"))); }), "(list a b)");
  // A node without operands can take its first one, but the name x in the next check has no
  // operand list to extend and raises.
  EXPECT_EQ(Run([] { return Text(CasAppendOperand(Tree("(#88)"), Tree("b"))); }), "(Failed b)");
  EXPECT_EQ(Run([] { return Text(CasAppendOperand(Tree("x"), Tree("b"))); }), "raise 156");
  EXPECT_EQ(Run([] { return Text(CasPrependOperand(Tree("(list a b)"), Tree("z"))); }), "(list z a b)");
  // Gives the first operand even when others follow it; b and c are ignored without an error.
  EXPECT_EQ(Run([] { return Text(CasUnwrap(Tree("(list a b c)"))); }), "a");
  EXPECT_EQ(Run([] { return Text(CasDropFirstOperand(Tree("(list a b c)"))); }), "(list b c)");
  // With one operand left, that operand itself comes back rather than a one-element list. Dropping
  // the sole operand would leave nothing, so the next check raises.
  EXPECT_EQ(Run([] { return Text(CasDropFirstOperand(Tree("(list a b)"))); }), "b");
  EXPECT_EQ(Run([] { return Text(CasDropFirstOperand(Tree("(list a)"))); }), "raise 156");
  EXPECT_EQ(Run([] {
              CasNode* first = nullptr;
              CasNode* second = nullptr;
              CasSplitBinary(Tree("(= a b)"), &first, &second);
              return Text(first) + Text(second);
            }),
            "ab");
  EXPECT_EQ(Run([] {
              CasNode *first, *second;
              // The node must have exactly two operands. The raise skips the return below, so the
              // text "split" never appears and the unset pointers are not read.
              CasSplitBinary(Tree("(list a b c)"), &first, &second);
              return std::string("split");
            }),
            "raise 156");
  // Counts follow the cells.
  EXPECT_EQ(Run([] {
              CasNode* node = Tree("(list a b c)");
              // The stored count is deliberately wrong; recounting walks the cells and restores 3.
              node->count = 9;
              CasRecountOperands(node);
              return std::to_string(node->count);
            }),
            "3");
}

TEST_F(TreeUtilities, FlatteningSplicesNestedOperandsInOrder) {
  EXPECT_EQ(Run([] {
              CasNode* node = CasFlattenNested(Tree("(+ a (+ b c) d)"));
              return Text(node) + " " + std::to_string(node->count);
            }),
            "(+ a b c d) 4");
  // The empty sum disappears and the one-operand sum contributes just d, so neither leaves a trace
  // in the result.
  EXPECT_EQ(Run([] { return Text(CasFlattenNested(Tree("(+ (+ a b) c (+) (+ d))"))); }), "(+ a b c d)");
  // This variant splices sums only, so the product nested in a product stays as it is.
  EXPECT_EQ(Run([] { return Text(CasFlattenSums(Tree("(* a (* b c))"))); }), "(* a (* b c))");
  // Both inner sums are empty, which leaves the outer one without operands, and that raises.
  EXPECT_EQ(Run([] { return Text(CasFlattenNested(Tree("(+ (+) (+))"))); }), "raise 156");
  // A flat node comes back as it is; a count that disagrees with the cells
  // is set from them all the same.
  EXPECT_EQ(Run([] {
              CasNode* node = Tree("(* a (+ b c) d)");
              // Remembered so that the check can tell an untouched node from one rebuilt with
              // equal contents. The inner sum differs in opcode from the product around it, so
              // there is nothing to splice.
              const CasOperandCell* cells = node->u.links.cells;
              CasNode* flat = CasFlattenNested(node);
              return Text(flat) + (flat == node && flat->u.links.cells == cells ? " kept" : " rebuilt");
            }),
            "(* a (+ b c) d) kept");
  EXPECT_EQ(Run([] {
              CasNode* node = Tree("(+ a b c)");
              node->count = 5;
              return std::to_string(CasFlattenNested(node)->count);
            }),
            "3");
}

TEST_F(TreeUtilities, FlatteningProductsPullsTheSignOutOfNegativeSums) {
  // Both terms of the sum are negative, so -1 - 2y becomes -(1 + 2y) and the sign moves to the
  // front as a factor -1.
  EXPECT_EQ(Run([] { return Text(CasFlattenProducts(Tree("(* x (+ -1 (* -2 y)))"))); }),
            "(* -1 x (+ 1 (* 2 y)))");
  // Two negative sums give two signs that cancel, so no -1 is left over. In the second sum -1 * z
  // turns into plain z.
  EXPECT_EQ(Run([] { return Text(CasFlattenProducts(Tree("(* (+ -1 (* -2 y)) (+ -3 (* -1 z)))"))); }),
            "(* (+ 1 (* 2 y)) (+ 3 z))");
  EXPECT_EQ(Run([] { return Text(CasFlattenProducts(Tree("(* x (* y z) (+ 1 y))"))); }), "(* x y z (+ 1 y))");
}

TEST_F(TreeUtilities, SmallSumPowersByOperandCount) {
  // The largest accepted exponent falls as the sum grows: 14 passes and 15 fails for two operands,
  // 4 passes and 5 fails for three. The six-operand sum fails even at exponent 1, and negative or
  // symbolic exponents do not qualify.
  CheckPredicate("small", CasIsSmallSumPower,
                 {{"(^ (+ a b) 14)", 1},
                  {"(^ (+ a b) 15)", 0},
                  {"(^ (+ a b c) 4)", 1},
                  {"(^ (+ a b c) 5)", 0},
                  {"(^ (+ a b c d) 2)", 1},
                  {"(^ (+ a b c d e) 3)", 0},
                  {"(^ (+ a b c d e f) 1)", 0},
                  {"(^ (+ a b) -1)", 0},
                  {"(^ (+ a b) y)", 0}});
  // The direct test demands a power node and raises on a bare sum. The searching version below
  // accepts a product at the root and looks for such a power inside it.
  EXPECT_EQ(Run([] { return std::to_string(CasIsSmallSumPower(Tree("(+ a b)"))); }), "raise 156");
  CheckPredicate("has", CasHasSmallSumPower, {{"(* x (^ (+ a b) 2))", 1}, {"(* x (^ (+ a b) 20))", 0}});
}

TEST_F(TreeUtilities, ExpansionInsideSums) {
  // 2 * (x + 1) gives 2x + 2, and the constants combine to 1 + 2 = 3. The same product standing
  // alone, in the last check, is left unexpanded.
  EXPECT_EQ(Run([] { return Text(CasExpandInsideSums(Tree("(+ 1 (* 2 (+ x 1)))"))); }), "(+ 3 (* 2 x))");
  EXPECT_EQ(Run([] { return Text(CasExpandInsideSums(Tree("(list (+ 1 (* 2 (+ x 1))) y)"))); }),
            "(list (+ 3 (* 2 x)) y)");
  EXPECT_EQ(Run([] { return Text(CasExpandInsideSums(Tree("(= (+ 1 (* 2 (+ x 1))) 0)"))); }),
            "(= (+ 3 (* 2 x)) 0)");
  EXPECT_EQ(Run([] { return Text(CasExpandInsideSums(Tree("(* 2 (+ x 1))"))); }), "(* 2 (+ x 1))");
}

TEST_F(TreeUtilities, ExpandedForms) {
  // A reciprocal power counts as unexpanded while x to the 1/2 passes. A fractional coefficient as
  // in 1/2 * x also fails, although nothing is left to multiply out.
  CheckPredicate("expanded", CasIsExpanded,
                 {{"x", 1},
                  {"(+ x (* 2 y) (^ x 2))", 1},
                  {"(* x (+ y 1))", 0},
                  {"(+ x (^ x -1))", 0},
                  {"(^ (+ x 1) 2)", 0},
                  {"(^ (* x y) 2)", 0},
                  {"(^ x 1/2)", 1},
                  {"(* 1/2 x)", 0}});
}

TEST_F(TreeUtilities, WalkersMapAndTest) {
  EXPECT_EQ(Run([] {
              CasNode* node = Tree("(list 1 (inert 2) 3)");
              // The callback's result replaces the operand inside the same node. The inert operand
              // is passed over, so its 2 keeps its sign.
              CasMapOperandsSkipInert(node, [](CasNode* x) { return CasMakeUnary(kOpNegate, x); });
              return Text(node);
            }),
            "(list -1 (Inert 2) -3)");
  EXPECT_EQ(Run([] {
              CasNode* node = Tree("(list 1 2)");
              CasMapOperandsWithCopy(node, Tree("10"), [](CasNode* x, CasNode* arg) {
                // The sum is built unevaluated, so it needs CasEvaluate to become 1 + 10 = 11 and
                // 2 + 10 = 12.
                return CasEvaluate(CasNewBinaryRaw(kOpSum, x, arg));
              });
              return Text(node);
            }),
            "(list 11 12)");
  EXPECT_EQ(Run([] {
              CasNode* matrix = Tree("(mat (row 1 2) (row 3 err16) (row 5 6))");
              // Passed by address because the whole matrix can be replaced: one element that comes
              // back as an error makes that error the result, even with a callback that changes
              // nothing.
              CasMapMatrixElements(&matrix, [](CasNode* x) { return x; });
              return Text(matrix);
            }),
            "err16");
  EXPECT_EQ(Run([] {
              CasNode* list = Tree("(list 1)");
              CasMapMatrixElements(&list, [](CasNode* x) { return x; });
              return Text(list);
            }),
            "raise 156");
  // The second row counts inner nodes as well as leaves: +, x, *, 2 and y make 5.
  CheckPredicate("count", CasCountNodes, {{"x", 1}, {"(+ x (* 2 y))", 5}});
  EXPECT_EQ(CasCountNodes(nullptr), 0);
  auto isName = [](const CasNode* x) { return x->opcode == kOpName ? 1 : 0; };
  // The walk goes down through functions such as sin but does not find the name in the argument
  // list of a call.
  CheckPredicate("any", [&](const CasNode* t) { return CasTreeAnyNode(t, isName); },
                 {{"(+ 1 (sin x))", 1}, {"(+ 1 2)", 0}, {"(call 3 (list x))", 0}});
  // Looks one level down, so x inside sin is missed. A leaf has no operands and is tested itself,
  // which is why x gives 1.
  CheckPredicate("anyOperand", [&](const CasNode* t) { return CasAnyOperand(t, isName); },
                 {{"(+ 1 x)", 1}, {"(+ 1 (sin x))", 0}, {"x", 1}});
  // A node without operands passes, since no operand fails the test.
  CheckPredicate("allOperands", [&](const CasNode* t) { return CasAllOperands(t, isName); },
                 {{"(+ y x)", 1}, {"(+ 1 x)", 0}, {"(#88)", 1}});
}

TEST_F(TreeUtilities, HeldProductAndFixedFormsAreReleased) {
  // Releasing the forms does not evaluate them: 1 + 1 stays a sum, and the inert form keeps its
  // wrapper. The evaluating variant below turns the same contents into 6 and 2.
  EXPECT_EQ(Run([] { return Text(CasUnwrapInertForms(Tree("(+ (times 2 3) (fixed (+ 1 1)) (inert 4))"))); }),
            "(+ (* 2 3) (+ 1 1) (Inert 4))");
  EXPECT_EQ(Run([] { return Text(CasUnwrapInertFormsAndEval(Tree("(list (times 2 3) (fixed (+ 1 1)))"))); }),
            "(list 6 2)");
}

TEST_F(TreeUtilities, SearchesForOpcodesAndSubtrees) {
  CheckPredicate("opcode", [](const CasNode* t) { return CasTreeHasOpcode(t, kOpReal); },
                 {{"pi", 0}, {"(+ 1 r2.5)", 1}, {"(+ 1 2)", 0}});
  CheckPredicate("pi", [](const CasNode* t) { return CasTreeHasOpcode(t, kOpPi); }, {{"(* 2 pi)", 1}});
  CheckPredicate("pair", [](const CasNode* t) { return CasTreeHasOpcodePair(t, kOpSin, kOpCos); },
                 {{"(+ 1 (cos x))", 1}, {"(+ 1 (tan x))", 0}});
  // The subtree sought comes first and the tree to search second. The match is on structure, so
  // x^3 does not contain x^2.
  CheckPredicate("contains", [](const CasNode* t) { return CasTreeContains(Tree("(^ x 2)"), t); },
                 {{"(sin (+ 1 (^ x 2)))", 1}, {"(sin (+ 1 (^ x 3)))", 0}});
  // Follows sums, products and power bases but not function arguments, so x inside sin is not
  // found.
  CheckPredicate("terms", [](const CasNode* t) { return CasTermsContain(Tree("x"), t); },
                 {{"(+ 1 (* 2 (^ x 2)))", 1}, {"(+ 1 (sin x))", 0}});
  // Looks at factors and the bases of powers. A sine in an exponent or inside a logarithm is not a
  // factor and gives 0.
  CheckPredicate("factors", [](const CasNode* t) { return CasFactorsHaveOpcode(t, kOpSin); },
                 {{"(* 2 (^ (sin x) 2))", 1}, {"(^ 2 (sin x))", 0}, {"(ln (sin x))", 0}});
  CheckPredicate("operandEqual", [](const CasNode* t) { return CasHasOperandEqual(Tree("x"), t); },
                 {{"(+ 1 x)", 1}, {"(+ 1 (sin x))", 0}});
  CheckPredicate("operandOpcode", [](const CasNode* t) { return CasHasOperandOpcode(t, kOpSin); },
                 {{"(+ 1 (sin x))", 1}, {"(+ 1 x)", 0}});
  CheckPredicate("allOpcode", [](const CasNode* t) { return CasAllOperandsHaveOpcode(t, kOpName); },
                 {{"(+ y x)", 1}, {"(+ 1 x)", 0}, {"x", 1}});
  CheckPredicate("anyOf", [](const CasNode* t) { return CasTreeContainsAnyOf(Tree("(list a b)"), t); },
                 {{"(+ 1 b)", 1}, {"(+ 1 c)", 0}});
  // With no candidates in the list there is nothing to find, so the answer is 0.
  CheckPredicate("anyOfEmpty", [](const CasNode* t) { return CasTreeContainsAnyOf(Tree("(list)"), t); },
                 {{"(+ 1 b)", 0}});
  CheckPredicate("allOf", [](const CasNode* t) { return CasTreeContainsAllOf(Tree("(list a b)"), t); },
                 {{"(+ a b)", 1}, {"(+ a c)", 0}});
  // The candidates must come wrapped in a list. A bare a raises, even though it equals the tree
  // searched.
  EXPECT_EQ(Run([] { return std::to_string(CasTreeContainsAnyOf(Tree("a"), Tree("a"))); }), "raise 156");
}

TEST_F(TreeUtilities, RationalInVariables) {
  // Integer exponents may be negative, but a fractional one or an exponent containing x fails.
  // Parts without x do not matter, so sin(y) passes where sin(x) fails.
  CheckPredicate("x", [](const CasNode* t) { return CasIsRationalIn(t, Tree("x")); },
                 {{"(+ 1 (* 2 (^ x -3)))", 1}, {"(^ x 1/2)", 0}, {"(sin x)", 0}, {"(sin y)", 1}, {"(^ 2 x)", 0}});
  CheckPredicate("xy", [](const CasNode* t) { return CasIsRationalIn(t, Tree("(list x y)")); },
                 {{"(* x (^ y 2))", 1}, {"(^ y 1/2)", 0}});
}

TEST_F(TreeUtilities, NameAtomsOfAPolynomial) {
  // A function of a name, sin(z), is collected whole as one atom, while sin(3) holds no name and
  // is skipped. Numbers and pi are left out, and x appears once despite its two occurrences.
  EXPECT_EQ(Run([] { return Text(CasCollectNameAtoms(Tree("(+ (* 2 x) (^ y 2) (sin 3) (sin z) x pi)"))); }),
            "(list (sin z) y x)");  // the order of CasCollectVariables
}

TEST_F(TreeUtilities, ReplacementMarksEveryInsertedCopy) {
  EXPECT_EQ(Run([] {
              CasNode* tree = Tree("(+ (sin x) x (inert x))");
              // Returns 1 for a change, not the number of copies; two occurrences are replaced
              // here. The x inside the inert form stays.
              const int replaced = CasReplaceSubtree(&tree, Tree("x"), Tree("2"));
              std::string marks;
              for (const CasNode* o : numtest::Operands(tree)) {
                // An operand is either the replaced leaf itself or a form around it, so the flag
                // is read from the leaf in both cases.
                const CasNode* leaf = o->opcode == kOpName || o->opcode == kOpInteger ? o : o->u.links.first;
                marks += (leaf->flags & kCasFlagReevaluate) ? "m" : "-";
              }
              return std::to_string(replaced) + " " + Text(tree) + " " + marks;
            }),
            "1 (+ (sin 2) 2 (Inert x)) mm-");
  EXPECT_EQ(Run([] {
              CasNode* tree = Tree("(+ (sin x) (* 2 (^ x 2)))");
              // Reaches x through sums, products and power bases only, so the argument of sin
              // keeps its x.
              CasReplaceInTerms(&tree, Tree("x"), Tree("y"));
              return Text(tree);
            }),
            "(+ (sin x) (* 2 (^ y 2)))");
  EXPECT_EQ(Run([] {
              CasNode* tree = Tree("(+ (* 3 x) x)");
              // Substitutes and then evaluates: 3 * 2 + 2 = 8.
              const int replaced = CasReplaceAndEval(&tree, Tree("x"), Tree("2"));
              return std::to_string(replaced) + " " + Text(tree);
            }),
            "1 8");
  EXPECT_EQ(Run([] {
              CasNode* tree = Tree("(+ 1 y)");
              return std::to_string(CasReplaceAndEval(&tree, Tree("x"), Tree("2"))) + " " + Text(tree);
            }),
            "0 (+ 1 y)");
}

TEST_F(TreeUtilities, SubstitutionRespectsBoundVariables) {
  struct Case {
    const char* tree;
    int everywhere;
    // Holds the returned flag, a space and the resulting tree, so both are checked together.
    const char* expected;
  };
  // With everywhere set, a derivative in x keeps its variable and gains the value as a further
  // operand, after an order of 1 if none was given; an integral in x is wrapped in a with form
  // instead. That wrapping still returns 0, so 0 does not prove the tree is unchanged. A with form
  // that already binds x is left alone, and in a call the argument is replaced but the callee x is
  // not.
  const Case cases[] = {
      {"(diff (^ x 2) x)", 1, "1 (diff (^ x 2) x 1 3)"},
      {"(diff (^ x 2) x)", 0, "0 (diff (^ x 2) x)"},
      {"(diff (^ x 2) x 2)", 1, "1 (diff (^ x 2) x 2 3)"},
      {"(diff (^ y 2) y)", 1, "0 (diff (^ y 2) y)"},
      {"(diff (* x y) y)", 1, "1 (diff (* 3 y) y)"},
      {"(integral (^ x 2) x)", 1, "0 (with (\xEE\x53 (^ x 2) x) (= x 3))"},
      {"(integral (^ x 2) x)", 0, "0 (\xEE\x53 (^ x 2) x)"},
      {"(integral (* x y) y)", 1, "1 (\xEE\x53 (* 3 y) y)"},
      {"(with (+ x y) (= x 1))", 1, "0 (with (+ x y) (= x 1))"},
      {"(with (+ x y) (= y 1))", 1, "1 (with (+ 3 y) (= y 1))"},
      {"(protect x)", 1, "1 (Protect 3)"},
      {"(call x (list x))", 1, "1 (#255 x (list 3))"},
      {"(+ x (sin x) (inert x))", 1, "1 (+ 3 (sin 3) (Inert x))"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tree);
    EXPECT_EQ(Run([&] {
                CasNode* tree = Tree(c.tree);
                const int changed = CasSubstitute(&tree, Tree("x"), Tree("3"), c.everywhere);
                return std::to_string(changed) + " " + Text(tree);
              }),
              c.expected);
  }
  // The binding is seen also when the new value holds the bound variable.
  EXPECT_EQ(Run([] {
              CasNode* tree = Tree("(diff (* x y) y)");
              // Putting y for x here would let the derivative's own variable capture it, turning x
              // * y into y * y, so nothing is replaced.
              return std::to_string(CasSubstitute(&tree, Tree("x"), Tree("y"), 1)) + " " + Text(tree);
            }),
            "0 (diff (* x y) y)");
  EXPECT_EQ(Run([] { return Text(CasSubstituteFreeAndEval(Tree("(+ x (* 2 x))"), Tree("x"), Tree("5"))); }), "15");
}

TEST_F(TreeUtilities, PredicatesOnNumbersAndSmallValues) {
  struct Row {
    const char* input;
    const char* expected;  // rational, real, realConst, number, exact, exactExpr
  };
  // Each digit is one predicate's answer, in the order given above. For example, r2.5 is a real
  // number but not exact, giving 011100, while pi is an exact constant but not a number, giving
  // 001011. Of the sums, 1 + pi passes the last test and the three-operand 1 + pi + e does not.
  const Row rows[] = {
      {"3", "111111"}, {"1/2", "111111"}, {"r2.5", "011100"}, {"pi", "001011"},
      {"(c 1 2)", "000111"}, {"(c r1 2)", "000100"}, {"x", "000000"}, {"(^ pi 2)", "000001"},
      {"(+ 1 pi)", "000001"}, {"(+ 1 pi e)", "000000"}, {"(^ pi 1/2)", "000000"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.input);
    EXPECT_EQ(Run([&] {
                const CasNode* t = Tree(row.input);
                return std::to_string(CasIsRationalNumber(t)) + std::to_string(CasIsRealNumber(t)) +
                       std::to_string(CasIsRealConstant(t)) + std::to_string(CasIsNumber(t)) +
                       std::to_string(CasIsExactConstant(t)) + std::to_string(CasIsExactConstantExpr(t));
              }),
              row.expected);
  }
  CheckPredicate("zero", CasIsZero, {{"0", 1}, {"r0", 1}, {"1", 0}, {"x", 0}});
  CheckPredicate("one", CasIsOne, {{"1", 1}, {"r1", 1}, {"-1", 0}});
  CheckPredicate("minusOne", CasIsMinusOne, {{"-1", 1}, {"r-1", 1}, {"1", 0}});
  // Matches the exact fraction alone. The tests for zero, one and minus one above also accept the
  // floating-point forms.
  CheckPredicate("half", CasIsHalf, {{"1/2", 1}, {"-1/2", 0}, {"r0.5", 0}});
  CheckPredicate("minusHalf", CasIsMinusHalf, {{"-1/2", 1}, {"1/2", 0}});
  CheckPredicate("small7", [](const CasNode* t) { return CasIsSmallInt(t, 7); }, {{"7", 1}, {"-7", 0}, {"r7", 0}});
  // The magnitude is passed without its sign: 7 here asks for -7.
  CheckPredicate("neg7", [](const CasNode* t) { return CasIsNegSmallInt(t, 7); }, {{"-7", 1}, {"7", 0}});
  CheckPredicate("pureImag", CasIsPureImaginary, {{"(c 0 2)", 1}, {"(c 1 2)", 0}, {"(c 0 0)", 0}, {"3", 0}});
  CheckPredicate("imagUnit", CasIsImagUnit, {{"i", 1}, {"(c 0 2)", 0}});
  // A complex node needs both parts; one with a single operand raises instead of answering 0.
  EXPECT_EQ(Run([] { return std::to_string(CasIsPureImaginary(Tree("(c 1)"))); }), "raise 156");
  // Anything that is not an integer, such as x, reports 1 just like a larger integer, so 1 alone
  // does not show that the node is a number. A null node gives -1.
  CheckPredicate("vs100", [](const CasNode* t) { return CasCompareIntegerWithByte(t, 100); },
                 {{"5", -1}, {"100", 0}, {"1000", 1}, {"x", 1}, {"-5", -1}});
  EXPECT_EQ(CasCompareIntegerWithByte(nullptr, 1), -1);
}

TEST_F(TreeUtilities, PredicatesOnInfinitiesAndHeldForms) {
  CheckPredicate("unsigned", CasIsUnsignedInfinity, {{"inf0", 1}, {"inf1", 0}, {"x", 0}});
  CheckPredicate("plus", CasIsPlusInfinity, {{"inf1", 1}, {"inf-1", 0}});
  CheckPredicate("minus", CasIsMinusInfinity, {{"inf-1", 1}, {"inf1", 0}});
  CheckPredicate("signed", CasIsSignedInfinity, {{"inf-1", 1}, {"inf1", 1}, {"inf0", 0}});
  EXPECT_EQ(Run([] { return std::to_string(CasIsPlusInfinity(Tree("(inf 1 2)"))); }), "raise 156");
  // An unsigned infinity counts as undefined, but one with a definite sign does not.
  CheckPredicate("undefinedPart", CasHasUndefinedPart,
                 {{"(+ 1 inf0)", 1}, {"(+ 1 inf1)", 0}, {"(list 1 err16)", 1}, {"(list (#85))", 1}, {"x", 0}});
  // The infinity that is itself an operand of the list does not count here; the one nested inside
  // a sum does.
  CheckPredicate("cellsInfinity", [](const CasNode* t) { return CasCellsHaveInfinity(t->u.links.cells); },
                 {{"(list inf1 2)", 0}, {"(list 1 (+ 2 inf1))", 1}});
  CheckPredicate("held", CasIsHeldForm, {{"(diff x x)", 1}, {"(mod 1 2)", 1}, {"(sin x)", 0}});
  // A missing node counts as held, so a caller cannot take 1 as proof that there is a node.
  EXPECT_EQ(CasIsHeldForm(nullptr), 1);
  CheckPredicate("hasHeld", CasIsOrHasHeldForm, {{"(+ 1 (lim x x 0))", 1}, {"(+ 1 x)", 0}});
  // The root is not examined itself: a limit whose operands are plain gives 0, while a sum around
  // it gives 1.
  CheckPredicate("operandHeld", CasOperandHasHeldForm, {{"(lim x x 0)", 0}, {"(+ (lim x x 0))", 1}});
}

TEST_F(TreeUtilities, PredicatesOnRelationsAndLogic) {
  CheckPredicate("relation", CasIsRelation, {{"(= x 1)", 1}, {"(!= x 1)", 1}, {"(>= x 1)", 1}, {"(and x y)", 0}});
  // Two of the error-like nodes stand for truth values here and pass; err16 does not.
  CheckPredicate("truth", CasIsRelationOrTruth, {{"err18", 1}, {"err241", 1}, {"err16", 0}, {"(< x 1)", 1}});
  CheckPredicate("relListLogic", CasIsRelationListOrLogic,
                 {{"(list 1)", 1}, {"(mat (row 1))", 1}, {"(xor x y)", 1}, {"(sin x)", 0}});
  EXPECT_EQ(CasIsInequalityOp(kOpLess), 1);
  EXPECT_EQ(CasIsInequalityOp(kOpEqual), 0);
  EXPECT_EQ(CasIsLogicalOp(kOpNot), 1);
  // A negation is logical but takes a single operand, so it fails the binary test that xor passes.
  EXPECT_EQ(CasIsBinaryLogicalOp(kOpNot), 0);
  EXPECT_EQ(CasIsBinaryLogicalOp(kOpXor), 1);
}

TEST_F(TreeUtilities, PredicatesOnTheValue) {
  // In real mode the cube root of -8 is the real number -2, while an even root of a negative
  // number is not real. Logarithms and arcsines are judged by their domains: asin(2) lies outside
  // -1 to 1. A power with an unknown exponent is not reported.
  CheckPredicate("nonReal", CasContainsNonReal,
                 {{"(+ 1 (c 1 2))", 1},
                  {"err17", 1},
                  {"(^ -2 1/2)", 1},
                  {"(^ -8 1/3)", 0},
                  {"(^ -8 2)", 0},
                  {"(^ 2 1/2)", 0},
                  {"(^ -2 r0.5)", 1},
                  {"(^ -2 x)", 0},
                  {"(ln -2)", 1},
                  {"(ln 2)", 0},
                  {"(asin 2)", 1},
                  {"(asin 1/2)", 0},
                  {"(#31 1/2)", 1},
                  {"(#31 2)", 0},
                  {"x", 0}});
  // With complex results allowed, the same cube root means the principal value 1 + i * sqrt(3), so
  // the answer flips. Switched back straight after, because the checks below expect real mode.
  CasSetComplexAllowed(1);
  CheckPredicate("nonRealComplex", CasContainsNonReal, {{"(^ -8 1/3)", 1}});
  CasSetComplexAllowed(0);
  // The sign comes from the value, not the form: 1 - pi is about -2.14 and gives 0. Zero, unknowns
  // and complex numbers are not positive.
  CheckPredicate("positive", CasIsPositiveConstant,
                 {{"3", 1}, {"-3", 0}, {"0", 0}, {"pi", 1}, {"(+ 1 (* -1 pi))", 0}, {"x", 0}, {"(c 1 1)", 0}});
  CheckPredicate("negative", CasIsNegativeConstant, {{"-3", 1}, {"(* -2 pi)", 1}, {"3", 0}, {"x", 0}});
  // The interval includes 0 but not 1. The last row evaluates to pi / 4, about 0.785.
  CheckPredicate("unit", CasValueInUnitInterval, {{"0", 1}, {"1/2", 1}, {"1", 0}, {"-1/2", 0}, {"(* 1/4 pi)", 1}});
  CheckPredicate("aboveOne", CasValueAboveOne, {{"pi", 1}, {"1", 0}, {"1/2", 0}});
  CheckPredicate("approxReal", CasApproximatesToReal, {{"(+ 1 pi)", 1}, {"x", 0}, {"(c 1 1)", 0}});
  // Judges by form, not value: roots such as x^(1/2) and x^(1/3) pass, while x^2 and x^(2/3) do
  // not. The complex number passes with real part 2 despite its negative imaginary part.
  CheckPredicate("looksPositive", CasLooksPositive,
                 {{"3", 1},
                  {"(c 2 -5)", 1},
                  {"(^ x 2)", 0},
                  {"(^ 2 x)", 0},
                  {"(^ x 1/2)", 1},
                  {"(^ -3 1/2)", 0},
                  {"(^ x 1/3)", 1},
                  {"(^ x 2/3)", 0},
                  // Only the first factor may merely look positive.
                  {"(* 2 (^ x 1/2))", 0},
                  {"(* (^ x 1/2) 2 pi)", 1},
                  {"(* (^ x 1/2) (^ y 1/2))", 0},
                  {"x", 0}});
  // Asks whether the tree would look positive after a sign change: -1 * x^(1/2) becomes the bare
  // root, which passes above.
  CheckPredicate("negationLooksPositive", CasNegationLooksPositive, {{"-3", 1}, {"(* -1 (^ x 1/2))", 1}, {"3", 0}});
}

}  // namespace
