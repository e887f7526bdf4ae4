// Sign, direction and shape helpers, and the relation utilities: how a
// tree reads as negative, taking out signs and the imaginary unit, the
// splits of sums and products, swapping sides, differences of equations,
// and the operator chosen for powers of relations.

#include <gtest/gtest.h>

#include <string>

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/algebra/kernel/tests/tree_text.h"
#include "backup/algebra/simplify/tests/shown_or_raised.h"
#include "backup/algebra/simplify/relations/cas_relation_arith.h"
#include "backup/algebra/simplify/relations/cas_relation_handlers.h"
#include "backup/algebra/simplify/relations/cas_sign_helpers.h"

namespace {

using treetext::Text;
using treetext::Tree;

// Run, from the base class, turns a raised code into the text "raise N", which lets the tables
// below list failures beside results.
class RelationHelpers : public ShownOrRaisedTest {};

TEST_F(RelationHelpers, DirectionsAndMirrors) {
  // Less-than forms give -1 and greater-than forms 1, strict or not. Equations, not-equals and
  // trees that are no relation share the 0, so 0 alone doesn't prove that a relation is there.
  EXPECT_EQ(Run([] {
              std::string out;
              for (const char* tree : {"(< a b)", "(<= a b)", "(> a b)", "(>= a b)", "(= a b)", "(!= a b)", "x"})
                out += std::to_string(CasRelationDirection(Tree(tree))) + " ";
              return out;
            }),
            "-1 -1 1 1 0 0 0 ");
  // Mirroring gives the operator that holds once the sides are exchanged. It keeps strictness, and
  // the two symmetric operators map to themselves.
  EXPECT_EQ(CasMirrorRelationOp(kOpLess), kOpGreater);
  EXPECT_EQ(CasMirrorRelationOp(kOpGreaterEqual), kOpLessEqual);
  EXPECT_EQ(CasMirrorRelationOp(kOpEqual), kOpEqual);
  EXPECT_EQ(CasMirrorRelationOp(kOpNotEqual), kOpNotEqual);
  // The answer is an opcode, taken from the first inequality in operand order: x and the equation
  // are passed over, and >= wins because it stands before <. With no inequality the answer is 0.
  EXPECT_EQ(Run([] { return std::to_string(CasFirstInequalityOperand(Tree("(+ x (= a b) (>= c d) (< e f))"))); }),
            std::to_string(kOpGreaterEqual));
  EXPECT_EQ(Run([] { return std::to_string(CasFirstInequalityOperand(Tree("(+ x (= a b))"))); }), "0");
}

TEST_F(RelationHelpers, ReadingAsNegative) {
  // Each kind of tree has its own rule for what counts as a leading minus. A complex number falls
  // back on its imaginary part when the real part is zero, and a negative exponent doesn't make a
  // power negative.
  struct Row {
    const char* tree;
    int negative;
  } rows[] = {
      {"-3", 1},
      {"-3/4", 1},
      {"(c 0 -2)", 1},
      {"(c 1 -5)", 0},  // the real part decides
      {"(* -1 x y)", 1},
      {"(* (+ (* -1 a) (* -1 b)) c)", 1},
      {"(+ (^ 2 1/2) -2)", 1},  // by its numeric value
      {"(+ -1 x)", 0},         // a symbolic sum by its last term
      {"(+ x (* -1 y))", 1},
      {"x", 0},
      {"(^ x -1)", 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.tree);
    EXPECT_EQ(Run([&] { return std::to_string(CasLooksNegative(Tree(row.tree))); }), std::to_string(row.negative));
  }
  EXPECT_EQ(Run([] { return std::to_string(CasSumLooksNegative(Tree("(+ -1 (* -2 x))"))); }), "1");
  EXPECT_EQ(Run([] { return std::to_string(CasSumLooksNegative(Tree("(+ -1 x)"))); }), "0");
  // This helper takes sums alone, so a product raises 156 even though the general reading above
  // accepts it as negative.
  EXPECT_EQ(Run([] { return std::to_string(CasSumLooksNegative(Tree("(* -1 x)"))); }), "raise 156");
}

TEST_F(RelationHelpers, TakingOutMinusOneAndTheImaginaryUnit) {
  // The sign is pulled out as an explicit factor of -1 only from a negative exact coefficient. A
  // positive product comes back unchanged, and so does the floating -2.5.
  EXPECT_EQ(Run([] { return Text(CasFactorOutMinusOne(Tree("-3"))); }), "(* -1 3)");
  EXPECT_EQ(Run([] { return Text(CasFactorOutMinusOne(Tree("(* -2 x)"))); }), "(* -1 (* 2 x))");
  EXPECT_EQ(Run([] { return Text(CasFactorOutMinusOne(Tree("(* 2 x)"))); }), "(* 2 x)");
  EXPECT_EQ(Run([] { return Text(CasFactorOutMinusOne(Tree("r-2.5"))); }), "r-2.5");

  // The text before the colon is the answer, the text after it the tree left behind. On 1 the tree
  // has been divided by i, so 3i leaves 3; on 0 it is unchanged, as for 1 + i, whose real part is
  // not zero.
  struct Row {
    const char* tree;
    const char* after;
  } rows[] = {
      {"(c 0 3)", "1: 3"},
      {"(* i x)", "1: x"},
      {"(* (c 0 2) x)", "1: (* 2 x)"},
      {"(* (c 0 2) x y)", "1: (* 2 x y)"},
      {"(inf (c 0 -1))", "1: inf-1"},
      {"(c 1 1)", "0: (c 1 1)"},
      {"x", "0: x"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.tree);
    EXPECT_EQ(Run([&] {
                // The function gets the address of the pointer because it may put a different node
                // in its place; the tree must be read through the pointer after the call.
                CasNode* tree = Tree(row.tree);
                const int answer = CasDivideOutImaginaryUnit(&tree);
                return std::to_string(answer) + ": " + Text(tree);
              }),
              row.after);
  }
  EXPECT_EQ(Run([] { return std::to_string(CasDivideOutImaginaryUnit(nullptr)); }), "raise 156");
}

TEST_F(RelationHelpers, NegativeConstantMultiples) {
  EXPECT_EQ(Run([] {
              std::string out;
              // One digit per tree, in order. The constants e and pi may stand beside the negative
              // number, but a variable rules the tree out, even next to e as in the last entry.
              for (const char* tree : {"-2", "-1/2", "(* -2 e)", "(* -1 pi)", "(* 2 pi)", "(* -2 x)", "2", "(* -2 e x)"})
                out += std::to_string(CasIsNegativeConstantMultiple(Tree(tree)));
              return out;
            }),
            "11110000");
  // The sign flips on the coefficient, and a coefficient that becomes 1 disappears: -1 times e
  // gives e. A tree that the predicate above answers with 0, such as -3 x, raises 156 here.
  EXPECT_EQ(Run([] { return Text(CasNegateConstantMultiple(Tree("-2"))); }), "2");
  EXPECT_EQ(Run([] { return Text(CasNegateConstantMultiple(Tree("(* -1 e)"))); }), "e");
  EXPECT_EQ(Run([] { return Text(CasNegateConstantMultiple(Tree("(* -3/2 pi)"))); }), "(* 3/2 pi)");
  EXPECT_EQ(Run([] { return Text(CasNegateConstantMultiple(Tree("(* -3 x)"))); }), "raise 156");
}

TEST_F(RelationHelpers, PrincipalPowersOfEAndTen) {
  // The logarithm undoes e^z only when the imaginary part of z lies above -pi and not above pi,
  // which is what the first column tests. For 10^z that part is first scaled by ln 10: 4/3 gives
  // about 3.07, inside, and 7/5 about 3.22, outside.
  struct Row {
    const char* tree;
    int exp;
    int ten;
  } rows[] = {
      {"(^ e 2)", 1, 0},
      {"(^ e (c 0 3))", 1, 0},
      {"(^ e (c 0 4))", 0, 0},  // |4| > pi
      {"(^ e (c 1 -3))", 1, 0},
      {"(^ e (* (c 0 1) pi))", 1, 0},  // |Im| = pi exactly still counts
      {"(^ e (* (c 0 -1) pi))", 0, 0},  // -pi lies outside the principal range
      {"(^ e (* (c 0 2) pi))", 0, 0},
      {"(^ e (* (c 0 1) (^ 2 1/2)))", 1, 0},  // any constant, complex-expanded
      {"(^ e (* (c 0 1) (^ 11 1/2)))", 0, 0},
      {"(^ 10 1/2)", 0, 1},
      {"(^ 10 (c 0 -4))", 0, 0},
      // For 10 the bound is pi/ln 10, about 1.364: 10^(3i) turns past pi.
      {"(^ 10 (c 0 1))", 0, 1},
      {"(^ 10 (c 0 4/3))", 0, 1},
      {"(^ 10 (c 0 7/5))", 0, 0},
      {"(^ 10 (c 0 3))", 0, 0},
      {"(^ 10 (c 1 -4/3))", 0, 1},
      {"(^ 2 3)", 0, 0},
      {"(ln e)", 0, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.tree);
    EXPECT_EQ(Run([&] {
                const CasNode* t = Tree(row.tree);
                return std::to_string(CasIsPrincipalExpPower(t)) + std::to_string(CasIsPrincipalTenPower(t));
              }),
              std::to_string(row.exp) + std::to_string(row.ten));
  }
}

TEST_F(RelationHelpers, PythagoreanIdentityPairsSinBeforeCos) {
  // The pair is replaced by 1 only when the sine square stands before the cosine square and both
  // have the same argument; the 1 is then added to what remains, so 1 + 1 gives 2. The last row
  // shows that sums inside a list are reached too.
  struct Row {
    const char* tree;
    const char* after;
  } rows[] = {
      {"(+ 1 (^ (sin x) 2) (^ (cos x) 2))", "2"},
      {"(+ (^ (cos x) 2) (^ (sin x) 2))", "(+ (^ (cos x) 2) (^ (sin x) 2))"},
      {"(+ (^ (sin x) 2) (^ (cos y) 2))", "(+ (^ (sin x) 2) (^ (cos y) 2))"},
      {"(list (+ (^ (sin x) 2) (^ (cos x) 2)))", "(list 1)"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.tree);
    EXPECT_EQ(Run([&] { return Text(CasApplyPythagoreanIdentity(Tree(row.tree))); }), row.after);
  }
}

TEST_F(RelationHelpers, SplittingConstantsAndRelations) {
  // The non-constant factors are returned and the constants come through the out parameter, both
  // as products in their first order.
  EXPECT_EQ(Run([] {
              CasNode* constants = nullptr;
              CasNode* rest = CasSplitConstantOperands(Tree("(* 2 x pi y)"), &constants);
              return Text(constants) + " | " + Text(rest);
            }),
            "(* 2 pi) | (* x y)");
  EXPECT_EQ(Run([] {
              // With no constant factor the out parameter is an empty product with count 0, not
              // null, so a caller tests the count.
              CasNode* constants = nullptr;
              CasNode* rest = CasSplitConstantOperands(Tree("(* x y)"), &constants);
              return std::to_string(constants->count) + " | " + Text(rest);
            }),
            "0 | (* x y)");
  // The relations are folded into one by the function passed in, here addition: a < b and c < d
  // give c + a < d + b. The other terms are gathered in the rest, and opcode 71 is the less-than.
  EXPECT_EQ(Run([] {
              CasNode* relation = nullptr;
              CasNode* rest = nullptr;
              const int found =
                  CasSplitRelationOperands(Tree("(+ 1 (< a b) x (< c d))"), &relation, &rest, CasAddRelations);
              return std::to_string(found) + " " + Text(relation) + " | " + Text(rest);
            }),
            "1 (#71 (+ c a) (+ d b)) | (+ 1 x)");
  // An infinite term makes the split refuse although a relation is present: the answer is 0 and
  // both outputs stay null.
  EXPECT_EQ(Run([] {
              CasNode* relation = nullptr;
              CasNode* rest = nullptr;
              const int found = CasSplitRelationOperands(Tree("(+ 1 (< a b) inf1)"), &relation, &rest, CasAddRelations);
              return std::to_string(found) + (relation == nullptr && rest == nullptr ? " none" : " ?");
            }),
            "0 none");
  EXPECT_EQ(Run([] {
              CasNode* relation = nullptr;
              CasNode* rest = nullptr;
              return std::to_string(CasSplitRelationOperands(Tree("(+ 1 x)"), &relation, &rest, CasAddRelations));
            }),
            "0");
}

TEST_F(RelationHelpers, SwappingSidesAndDifferences) {
  // Exchanging the sides also mirrors the operator, so the meaning is kept: x < 3 becomes 3 > x,
  // written with opcode 72. A tree that is no relation gives an error node with code 43 as a value
  // instead of raising.
  EXPECT_EQ(Run([] { return Text(CasSwapRelationSides(Tree("(< x 3)"))); }), "(#72 3 x)");
  EXPECT_EQ(Run([] { return Text(CasSwapRelationSides(Tree("(<= x 3)"))); }), "(#74 3 x)");
  EXPECT_EQ(Run([] { return Text(CasSwapRelationSides(Tree("(= x 3)"))); }), "(= 3 x)");
  EXPECT_EQ(Run([] { return Text(CasSwapRelationSides(Tree("(+ x 3)"))); }), "err43");
  // Equations and not-equals become left side minus right side, x = 1 giving -1 + x, and the
  // rewrite goes into lists and matrices. An inequality is handed back as it was, since a
  // difference would lose its direction.
  EXPECT_EQ(Run([] { return Text(CasEquationToDifference(Tree("(list (= x 1) (!= y 2))"))); }),
            "(list (+ -1 x) (+ -2 y))");
  EXPECT_EQ(Run([] { return Text(CasEquationToDifference(Tree("(< x 3)"))); }), "(#71 x 3)");
  EXPECT_EQ(Run([] { return Text(CasEquationToDifference(Tree("(mat (row (= x 1)))"))); }), "(mat (mat (+ -1 x)))");
  // A null answer means there is no objection; a list operand yields the error node to be used as
  // the result.
  EXPECT_EQ(Run([] { return Text(CasRejectListOperands(Tree("(list 1)"), Tree("x"))); }), "err43");
  EXPECT_EQ(Run([] { return CasRejectListOperands(Tree("x"), Tree("1")) == nullptr ? "none" : "?"; }), "none");
}

TEST_F(RelationHelpers, CombinedOperator) {
  // An equation takes on the other relation's operator, and a strict inequality wins over a loose
  // one: 1 <= 1 and 1 < 2 add up to 2 < 3. Opposite directions have no common operator and raise
  // 156.
  struct Row {
    const char* a;
    const char* b;
    const char* op;
  } rows[] = {
      {"(= a b)", "(<= c d)", "73"},
      {"(< a b)", "(= c d)", "71"},
      {"(<= a b)", "(< c d)", "71"},
      {"(> a b)", "(>= c d)", "72"},
      {"(< a b)", "(> c d)", "raise 156"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.a) + " " + row.b);
    EXPECT_EQ(Run([&] { return std::to_string(CasCombinedRelationOp(Tree(row.a), Tree(row.b))); }), row.op);
  }
  EXPECT_EQ(Run([] { return Text(CasAddRelations(Tree("x"), Tree("(< a b)"))); }), "raise 156");
  EXPECT_EQ(Run([] { return Text(CasMultiplyRelations(Tree("(< a b)"), Tree("(* a b)"))); }), "raise 156");
}

