// Numeric constants: which trees are numbers in disguise, their values, and
// number leaves as decimal reals.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "backup/algebra/functions/numeric/cas_numeric_const.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/numbers/cas_real_ops.h"
#include "backup/algebra/kernel/tests/engine_fixture.h"
#include "backup/algebra/kernel/tests/tree_text.h"

namespace {

using treetext::Text;
using treetext::Tree;

using NumericConstant = EngineTest;

// Checks which trees count as numeric constants, how CasTryNumericValue approximates them, and how
// number leaves become decimal reals. Trees are mostly parsed from text, and each call runs inside
// Raised, so that an engine error comes back as a code to compare with kCasOk.
TEST_F(NumericConstant, WhichTreesAreNumbers) {
  // Being numeric depends on the operands as well as the operator: (#33 5) counts and (#33 -3)
  // does not. A list of numbers counts but an empty one does not, and (mod 7 3) is refused
  // although both operands are numbers.
  struct Row {
    const char* tree;
    int numeric;
  } rows[] = {
      {"(+ 3/4 (^ 2 1/2))", 1}, {"(sin 1)", 1}, {"(#33 5)", 1},  {"(#33 -3)", 0}, {"(+ x 1)", 0},
      {"inf1", 0},             {"(list 1 2)", 1}, {"(list)", 0}, {"(mod 7 3)", 0}, {"err16", 0},
      {"pi", 1},               {"\"s\"", 0},    {"(c 1 2)", 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.tree);
    // A value that is neither answer, so the result must come from the call.
    int numeric = -1;
    ASSERT_EQ(Raised([&] { numeric = CasIsNumericConstant(Tree(row.tree)); }), kCasOk);
    EXPECT_EQ(numeric, row.numeric);
  }
}

TEST_F(NumericConstant, TryValue) {
  std::string shown;
  int found = -1;
  ASSERT_EQ(Raised([&] {
              CasNode* value = nullptr;
              // 2 * 3.14159... comes back as a decimal node through the second argument, with the
              // return value 1.
              found = CasTryNumericValue(Tree("(* pi 2)"), &value);
              shown = Text(value);
            }),
            kCasOk);
  EXPECT_EQ(found, 1);
  EXPECT_EQ(shown, "r6.28318530718");
  ASSERT_EQ(Raised([&] {
              CasNode* value = nullptr;
              found = CasTryNumericValue(Tree("x"), &value);
              // For a tree with an unknown the return value is 0 and the pointer is still null, so
              // a caller must test one of them before using the value.
              shown = value == nullptr ? "none" : Text(value);
            }),
            kCasOk);
  EXPECT_EQ(found, 0);
  EXPECT_EQ(shown, "none");
  // A product of 201 nodes is not approximated.
  ASSERT_EQ(Raised([&] {
              // One product node and 200 number nodes make the 201. The node is built by hand, so
              // its constant flag has to be brought up to date after the operands are appended;
              // otherwise the refusal might come from a stale flag and not from the size.
              CasNode* product = CasNewNode(kOpProduct, 0);
              for (int k = 0; k < 200; ++k) CasAppendOperand(product, CasNewTwo());
              CasUpdateConstFlag(product);
              CasNode* value = nullptr;
              found = CasTryNumericValue(product, &value);
            }),
            kCasOk);
  EXPECT_EQ(found, 0);
}

TEST_F(NumericConstant, LeavesAsDecimalReals) {
  BcdReal twelve{};
  BcdReal copy{};
  ASSERT_EQ(Raised([&] {
              CasNodeToBcdReal(Tree("12"), &twelve);
              CasNode* leaf = Tree("r2.5");
              CasNodeToBcdReal(leaf, &copy);
              // Compared byte by byte, since a leaf that is already decimal must be copied
              // unchanged and not converted again.
              EXPECT_EQ(std::memcmp(&copy, &leaf->u.real, sizeof copy), 0);
            }),
            kCasOk);
  // The exact integer 12 is converted, so here equality of value is what counts.
  EXPECT_TRUE(CasRealEqual(twelve, CasRealFromShort(12)));
  // A name is not a number leaf; this raises an internal error, so callers must check the kind of
  // node first.
  EXPECT_EQ(Raised([&] { CasNodeToBcdReal(Tree("x"), &copy); }), kCasErrInternal);
}

}  // namespace
