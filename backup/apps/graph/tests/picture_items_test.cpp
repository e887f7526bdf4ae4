// Picture items: store and recall, the checks on items from backups, and
// the background picture named in StupPict.
#include <gtest/gtest.h>

#include <vector>

#include "backup/apps/graph/tests/graph_view_fixture.h"
#include "backup/apps/graph/window/graph_picture_items.h"
#include "backup/memstore/variables/mcs_list_items.h"

namespace {

using PictureItems = graphtest::GraphViewTest;

std::vector<std::uint8_t> Item(int bits, int width, int height, std::uint32_t size) {
  std::vector<std::uint8_t> d(size, 0);
  d[1] = static_cast<std::uint8_t>(bits);
  d[2] = static_cast<std::uint8_t>(width & 0xFF);
  d[3] = static_cast<std::uint8_t>(width >> 8);
  d[4] = static_cast<std::uint8_t>(height & 0xFF);
  d[5] = static_cast<std::uint8_t>(height >> 8);
  for (std::uint32_t i = 16; i < size; ++i) d[i] = 0xFF;
  return d;
}

TEST_F(PictureItems, StoreThenRecallIsAUnion) {
  GraphPicture a;
  a.Set(a.main, 3, 4, true);
  a.Set(a.overlay, 155, 176, true);
  ASSERT_EQ(GraphStorePicture("main", "Pic1", a), 0);
  std::uint8_t type = 0;
  std::uint32_t size = 0;
  ASSERT_EQ(McsFindItem("main", "Pic1", &type, nullptr, nullptr, &size), 0);
  EXPECT_EQ(type, 77);
  EXPECT_EQ(size, 3556u);
  GraphPicture b;
  b.Set(b.main, 10, 10, true);
  ASSERT_EQ(GraphRecallPicture("main", "Pic1", b), 0);
  EXPECT_TRUE(b.Lit(3, 4));
  EXPECT_TRUE(b.Lit(155, 176));
  EXPECT_TRUE(b.Lit(10, 10));
}

TEST_F(PictureItems, MalformedItemsAreRefused) {
  struct Row {
    std::vector<std::uint8_t> data;
    int code;
  };
  const Row rows[] = {
      {Item(1, 156, 177, 3556), 0},
      {Item(1, 160, 177, 3556), 0},   // 20 bytes a row either way
      {Item(8, 156, 177, 3556), 32},  // not one bit per pixel
      {Item(1, 161, 10, 3556), 0},    // wider than the graph: cut at its edge
      {Item(1, 160, 229, 4596), 0},   // a whole screen: cut at the graph's last row
      {Item(1, 160, 1025, 20516), 32},  // more than 20480 pixel bytes
      {Item(1, 156, 177, 3552), 32},  // the rows do not fit the item
      {Item(1, 8, 2, 20), 0},
      {std::vector<std::uint8_t>(12, 0), 32},  // no header
  };
  for (const Row& row : rows) {
    McsDeleteItem("main", "P");
    ASSERT_EQ(McsWriteItem("main", "P", 77, static_cast<std::uint32_t>(row.data.size()), row.data.data()), 0);
    GraphPicture p;
    EXPECT_EQ(GraphRecallPicture("main", "P", p), row.code) << row.data.size();
    if (row.code != 0) {
      EXPECT_FALSE(p.Lit(0, 0));
    }
    if (row.code == 0) {
      EXPECT_TRUE(p.Lit(0, 0));
    }
    EXPECT_FALSE(p.Lit(157, 0));  // never past the picture's 156 columns
  }
  ASSERT_EQ(McsCreateList("main", "L", 12, 1, 1), 0);
  GraphPicture p;
  EXPECT_EQ(GraphRecallPicture("main", "L", p), 32);
  EXPECT_EQ(GraphRecallPicture("main", "None", p), 32);
}

TEST_F(PictureItems, BackgroundPictureFromStupPictWithUnterminatedNames) {
  // A 12-character item name fills its element without a NUL.
  const auto item = Item(1, 8, 2, 20);
  ASSERT_EQ(McsWriteItem("main", "ABCDEFGH", 77, static_cast<std::uint32_t>(item.size()), item.data()), 0);
  ASSERT_EQ(McsCreateList("system", "StupPict", 12, 2, 5), 0);
  char folder[12] = {'m', 'a', 'i', 'n'};
  char name[12] = {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H'};
  ASSERT_EQ(McsSetListElement("system", "StupPict", 12, 0, 5, folder), 0);
  ASSERT_EQ(McsSetListElement("system", "StupPict", 12, 1, 5, name), 0);
  SysSetSetupFlag(19, 1);
  SysSetSetupFlag(20, 1);
  Store(1, "x");
  GraphSetSelected(1, 0);
  view->PushItem(GraphPlotItem::FromText(0x108, "100", 0, 0));
  ASSERT_EQ(view->Redraw(true), 0);
  EXPECT_TRUE(owner->picture.Lit(0, 0));
  EXPECT_TRUE(owner->picture.Lit(7, 1));
  EXPECT_FALSE(owner->picture.Lit(8, 1));
  // Names that run to 12 characters are cut, not read on.
  char longName[12];
  std::memset(longName, 'Z', sizeof longName);
  ASSERT_EQ(McsSetListElement("system", "StupPict", 12, 1, 5, longName), 0);
  ASSERT_EQ(view->Redraw(true), 0);
  EXPECT_FALSE(owner->picture.Lit(0, 0));
}

}  // namespace
