// Matrix building blocks: element access, shape builders, predicates and
// the bare-row fix of the parser.

#include "backup/algebra/functions/matrix/cas_matrix.h"

#include <gtest/gtest.h>

#include <string>

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/tests/engine_fixture.h"
#include "backup/algebra/kernel/tests/tree_text.h"

namespace {

using treetext::Text;
using treetext::Tree;

// Checks the matrix building blocks on small trees written as text, mostly the 2 × 3 matrix with
// rows 1 2 3 and 4 5 6. Run executes one call under the engine's error guard and returns either
// the text of the result or "raise N". Out-of-range arguments thus show in two ways: raised errors
// as "raise 156", and error nodes returned as ordinary results as "err16".
class MatrixBlocks : public EngineTest {
 protected:
  template <class Work>
  static std::string Run(Work&& work) {
    std::string shown;
    // An error leaves work before shown is assigned, so the text is used only when the code is
    // kCasOk.
    const CasErrorCode code = Raised([&] { shown = work(); });
    return code == kCasOk ? shown : "raise " + std::to_string(code);
  }
};

TEST_F(MatrixBlocks, ElementCopiesAndTheirBounds) {
  // Operand positions count from 0, unlike the matrix positions below, which count from 1. An
  // empty list has no valid position at all.
  EXPECT_EQ(Run([] { return Text(CasCopyOperandAt(Tree("(list a (sin b) c)"), 1)); }), "(sin b)");
  EXPECT_EQ(Run([] { return Text(CasCopyOperandAt(Tree("(list a b c)"), 0)); }), "a");
  EXPECT_EQ(Run([] { return Text(CasCopyOperandAt(Tree("(list a b c)"), 3)); }), "raise 156");
  EXPECT_EQ(Run([] { return Text(CasCopyOperandAt(Tree("(list)"), 0)); }), "raise 156");
  const char* matrix = "(mat (row 1 2 3) (row 4 5 6))";
  EXPECT_EQ(Run([&] { return Text(CasMatrixGetElement(Tree(matrix), 2, 3)); }), "6");
  EXPECT_EQ(Run([&] { return Text(CasMatrixGetElement(Tree(matrix), 1, 1)); }), "1");
  // One step past each dimension, then 0 for the row and for the column.
  for (const auto& cell : {std::pair{3u, 1u}, {1u, 4u}, {0u, 1u}, {1u, 0u}}) {
    const unsigned row = cell.first, column = cell.second;
    SCOPED_TRACE(std::to_string(row) + "," + std::to_string(column));
    EXPECT_EQ(Run([&] { return Text(CasMatrixGetElement(Tree(matrix), row, column)); }), "raise 156");
  }
  // The copy is independent of the list.
  EXPECT_EQ(Run([] {
              CasNode* list = Tree("(list a b)");
              CasNode* copy = CasCopyOperandAt(list, 1);
              // Freed before the copy is read, so that a shared node would be noticed.
              CasFreeTree(list);
              return Text(copy);
            }),
            "b");
}

TEST_F(MatrixBlocks, BareRowsBecomeOneRowMatrices) {
  auto wrap = [](const char* text) {
    return Run([&] {
      CasNode* tree = Tree(text);
      CasNode* changed = CasWrapBareRows(tree);
      // CasWrapBareRows returns null when it found nothing to wrap, so a caller must go on using
      // its own tree in that case.
      return changed == nullptr ? std::string("unchanged") : Text(changed);
    });
  };
  EXPECT_EQ(wrap("(+ 1 (mat 1 2))"), "(+ 1 (mat (mat 1 2)))");
  EXPECT_EQ(wrap("(list (mat 1 2))"), "(list (mat (mat 1 2)))");
  // A matrix is not entered; nor are the elements of a bare row.
  EXPECT_EQ(wrap("(mat (row 1 2) (row 3 4))"), "unchanged");
  // Only the outer row is wrapped and (mat 2 3) stays bare; CasWrapRowVectors wraps both.
  EXPECT_EQ(wrap("(list (mat 1 (mat 2 3)))"), "(list (mat (mat 1 (mat 2 3))))");
  EXPECT_EQ(wrap("(+ 1 x)"), "unchanged");
}

TEST_F(MatrixBlocks, ShapeBuilders) {
  const char* m = "(mat (row 1 2 3) (row 4 5 6))";
  // Text writes the rows of a matrix as mat too, so the expected strings show mat inside mat where
  // the input says row.
  EXPECT_EQ(Run([&] { return Text(CasMatrixTranspose(Tree(m))); }), "(mat (mat 1 4) (mat 2 5) (mat 3 6))");
  EXPECT_EQ(Run([&] { return Text(CasMatrixSetElement(Tree(m), Tree("x"), 2, 3)); }),
            "(mat (mat 1 2 3) (mat 4 5 x))");
  // Setting an element outside the matrix raises 156, while the block functions below return err16
  // for a bad range.
  EXPECT_EQ(Run([&] { return Text(CasMatrixSetElement(Tree(m), Tree("x"), 3, 1)); }), "raise 156");
  // Leaves out row 1 and column 2, so only 4 and 6 of the second row remain.
  EXPECT_EQ(Run([&] { return Text(CasMatrixMinor(Tree(m), 1, 2)); }), "(mat (mat 4 6))");
  // The last argument picks what is dropped: 1 the first row, 0 the first column.
  EXPECT_EQ(Run([&] { return Text(CasMatrixDropFirst(Tree(m), 1)); }), "(mat (mat 4 5 6))");
  EXPECT_EQ(Run([&] { return Text(CasMatrixDropFirst(Tree(m), 0)); }), "(mat (mat 2 3) (mat 5 6))");
  // The number is the first row not taken: 2 keeps row 1 alone, 5 is cut back to the two rows
  // there are, and 1 would keep nothing and gives err16.
  EXPECT_EQ(Run([&] { return Text(CasMatrixTakeRows(Tree(m), 5)); }), "(mat (mat 1 2 3) (mat 4 5 6))");
  EXPECT_EQ(Run([&] { return Text(CasMatrixTakeRows(Tree(m), 2)); }), "(mat (mat 1 2 3))");
  EXPECT_EQ(Run([&] { return Text(CasMatrixTakeRows(Tree(m), 1)); }), "err16");
  // The bound is exclusive here too, so 3 keeps columns 1 and 2.
  EXPECT_EQ(Run([&] { return Text(CasMatrixTakeColumns(Tree(m), 3)); }), "(mat (mat 1 2) (mat 4 5))");
  // The four numbers are first and last row, then first and last column, all inclusive and counted
  // from 1. So 2, 2, 3, 3 is the single element 6, row 0 is refused, and 1, 2, 2, 4 asks for a
  // fourth column that is not there.
  EXPECT_EQ(Run([&] { return Text(CasMatrixSubBlock(Tree(m), 0, 1, 1, 1)); }), "err16");
  EXPECT_EQ(Run([&] { return Text(CasMatrixSubBlock(Tree(m), 2, 2, 3, 3)); }), "(mat (mat 6))");
  EXPECT_EQ(Run([&] { return Text(CasMatrixSubBlock(Tree(m), 1, 2, 2, 4)); }), "err16");
  EXPECT_EQ(Run([&] { return Text(CasMatrixSwapRows(Tree(m), 1, 2)); }), "(mat (mat 4 5 6) (mat 1 2 3))");
  EXPECT_EQ(Run([&] { return Text(CasMatrixSwapColumns(Tree(m), 1, 3)); }), "(mat (mat 3 2 1) (mat 6 5 4))");
  EXPECT_EQ(Run([&] { return Text(CasMatrixPrependZeroColumn(Tree(m))); }), "(mat (mat 0 1 2 3) (mat 0 4 5 6))");
  EXPECT_EQ(Run([&] { return Text(CasMatrixAppendZeroColumn(Tree(m))); }), "(mat (mat 1 2 3 0) (mat 4 5 6 0))");
  EXPECT_EQ(Run([] { return Text(CasMatrixScalarDiagonal(Tree("x"), 2)); }), "(mat (mat x 0) (mat 0 x))");
  // The block's top left corner goes to row 1, column 3, so a and b replace 3 and 6.
  EXPECT_EQ(Run([&] { return Text(CasMatrixPasteBlock(Tree("(mat (row a) (row b))"), Tree(m), 1, 3)); }),
            "(mat (mat 1 2 a) (mat 4 5 b))");
  // The same column can be taken as a one-row matrix, a one-column matrix or a list; a column past
  // the last gives err16 in the list form.
  EXPECT_EQ(Run([&] { return Text(CasMatrixColumnAsRow(Tree(m), 2)); }), "(mat (mat 2 5))");
  EXPECT_EQ(Run([&] { return Text(CasMatrixColumnAsColumn(Tree("(mat (row 1 2) (row 3 4))"), 2)); }),
            "(mat (mat 2) (mat 4))");
  EXPECT_EQ(Run([&] { return Text(CasMatrixColumnToList(Tree(m), 3)); }), "(list 3 6)");
  EXPECT_EQ(Run([&] { return Text(CasMatrixColumnToList(Tree(m), 4)); }), "err16");
  // Both ends are included and counted from 1, so 2 to 3 gives b and c.
  EXPECT_EQ(Run([] { return Text(CasListSlice(Tree("(list a b c d)"), 2, 3)); }), "(list b c)");
  // Returns the bare row, not a one-row matrix; a caller that needs a matrix has to wrap it.
  EXPECT_EQ(Run([] { return Text(CasMatrixRowCopy(Tree("(mat (row 1 2) (row 3 4))"), 2)); }), "(mat 3 4)");
  EXPECT_EQ(Run([] { return Text(CasMatrixRowCopy(Tree("(mat (row 1 2) (row 3 4))"), 3)); }), "raise 156");
}

TEST_F(MatrixBlocks, Predicates) {
  // Both predicates search below the root: the error node and the infinity sit inside a sum and a
  // product. A decimal in either part of a complex number counts as a real leaf, but the constant
  // pi does not.
  struct Case {
    const char* tree;
    int infiniteOrUndefined;
    int realLeaf;
  } cases[] = {
      {"(+ 1 err16)", 1, 0}, {"(* 2 inf1)", 1, 0}, {"pi", 0, 0},          {"(+ x r2.5)", 0, 1},
      {"(c r1.5 2)", 0, 1},  {"(c 1 r2)", 0, 1},   {"(sin (* 2 x))", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tree);
    // Starts at -1, which is neither answer, so a predicate that was not reached cannot pass.
    int infinite = -1, real = -1;
    ASSERT_EQ(Raised([&] {
                CasNode* tree = Tree(c.tree);
                infinite = CasHasInfiniteOrUndefined(tree);
                real = CasHasRealLeaf(tree);
              }),
              kCasOk);
    EXPECT_EQ(infinite, c.infiniteOrUndefined);
    EXPECT_EQ(real, c.realLeaf);
  }
  int matrixReal = -1, listReal = -1, matrixInfinite = -1;
  ASSERT_EQ(Raised([&] {
              // One decimal, here in the last row, is enough for the whole matrix.
              matrixReal = CasMatrixHasRealLeaf(Tree("(mat (row 1 2) (row 3 r4))"));
              listReal = CasListHasRealLeaf(Tree("(list 1 2)"));
              matrixInfinite = CasMatrixHasInfiniteOrUndefined(Tree("(mat (row 1 inf0))"));
            }),
            kCasOk);
  EXPECT_EQ(matrixReal, 1);
  EXPECT_EQ(listReal, 0);
  EXPECT_EQ(matrixInfinite, 1);
}

}  // namespace