// The operator for (L op R)^r: the written opcode, or "-" when undecided.
TEST_F(RelationHelpers, OperatorOfAPowerOfAnInequality) {
  // Whether the order survives depends on the signs of the sides: x = -3 satisfies x < -2, and
  // squaring gives 9 > 4, so the operator turns. Opcode 70 is the equation, reached when both
  // sides become the same, as with power 0.
  struct Row {
    const char* power;
    const char* op;
  } rows[] = {
      {"(^ (> x 2) 2)", "72"},      // both sides positive: kept
      {"(^ (< x -2) 2)", "72"},     // both negative, even power: mirrored
      {"(^ (< x -2) 3)", "71"},     // odd power keeps
      {"(^ (> x 2) -1)", "71"},     // reciprocal of positives: mirrored
      {"(^ (> x y) 2)", "-"},       // signs unknown
      {"(^ (> x 2) 0)", "70"},
      {"(^ (> x y) 0)", "-"},
      {"(^ (> x 2) (< a b))", "-"},
      {"(^ (> x 2) 1/2)", "72"},
      {"(^ (>= x 0) -1/2)", "-"},   // S zero with a negative power
      {"(^ (< 1/2 3) inf1)", "71"},  // 0 < inf
      {"(^ (< 2 3) inf1)", "70"},    // both sides go to infinity
      {"(^ (< 1/2 3) inf-1)", "72"},
      {"(^ (< x 3) inf1)", "-"},
      {"(^ (< 2 3) inf0)", "-"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.power);
    EXPECT_EQ(Run([&] {
                // The opcode counts only when the function answers true; on false the row shows
                // "-" and the value is not looked at.
                std::uint8_t op = 0;
                return CasPowerInequalityOp(Tree(row.power), &op) ? std::to_string(op) : std::string("-");
              }),
              row.op);
  }
}

