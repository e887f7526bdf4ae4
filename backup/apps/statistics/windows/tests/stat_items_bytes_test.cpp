// The stored bytes of STATSYS, LISTSYS, STATCALC and LISTCAL after Clear
// All, Set StatGraphs and a Cal commit, against an independent Python
// builder of their layout (tools/oracles/stat_items_oracle.py).
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "backup/apps/statistics/calc/items/stat_list_cal.h"
#include "backup/apps/statistics/calc/items/stat_list_slots.h"
#include "backup/apps/statistics/windows/dialogs/stat_graph_set_dialog.h"
#include "backup/apps/statistics/windows/editor/stat_cell_input.h"
#include "backup/apps/statistics/windows/editor/stat_editor_window.h"
#include "backup/apps/statistics/windows/editor/stat_list_editor.h"
#include "backup/apps/statistics/windows/tests/stat_screen_fixture.h"
#include "backup/core/stat_items.h"
#include "backup/memstore/store/mcs_items.h"
#include "backup/memstore/variables/mcs_list_items.h"

namespace {

using ItemBytes = std::vector<std::uint8_t>;

// Two digits make one byte, so "0aff" gives 0x0a, 0xff. Writing the bound as i + 1 < size drops an
// odd last digit and keeps an empty string out of the loop; a pair with no leading hex digit makes
// stoi throw.
ItemBytes ItemFromHex(const std::string& hex) {
  ItemBytes out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) out.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return out;
}

// scenario + " " + item -> the item's bytes (LISTCAL: its elements).
std::map<std::string, std::vector<ItemBytes>> LoadItemVectors() {
  std::map<std::string, std::vector<ItemBytes>> vectors;
  std::ifstream in(std::string(ROMWRIGHT_SOURCE_DIR) + "/backup/apps/statistics/windows/tests/data/stat_items_vectors.txt");
  EXPECT_TRUE(in.good());
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::string scenario, item, hex;
    words >> scenario >> item;
    // The entry is created even when no hex follows, and a repeated key adds to the same list;
    // One() accepts exactly one blob.
    auto& blobs = vectors[scenario + " " + item];
    while (words >> hex) blobs.push_back(ItemFromHex(hex));
  }
  return vectors;
}

// A failed lookup gives an empty vector, so a missing item and a zero-length one look the same to
// the caller.
ItemBytes StoredItem(const char* name) {
  std::uint8_t* data = nullptr;
  std::uint32_t size = 0;
  if (McsFindItem("system", name, nullptr, nullptr, &data, &size) != 0) return {};
  return ItemBytes(data, data + size);
}

std::vector<ItemBytes> StoredListElements(const char* name) {
  std::vector<ItemBytes> out;
  // The walk has no element count: it goes up from 0 until the first lookup that fails, so a list
  // without an element 0 gives an empty result.
  for (std::uint32_t j = 0;; ++j) {
    std::uint32_t size = 0;
    std::uint8_t* data = nullptr;
    int kind = 0;
    if (McsLocateListElement("system", name, j, &size, &data, &kind) != 0) break;
    EXPECT_EQ(kind, 5) << "element " << j;
    out.emplace_back(data, data + size);
  }
  return out;
}

class StatItemsBytesTest : public statwintest::StatScreenTest {
 protected:
  void SetUp() override {
    StatScreenTest::SetUp();
    vectors_ = LoadItemVectors();
  }
  // A wrong key or blob count is recorded without ending the test. The static empty item gives the
  // returned reference something that outlives the call.
  const ItemBytes& One(const std::string& key) {
    static const ItemBytes none;
    const auto it = vectors_.find(key);
    EXPECT_TRUE(it != vectors_.end() && it->second.size() == 1) << key;
    return it != vectors_.end() && !it->second.empty() ? it->second[0] : none;
  }
  std::map<std::string, std::vector<ItemBytes>> vectors_;
};

// The stages share one store and build on each other: STATSYS is compared fresh and again after
// the dialog, LISTSYS fresh and again after the commit, so each comparison has to come before the
// next stage writes.
TEST_F(StatItemsBytesTest, ClearAllSetStatGraphsAndACalCommit) {
  // Something to clear first: another slot table, a calculation kind, a formula.
  ASSERT_EQ(ListSysRecreate(), 1);
  ASSERT_EQ(StatSysWriteDefaults(4), 0);
  statcalc::ListSysClearSlot(2);
  ASSERT_EQ(StatCalcStateStore(5, 1), 1);
  statcalc::ListCalSet(1, "list2");
  auto* window = new statwin::StatEditorWindow(app_layout::kWholeRect, main, 0, 1, 1);
  main->SetPane(nullptr, window, 1);
  RunScripted("key enter\n", [&] { return window->RunCommand(1105); });
  EXPECT_EQ(StoredItem("STATSYS"), One("fresh STATSYS"));
  EXPECT_EQ(StoredItem("LISTSYS"), One("fresh LISTSYS"));
  EXPECT_EQ(StoredItem("STATCALC"), One("fresh STATCALC"));
  EXPECT_TRUE(StoredItem("LISTCAL").empty());

  auto* dialog = new statwin::StatGraphSetDialog();
  dialog->Copy(1).graphType = 4;
  dialog->Copy(2).on = 1;
  dialog->Copy(2).graphType = 6;
  std::strcpy(dialog->Copy(2).xName, "\xe4\x5e");
  // Worked out before the run, which destroys the dialog. With left 10 and bottom 100 it reads
  // "tap 59 91".
  const std::string set = "tap " + std::to_string(dialog->client.left + 49) + " " + std::to_string(dialog->client.bottom - 9) + "\n";
  EXPECT_EQ(RunScripted(set, [&] { return dialog->RunModalAndDestroy(); }), 1002);
  EXPECT_EQ(StoredItem("STATSYS"), One("graphs STATSYS"));

  // list1 has to be there before the commit, whose formula list1*2 reads it.
  PutList("\xe4\x5d", {1, 2, 3}, "system");
  int caret = -1;
  ASSERT_EQ(statwin::StatCommitCell(3, statwin::kStatCalRow, "list1*2", &caret), 0);
  // The whole list is compared, element by element and in order, since One() takes only
  // single-blob items.
  EXPECT_EQ(StoredListElements("LISTCAL"), vectors_["cal LISTCAL"]);
  EXPECT_EQ(StoredItem("LISTSYS"), One("cal LISTSYS"));
}

}  // namespace
