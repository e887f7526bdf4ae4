// The Store Data and Recall Data dialog: the names Store hands back (system
// lists, cuts on character boundaries, refused names), the recall list of
// one kind in name order, the refill when the folder changes, and the
// modal run as a person drives it: keys and signals while it waits.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "backup/apps/graph/windows/data_select_dialog.h"
#include "backup/apps/graph/windows/graph_dialog_parts.h"
#include "backup/apps/graph/windows/value_widgets.h"
#include "backup/core/core_startup.h"
#include "backup/framework/controls/selection_list.h"
#include "backup/memstore/store/mcs_folders.h"
#include "backup/memstore/store/mcs_items.h"
#include "backup/widgets/tests/kit_fixture.h"

namespace {

class DataSelectTest : public kittest::KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    ASSERT_NE(SysStartCore(1), 0);
  }
  void TearDown() override {
    KitTest::TearDown();
    SysStopCore();
  }
  static void Item(const char* folder, const char* name, std::uint8_t type) {
    const std::uint8_t bytes[16] = {};
    ASSERT_EQ(McsWriteItem(folder, name, type, sizeof bytes, bytes), 0) << name;
  }
  // Each time the modal loop waits, the next step runs on the front window.
  void Steps(std::vector<std::function<void(Widget*)>> steps) {
    steps_ = std::move(steps);
    next_ = 0;
    kittest::Pump() = [this] {
      Widget* front = GuiGetRoot()->firstChild;
      if (next_ < steps_.size()) {
        steps_[next_++](front);
      } else {
        ADD_FAILURE() << "the dialog still waits after every step";
        GuiGetMessageQueue()->Push(GuiMessage(GuiMessage::kClose, front));
      }
    };
  }
  static std::function<void(Widget*)> Press(std::uint16_t key) {
    return [key](Widget*) { GuiGetMessageQueue()->Push(GuiMessage::Key(key, 0)); };
  }
  static std::function<void(Widget*)> Click(std::uint16_t id) {
    return [id](Widget* dialog) {
      GuiMessage m(GuiMessage::SignalType(id, gui_signal::kClicked), dialog);
      m.code = id;
      GuiGetMessageQueue()->Push(m);
    };
  }
  int DialogsOnScreen() {
    int count = 0;
    for (Widget* w = root->firstChild; w != nullptr; w = w->next) count += dynamic_cast<DataSelectDialog*>(w) != nullptr;
    return count;
  }
  std::vector<std::function<void(Widget*)>> steps_;
  std::size_t next_ = 0;

  static std::string Label(DropDownSelectionBox* list, int i) {
    auto* label = static_cast<TextLabel*>(list->SelectIndex(static_cast<std::uint16_t>(i)));
    return label != nullptr && label->Text() != nullptr ? label->Text() : "";
  }
};

TEST_F(DataSelectTest, StoreNamesAsTheCallerReceivesThem) {
  struct Case {
    const char* typed;
    std::uint8_t type;
    const char* folder;
    const char* name;
  };
  const Case cases[] = {
      {"list3", 10, "system", "\xE4\x5F"},
      {"list1", 10, "system", "\xE4\x5D"},
      {"list6", 10, "system", "\xE4\x62"},
      {"list3", 77, "main", "list3"},       // only lists go to the system lists
      {"list7", 10, "main", "list7"},
      {"List3", 10, "main", "List3"},  // checked as an ordinary name
      {"abcdefghij", 10, "main", "abcdefgh"},  // ten characters: eight bytes kept
      {"abcdefg\xEC\x80", 77, "main", "abcdefg"},  // a lead byte in the 8th place goes with its character
      {"ab\xEC\x80" "cdef", 77, "main", "ab\xEC\x80" "cdef"},
  };
  for (const Case& c : cases) {
    char folder[9] = {};
    char name[9] = {};
    ASSERT_EQ(DataSelectStoreTarget(c.typed, c.type, "main", folder, name), 0) << c.typed;
    EXPECT_STREQ(folder, c.folder) << c.typed;
    EXPECT_STREQ(name, c.name) << c.typed;
  }
}

