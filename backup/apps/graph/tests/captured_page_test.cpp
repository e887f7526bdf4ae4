// A page captured from the screen is a picture item like any other: the
// Variable Manager's value display reads its size and RclPict lays it on
// the graph.
#include <gtest/gtest.h>

#include <cstring>

#include "backup/apps/graph/tests/graph_fixture.h"
#include "backup/apps/graph/window/graph_picture_items.h"
#include "backup/apps/varmgr/var_picture.h"
#include "backup/memstore/store/mcs_folders.h"
#include "backup/memstore/store/mcs_items.h"
#include "backup/memstore/store/mcs_le_bytes.h"
#include "backup/memstore/variables/mcs_list_items.h"
#include "backup/program/prg_capture.h"
#include "backup/widgets/draw/screen.h"
#include "backup/widgets/gui_root.h"

namespace {

// Checks that a page captured from the screen is stored as a picture which two separate readers
// understand. SetUp prepares the presentation items the capture looks up, so it must run before
// PrgCapturePage; the test then lights a few pixels, captures, and looks for the same pixels in
// the stored bytes and in the recalled graph picture.
class CapturedPage : public graphtest::GraphTest {
 protected:
  void SetUp() override {
    GraphTest::SetUp();
    // A failed ASSERT in the base SetUp only leaves that function, so the failure has to be tested
    // here.
    if (HasFatalFailure()) return;
    GuiStartRoot(nullptr);
    // A presentation "show" whose next page is P7.
    int index = 0;
    McsCreateFolder("Presystm", &index);
    ASSERT_EQ(McsCreateFolder("show", &index), 0);
    const std::uint8_t current[4] = {};
    ASSERT_EQ(McsWriteItem("Presystm", "PreFilNo", 5, 4, current), 0);
    ASSERT_EQ(McsCreateList("Presystm", "PreFiles", 8, 1, 5), 0);
    const char folder[8] = {'s', 'h', 'o', 'w'};
    ASSERT_EQ(McsSetListElement("Presystm", "PreFiles", 8, 0, 5, folder), 0);
    ASSERT_EQ(McsCreateList("show", "FilKanri", 8, 1, 5), 0);
    std::uint8_t number[4] = {};
    memstore::StoreLe16(number, 7);
    ASSERT_EQ(McsWriteItem("show", "FilNumbr", 5, 4, number), 0);
  }
  void TearDown() override {
    GuiStopRoot();
    GraphTest::TearDown();
  }
};

TEST_F(CapturedPage, ReadsBackThroughTheValueDisplayAndRclPict) {
  Screen* screen = GuiGetScreen();
  ASSERT_NE(screen, nullptr);
  struct Pixel {
    int x, y;
  };
  // Includes the last pixel of the graph's part (155,176), the last of the whole page (159,228),
  // and one below the graph's part (7,200).
  const Pixel lit[] = {{0, 0}, {10, 100}, {155, 176}, {159, 228}, {7, 200}};
  for (const Pixel& p : lit) screen->PutPixelRaw(p.x, p.y, 1, 0);
  char folder[9] = {};
  char page[9] = {};
  ASSERT_EQ(PrgCapturePage(folder, page, 0), 0);
  ASSERT_STREQ(page, "P7");

  std::uint8_t* data = nullptr;
  std::uint32_t size = 0;
  ASSERT_EQ(McsFindItem("show", "P7", nullptr, nullptr, &data, &size), 0);
  VarPictureSize picture;
  ASSERT_TRUE(VarReadPictureSize(data, size, &picture));
  EXPECT_EQ(picture.width, 160);
  EXPECT_EQ(picture.height, 229);
  EXPECT_EQ(picture.rowBytes, 20);
  for (const Pixel& p : lit) {
    // Pixel data starts at byte 16, with the leftmost pixel in the high bit. Pixel (10,100) is in
    // byte 16 + 100 * 20 + 1 = 2017 under mask 0x20.
    EXPECT_NE(data[16 + p.y * picture.rowBytes + p.x / 8] & (0x80 >> (p.x % 8)), 0) << p.x << "," << p.y;
  }

  // The graph shows its top-left 156 x 177 pixels of it.
  GraphPicture graph;
  ASSERT_EQ(GraphRecallPicture("show", "P7", graph), 0);
  EXPECT_TRUE(graph.Lit(0, 0));
  EXPECT_TRUE(graph.Lit(10, 100));
  EXPECT_TRUE(graph.Lit(155, 176));
  EXPECT_FALSE(graph.Lit(1, 1));
  EXPECT_FALSE(graph.Lit(7, 176));
}

}  // namespace
