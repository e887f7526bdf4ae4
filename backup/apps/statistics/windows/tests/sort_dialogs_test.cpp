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
#include "backup/memstore/messages/language.h"
#include "backup/widgets/buttons.h"
#include "backup/widgets/gui_root.h"
#include "backup/widgets/message_queue.h"
#include "backup/widgets/text_box.h"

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

// Each list is asked for in turn with its own prompt, and every dialog
// after the first leaves out the lists already chosen (so, taking the
// first entry each time, list1, list2 and list3 in that order); one list
// is asked for as "Select List Name".
TEST_F(SortDialogsTest, PromptsPerListAndChosenListsAreNotOfferedAgain) {
  PutList("\xe4\x5d", {3, 1, 2}, "system");
  PutList("\xe4\x5e", {6, 4, 5}, "system");
  PutList("\xe4\x5f", {9, 8, 7}, "system");
  struct Asked {
    std::string prompt, first;
  };
  std::vector<Asked> asked;
  kittest::Pump() = [&] {
    Widget* front = root->FirstChild();
    if (auto* list = dynamic_cast<statwin::SortListDialog*>(front)) {
      Asked a;
      for (Widget* c = list->FirstChild(); c != nullptr; c = c->NextSibling()) {
        if (auto* box = dynamic_cast<TextBox*>(c)) a.prompt = box->Text() != nullptr ? box->Text() : "";
      }
      auto* item = list->Choice() != nullptr ? dynamic_cast<TextLabel*>(list->Choice()->CurrentItem()) : nullptr;
      a.first = item != nullptr && item->Text() != nullptr ? item->Text() : "";
      asked.push_back(a);
    }
    if (front == nullptr || front == main) {
      queue->SetQuitFlag(1);
      return;
    }
    GuiMessage ok(GuiMessage::SignalType(1002, gui_signal::kClicked), front);
    ok.code = 1002;
    queue->Push(ok);
  };
  auto* three = new SortCountDialog(true, 541);
  three->Count()->SelectIndex(2);
  root->Add(three, 1);
  EXPECT_EQ(three->RunModalAndDestroy(), 1002);
  ASSERT_EQ(asked.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(asked[static_cast<size_t>(i)].prompt, SysMessageText(576 + i)) << i;
    EXPECT_EQ(asked[static_cast<size_t>(i)].first, "list" + std::to_string(i + 1)) << i;
  }
  EXPECT_EQ(List("\xe4\x5f"), (std::vector<double>{8, 7, 9})) << "sorted along with list1";

  asked.clear();
  auto* one = new SortCountDialog(false, 542);
  root->Add(one, 1);
  EXPECT_EQ(one->RunModalAndDestroy(), 1002);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].prompt, SysMessageText(575));
  EXPECT_EQ(List("\xe4\x5d"), (std::vector<double>{3, 2, 1}));
  kittest::Pump() = nullptr;
}

}  // namespace
