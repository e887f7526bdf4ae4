// The fold of sums and products when an operand is an error: the
// numbers folded before the error were consumed into the running number,
// and each node must be freed exactly once.

#include <gtest/gtest.h>

#include <string>

#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/algebra/kernel/tests/engine_fixture.h"
#include "backup/algebra/kernel/tests/tree_text.h"
#include "backup/algebra/simplify/cas_simplify.h"

namespace {

using treetext::Text;
using treetext::Tree;

class NumericFold : public EngineTest {};

TEST_F(NumericFold, AnErrorOperandAfterFoldedNumbersFreesEachNodeOnce) {
  const char* const rows[] = {
      "(+ r0.5 1 err16)",         "(+ r0.5 1 x err16 y r2.5)", "(+ 1/2 3 err16)",   "(+ x r0.5 r1.5 r2 err16)",
      "(* r0.5 -1 err16)",        "(* r0.5 x 2 err16 y 3)",    "(* 2 1/3 err16 x)", "(+ err16 r0.5 1)",
      "(* r0.5 (* r2 err16) x)", "(+ r0.5 (+ 1 err16))",
  };
  for (const char* row : rows) {
    SCOPED_TRACE(row);
    const std::uint32_t before = cas::PoolBytesInUse();
    std::string shown;
    ASSERT_EQ(Raised([&] {
                CasNode* tree = Tree(row);
                CasNode* folded = tree->opcode == kOpSum ? CasSimplifySum(tree) : CasSimplifyProduct(tree);
                shown = Text(folded);
                CasFreeTree(folded);
              }),
              kCasOk);
    EXPECT_EQ(shown, "err16");
    EXPECT_EQ(cas::PoolBytesInUse(), before) << "every node freed, none twice";
  }
}

}  // namespace
