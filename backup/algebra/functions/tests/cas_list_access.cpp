// Element copies of lists and matrices, and row vectors made matrices.

#include "backup/algebra/functions/cas_list_access.h"

#include <gtest/gtest.h>

#include <string>

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/tests/tree_text.h"
#include "backup/algebra/simplify/tests/shown_or_raised.h"

namespace {

using treetext::Text;
using treetext::Tree;

// Checks the copying of single elements out of lists and matrices, and the wrapping of row vectors
// into one-row matrices. Trees are built from text, handed to the function under test and turned
// back into text, with raised errors shown as "raise N".
class ListAccess : public ShownOrRaisedTest {};

TEST_F(ListAccess, ElementCopiesAndTheirBounds) {
  // List positions count from 0, so 1 picks (sin b), and 3 is already past the end of three
  // elements. Matrix rows and columns below count from 1.
  EXPECT_EQ(Run([] { return Text(CasListElementCopy(Tree("(list a (sin b) c)"), 1)); }), "(sin b)");
  EXPECT_EQ(Run([] { return Text(CasListElementCopy(Tree("(list a b c)"), 0)); }), "a");
  EXPECT_EQ(Run([] { return Text(CasListElementCopy(Tree("(list a b c)"), 3)); }), "raise 156");
  EXPECT_EQ(Run([] { return Text(CasListElementCopy(Tree("(list)"), 0)); }), "raise 156");
  const char* matrix = "(mat (row 1 2 3) (row 4 5 6))";
  EXPECT_EQ(Run([&] { return Text(CasMatrixGetElement(Tree(matrix), 2, 3)); }), "6");
  EXPECT_EQ(Run([&] { return Text(CasMatrixGetElement(Tree(matrix), 1, 1)); }), "1");
  // Covers one past the last row, one past the last column, and 0 in either place, which is out of
  // range because counting starts at 1.
  for (const auto& cell : {std::pair{3u, 1u}, {1u, 4u}, {0u, 1u}, {1u, 0u}}) {
    const unsigned row = cell.first, column = cell.second;
    SCOPED_TRACE(std::to_string(row) + "," + std::to_string(column));
    EXPECT_EQ(Run([&] { return Text(CasMatrixGetElement(Tree(matrix), row, column)); }), "raise 156");
  }
  // The copy is independent of the list.
  EXPECT_EQ(Run([] {
              CasNode* list = Tree("(list a b)");
              CasNode* copy = CasListElementCopy(list, 1);
              // The list is freed before the copy is read, so a copy sharing nodes with it would
              // show up here.
              CasFreeTree(list);
              return Text(copy);
            }),
            "b");
}

TEST_F(ListAccess, RowVectorsBecomeOneRowMatrices) {
  // A mat whose elements are not rows gets a second mat around it, while a proper matrix stays as
  // it is. The walk also goes into the elements of a row vector, so the inner (mat 2 3) is wrapped
  // as well.
  EXPECT_EQ(Run([] { return Text(CasWrapRowVectors(Tree("(+ 1 (mat 1 2))"))); }), "(+ 1 (mat (mat 1 2)))");
  EXPECT_EQ(Run([] { return Text(CasWrapRowVectors(Tree("(mat (row 1 2) (row 3 4))"))); }),
            "(mat (mat 1 2) (mat 3 4))");
  EXPECT_EQ(Run([] { return Text(CasWrapRowVectors(Tree("(list (mat 1 (mat 2 3)))"))); }),
            "(list (mat (mat 1 (mat (mat 2 3)))))");
}

}  // namespace
