#pragma once
// A running kit root in the calculator fonts with the editor's table
// installed and the shared empty node made, and builders of small trees.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "backup/framework/editor_interface.h"
#include "backup/link/fonts/kit_glyph_source.h"
#include "backup/matheditor/edit/math_editor_install.h"
#include "backup/matheditor/nodes/math_grid_nodes.h"
#include "backup/matheditor/nodes/math_one_child_nodes.h"
#include "backup/matheditor/nodes/math_text_node.h"
#include "backup/widgets/tests/kit_fixture.h"

namespace mathtest {

class NodeTest : public kittest::KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    std::string error;
    ASSERT_TRUE(linkfonts::InstallKitGlyphSource(ROMWRIGHT_BIN_DIR, &error)) << error;
    ASSERT_EQ(MathEditorInstall(), 1);
    MathEmptyNodeCreate();
  }
  void TearDown() override {
    MathEmptyNodeRelease();
    FwResetMathEditorServices();
    linkfonts::RemoveKitGlyphSource();
    KitTest::TearDown();
  }
};

inline MathNodeHandle Text(const char* text) { return MathNodeHandle(new MathTextNode(text, 0)); }

// A bracketed one-row matrix of n cells holding "1".
inline MathNodeHandle WideRow(int n) {
  std::vector<MathNodeHandle> cells;
  for (int i = 0; i < n; ++i) cells.emplace_back(new MathTextNode("1", 0));
  return MathNodeHandle(new MathBracketNode(MathNodeHandle(MathMatrixNode::Make(std::move(cells), 1, n))));
}

inline std::string Linear(MathNode* node, const MathRange* selection = nullptr) {
  CalcString out;
  node->ToLinearText(out, selection);
  return out.Text();
}

}  // namespace mathtest
