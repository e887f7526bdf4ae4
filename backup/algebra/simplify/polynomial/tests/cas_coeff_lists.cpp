// Coefficient lists: access, setters, integer form, arithmetic and content
// on lists built directly.

#include <gtest/gtest.h>

#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/algebra/simplify/polynomial/cas_coeff_arith.h"
#include "backup/algebra/simplify/polynomial/cas_coeff_list.h"
#include "backup/algebra/simplify/polynomial/tests/poly_fixture.h"

namespace {

using polytest::DenseList;
using polytest::DenseText;
using polytest::Outcome;
using treetext::Text;
using treetext::Tree;

using CoeffLists = EngineTest;

// Each row runs through the tree setter and the integer setter, and both must give the same text.
// DenseList reads coefficients from the highest exponent down to the constant, so "3 0 5" is 3x^2
// + 5, and an exponent whose coefficient is 0 gets no term. The setters change the list in place:
// the caller's pointer must stay good even when the leading term goes ("3 1 5" to "1 5") or the
// last one does.
TEST_F(CoeffLists, SettersKeepOrderAndDropZeros) {
  const struct {
    const char* list;
    int exponent;
    const char* value;
    const char* result;
  } rows[] = {
      {"3 0 5", 1, "7", "3 7 5"},     // inserted between
      {"3 0 5", 3, "2", "2 3 0 5"},   // before the first
      {"3 1 0", 0, "4", "3 1 4"},     // appended
      {"3 0 5", 1, "0", "3 0 5"},     // zero at an absent exponent: unchanged
      {"3 1 5", 1, "0", "3 0 5"},     // zero at a present one: removed
      {"3 1 5", 2, "0", "1 5"},       // the leading term removed
      {"1", 0, "0", ""},              // the only term: the empty list
      {"3 1 5", 0, "9", "3 1 9"},     // replaced
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.list) + " @" + std::to_string(row.exponent) + " = " + row.value);
    EXPECT_EQ(Outcome([&] {
                CasNode* list = DenseList(row.list);
                CasSetCoefficientOfDegree(list, static_cast<std::int16_t>(row.exponent), Tree(row.value));
                return DenseText(list);
              }),
              row.result);
    // A fresh list is built here because the tree setter has already changed the first one.
    EXPECT_EQ(Outcome([&] {
                CasNode* list = DenseList(row.list);
                CasIntSetCoefficientOfDegree(list, static_cast<std::int16_t>(row.exponent),
                                             numtest::BigFromText(row.value));
                return DenseText(list);
              }),
              row.result);
  }
}

// The coefficient of x goes 3 - 3 = 0, then 0 + 5 = 5, 5 + 1 = 6 and 6 + 0 = 6. So a term that was
// cancelled can be added again at its place between the neighbours 4 and 2, and adding zero
// changes nothing. The exponent e serves all four calls and is freed by the test afterwards, so
// the adders must neither free nor keep it.
TEST_F(CoeffLists, AddingTheNegativeRemovesTheTerm) {
  EXPECT_EQ(Outcome([] {
              CasNode* list = DenseList("4 3 2");
              BigInt* e = BigFromByte(1);
              CasAddToCoefficient(list, e, Tree("-3"));
              CasAddToCoefficient(list, e, Tree("5"));
              CasIntAddToCoefficient(list, e, BigFromByte(1));
              CasIntAddToCoefficient(list, e, BigFromByte(0));
              BigFree(e);
              return DenseText(list);
            }),
            "4 6 2");
  // The integer adder reaches zero by itself here, 3 - 3 = 0, without touching the terms on either
  // side.
  EXPECT_EQ(Outcome([] {
              CasNode* list = DenseList("4 3 2");
              BigInt* e = BigFromByte(1);
              CasIntAddToCoefficient(list, e, numtest::BigFromText("-3"));
              BigFree(e);
              return DenseText(list);
            }),
            "4 0 2");
}

