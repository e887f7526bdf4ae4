// The editor table seen from below: the stand-in answers until an editor
// installs, and installing is refused while the stand-in's shared empty
// node lives (every empty handle would stand for a node no editor edits).
#include <gtest/gtest.h>

#include <new>

#include "backup/framework/editor_interface.h"

namespace {

class EditorTextNode : public PlainTextNode {
 public:
  EditorTextNode() : PlainTextNode("") {}
};

MathNode* MakeEditorEmpty() { return new (std::nothrow) EditorTextNode(); }

TEST(EditorInterface, InstallingIsRefusedWhileTheStandInsEmptyNodeLives) {
  FwResetMathEditorServices();
  MathEmptyNodeCreate();
  ASSERT_NE(MathEmptyNodeGet(), nullptr);
  MathEditorServices services;
  services.MakeEmptyTextNode = MakeEditorEmpty;
  EXPECT_EQ(FwInstallMathEditorServices(services), 0);
  MathEmptyNodeRelease();
  EXPECT_EQ(FwInstallMathEditorServices(services), 1);
  MathEmptyNodeCreate();
  EXPECT_NE(dynamic_cast<EditorTextNode*>(MathEmptyNodeGet()), nullptr);
  MathEmptyNodeRelease();
  FwResetMathEditorServices();
}

TEST(EditorInterface, HandlesCountAndSurrender) {
  MathNodeHandle a(new PlainTextNode("x"));
  MathNode* node = a.Get();
  {
    MathNodeHandle b(a);
    EXPECT_EQ(node->RefCount(), 2);
    b.Assign(a);  // the same node: no change
    EXPECT_EQ(node->RefCount(), 2);
  }
  EXPECT_EQ(node->RefCount(), 1);
  MathNode* taken = a.Surrender();
  EXPECT_EQ(taken, node);
  EXPECT_EQ(taken->RefCount(), 0);
  EXPECT_EQ(a.Get(), nullptr);
  MathNodeHandle again(taken);
  EXPECT_EQ(again->RefCount(), 1);
}

}  // namespace
