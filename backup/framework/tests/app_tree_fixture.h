#pragma once
// An engine service fixture that builds application (process heap) trees
// from prefix text and frees every tree it was given at the end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backup/algebra/kernel/tests/cas_service_fixture.h"
#include "backup/algebra/kernel/tests/tree_text.h"
#include "backup/framework/bridge/app_bridge.h"

namespace apptest {

class AppTreeTest : public servicetest::ServiceTest {
 protected:
  void TearDown() override {
    FreeKept();
    servicetest::ServiceTest::TearDown();
  }

  // A prefix tree (tree_text.h) as an application tree, as built.
  CasNode* Built(const std::string& prefix) {
    CasNode* copy = nullptr;
    EXPECT_EQ(cas::RunGuarded([&] { copy = AppCopyTree(treetext::Tree(prefix), AppHeapAllocate, AppHeapRelease); }),
              0);
    CasAppResetPool();
    return Keep(copy);
  }

  // Takes an application tree to free at the end.
  CasNode* Keep(CasNode* tree) {
    trees_.push_back(tree);
    return tree;
  }

  // Frees the kept trees now (for fixtures that reset more after them).
  void FreeKept() {
    for (CasNode* t : trees_) AppFreeTree(t, AppHeapRelease);
    trees_.clear();
  }

 private:
  std::vector<CasNode*> trees_;
};

}  // namespace apptest
