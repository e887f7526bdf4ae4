// The one-line text dialog: its layout, OK only with a text, Cancel
// leaving the caller's buffer alone, and Enter moving the focus.
#include "backup/framework/ui/text_input_dialog.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "backup/framework/tests/framework_fixture.h"
#include "backup/widgets/edit_string.h"

namespace fwtest {
namespace {

// Drives the one-line text dialog in two ways: some tests hand it messages directly, others add it
// to root and run it modally through a replaced pump. The caller's buffer starts as "abc", the
// dialog copies that into its field, and the checks then show whether OK, Cancel or Enter changed
// the buffer. Dialogs on the stack stay outside the widget tree, while heap dialogs are added,
// used, removed and deleted in that order. The last tests separate two limits, the bytes the
// buffer can take and the characters the field accepts.
class TextInputDialogTest : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    std::strcpy(buffer, "abc");
  }
  // Runs the dialog modally; each pump step runs the next action.
  std::uint16_t Run(TextInputDialog* dialog, std::vector<std::function<void()>> actions) {
    std::size_t next = 0;
    kittest::Pump() = [&] {
      // With one action, the first step runs it and each later step posts a close message, so a
      // run the action did not end is told to close instead of idling.
      if (next < actions.size()) {
        actions[next++]();
      } else {
        queue->Push(GuiMessage(GuiMessage::kClose, dialog));
      }
    };
    return dialog->RunModalKeep(0);
  }
  // Posts to the queue instead of calling Message, so the modal loop delivers the signal after the
  // action that sent it has returned.
  static void Signal(Widget* to, std::uint16_t id, int n) {
    GuiMessage m(GuiMessage::SignalType(id, n), to);
    m.code = id;  // as a button's signal carries it
    GuiGetMessageQueue()->Push(m);
  }
  // Eight bytes of text plus the terminator, which is why the dialogs using it pass 8 as their
  // limit.
  char buffer[9] = {};
};

TEST_F(TextInputDialogTest, TheDialogIsASmallBoxWithThePresetFieldAndTwoButtonsThatNeverTakeTheFocus) {
  TextInputDialog dialog("Search", "Variable:", buffer, 8, dialog_mode::kLeaveKeyboard);
  EXPECT_EQ(dialog.bounds, R(5, 65, 154, 130));
  ASSERT_NE(dialog.Field(), nullptr);
  EXPECT_STREQ(dialog.Field()->Text(), "abc");
  EXPECT_EQ(dialog.Field()->Id(), TextInputDialog::kFieldId);
  EXPECT_EQ(dialog.Field()->bounds.right, dialog.client.right - 5);
  for (std::uint16_t id : {gui_id::kOk, gui_id::kCancel}) {
    Widget* button = dialog.FindById(id, 1);
    ASSERT_NE(button, nullptr) << id;
    EXPECT_FALSE(button->HasStatus(gui_status::kSelectable)) << id;
    EXPECT_EQ(button->bounds.bottom, dialog.client.bottom - 3) << id;
  }
}

TEST_F(TextInputDialogTest, OkCopiesTheTextAndEndsTheRun) {
  auto* dialog = new TextInputDialog("Search", "Variable:", buffer, 8, dialog_mode::kLeaveKeyboard);
  root->Add(dialog, 1);
  const std::uint16_t result = Run(dialog, {[&] {
                                              dialog->Field()->SetText("xyz12");
                                              Signal(dialog, gui_id::kOk, gui_signal::kClicked);
                                            }});
  EXPECT_EQ(result, gui_id::kOk);
  EXPECT_STREQ(buffer, "xyz12");
  // The dialog outlives its run, so it leaves root before the delete; otherwise root would keep a
  // pointer to a dead child.
  root->Remove(dialog, 0);
  delete dialog;
}

TEST_F(TextInputDialogTest, OkWithAnEmptyFieldKeepsTheDialogOpen) {
  TextInputDialog dialog("Search", "Variable:", buffer, 8, dialog_mode::kLeaveKeyboard);
  dialog.Field()->SetText("");
  GuiMessage ok(GuiMessage::SignalType(gui_id::kOk, gui_signal::kClicked), &dialog);
  EXPECT_EQ(dialog.Message(ok), 0);
  EXPECT_STREQ(buffer, "abc");
}

TEST_F(TextInputDialogTest, CancelAfterEditingLeavesTheBufferAlone) {
  auto* dialog = new TextInputDialog("Create Folder", "Folder:", buffer, 8, dialog_mode::kLeaveKeyboard);
  root->Add(dialog, 1);
  const std::uint16_t result = Run(dialog, {[&] {
                                              // Seven bytes fit the limit of 8, so only Cancel can
                                              // be the reason the buffer still reads "abc".
                                              dialog->Field()->SetText("changed");
                                              Signal(dialog, gui_id::kCancel, gui_signal::kClicked);
                                            }});
  EXPECT_EQ(result, gui_id::kCancel);
  EXPECT_STREQ(buffer, "abc");
  root->Remove(dialog, 0);
  delete dialog;
}

