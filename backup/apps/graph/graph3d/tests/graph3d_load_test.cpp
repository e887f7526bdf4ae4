// The surfaces as items z<n> (the checked reader, storing, the first
// selected of a sheet) and loading the selected surface with its view.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "backup/apps/graph/graph3d/graph3d_function_items.h"
#include "backup/apps/graph/graph3d/graph3d_load.h"
#include "backup/apps/graph/graph3d/tests/graph3d_fixture.h"
#include "backup/apps/graph/settings/graph_settings.h"
#include "backup/memstore/store/mcs_items.h"

namespace {

using graph3dtest::Real;
using Graph3DLoad = graph3dtest::Graph3DTest;

TEST_F(Graph3DLoad, NothingSelectedGives49) {
  Graph3DLoaded loaded;
  EXPECT_EQ(Graph3DLoadSelected(&loaded), 49);
  ASSERT_EQ(Graph3DStoreFunction(3, "x*y", 0, nullptr), 0);
  EXPECT_EQ(Graph3DLoadSelected(&loaded), 49);
}

TEST_F(Graph3DLoad, TheFirstSelectedSurfaceOfTheActiveSheetIsLoaded) {
  ASSERT_EQ(Graph3DStoreFunction(2, "x+y", 0, nullptr), 0);
  ASSERT_EQ(Graph3DStoreFunction(5, "x^2-y^2", 1, nullptr), 0);
  ASSERT_EQ(Graph3DStoreFunction(7, "x*y", 1, nullptr), 0);
  ASSERT_EQ(Graph3DStoreFunction(21, "x", 1, nullptr), 0);
  EXPECT_EQ(Graph3DFirstSelected(0), 5);
  EXPECT_EQ(Graph3DFirstSelected(1), 21);
  Graph3DLoaded loaded;
  ASSERT_EQ(Graph3DLoadSelected(&loaded), 0);
  EXPECT_EQ(loaded.number, 5);
  EXPECT_EQ(loaded.surface.points.size(), 625u);
  // z(-3, -3) = 0 at the centre height; z(0, -3) = -9 lies below zmin.
  EXPECT_EQ(loaded.surface.At(0, 0).z, 0);
  EXPECT_EQ(loaded.surface.At(12, 0).hidden, 1);
  ASSERT_EQ(Graph3DSetActiveSheet(1), 0);
  ASSERT_EQ(Graph3DLoadSelected(&loaded), 0);
  EXPECT_EQ(loaded.number, 21);
}

TEST_F(Graph3DLoad, TheBusyWindowHearsEachGridLine) {
  ASSERT_EQ(Graph3DStoreFunction(1, "x*y", 1, nullptr), 0);
  std::vector<int> told;
  Graph3DLoaded loaded;
  ASSERT_EQ(Graph3DLoadSelected(&loaded, [&told](int percent) { told.push_back(percent); }), 0);
  ASSERT_EQ(told.size(), 25u);  // before each of the 25 lines along x
  EXPECT_EQ(told.front(), 0);
  EXPECT_EQ(told[12], 48);
  EXPECT_EQ(told.back(), 96);
  // A selected surface the view refuses is not evaluated at all.
  View3DRecord r = ResetRecord();
  r.v[kG3XGrid] = Real("51");
  Graph3DStoreViewWindow(r);
  told.clear();
  EXPECT_EQ(Graph3DLoadSelected(&loaded, [&told](int percent) { told.push_back(percent); }), 84);
  EXPECT_TRUE(told.empty());
}

TEST_F(Graph3DLoad, ViewErrorsStopTheLoad) {
  ASSERT_EQ(Graph3DStoreFunction(1, "x^2-y^2", 1, nullptr), 0);
  View3DRecord r = ResetRecord();
  r.v[kG3XGrid] = Real("51");
  Graph3DStoreViewWindow(r);
  Graph3DLoaded loaded;
  EXPECT_EQ(Graph3DLoadSelected(&loaded), 84);
  r = ResetRecord();
  r.v[kG3XGrid] = Real("25");
  r.v[kG3Phi] = Real("181");
  Graph3DStoreViewWindow(r);
  EXPECT_EQ(Graph3DLoadSelected(&loaded), 48);
}

TEST_F(Graph3DLoad, MalformedItemsFromBackupsCountAsMissing) {
  // Header, attribute word at 12 (selected), then "x,y" and the body.
  auto item = [](std::uint32_t word, const char* tail, std::size_t tailBytes) {
    std::vector<std::uint8_t> d(16, 0);
    std::memcpy(d.data() + 12, &word, 4);
    d.insert(d.end(), tail, tail + tailBytes);
    while (d.size() % 4 != 0) d.push_back(0);
    return d;
  };
  struct Case {
    std::uint32_t word;
    const char* tail;
    std::size_t bytes;
    int found;
  };
  const Case cases[] = {
      {0x01000000u, "x,y\0x+y\0", 8, 1},       // well formed
      {0x01000000u, "x,y\0x+yB", 8, 0},        // the body runs to the end
      {0x01000000u, "x,yAx+yBCDEF", 12, 0},    // no NUL inside the item
      {0x01000000u | 3123u, "x,y\0x\0", 6, 0},  // a 2D kind
      {0x01010000u, "x,y\0x\0", 6, 0},         // a line style
      {0x01000000u, "", 0, 0},                 // header only
  };
  for (const Case& c : cases) {
    McsDeleteItem("system", "z9");
    const auto d = item(c.word, c.tail, c.bytes);
    ASSERT_EQ(McsWriteItem("system", "z9", 72, static_cast<std::uint32_t>(d.size()), d.data()), 0);
    const char* body = nullptr;
    GraphFunctionAttr attr;
    attr.selected = 7;
    EXPECT_EQ(Graph3DFindFunction(9, &body, &attr), c.found) << c.tail;
    if (c.found == 0) {
      EXPECT_EQ(body, nullptr);
      EXPECT_EQ(attr.selected, 0);
    }
  }
}

TEST_F(Graph3DLoad, AStoreThatDoesNotConvertKeepsTheOldItem) {
  ASSERT_EQ(Graph3DStoreFunction(4, "x+y", 1, nullptr), 0);
  int position = -1;
  EXPECT_NE(Graph3DStoreFunction(4, "x+\"", 1, &position), 0);
  const char* body = nullptr;
  EXPECT_EQ(Graph3DFindFunction(4, &body, nullptr), 1);
  EXPECT_EQ(Graph3DStoreFunction(101, "x", 1, nullptr), 16);
}

}  // namespace
