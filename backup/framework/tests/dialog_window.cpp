// Dialogs: size classes and placements, and what they ask of the soft
// keyboard while they are open.
#include "backup/framework/windows/dialog_window.h"

#include <gtest/gtest.h>

#include "backup/framework/tests/framework_fixture.h"

namespace fwtest {
namespace {

using namespace app_layout;

// Opens dialogs over a main window with a single pane and watches the state they share with it:
// the layout state, the keyboard's parent and the keyboard's page. Constructing a dialog applies
// its mode at once, so the keyboard may appear, vanish or turn a page, and the dialog itself may
// move. The destructor or RestoreKeyboard puts the earlier state back. Tests that compare before
// and after therefore keep the dialog in an inner block and look again once it has closed.
TEST(DialogPlacement, SizeClassesAndPlacementsGiveTheirRects) {
  struct Row {
    int sizeClass, placement;
    Rect expected;
  };
  const Row rows[] = {
      {0, 1, R(5, 65, 154, 130)}, {3, 2, R(0, 4, 159, 229)}, {1, 0, R(5, 0, 154, 129)},
      {2, 1, R(5, 25, 154, 204)}, {2, 2, R(5, 50, 154, 229)}, {3, 0, R(0, 0, 159, 225)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.sizeClass << "/" << row.placement);
    EXPECT_EQ(DialogWindow::PlacedRect(row.sizeClass, row.placement), row.expected);
  }
}

class DialogTest : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    pane = new Pane;
    // The base SetUp has to run first, as main comes from it. With this one pane in place the
    // layout reads kSingle, the state the tests expect to return to.
    main->SetPane(nullptr, pane, 1);
  }
  Pane* pane = nullptr;
};

TEST_F(DialogTest, AClassThreeDialogAtTheBottomKeepsItsRect) {
  DialogWindow dialog(3, 2, "T", nullptr, 0, dialog_mode::kLeaveKeyboard);
  EXPECT_EQ(dialog.bounds, R(0, 4, 159, 229));
}

TEST_F(DialogTest, ModeOneBringsTheKeyboardUpAndLiftsTheDialogAboveIt) {
  {
    DialogWindow dialog(1, 1, "T", nullptr, 0, dialog_mode::kKeyboardBelow);  // 50..179
    EXPECT_EQ(main->LayoutState(), kKeyboardFromSingle);
    EXPECT_EQ(dialog.bounds.bottom, Keyboard()->bounds.top);
    // The dialog moves as a whole: its bottom at 179 is 47 rows below the keyboard's top at 132,
    // so its top goes from 50 to 3.
    EXPECT_EQ(dialog.bounds.top, 50 - (179 - 132));
    EXPECT_TRUE(dialog.Toggled());
  }
  EXPECT_EQ(main->LayoutState(), kSingle);  // put back when the dialog goes
}

TEST_F(DialogTest, ModeOneNeverLiftsTheDialogAboveTheScreen) {
  DialogWindow dialog(3, 2, "T", nullptr, 0, dialog_mode::kKeyboardBelow);  // 4..229
  // Clearing the keyboard would take far more than the 4 rows free above the dialog, so the lift
  // stops at row 0. The height stays 226 rows: 4..229 becomes 0..225.
  EXPECT_EQ(dialog.bounds.top, 0);
  EXPECT_EQ(dialog.bounds.bottom, 225);
}

TEST_F(DialogTest, ModeTwoHidesTheKeyboardAndShowsItAgainAfterwards) {
  main->ShowKeyboard();
  ASSERT_EQ(main->LayoutState(), kKeyboardFromSingle);
  {
    DialogWindow dialog(0, 1, "T", nullptr, 0, dialog_mode::kKeyboardHidden);
    EXPECT_EQ(main->LayoutState(), kSingle);
    EXPECT_EQ(Keyboard()->Parent(), nullptr);
  }
  EXPECT_EQ(main->LayoutState(), kKeyboardFromSingle);
  EXPECT_EQ(Keyboard()->Parent(), root);
}

TEST_F(DialogTest, ModeThreeAndAboveShowAPageAndPutTheOldPageBack) {
  struct Row {
    int mode;
    int during;
  };
  for (const Row row : {Row{3, 0}, Row{4, 1}, Row{5, 2}}) {
    SCOPED_TRACE(row.mode);
    // Page 1 is set anew for each row, so modes 3 and 5 really change the page and the return to 1
    // can be seen.
    Keyboard()->page = 1;
    {
      DialogWindow dialog(0, 1, "T", nullptr, 0, row.mode);
      EXPECT_EQ(Keyboard()->page, row.during);
      EXPECT_EQ(main->LayoutState(), kKeyboardFromSingle);
      EXPECT_EQ(dialog.SavedPage(), 1);
    }
    EXPECT_EQ(Keyboard()->page, 1);
    EXPECT_EQ(main->LayoutState(), kSingle);
  }
}

TEST_F(DialogTest, ModeZeroLeavesKeyboardAndScreenAlone) {
  const std::uint32_t frames = GuiGetCalcScreen()->Frames();
  Keyboard()->pageChanges = 0;
  {
    DialogWindow dialog(0, 1, "T", nullptr, 0, dialog_mode::kLeaveKeyboard);
    EXPECT_EQ(GuiGetCalcScreen()->Frames(), frames);
    EXPECT_EQ(main->LayoutState(), kSingle);
    EXPECT_EQ(Keyboard()->pageChanges, 0);
  }
  EXPECT_EQ(main->LayoutState(), kSingle);
}

TEST_F(DialogTest, RestoringTwiceIsHarmless) {
  DialogWindow dialog(0, 1, "T", nullptr, 0, dialog_mode::kKeyboardBelow);
  dialog.RestoreKeyboard();
  EXPECT_EQ(main->LayoutState(), kSingle);
  dialog.RestoreKeyboard();
  EXPECT_EQ(main->LayoutState(), kSingle);
}

TEST_F(DialogTest, WhileModalOnlyPressesInTheDialogOrTheShownKeyboardPass) {
  auto* dialog = new DialogWindow(0, 1, "T", nullptr, 0, dialog_mode::kKeyboardBelow);
  EXPECT_TRUE(dialog->AcceptsPointer(10, dialog->bounds.top + 5));
  EXPECT_TRUE(dialog->AcceptsPointer(80, 200));  // on the keyboard
  EXPECT_FALSE(dialog->AcceptsPointer(80, 10));  // above the dialog
  for (std::uint16_t type : {42, 43}) {
    GuiMessage m(type, nullptr);
    EXPECT_EQ(dialog->ModalMessage(m), 0);
  }
  // Looked at before the delete, because destroying the dialog takes the keyboard away again.
  EXPECT_EQ(main->LayoutState(), kKeyboardFromSingle);  // the screen commands were ignored
  delete dialog;
}

}  // namespace
}  // namespace fwtest
