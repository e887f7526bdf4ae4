// The determinant of a grid of names and integers worked out as a
// polynomial, against the cofactor expansion multiplied out (CasExpand of
// CasDeterminant): the same tree, node for node and flags included, on
// generated grids of 2 × 2 to 5 × 5 with repeated names (powers, like terms
// that merge or cancel), zeros, ±1 and integers whose products leave 32
// bits; a coefficient that would leave 64 bits, grids and settings outside its reach give null and the handler
// still answers as the expansion does.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "backup/algebra/functions/matrix/cas_det_inverse.h"
#include "backup/algebra/functions/matrix/cas_matrix_grid.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/tests/tree_text.h"
#include "backup/algebra/simplify/cas_simplify_flags.h"
#include "backup/algebra/simplify/expand/cas_expand.h"
#include "backup/algebra/simplify/tests/shown_or_raised.h"

namespace {

using treetext::Tree;

// Square grids in prefix text: entries drawn from a few names (so that they
// repeat), many distinct names, and integers small and large.
class DetGridMaker {
 public:
  explicit DetGridMaker(unsigned seed) : random_(seed) {}

  std::string Grid(int n, int namePool) {
    std::string text = "(mat";
    for (int r = 0; r < n; ++r) {
      text += " (row";
      for (int c = 0; c < n; ++c) {
        const std::string entry = Entry(r, c, namePool);
        text += " " + entry;
      }
      text += ")";
    }
    return text + ")";
  }

 private:
  std::string Entry(int r, int c, int namePool) {
    static const char* const integers[] = {"0", "1", "-1", "2", "-3", "7", "2047", "-2000", "1024"};
    const int kind = Pick(10);
    if (kind < 3) {
      const int which = Pick(9);
      return integers[which];
    }
    if (namePool == 0) return std::string(1, static_cast<char>('a' + r)) + std::to_string(c + 1);
    static const char* const names[] = {"a", "b", "c", "x", "y", "z"};
    const int which = Pick(namePool);
    return names[which];
  }
  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
  std::mt19937 random_;
};

class DetOfNamesAndIntegers : public ShownOrRaisedTest {
 protected:
  static std::string Shown(CasNode* result) {
    std::string text = treetext::TextWithFlags(result);
    CasFreeTree(result);
    return text;
  }

  // The matrix evaluated, as the handler receives it.
  static CasNode* Matrix(const std::string& text) { return CasEvaluate(Tree(text.c_str())); }

  // The expansion of the cofactor tree, the polynomial way (which must
  // apply when `applies`), and the handler on the same grid.
  static void ExpectSame(const std::string& grid, bool applies = true) {
    SCOPED_TRACE(grid);
    const std::string expanded = Run([&] { return Shown(CasExpand(CasDeterminant(Matrix(grid)))); });
    const std::string direct = Run([&] {
      cas::MatrixGrid g = cas::MatrixGrid::From(Matrix(grid));
      return Shown(cas::ExpandedDeterminantOfNamesAndIntegers(g));
    });
    const std::string handled =
        Run([&] { return Shown(CasEvaluate(CasNewUnaryRaw(kOpDet, Tree(grid.c_str())))); });
    if (applies)
      EXPECT_EQ(direct, expanded);
    else
      EXPECT_EQ(direct, "null");
    EXPECT_EQ(handled, expanded);
  }