TEST_F(CoeffLists, ReadersAndDegrees) {
  EXPECT_EQ(Outcome([] {
              CasNode* list = DenseList("-2 0 0 7 1");
              std::string s = std::to_string(CasCoefficientListDegree(list)) + " " + std::to_string(CasIntDegree(list));
              s += " lc " + Text(CasLeadingCoefficient(list)) + " " + numtest::BigText(CasIntLeadingCoefficient(list));
              s += " c1 " + Text(CasCoefficientOfDegree(list, 1)) + " c2 " + Text(CasCoefficientOfDegree(list, 2));
              s += " c9 " + numtest::BigText(CasIntCoefficientOfDegree(list, 9));
              CasNode* c = nullptr;
              CasNode* e = nullptr;
              // The loop has no condition because a null cell comes back together with the last
              // term, not after it: c and e are still set then. Here the null cell arrives with
              // (0,1), so testing the cell before the body would lose the constant term.
              for (CasOperandCell* cell = CasFirstTerm(list, &c, &e);; cell = CasNextTerm(cell, &c, &e)) {
                s += " (" + Text(e) + "," + Text(c) + ")";
                if (cell == nullptr) break;
              }
              return s;
            }),
            "4 4 lc -2 -2 c1 7 c2 0 c9 0 (4,-2) (1,7) (0,1)");
  // Degree and leading coefficient of the empty list both read 0, just as for a constant zero. Of
  // these three readers only CasCoefficientListDegreeBig tells the empty list apart, by returning
  // null.
  EXPECT_EQ(Outcome([] {
              CasNode* empty = DenseList("0");
              return std::to_string(CasCoefficientListDegree(empty)) + " " + Text(CasLeadingCoefficient(empty)) + " " +
                     (CasCoefficientListDegreeBig(empty) == nullptr ? "null" : "set");
            }),
            "0 0 null");
  // The exponent 40000 is past the 16-bit maximum of 32767. Both degree readers raise instead of
  // wrapping round, but with different codes, 4 for the integer form and 156 for the tree form.
  EXPECT_EQ(Outcome([] { return std::to_string(CasIntDegree(Tree("(list (list 40000 1))"))); }), "raise 4");
  EXPECT_EQ(Outcome([] { return std::to_string(CasCoefficientListDegree(Tree("(list (list 40000 1))"))); }), "raise 156");
  // Wrong shapes.
  EXPECT_EQ(Outcome([] { return Text(CasLeadingCoefficient(Tree("(+ 1 x)"))); }), "raise 156");
  // The coefficient x is no integer, so the reader raises before the conditional is evaluated. The
  // conditional is there only because Text takes a tree and the reader returns a BigInt.
  EXPECT_EQ(Outcome([] { return Text(CasIntLeadingCoefficient(Tree("(list (list 1 x))")) ? CasNewOne() : nullptr); }),
            "raise 156");
  EXPECT_EQ(Outcome([] {
              CasSetIntegerLeaf(Tree("x"), BigFromByte(1));
              return std::string("set");
            }),
            "raise 156");
}

// On a full list the leading coefficient is replaced and the degree kept, "2 1" to "5 1". An empty
// list has no leading term to replace, and both setters leave it empty rather than making a
// constant term, hence nothing after the bar.
TEST_F(CoeffLists, LeadingCoefficientSettersOnEmptyAndFullLists) {
  EXPECT_EQ(Outcome([] {
              CasNode* list = DenseList("2 1");
              CasSetLeadingCoefficient(list, Tree("5"));
              CasNode* empty = DenseList("");
              CasSetLeadingCoefficient(empty, Tree("5"));
              CasIntSetLeadingCoefficient(empty, BigFromByte(3));
              return DenseText(list) + "|" + DenseText(empty);
            }),
            "5 1|");
}

// The ops starting with "i" run the integer forms, the others the tree forms. In "iaddp" and
// "isubp" the second list is used as both factors, so the row gives a + b*b or a - b*b. When
// leading terms cancel the degree must drop: in "1 2 3" plus "-1 0 4" the x^2 terms give 0 and the
// result is "2 7", of degree 1.
TEST_F(CoeffLists, ProductsDifferencesAndContents) {
  const struct {
    const char* op;
    const char* a;
    const char* b;
    const char* result;
  } rows[] = {
      {"mul", "1 1", "1 -1", "1 0 -1"},        // the x terms cancel
      {"mul", "2 0 3", "", ""},                // times zero
      {"mul", "1 2 1", "1 1", "1 3 3 1"},
      {"sub", "1 2 1", "1 2 1", ""},           // a list from itself
      {"sub", "", "3 1", "-3 -1"},
      {"sub", "1 0 0", "1 -1", "1 -1 1"},
      {"imul", "1 1", "1 -1", "1 0 -1"},
      {"iadd", "1 2 3", "-1 0 4", "2 7"},
      {"iadd", "", "5 1", "5 1"},
      {"iaddp", "1 0 0", "1 1", "2 2 1"},      // x^2 + (x+1)^2
      {"isubp", "1 2 1", "1 1", ""},           // (x+1)^2 - (x+1)^2
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.op) + " " + row.a + " | " + row.b);
    EXPECT_EQ(Outcome([&] {
                const std::string op = row.op;
                CasNode* a = DenseList(row.a);
                CasNode* b = DenseList(row.b);
                if (op == "mul") return DenseText(CasPolyMultiply(a, b));
                if (op == "sub") return DenseText(CasPolySubtract(a, b));
                if (op == "imul") return DenseText(CasIntMultiply(a, b));
                if (op == "iadd") return DenseText(CasIntAdd(a, b));
                // The copy gives the second factor a tree of its own, so the two factor arguments
                // share no nodes.
                if (op == "iaddp") return DenseText(CasIntAddProduct(a, b, CasCopyTree(b)));
                return DenseText(CasIntSubtractProduct(a, b, CasCopyTree(b)));
              }),
              row.result);
  }
}

