// Trees copied out of the node pool and back: every payload travels, the
// copy shares nothing with the pool, and a copy that runs out of memory
// gives back every block it took.

#include "backup/algebra/kernel/nodes/app_tree_copy.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/algebra/kernel/tests/engine_fixture.h"
#include "backup/algebra/kernel/tests/tree_text.h"

namespace {

// A heap that counts its blocks and can be told to fail after n of them.
struct CountingHeap {
  static inline std::set<void*> live;
  static inline int allowed = -1;

  static void* Allocate(std::size_t bytes) {
    if (allowed == 0) return nullptr;
    if (allowed > 0) --allowed;
    void* block = std::malloc(bytes);
    live.insert(block);
    return block;
  }
  static void Release(void* block) {
    EXPECT_EQ(live.erase(block), 1u) << "a block released twice or never allocated";
    std::free(block);
  }
};

class AppTreeCopyTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    CountingHeap::live.clear();
    CountingHeap::allowed = -1;
  }
  void TearDown() override {
    EXPECT_TRUE(CountingHeap::live.empty()) << CountingHeap::live.size() << " blocks leaked";
    EngineTest::TearDown();
  }
};

bool OutsidePool(const CasNode* node) {
  if (CasPoolContains(node)) return false;
  if (node->opcode == kOpInteger && CasPoolContains(node->u.integer)) return false;
  if ((node->opcode == kOpString || node->opcode == kOpQualifiedName) && CasPoolContains(node->u.text)) return false;
  if (CasIsLeaf(node)) return true;
  if (node->u.links.first != nullptr && !OutsidePool(node->u.links.first)) return false;
  for (const CasOperandCell* cell = node->u.links.cells; cell != nullptr; cell = cell->next)
    if (CasPoolContains(cell) || !OutsidePool(cell->operand)) return false;
  return true;
}

TEST_F(AppTreeCopyTest, CopyKeepsEveryPayloadAndLeavesThePool) {
  const char* trees[] = {
      "(+ x (* 123456789012345678901234567890 r2.5) \"text\" -7/2)",
      "(list (c 1 r-2) (sin y) (= a \"\"))",
      "12",
  };
  for (const char* text : trees) {
    SCOPED_TRACE(text);
    CasNode* tree = treetext::Tree(text);
    CasNode* copy = AppCopyTree(tree, CountingHeap::Allocate, CountingHeap::Release);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(OutsidePool(copy));
    CasFreeTree(tree);
    CasResetPool();  // the copy must not depend on anything in the pool
    EXPECT_EQ(treetext::Text(copy), treetext::Text(treetext::Tree(text)));
    AppFreeTree(copy, CountingHeap::Release);
  }
}

TEST_F(AppTreeCopyTest, FailedCopyReleasesWhatItTook) {
  CasNode* tree = treetext::Tree("(+ x (* 12 r2.5) \"text\" (list 1 2 3))");
  for (int allowed = 0; allowed < 20; ++allowed) {
    SCOPED_TRACE(allowed);
    CountingHeap::allowed = allowed;
    CasNode* copy = AppCopyTree(tree, CountingHeap::Allocate, CountingHeap::Release);
    CountingHeap::allowed = -1;
    if (copy != nullptr) {
      AppFreeTree(copy, CountingHeap::Release);
      break;
    }
    EXPECT_TRUE(CountingHeap::live.empty());
  }
  EXPECT_EQ(AppCopyTree(nullptr, CountingHeap::Allocate, CountingHeap::Release), nullptr);
  AppFreeTree(nullptr, CountingHeap::Release);
}

}  // namespace