TEST_F(DataSelectTest, RecallListsOneKindInNameOrderAndFollowsTheFolder) {
  Item("main", "zpic", 77);
  Item("main", "apic", 77);
  Item("main", "l1", 10);
  Item("main", "l2", 10);
  Item("main", "l3", 10);
  ASSERT_EQ(McsCreateFolder("other", nullptr), 0);
  Item("other", "opic", 77);
  char folder[9] = "main";
  char name[9] = {};
  auto* dialog = new DataSelectDialog("Recall Data", folder, name, 77, 1);
  root->Add(dialog, 0);
  DropDownSelectionBox* items = dialog->ItemList();
  ASSERT_NE(items, nullptr);
  EXPECT_EQ(Label(items, 0), "apic");
  EXPECT_EQ(Label(items, 1), "zpic");
  EXPECT_EQ(items->SelectIndex(2), nullptr);
  items->SelectIndex(1);
  ASSERT_TRUE(dialog->Accept());
  EXPECT_STREQ(folder, "main");
  EXPECT_STREQ(name, "zpic");
  // Another folder chosen: the list is refilled with its pictures.
  DropDownSelectionBox* folders = dialog->FolderList();
  int other = -1;
  for (int i = 0; i < 89 && other < 0; ++i) {
    if (Label(folders, i) == "other") other = i;
  }
  ASSERT_GE(other, 0);
  folders->SelectIndex(static_cast<std::uint16_t>(other));
  GuiMessage changed(GuiMessage::SignalType(DataSelectDialog::kFolderListId, 13), dialog);
  // Handled with 0: any other answer would end the dialog's modal run.
  EXPECT_EQ(dialog->Message(changed), 0);
  EXPECT_EQ(Label(items, 0), "opic");
  EXPECT_EQ(items->SelectIndex(1), nullptr);
  items->SelectIndex(0);
  ASSERT_TRUE(dialog->Accept());
  EXPECT_STREQ(folder, "other");
  EXPECT_STREQ(name, "opic");
  root->Destroy(dialog);
}

TEST_F(DataSelectTest, StoreFormStaysOpenWithoutAName) {
  char folder[9] = {};
  char name[9] = {};
  auto* dialog = new DataSelectDialog("Store Data", folder, name, 10);
  root->Add(dialog, 0);
  ASSERT_NE(dialog->NameLine(), nullptr);
  EXPECT_EQ(dialog->DefaultFocusChild(), dialog->NameLine());
  EXPECT_FALSE(dialog->Accept());
  EXPECT_STREQ(name, "");
  dialog->NameLine()->SetText("list3");
  ASSERT_TRUE(dialog->Accept());
  EXPECT_STREQ(folder, "system");
  EXPECT_STREQ(name, "\xE4\x5F");
  root->Destroy(dialog);
}

// Enter in the name line hands the focus to the dialog and the run goes
// on: a second Enter or OK then stores, Cancel answers no choice; the
// dialog is gone from the screen once the caller has its answer.
TEST_F(DataSelectTest, TheNameLinesEnterKeepsTheStoreRunning) {
  struct Case {
    const char* typed;
    std::uint8_t type;
    bool okByKey;  // a second Enter, else OK clicked
    bool cancel;
    const char* folder;
    const char* name;
  };
  const Case cases[] = {
      {"gm", 80, true, false, "main", "gm"},
      {"h", 80, false, false, "main", "h"},
      {"pic", 77, false, false, "main", "pic"},
      {"list3", 10, true, false, "system", "\xE4\x5F"},
      {"p", 77, false, true, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    std::vector<std::function<void(Widget*)>> steps;
    for (const char* k = c.typed; *k != '\0'; ++k) steps.push_back(Press(static_cast<std::uint8_t>(*k)));
    steps.push_back(Press(13));
    auto answer = c.cancel ? Click(gui_id::kCancel) : c.okByKey ? Press(13) : Click(gui_id::kOk);
    steps.push_back([this, answer](Widget* dialog) {
      EXPECT_EQ(root->Focus(), dialog);  // the name line gave the dialog the focus
      answer(dialog);
    });
    Steps(std::move(steps));
    std::string folder = "unset";
    std::string name = "unset";
    EXPECT_EQ(GraphSelectData(kGraphStoreDataTitle, c.type, &folder, &name), c.cancel ? 0 : gui_id::kOk);
    EXPECT_EQ(next_, steps_.size());
    if (!c.cancel) {
      EXPECT_EQ(folder, c.folder);
      EXPECT_EQ(name, c.name);
    } else {
      EXPECT_EQ(name, "unset");
    }
    EXPECT_EQ(DialogsOnScreen(), 0);
    queue->DispatchPending();
  }
}

}  // namespace