// The content is returned and the list itself is divided by it in place, so content times
// primitive part gives back the input. With several terms the content is the positive gcd, and "-6
// 0 -4" keeps its signs as 2 times "-3 0 -2". A single term gives up its whole signed coefficient
// and becomes monic. The empty list has content 1, which keeps it usable as a divisor.
TEST_F(CoeffLists, PrimitivePartsDivideByTheContent) {
  const struct {
    const char* list;
    const char* content;
    const char* primitive;
  } rows[] = {
      {"6 0 4", "2", "3 0 2"},
      {"-5 0 0 0", "-5", "1 0 0 0"},  // one term: the signed coefficient
      {"-6 0 -4", "2", "-3 0 -2"},     // the sign stays inside
      {"3 5", "1", "3 5"},
      {"", "1", ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.list);
    EXPECT_EQ(Outcome([&] {
                CasNode* list = DenseList(row.list);
                CasNode* content = CasPrimitivePart(list);
                return Text(content) + " " + DenseText(list);
              }),
              std::string(row.content) + " " + row.primitive);
    EXPECT_EQ(Outcome([&] {
                CasNode* list = DenseList(row.list);
                BigInt* content = CasIntPrimitivePart(list);
                return numtest::BigText(content) + " " + DenseText(list);
              }),
              std::string(row.content) + " " + row.primitive);
  }
  EXPECT_EQ(Outcome([] { return Text(CasContent(DenseList("12 -18 0 30"))); }), "6");
  // Fractions have a content too: 1/2 is 3 times 1/6 and 1/3 is 2 times 1/6, with 3 and 2 coprime.
  EXPECT_EQ(Outcome([] { return Text(CasContent(Tree("(list (list 1 1/2) (list 0 1/3))"))); }), "1/6");
  EXPECT_EQ(Outcome([] { return Text(CasPrimitivePart(Tree("(+ 1 x)"))); }), "raise 156");
  EXPECT_EQ(Outcome([] { return numtest::BigText(CasIntPrimitivePart(Tree("(list (list 1 x))"))); }), "raise 156");
}

// Numbers of every kind in the rows, decimal and complex ones included, add no atom. A positive
// integer power is opened to its base, even when that is a sum, as (a+b)^3 gives a and b. A
// negative power stays whole, so x^-1 is listed beside x, and so does a function call such as sin
// x.
TEST_F(CoeffLists, AtomsAndIntegerContent) {
  const struct {
    const char* tree;
    const char* atoms;
  } rows[] = {
      {"(+ (* (^ x 2) y) (sin x) (^ x -1) 3)", "(list y x (sin x) (^ x -1))"},
      {"3", "(list)"},
      {"(+ r2.5 (c 1 2) 1/2)", "(list)"},
      {"(* pi (^ (+ a b) 3) (inert q))", "(list pi (Inert q) b a)"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.tree);
    EXPECT_EQ(Outcome([&] { return Text(CasCollectVariables(Tree(row.tree))); }), row.atoms);
  }
  // CasListAtoms keeps repeats: x and y occur twice each in the tree and twice each in the list.
  EXPECT_EQ(Outcome([] { return Text(CasListAtoms(Tree("(+ (* 2 y x) (^ x 3) y)"))); }), "(list y x x y)");
  // The second tree is x alone, yet sin x counts as shared because x occurs inside it, while y is
  // dropped.
  EXPECT_EQ(Outcome([] { return Text(CasSharedVariables(Tree("(+ y (sin x) x)"), Tree("x"))); }), "(list x (sin x))");
  // The integer content is never negative here, so -4x + 10 gives 2. A single fraction or decimal
  // coefficient brings it down to 1, even beside 6x, and zero has content 0.
  const struct {
    const char* tree;
    const char* content;
  } contents[] = {
      {"(+ (* 6 x) (* 9 y))", "3"}, {"(+ (* 6 x) (* 1/2 y))", "1"}, {"0", "0"},
      {"(+ (* -4 x) 10)", "2"},     {"x", "1"},                      {"(+ (* 6 x) r2.0)", "1"},
  };
  for (const auto& row : contents) {
    SCOPED_TRACE(row.tree);
    EXPECT_EQ(Outcome([&] { return numtest::BigText(CasIntegerContent(Tree(row.tree))); }), row.content);
  }
}

}  // namespace
