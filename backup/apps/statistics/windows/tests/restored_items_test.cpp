// The statistics windows over damaged statistics items, as a restored
// backup can bring them: each is read only through the bounded readers,
// the editor falls back to the default slot table and drops a slot that
// names no list, and the result rows read what they can.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "backup/apps/statistics/calc/commands/stat_app_services.h"
#include "backup/apps/statistics/calc/items/stat_graph_record.h"
#include "backup/apps/statistics/calc/items/stat_list_cal.h"
#include "backup/apps/statistics/calc/items/stat_list_slots.h"
#include "backup/apps/statistics/calc/record/stat_calc_record.h"
#include "backup/apps/statistics/calc/record/stat_result_vars.h"
#include "backup/apps/statistics/windows/editor/stat_cell_input.h"
#include "backup/apps/statistics/windows/editor/stat_editor_window.h"
#include "backup/apps/statistics/windows/editor/stat_list_editor.h"
#include "backup/apps/statistics/windows/editor/stat_list_grid.h"
#include "backup/apps/statistics/windows/results/stat_result_rows.h"
#include "backup/apps/statistics/windows/stat_windows_startup.h"
#include "backup/apps/statistics/windows/tests/stat_screen_fixture.h"
#include "backup/core/stat_items.h"
#include "backup/memstore/store/mcs_items.h"
#include "backup/memstore/variables/mcs_list_items.h"

namespace {

using statwin::StatEditorWindow;

// The tests plant damaged or mismatched items in the store, then read them through the calculation
// layer or open the list editor over them. The fixture starts the statistics windows after the
// base screen is up and stops them before it goes down. WriteItem plants raw bytes, while other
// tests build valid lists or matrices of the wrong content. OpenEditor takes the ordinary opening
// route, so any repair of the slot table has happened by the time a test looks at the grid.
class RestoredItemsTest : public statwintest::StatScreenTest {
 protected:
  void SetUp() override {
    StatScreenTest::SetUp();
    statwin::StatWindowsStart();
  }
  void TearDown() override {
    statwin::StatWindowsStop();
    StatScreenTest::TearDown();
  }
  static void WriteItem(const char* name, std::vector<std::uint8_t> bytes, std::uint8_t type = 78) {
    // The old item is deleted first so that its size and type cannot linger. The bytes are then
    // padded with zeros to a multiple of four, for instance 5 to 8, so a test that needs an exact
    // short length must choose a multiple of four itself.
    McsDeleteItem("system", name);
    bytes.resize((bytes.size() + 3) / 4 * 4, 0);
    ASSERT_EQ(McsWriteItem("system", name, type, static_cast<std::uint32_t>(bytes.size()), bytes.data()), 0);
  }
  StatEditorWindow* OpenEditor() {
    EXPECT_EQ(statcalc::StatOpenListEditor(), 0);
    // The result is null when no editor pane exists, so callers assert on it before use.
    return static_cast<StatEditorWindow*>(main->FindPaneByType(StatEditorWindow::kTypeCode));
  }
};

TEST_F(RestoredItemsTest, DamagedSlotTablesGiveTheDefaultColumns) {
  // One table claims 300 slots in 1588 bytes; the other claims a believable 6 but is 1000 bytes
  // long and filled with 0x41. The count goes in low byte first, 300 being 0x2C 0x01. Both must
  // end as six default slots.
  for (std::uint32_t count : {300u, 6u}) {
    std::vector<std::uint8_t> bytes(count == 300 ? 1588 : 1000, 0x41);
    bytes[0] = static_cast<std::uint8_t>(count & 0xFF);
    bytes[1] = static_cast<std::uint8_t>(count >> 8);
    WriteItem("LISTSYS", bytes);
    StatEditorWindow* window = OpenEditor();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->Editor()->Grid()->HeaderText(0), "list1") << count;
    EXPECT_EQ(ListSysCount(), 6u);
  }
}

