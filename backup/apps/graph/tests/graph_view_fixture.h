#pragma once
// A graph view over a plain owner, with the display settings of a test:
// axes and grid off, Plot or Connect mode, Simul off, and helpers that
// store functions and read the picture.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "backup/apps/graph/editor/graph_function_items.h"
#include "backup/apps/graph/tests/graph_fixture.h"
#include "backup/apps/graph/view/graph_view.h"

namespace graphtest {

class GraphViewTest : public GraphTest {
 protected:
  void SetUp() override {
    GraphTest::SetUp();
    SysSetSetupFlag(16, 0);  // axes off
    SysSetSetupFlag(15, 0);  // grid off
    SysSetSetupFlag(25, 1);  // Plot
    SysSetSetupFlag(21, 0);  // Simul off
    SysSetSetupFlag(13, 0);  // no formula shown
    owner = std::make_unique<PlainGraphOwner>();
    view = std::make_unique<GraphView>(*owner);
  }
  void TearDown() override {
    view.reset();
    owner.reset();
    GraphTest::TearDown();
  }

  static void Store(int n, const char* text, int kind = kPlotY, int style = 0) {
    ASSERT_EQ(GraphStoreFunction(n, kind, 0, text, style, 1, nullptr), 0) << text;
  }

  // Rows lit in a picture column.
  std::vector<int> LitRows(int column) const {
    std::vector<int> rows;
    for (int r = 0; r < kGraphPictureRows; ++r) {
      if (owner->picture.Lit(column, r)) rows.push_back(r);
    }
    return rows;
  }
  int LitCount() const {
    int n = 0;
    for (int c = 0; c < 160; ++c) n += static_cast<int>(LitRows(c).size());
    return n;
  }

  std::unique_ptr<PlainGraphOwner> owner;
  std::unique_ptr<GraphView> view;
};

}  // namespace graphtest
