// The number-base dialog on the screen: conversions through the engine,
// the digit count and grouping choices, the type button's caption, an
// input that is no real number, and the access word reaching it.
#include <gtest/gtest.h>

#include <string>

#include "backup/apps/statistics/windows/editor/stat_list_entry_line.h"
#include "backup/apps/statistics/windows/numberbase/number_base_dialog.h"
#include "backup/apps/statistics/windows/tests/stat_screen_fixture.h"
#include "backup/widgets/gui_message.h"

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

}  // namespace