  static void CompareGenerated(unsigned seed, int grids) {
    DetGridMaker maker(seed);
    for (int k = 0; k < grids; ++k) {
      const int n = 2 + k % 4;
      const int pool = k % 3 == 0 ? 0 : 2 + k % 5;
      ExpectSame(maker.Grid(n, pool));
      if (::testing::Test::HasFailure()) return;
    }
  }
};

TEST_F(DetOfNamesAndIntegers, GivesTheExpandedCofactorTree) {
  // By hand: all distinct names, a symmetric grid whose like terms merge,
  // terms that cancel to 0, integers only, a lone surviving term, one
  // name everywhere (a power), coefficients past 32 bits.
  ExpectSame("(mat (row a1 a2 a3 a4 a5) (row b1 b2 b3 b4 b5) (row c1 c2 c3 c4 c5) (row d1 d2 d3 d4 d5) "
             "(row f1 f2 f3 f4 f5))");
  ExpectSame("(mat (row a b c g) (row b a g c) (row c g a b) (row g c b a))");
  ExpectSame("(mat (row a b) (row a b))");
  ExpectSame("(mat (row a 1 2) (row a 1 2) (row x y z))");
  ExpectSame("(mat (row 2 1 0 3 1) (row 1 3 2 0 4) (row 0 2 4 1 1) (row 3 0 1 5 2) (row 1 1 2 2 6))");
  ExpectSame("(mat (row x 0 0) (row 0 y 0) (row 0 0 z))");
  ExpectSame("(mat (row a -1) (row a 1))");
  ExpectSame("(mat (row x x x x) (row x 2 x x) (row x x 3 x) (row x x x 4))");
  ExpectSame("(mat (row 65536 8388607 x) (row -8388607 65536 y) (row 2 z 3))");
  ExpectSame("(mat (row 0 0) (row a b))");
  CompareGenerated(20261214u, 240);
}

TEST_F(DetOfNamesAndIntegers, TheSameInOtherSettings) {
  for (int complex : {1, 2}) {
    for (int angle : {0, 1}) {
      SCOPED_TRACE("complex " + std::to_string(complex) + ", angle " + std::to_string(angle));
      CasSetComplexMode(complex);
      CasSetAngleMode(angle);
      CompareGenerated(91u + static_cast<unsigned>(complex * 2 + angle), 24);
    }
  }
}

TEST_F(DetOfNamesAndIntegers, OtherGridsAndSettingsTakeTheExpansion) {
  // Entries that are not plain names or small integers, and sizes outside
  // 2 to 5: the polynomial way declines and the handler expands.
  for (const char* grid : {"(mat (row a (+ b 1)) (row c d))", "(mat (row a 1/2) (row c d))",
                           "(mat (row a 16777216) (row c d))",
                           // A coefficient past 64 bits.
                           "(mat (row 8388607 0 x) (row 0 8388607 y) (row 0 z 8388607))", "(mat (row (sin a) b) (row c d))",
                           "(mat (row a b 1.5) (row c d e) (row f g h))", "(mat (row a))",
                           "(mat (row a 0 0 0 0 0) (row 0 b 0 0 0 0) (row 0 0 c 0 0 0) (row 0 0 0 d 0 0) "
                           "(row 0 0 0 0 f 0) (row 0 0 0 0 0 g))"}) {
    ExpectSame(grid, false);
  }
  // A name that is not its own value (evaluating it clears a flag).
  const std::string grid = "(mat (row a b) (row c d))";
  const std::string expanded = Run([&] {
    CasNode* m = Matrix(grid);
    m->u.links.first->u.links.first->flags |= kCasFlagReevaluate;
    return Shown(CasExpand(CasDeterminant(m)));
  });
  const std::string direct = Run([&] {
    CasNode* m = Matrix(grid);
    m->u.links.first->u.links.first->flags |= kCasFlagReevaluate;
    cas::MatrixGrid g = cas::MatrixGrid::From(m);
    return Shown(cas::ExpandedDeterminantOfNamesAndIntegers(g));
  });
  EXPECT_EQ(direct, "null");
  EXPECT_NE(expanded, "null");
  // Settings under which the expansion does more than multiply out.
  struct Setting {
    const char* name;
    void (*on)();
    void (*off)();
  } settings[] = {
      {"expand switch", [] { CasSetExpandFlag(); }, [] { CasClearExpandFlag(); }},
      {"approximate arithmetic", [] { CasSetApproxArith(); }, [] { CasClearApproxArith(); }},
      {"decimal command", [] { CasSetDecimalCommand(1); }, [] { CasSetDecimalCommand(0); }},
  };
  for (const Setting& setting : settings) {
    SCOPED_TRACE(setting.name);
    setting.on();
    const std::string declined = Run([&] {
      cas::MatrixGrid g = cas::MatrixGrid::From(Matrix(grid));
      return Shown(cas::ExpandedDeterminantOfNamesAndIntegers(g));
    });
    setting.off();
    EXPECT_EQ(declined, "null");
  }
}

}  // namespace
