// The screen capture into a presentation: the page item and its place in
// the page list.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "backup/core/core_startup.h"
#include "backup/memstore/store/mcs_folders.h"
#include "backup/memstore/store/mcs_items.h"
#include "backup/memstore/store/mcs_le_bytes.h"
#include "backup/memstore/system/sys_setup_flags.h"
#include "backup/memstore/variables/mcs_list_items.h"
#include "backup/program/prg_capture.h"
#include "backup/program/prg_core_start.h"

namespace {

// Builds a small presentation before each test: Presystm names the folder show as its one entry,
// and show holds a page list with one element and a page counter of 7. The tests rely on these
// values for the page name P7.
class Capture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(SysStartCore(0), 0);
    ASSERT_EQ(PrgStartProgramCore(), 1);
    int index = 0;
    McsCreateFolder("Presystm", &index);
    ASSERT_EQ(McsCreateFolder("show", &index), 0);
    const std::uint8_t current[4] = {0, 0, 0, 0};
    ASSERT_EQ(McsWriteItem("Presystm", "PreFilNo", 5, 4, current), 0);
    ASSERT_EQ(McsCreateList("Presystm", "PreFiles", 8, 1, 5), 0);
    // List elements are eight bytes wide; the initialiser fills the four bytes after the name with
    // zeros.
    char folder[8] = {'s', 'h', 'o', 'w'};
    ASSERT_EQ(McsSetListElement("Presystm", "PreFiles", 8, 0, 5, folder), 0);
    ASSERT_EQ(McsCreateList("show", "FilKanri", 8, 1, 5), 0);
    std::uint8_t number[4] = {};
    // The counter is a little-endian 16-bit number in the first two bytes of a four-byte item.
    memstore::StoreLe16(number, 7);
    ASSERT_EQ(McsWriteItem("show", "FilNumbr", 5, 4, number), 0);
  }
  void TearDown() override { SysStopCore(); }
};

TEST_F(Capture, APageIsWrittenAndListed) {
  char folder[9] = {};
  char page[9] = {};
  ASSERT_EQ(PrgCapturePage(folder, page, 1), 0);
  EXPECT_STREQ(folder, "show");
  EXPECT_STREQ(page, "P7");
  std::uint8_t type = 0;
  std::uint32_t size = 0;
  ASSERT_EQ(McsFindItem("show", "P7", &type, nullptr, nullptr, &size), 0);
  EXPECT_EQ(type, 77);
  EXPECT_EQ(size, 16u + 4580u);
  std::uint32_t count = 0;
  ASSERT_EQ(McsGetListHeader("show", "FilKanri", nullptr, nullptr, nullptr, nullptr, &count), 0);
  // The list started with one empty element; the page takes index 0 and a new empty one follows,
  // which makes two.
  EXPECT_EQ(count, 2u) << "the pages and one empty element";
  char name[8] = {};
  int kind = 0;
  ASSERT_EQ(McsGetListElement("show", "FilKanri", 8, 0, &kind, name), 0);
  // An element has no promised NUL at its end, so just the two bytes of the name are compared.
  EXPECT_EQ(std::string(name, 2), "P7");
  std::uint8_t* data = nullptr;
  ASSERT_EQ(McsFindItem("show", "FilNumbr", nullptr, nullptr, &data, nullptr), 0);
  // The counter has moved from 7 to 8, ready for the next page.
  EXPECT_EQ(memstore::LoadLe16(data), 8);
}

TEST_F(Capture, TheCommandCapturesOnlyWhenEnabledAndNotWhileAnErrorShows) {
  SysSetSetupFlag(46, 0);
  // The command answers 0 even with the setting off, so the missing P7 is what shows that nothing
  // was captured.
  EXPECT_EQ(PrgCaptureCommand(), 0);
  EXPECT_NE(McsFindItem("show", "P7", nullptr, nullptr, nullptr, nullptr), 0);
  // With this flag raised the page function itself refuses with 1, and again no page may appear.
  // The flag is lowered at the end of the test.
  PrgCaptureFlag(1);
  char folder[9] = {};
  char page[9] = {};
  EXPECT_EQ(PrgCapturePage(folder, page, 0), 1);
  EXPECT_NE(McsFindItem("show", "P7", nullptr, nullptr, nullptr, nullptr), 0);
  PrgCaptureFlag(0);
}

}  // namespace
