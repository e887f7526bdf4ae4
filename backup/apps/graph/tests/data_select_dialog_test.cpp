// The Store Data and Recall Data dialog: the names Store hands back (system
// lists, cuts on character boundaries, refused names), the recall list of
// one kind in name order, and the refill when the folder changes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "backup/apps/graph/windows/data_select_dialog.h"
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
  dialog->Message(changed);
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

}  // namespace
