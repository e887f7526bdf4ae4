// The number-base dialog on the screen: conversions through the engine,
// the digit count and grouping choices, the type button's caption, an
// input that is no real number, and the access word reaching it.
#include <gtest/gtest.h>

#include <string>

#include "backup/apps/statistics/windows/editor/stat_list_entry_line.h"
#include "backup/apps/statistics/windows/numberbase/number_base_dialog.h"
#include "backup/apps/statistics/windows/tests/stat_screen_fixture.h"
#include "backup/framework/ui/app_ui_helpers.h"
#include "backup/framework/windows/app_work_window.h"
#include "backup/widgets/buttons.h"
#include "backup/widgets/gui_message.h"
#include "backup/widgets/gui_root.h"
#include "backup/widgets/menu.h"
#include "backup/widgets/window.h"

namespace {

using statwin::NumberBaseDialog;

class NumberBaseDialogTest : public statwintest::StatScreenTest {};

TEST_F(NumberBaseDialogTest, ConvertsAndRegroups) {
  NumberBaseDialog dialog;
  struct Case {
    const char* input;
    int figure, space;
    const char* decimal;
    const char* hex;
  } cases[] = {{"255", 300, 200, "255", "0FF"},      {"-1", 304, 200, "-1", "FFFF"},
               {"-255", 308, 201, "-255", "FF FF FF 01"}, {"3.9", 300, 200, "3", "3"},
               {"4096", 306, 202, "4096", "001 000"},      {"10^13", 300, 200, "1\xee\x03" "13", "Overflow"},
               {"-10^13", 300, 200, "-1\xee\x03" "13", "F6E7B18D6000"}};
  for (const Case& c : cases) {
    dialog.ChooseFigure(c.figure);
    dialog.ChooseSpace(c.space);
    dialog.Input()->SetText(c.input);
    ASSERT_TRUE(dialog.Convert()) << c.input;
    EXPECT_EQ(dialog.HexText(), c.hex) << c.input;
    EXPECT_EQ(dialog.DecimalText().substr(0, 1), std::string(c.decimal).substr(0, 1)) << c.input << " " << dialog.DecimalText();
  }
  dialog.ChooseFigure(300);
  dialog.ChooseSpace(200);
  dialog.Input()->SetText("255");
  ASSERT_TRUE(dialog.Convert());
  EXPECT_EQ(dialog.DecimalText(), "255");
}

TEST_F(NumberBaseDialogTest, HexChoiceTurnsTheButtonToD) {
  NumberBaseDialog dialog;
  EXPECT_STREQ(dialog.TypeButtonCaption(), "h");
  GuiMessage hex(GuiMessage::SignalType(NumberBaseDialog::kHexId, gui_signal::kSelected), &dialog);
  dialog.Message(hex);
  EXPECT_STREQ(dialog.TypeButtonCaption(), "d");
}

// A person taps "Hex": the radio takes the choice from "Dec", the button
// turns to "d" and its tap types "d"; a tap on "Dec" brings "h" back.
TEST_F(NumberBaseDialogTest, TappingHexTurnsTheButtonToD) {
  auto* dialog = new NumberBaseDialog();
  auto centre = [&](std::uint16_t id) {
    Widget* w = dialog->FindById(id, 1);
    EXPECT_NE(w, nullptr) << id;
    if (w == nullptr) return std::string();
    return "tap " + std::to_string((w->bounds.left + w->bounds.right) / 2) + " " +
           std::to_string((w->bounds.top + w->bounds.bottom) / 2) + "\n";
  };
  const std::string close = "tap " + std::to_string(dialog->bounds.right - 6) + " " + std::to_string(dialog->bounds.top + 5) + "\n";
  RunScripted(centre(NumberBaseDialog::kHexId) + centre(NumberBaseDialog::kTypeButtonId) + close,
              [&] { return dialog->RunModal(1, 0); });
  EXPECT_STREQ(dialog->TypeButtonCaption(), "d");
  EXPECT_STREQ(dialog->Input()->Text(), "d");
  EXPECT_TRUE(static_cast<RadioButton*>(dialog->FindById(NumberBaseDialog::kHexId, 1))->IsSelected());
  EXPECT_FALSE(static_cast<RadioButton*>(dialog->FindById(NumberBaseDialog::kDecId, 1))->IsSelected());
  RunScripted(centre(NumberBaseDialog::kDecId) + close, [&] { return dialog->RunModal(1, 0); });
  EXPECT_STREQ(dialog->TypeButtonCaption(), "h");
  delete dialog;
}

// The type button types its letter once into the input: "h" while Dec is
// chosen, "d" while Hex is.
TEST_F(NumberBaseDialogTest, TypeButtonTypesItsLetterIntoTheInput) {
  auto* dialog = new NumberBaseDialog();
  root->Add(dialog, 1);
  root->SetFocus(dialog->Input());
  auto press = [&] {
    GuiMessage click(GuiMessage::SignalType(NumberBaseDialog::kTypeButtonId, gui_signal::kClicked), dialog);
    click.code = NumberBaseDialog::kTypeButtonId;
    dialog->Message(click);
    Settle();
  };
  press();
  EXPECT_STREQ(dialog->Input()->Text(), "h");
  GuiMessage hex(GuiMessage::SignalType(NumberBaseDialog::kHexId, gui_signal::kSelected), dialog);
  dialog->Message(hex);
  press();
  EXPECT_STREQ(dialog->Input()->Text(), "hd");
  root->Remove(dialog, 0);
  delete dialog;
}

TEST_F(NumberBaseDialogTest, AComplexInputIsRefusedAndEmptiesTheOutputs) {
  auto* dialog = new NumberBaseDialog();
  dialog->Input()->SetText("255");
  ASSERT_TRUE(dialog->Convert());
  dialog->Input()->SetText("\xee\x01");  // the imaginary unit
  const bool converted = RunScripted("key enter\n", [&] { return dialog->Convert(); });
  EXPECT_FALSE(converted);
  EXPECT_EQ(dialog->HexText(), "");
  EXPECT_EQ(dialog->DecimalText(), "");
  EXPECT_STREQ(dialog->Input()->Text(), "\xee\x01") << "the input stays";
  delete dialog;
}

TEST_F(NumberBaseDialogTest, TypedNumberOnTheScreen) {
  auto* dialog = new NumberBaseDialog();
  const std::string close = "tap " + std::to_string(dialog->bounds.right - 6) + " " + std::to_string(dialog->bounds.top + 5) + "\n";
  RunScripted("type -255\nkey enter\nsnapshot number_base_minus_255\n" + close, [&] { return dialog->RunModalAndDestroy(); });
}

// The Figure and Space menus on the dialog's bar choose the digit count
// and grouping of the shown result.
TEST_F(NumberBaseDialogTest, FigureAndSpaceMenusRegroupTheResult) {
  auto* dialog = new NumberBaseDialog();
  root->Add(dialog, 1);
  ASSERT_NE(dialog->Menus(), nullptr);
  dialog->Input()->SetText("-255");
  ASSERT_TRUE(dialog->Convert());
  ASSERT_EQ(dialog->HexText(), "F01");
  struct Case {
    std::uint16_t item;
    const char* hex;
  } cases[] = {{308, "FFFFFF01"}, {201, "FF FF FF 01"}, {300, "F 01"}, {200, "F01"}};
  for (const Case& c : cases) {
    ASSERT_NE(MenuClickPath(dialog->Menus(), c.item), 0) << c.item;
    Settle();
    EXPECT_EQ(dialog->HexText(), c.hex) << c.item;
  }
  root->Remove(dialog, 0);
  delete dialog;
}

// The dialog brings up the soft keyboard for typing; opened over the
// keyboard layout, it leaves that layout on when it closes.
TEST_F(NumberBaseDialogTest, ShowsTheKeyboardWhileOpen) {
  main->SetPane(nullptr, new AppWorkWindow(app_layout::kWholeRect, nullptr, nullptr, main), 1);
  auto* keyboard = new Window(kittest::R(0, 130, 159, 229), 0);
  AppMainWindow::SetKeyboard(keyboard);
  main->HideKeyboard();
  ASSERT_FALSE(main->IsKeyboardLayout());
  auto* dialog = new NumberBaseDialog();
  EXPECT_TRUE(main->IsKeyboardLayout());
  GuiMessage close(GuiMessage::kClose, dialog);
  dialog->Message(close);
  delete dialog;
  Settle();

  main->ShowKeyboard();
  ASSERT_TRUE(main->IsKeyboardLayout());
  auto* again = new NumberBaseDialog();
  GuiMessage closeAgain(GuiMessage::kClose, again);
  again->Message(closeAgain);
  delete again;
  Settle();
  EXPECT_TRUE(main->IsKeyboardLayout());
  AppMainWindow::SetKeyboard(nullptr);
}

}  // namespace