TEST_F(RestoredItemsTest, ASlotNamingAMatrixIsDropped) {
  ASSERT_EQ(ListSysRecreate(), 1);
  ASSERT_EQ(McsCreateMatrix("main", "mat", 12, 2, 2, 1), 0);
  // Setting the slot succeeds even though the name belongs to a matrix; the slot is dropped only
  // once the editor opens.
  ASSERT_EQ(statcalc::ListSysSetSlot(2, "main", "mat"), 1);
  StatEditorWindow* window = OpenEditor();
  ASSERT_NE(window, nullptr);
  char folder[9], name[9];
  EXPECT_FALSE(statcalc::ListSysGetSlot(2, folder, name));
  // Slots count from 1 and grid columns from 0, so slot 2 is column 1.
  EXPECT_EQ(window->Editor()->Grid()->HeaderText(1), "");
}

TEST_F(RestoredItemsTest, BrokenFormulaTableShowsNoFormula) {
  ASSERT_EQ(ListSysRecreate(), 1);
  McsDeleteItem("system", "LISTCAL");
  ASSERT_EQ(McsCreateList("system", "LISTCAL", 4, 120, 5), 0);
  // An unterminated text and a real where a text belongs.
  ASSERT_EQ(McsSetListElement("system", "LISTCAL", 4, 0, 5, "abcd"), 0);
  const statcalc::Real one = statcalc::Real::Int(1);
  ASSERT_EQ(McsSetListElement("system", "LISTCAL", 12, 1, 1, one.v.bytes), 0);
  char text[64];
  // Neither damaged entry may yield partial text: the lookup answers false, and the editor shows
  // the bare Cal= prefix with nothing after it.
  EXPECT_FALSE(statcalc::ListCalGet(1, text, sizeof text));
  EXPECT_FALSE(statcalc::ListCalGet(2, text, sizeof text));
  StatEditorWindow* window = OpenEditor();
  ASSERT_NE(window, nullptr);
  window->Editor()->Grid()->Select(1, statwin::kStatCalRow);
  window->Editor()->ShowEntry();
  EXPECT_EQ(window->Editor()->Prefix(), "Cal=");
  EXPECT_EQ(statwin::StatEntryText(1, statwin::kStatCalRow), "");
}

TEST_F(RestoredItemsTest, ShortStateAndGraphSettingsReadAsMissing) {
  // The item starts with 3 but is only four bytes long, so the kind reads as 0 instead of the 3 it
  // claims.
  WriteItem("STATCALC", {3, 0, 0, 0});
  EXPECT_EQ(StatCalcStateKind(), 0u);
  statcalc::StatCalcRecord record;
  EXPECT_EQ(record.LoadResults(), 33) << "DispStat shows 33";
  // 4 + 60 * 2 = 124 bytes is already a multiple of four, so no padding blurs the cut-off after
  // the second record.
  std::vector<std::uint8_t> statsys(4 + 60 * 2, 0);
  statsys[0] = 9;  // nine records claimed, two present
  WriteItem("STATSYS", statsys);
  statcalc::StatGraphSet* set = nullptr;
  std::uint16_t error = 0;
  // The load itself returns 0; the reason that nothing can be drawn comes back through error.
  EXPECT_EQ(statcalc::StatGraphLoadAll(&set, 1, &error, 0), 0);
  EXPECT_EQ(error, 50) << "nothing readable is switched on";
}

TEST_F(RestoredItemsTest, NineThousandModesShowOneRowNamingModeStat) {
  std::vector<statcalc::Real> modes(9999, statcalc::Real::Int(2));
  ASSERT_EQ(statcalc::StatResultListReplace(statcalc::kVarModeStat, modes), 0);
  statcalc::StatCalcRecord record;
  record.calcType = 1;
  const statwin::StatResultRows rows = statwin::StatBuildResultRows(record);
  int modeRows = 0;
  for (const auto& row : rows.rows) modeRows += row.label == "Mode";
  EXPECT_EQ(modeRows, 1);
  EXPECT_EQ(rows.error, 0);
}

}  // namespace
