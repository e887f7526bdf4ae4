// The sort dialogs: the prompts per list, a list chosen before is not
// offered again, lists of different lengths are refused with nothing
// sorted, and a sort with companions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backup/apps/statistics/calc/record/stat_lists.h"
#include "backup/apps/statistics/windows/dialogs/stat_sort_dialogs.h"
#include "backup/apps/statistics/windows/tests/stat_screen_fixture.h"
#include "backup/core/stat_items.h"

namespace {

using statwin::SortCountDialog;

class SortDialogsTest : public statwintest::StatScreenTest {
 protected:
  void SetUp() override {
    StatScreenTest::SetUp();
    ASSERT_EQ(ListSysRecreate(), 1);
  }
  static std::string TapOk(const DialogWindow& d) {
    return "tap " + std::to_string(d.client.left + 49) + " " + std::to_string(d.client.bottom - 9) + "\n";
  }
  static std::vector<double> List(const char* name) {
    std::vector<statcalc::Real> v;
    std::vector<double> out;
    if (statcalc::StatReadList({"system", name}, v) == 0) {
      for (const auto& r : v) out.push_back(r.ToDouble());
    }
    return out;
  }
};

TEST_F(SortDialogsTest, TwoListsSortTogether) {
  PutList("\xe4\x5d", {3, 1, 2}, "system");
  PutList("\xe4\x5e", {30, 10, 20}, "system");
  auto* dialog = new SortCountDialog(true, 541);
  dialog->Count()->SelectIndex(1);  // two lists
  const std::string ok = TapOk(*dialog);
  // Base list1 (first offered); the second dialog no longer offers list1,
  // so its first entry is list2.
  RunScripted(ok + ok + "snapshot stat_sort_second_list\n" + ok, [&] { return dialog->RunModalAndDestroy(); });
  EXPECT_EQ(List("\xe4\x5d"), (std::vector<double>{1, 2, 3}));
  EXPECT_EQ(List("\xe4\x5e"), (std::vector<double>{10, 20, 30}));
}

TEST_F(SortDialogsTest, ListsOfFiveAndSixElementsAreRefusedAndNothingIsSorted) {
  PutList("\xe4\x5d", {5, 4, 3, 2, 1}, "system");
  PutList("\xe4\x5e", {6, 5, 4, 3, 2, 1}, "system");
  auto* dialog = new SortCountDialog(false, 542);
  dialog->Count()->SelectIndex(1);
  const std::string ok = TapOk(*dialog);
  RunScripted(ok + ok + ok + "snapshot stat_sort_invalid_dimension\nkey enter\n", [&] { return dialog->RunModalAndDestroy(); });
  EXPECT_EQ(List("\xe4\x5d"), (std::vector<double>{5, 4, 3, 2, 1}));
  EXPECT_EQ(List("\xe4\x5e"), (std::vector<double>{6, 5, 4, 3, 2, 1}));
}

TEST_F(SortDialogsTest, CancelAtAListSortsNothing) {
  PutList("\xe4\x5d", {3, 1, 2}, "system");
  auto* dialog = new SortCountDialog(true, 541);
  const std::string ok = TapOk(*dialog);
  const std::string cancel = "tap " + std::to_string(dialog->client.left + 95) + " " + std::to_string(dialog->client.bottom - 9) + "\n";
  RunScripted(ok + cancel, [&] { return dialog->RunModalAndDestroy(); });
  EXPECT_EQ(List("\xe4\x5d"), (std::vector<double>{3, 1, 2}));
}

}  // namespace