TEST_F(TextInputDialogTest, EnterWithATextMovesTheFocusToTheDialogWithoutClosingIt) {
  auto* dialog = new TextInputDialog("Search", "Variable:", buffer, 8, dialog_mode::kLeaveKeyboard);
  root->Add(dialog, 1);
  root->SetFocus(dialog->Field());
  // The same message is sent twice, first with an empty field and then with "q", so the text alone
  // decides what Enter does.
  GuiMessage enter(GuiMessage::SignalType(TextInputDialog::kFieldId, gui_signal::kEnter), dialog);
  dialog->Field()->SetText("");
  EXPECT_EQ(dialog->Message(enter), 0);
  EXPECT_EQ(root->Focus(), dialog->Field());  // nothing typed: the field keeps it
  dialog->Field()->SetText("q");
  EXPECT_EQ(dialog->Message(enter), 0);
  EXPECT_NE(root->Focus(), dialog->Field());
  // Still being root's child shows the dialog stayed open, and the unchanged buffer shows that
  // Enter does not copy; only OK does.
  EXPECT_EQ(dialog->Parent(), root);
  EXPECT_STREQ(buffer, "abc");
  root->Remove(dialog, 0);
  delete dialog;
}

TEST_F(TextInputDialogTest, TheFieldLimitCountsBytesSoTwoByteCharactersFitTheBuffer) {
  TextInputDialog dialog("Search", "Variable:", buffer, 8, dialog_mode::kLeaveKeyboard);
  dialog.Field()->SetText("\xEC\x41\xEC\x42\xEC\x43\xEC\x44\xEC\x45");  // five characters, ten bytes
  EXPECT_LE(std::strlen(dialog.Field()->Text()), 8u);
  GuiMessage ok(GuiMessage::SignalType(gui_id::kOk, gui_signal::kClicked), &dialog);
  dialog.Message(ok);
  EXPECT_STREQ(buffer, dialog.Field()->Text());
}

TEST_F(TextInputDialogTest, ACharacterLimitCountsATwoByteCharacterOnceAndTheCopyNeverSplitsOne) {
  std::string twoByte;  // 101 two-byte characters, one more than the limit
  for (int i = 0; i < 101; ++i) twoByte += "\xEC\x41";
  struct Case {
    const char* name;
    std::string typed;
    // Bytes of text the caller's buffer takes, terminator not counted.
    std::uint16_t maxLength;
    std::size_t fieldBytes;
    std::size_t copiedBytes;
  };
  // The two-byte row is 202 bytes, under the 203 allowed, so the character limit cuts it to 200.
  // The mixed row is "A", 98 two-byte characters, "B" and "C": 101 characters in 199 bytes, and
  // dropping "C" leaves 198. In the short row a limit of 5 bytes holds two whole characters, 4
  // bytes, because the fifth byte would be half of the third.
  const Case cases[] = {
      {"two-byte characters stop at 100 characters", twoByte, 203, 200, 200},
      {"single bytes stop at 100 characters", std::string(150, 'a'), 203, 100, 100},
      {"a mixed text one character over", "A" + twoByte.substr(0, 196) + "BC", 203, 198, 198},
      // A buffer smaller than the characters allow: the copy stops before
      // the character that does not fit.
      {"a short buffer", twoByte.substr(0, 10), 5, 10, 4},
  };
  for (const Case& c : cases) {
    std::vector<char> result(c.maxLength + 1u, '\0');
    // The final 100 limits the field by characters, so the field may hold more bytes than the
    // buffer takes and the cut happens at the copy.
    TextInputDialog dialog("Input Text", "", result.data(), c.maxLength, dialog_mode::kLeaveKeyboard, 100);
    dialog.Field()->SetText(c.typed.c_str());
    EXPECT_EQ(std::strlen(dialog.Field()->Text()), c.fieldBytes) << c.name;
    GuiMessage ok(GuiMessage::SignalType(gui_id::kOk, gui_signal::kClicked), &dialog);
    dialog.Message(ok);
    EXPECT_EQ(std::strlen(result.data()), c.copiedBytes) << c.name;
    EXPECT_EQ(std::string(result.data()), c.typed.substr(0, c.copiedBytes)) << c.name;
  }
}

TEST_F(TextInputDialogTest, AFieldAtItsCharacterLimitTakesNoFurtherKey) {
  char result[204] = {};
  TextInputDialog dialog("Input Text", "", result, 203, dialog_mode::kLeaveKeyboard, 100);
  std::string full;
  for (int i = 0; i < 99; ++i) full += "\xEC\x42";
  dialog.Field()->SetText(full.c_str());
  // An empty selection after byte 198, the end of the 99 characters, makes the next key append
  // instead of replacing text.
  dialog.Field()->Select(198, 198);
  dialog.Field()->Key(0xEC43);  // the hundredth character fits
  EXPECT_EQ(std::strlen(dialog.Field()->Text()), 200u);
  // At 200 bytes there is still room below 203, so it is the character count that refuses this
  // key.
  dialog.Field()->Key('x');  // a hundred and first does not
  EXPECT_EQ(std::strlen(dialog.Field()->Text()), 200u);
  EXPECT_EQ(std::strchr(dialog.Field()->Text(), 'x'), nullptr);
}

}  // namespace
}  // namespace fwtest
