// Degree measures and the choice of the variable of least degree.

#include "backup/algebra/simplify/polynomial/cas_degree.h"

#include <gtest/gtest.h>

#include "backup/algebra/simplify/polynomial/tests/poly_fixture.h"

namespace {

using polytest::Outcome;
using treetext::Text;
using treetext::Tree;

using Degrees = EngineTest;

// A sum takes the largest degree of its terms and a product adds those of its factors. The
// variable may be a whole subtree such as sin x. A power with an exponent that is no integer or is
// out of range counts as an atom free of x, hence degree 0. In products 32766 + 1 = 32767 is
// returned at once, so a later x goes unseen, while 32766 + 2 = 32768 steps over the cap and
// raises.
TEST_F(Degrees, DegreeInOneVariable) {
  const struct {
    const char* tree;
    const char* variable;
    const char* degree;
  } rows[] = {
      {"0", "x", "-32767"},
      {"5", "x", "0"},
      {"x", "x", "1"},
      {"y", "x", "0"},
      {"(* (^ x 3) (^ y 2))", "x", "3"},
      {"(+ (^ x 2) (^ x 5) 1)", "x", "5"},
      {"(^ x -2)", "x", "-2"},
      {"(^ x 1/2)", "x", "0"},
      {"(^ (sin x) 2)", "(sin x)", "2"},
      // Exponents past one byte count whole while the degree stays within
      // 16 bits: the factor y of x^256*y + x*y^256 is not lost.
      {"(^ x 300)", "x", "300"},
      {"(^ x -300)", "x", "-300"},
      {"(+ (* (^ x 256) y) (* x (^ y 256)))", "y", "256"},
      {"(^ (^ x 200) 200)", "x", "0"},       // 40000 is out of range: an atom
      {"(^ x 300)", "(^ x 300)", "1"},       // the power itself asked for
      {"(^ x 32767)", "x", "0"},             // beyond 32766: an atom
      {"(^ x 32766)", "x", "32766"},
      {"(* (^ x 32766) x)", "x", "32767"},   // exactly the cap
      {"(* (^ x 32766) x y x)", "x", "32767"},  // returned before the next factor
      {"(* (^ x 32766) y (^ x 2))", "x", "raise 156"},
      {"(+)", "x", "0"},
      {"(#14 x)", "x", "raise 156"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.tree) + " in " + row.variable);
    EXPECT_EQ(Outcome([&] { return std::to_string(CasDegree(Tree(row.tree), Tree(row.variable))); }), row.degree);
  }
  // A null tree is treated as the zero polynomial and does not raise.
  EXPECT_EQ(CasDegree(nullptr, nullptr), kCasDegreeOfZero);
}

// With a list the exponents of its names add up within each term, so x^2*y^3 counts 2 + 3 = 5. The
// edge cases differ from CasDegree: zero and x^-1 both give 0, and an exponent of 40000 raises
// instead of passing as an atom.
TEST_F(Degrees, TotalDegreeInVariablesOrAList) {
  const struct {
    const char* tree;
    const char* variables;
    const char* degree;
  } rows[] = {
      {"(+ (* (^ x 2) (^ y 3)) (* x y))", "(list x y)", "5"},
      {"(+ (* (^ x 2) (^ y 3)) (* x y))", "x", "2"},
      {"0", "x", "0"},
      {"(^ x -1)", "x", "0"},
      {"(^ x 40000)", "x", "raise 15"},
      {"(* 3 (^ (+ x 1) 4))", "x", "4"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.tree) + " in " + row.variables);
    EXPECT_EQ(Outcome([&] { return std::to_string(CasTotalDegree(Tree(row.tree), Tree(row.variables))); }),
              row.degree);
  }
}

// The degrees are 3 in x, 2 in y and 1 in z, so z is chosen. The name is taken out of the caller's
// list, which is printed after the call to show what remains.
TEST_F(Degrees, LeastDegreeVariableIsDetached) {
  EXPECT_EQ(Outcome([] {
              CasNode* list = Tree("(list x y z)");
              CasNode* chosen = CasLeastDegreeVariable(Tree("(+ (* (^ x 3) y) (* (^ y 2) z))"), list);
              return Text(chosen) + " " + Text(list);
            }),
            "z (list x y)");
  // On a tie the earlier name wins. It is also the first in the list, so the list pointer must
  // survive losing its head.
  EXPECT_EQ(Outcome([] {
              CasNode* list = Tree("(list x y)");
              CasNode* chosen = CasLeastDegreeVariable(Tree("(+ (^ x 2) (^ y 2))"), list);
              return Text(chosen) + " " + Text(list);
            }),
            "x (list y)");
  EXPECT_EQ(Outcome([] {
              CasNode* list = Tree("(list x y w)");
              CasNode* chosen = CasLeastDegreeVariable(Tree("(+ (^ x 2) y (^ w 3))"), list);
              return Text(chosen) + " " + Text(list);
            }),
            "y (list x w)");
  // With no names to choose from the call raises rather than returning null.
  EXPECT_EQ(Outcome([] { return Text(CasLeastDegreeVariable(Tree("x"), Tree("(list)"))); }), "raise 156");
}

}  // namespace