TEST_F(RelationHelpers, OperatorOfAPowerOfANotEqual) {
  // Not-equal survives a power that never maps two different values to one. Squaring sends 2 and
  // -2 to 4, so it is undecided, except against 0, where a nonzero x keeps a nonzero square.
  // Cubing is one-to-one for reals, but among complex numbers three values share the cube 8.
  struct Row {
    const char* power;
    int complex;
    const char* op;
  } rows[] = {
      {"(^ (!= x 2) 3)", 0, "174"},
      {"(^ (!= x 2) 3)", 1, "-"},
      {"(^ (!= x 2) 2)", 0, "-"},
      {"(^ (!= x 0) 2)", 0, "174"},
      {"(^ (!= x 2) 0)", 0, "70"},
      {"(^ (!= x 2) -1)", 0, "174"},
      {"(^ (!= x 2) 1/3)", 0, "174"},
      {"(^ (!= x 2) 1/3)", 1, "174"},
      {"(^ (!= x 2) 2/3)", 0, "-"},
      {"(^ (!= 1/2 3) inf1)", 0, "174"},
      {"(^ (!= 2 3) inf1)", 0, "70"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.power + std::string(row.complex ? " complex" : ""));
    // The mode is set outside the tree and outlives the call, so each row has to set its own
    // before evaluating.
    CasSetComplexAllowed(row.complex);
    EXPECT_EQ(Run([&] {
                std::uint8_t op = 0;
                return CasPowerNotEqualOp(Tree(row.power), &op) ? std::to_string(op) : std::string("-");
              }),
              row.op);
  }
  // Complex numbers are allowed again at the end, because the last rows leave the mode at 0 and
  // later tests in the same process would run with it.
  CasSetComplexAllowed(1);
}

}  // namespace
