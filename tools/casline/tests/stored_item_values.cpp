// Variables whose stored expression is sound as records but holds a number
// that no operation builds (an item from a memory image or a link): a
// command line that uses one is refused in Real and Complex mode alike,
// never computed with as if the item meant something.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/nodes/cas_node.h"
#include "backup/algebra/kernel/stored/cas_stored_expr.h"
#include "backup/memstore/store/mcs_items.h"
#include "tools/casline/casline_options.h"
#include "tools/casline/casline_session.h"

namespace {

using Build = CasNode* (*)();

CasNode* ComplexWithNamePart() { return CasNewBinary(kOpComplex, CasNewNameLeaf("x"), CasNewOne()); }
CasNode* ComplexWithComplexPart() {
  return CasNewBinary(kOpComplex, CasNewBinary(kOpComplex, CasNewOne(), CasNewTwo()), CasNewOne());
}
CasNode* Row(std::vector<CasNode*> elements) { return CasNewNodeOver(kOpMatrix, elements); }
CasNode* RaggedMatrix() {
  return CasNewNodeOver(kOpMatrix, std::vector<CasNode*>{Row({CasNewOne(), CasNewTwo()}), Row({CasNewOne()})});
}
CasNode* SquareMatrix() {
  return CasNewNodeOver(kOpMatrix,
                        std::vector<CasNode*>{Row({CasNewOne(), CasNewTwo()}), Row({CasNewTwo(), CasNewOne()})});
}

// The tree's stored bytes written as the item main\v.
bool StoreItem(Build build) {
  bool stored = false;
  cas::RunGuarded([&] {
    CasNode* tree = build();
    const std::uint16_t size = CasStoredExprSize(tree);
    std::vector<std::uint8_t> bytes(size, 0);
    CasWriteStoredExpr(&tree, bytes.data(), size);
    CasFreeTree(tree);
    stored = McsWriteItem("main", "v", 18, size, bytes.data()) == 0;
  });
  return stored;
}

TEST(StoredItemValues, NumbersNoOperationBuildsAreRefusedInEveryMode) {
  struct Case {
    const char* what;
    Build build;
  };
  const Case cases[] = {
      {"(x, 1) as a complex number", ComplexWithNamePart},
      {"(1 + 2i, 1) as a complex number", ComplexWithComplexPart},
      {"[[1, 2], [1]]", RaggedMatrix},
  };
  for (const int complexMode : {1, 2}) {
    casline::Options options;
    options.complexMode = complexMode;
    casline::Session session;
    ASSERT_TRUE(session.Start(options));
    for (const Case& row : cases) {
      ASSERT_TRUE(StoreItem(row.build)) << row.what;
      for (const char* line : {"v", "v+1", "sin(v)"}) {
        const casline::ShownLine shown = session.Run(line, false);
        EXPECT_FALSE(shown.ok) << row.what << ", mode " << complexMode << ": " << line << " -> " << shown.text;
      }
    }
    // A sound matrix in the same place is read.
    ASSERT_TRUE(StoreItem(SquareMatrix));
    const casline::ShownLine shown = session.Run("2v", false);
    EXPECT_TRUE(shown.ok) << shown.text;
    EXPECT_EQ(shown.text, "[[2,4],[4,2]]");
  }
}

}  // namespace
