// The matrix node's handler and the shape commands (dim, rowDim, colDim,
// trn, diag, ident), and the dot product of vectors.

#include "backup/algebra/functions/matrix/cas_matrix_shape.h"

#include <gtest/gtest.h>

#include <string>

#include "backup/algebra/functions/matrix/cas_matrix.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/tests/engine_fixture.h"
#include "backup/algebra/kernel/tests/tree_text.h"

namespace {

using treetext::Text;
using treetext::Tree;

// Checks the matrix node's handler, the shape commands and the dot product of lists on trees
// written as text. Eval sends a whole expression through CasEvaluate, as a command would run;
// other tests call CasEvalMatrix or CasListDot directly to see that function alone. Both ways go
// through Run, which returns the result's text or "raise N" for a raised error.
class MatrixShape : public EngineTest {
 protected:
  template <class Work>
  static std::string Run(Work&& work) {
    std::string shown;
    const CasErrorCode code = Raised([&] { shown = work(); });
    return code == kCasOk ? shown : "raise " + std::to_string(code);
  }
  static std::string Eval(const std::string& text) {
    return Run([&] { return Text(CasEvaluate(Tree(text))); });
  }
};

TEST_F(MatrixShape, CommandsAndTheirErrors) {
  // A decimal element makes the answer decimal: the 2 × 2 matrix holding r1 has the size r2, r2.
  // ident wants an exact positive integer, so 0, 5/2 and r2 give err16, while a list or matrix as
  // its argument gives err43. The size 40000 raises 15 instead of returning an error node. An
  // empty list has dimension 0, but an empty matrix is refused.
  struct Case {
    const char* input;
    const char* output;
  } cases[] = {
      {"(dim (mat (row 1 2 3) (row 4 5 6)))", "(list 2 3)"},
      {"(dim (mat (row r1 2) (row 3 4)))", "(list r2 r2)"},
      {"(dim (list))", "0"},
      {"(dim (list r1.5 2))", "r2"},
      {"(dim (list 1 2 3))", "3"},
      {"(dim (list 1 (list 2)))", "err43"},
      {"(dim x)", "err43"},
      {"(dim (mat))", "err43"},
      {"(rowDim (list 1 2))", "err43"},
      {"(rowDim (mat (row 1 2 3)))", "1"},
      {"(colDim (mat (row 1 2 3)))", "3"},
      {"(colDim (mat (row r1 2 3)))", "r3"},
      {"(diag (mat (row 1 2 3) (row 4 5 6)))", "err9"},
      {"(diag (mat (row 1 2) (row 3 4)))", "(mat (mat 1 4))"},
      {"(diag 5)", "err43"},
      {"(trn (mat (row 1 2 3)))", "(mat (mat 1) (mat 2) (mat 3))"},
      {"(trn (list 1 2))", "err43"},
      {"(trn x)", "err43"},
      {"(ident 0)", "err16"},
      {"(ident 5/2)", "err16"},
      {"(ident r2)", "err16"},
      {"(ident (list 2))", "err43"},
      {"(ident (mat (row 2)))", "err43"},
      {"(ident 2)", "(mat (mat 1 0) (mat 0 1))"},
      {"(ident 40000)", "raise 15"},
      {"(mat (row 1 \"a\"))", "err43"},
      {"(mat (row 1 2) (row 3 4))", "(mat (mat 1 2) (mat 3 4))"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(Eval(c.input), c.output);
  }
}

TEST_F(MatrixShape, NonRealArgumentsInRealMode) {
  // With complex values off, a non-real element makes dim fail with err17, although the size does
  // not depend on it; the same matrix gives 1, 1 once they are allowed.
  CasSetComplexAllowed(0);
  EXPECT_EQ(Eval("(dim (mat (row (c 1 2))))"), "err17");
  EXPECT_EQ(Eval("(diag (mat (row (c 1 2))))"), "err17");
  CasSetComplexAllowed(1);
  EXPECT_EQ(Eval("(dim (mat (row (c 1 2))))"), "(list 1 1)");
  // Switched off again so that the setting of 1 does not outlast this test.
  CasSetComplexAllowed(0);
}

TEST_F(MatrixShape, LogicAndTruthValuesAreNoElements) {
  // Calls the handler directly, so the logical node reaches it unevaluated. The last case shows
  // that a bare row passes through without being wrapped.
  EXPECT_EQ(Run([] { return Text(CasEvalMatrix(Tree("(mat (row 1 (and x y)))"))); }), "err43");
  EXPECT_EQ(Run([] { return Text(CasEvalMatrix(Tree("(mat (row 1 (#212)))"))); }), "err43");
  EXPECT_EQ(Run([] { return Text(CasEvalMatrix(Tree("(mat 1 2)"))); }), "(mat 1 2)");  // a bare row
}

TEST_F(MatrixShape, PolarVectorsOfTheWrongShape) {
  // A polar angle mark in a 2 × 2 matrix is no vector.
  EXPECT_EQ(Run([] { return Text(CasEvalMatrix(Tree("(mat (row 1 (#188 2)) (row 3 4))"))); }), "err16");
}

TEST_F(MatrixShape, ListDotProduct) {
  // 1*3 + 2*4 = 11, returned as a number, not as an unevaluated sum.
  EXPECT_EQ(Run([] { return Text(CasListDot(Tree("(list 1 2)"), Tree("(list 3 4)"))); }), "11");
}

}  // namespace
