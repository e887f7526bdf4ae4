// The Program application's windows on the calculator screen against
// reviewed goldens: the output window after 31 Print lines (and its stored
// copy rebuilt), the Message dialog and the Input dialog; and what the
// dialogs hand back.

#include <gtest/gtest.h>

#include <string>

#include "backup/apps/program/prg_dialogs.h"
#include "backup/apps/program/prg_output_window.h"
#include "backup/apps/program/prg_window_store.h"
#include "backup/apps/program/tests/prg_window_fixture.h"
#include "backup/framework/windows/app_main_window.h"
#include "backup/framework/windows/app_tool_bar.h"
#include "backup/memstore/store/mcs_items.h"
#include "backup/program/prg_screen.h"
#include "backup/widgets/gui_script.h"
#include "testing/screen_golden.h"

namespace {

constexpr char kWindowsGoldenDir[] = ROMWRIGHT_SOURCE_DIR "/backup/apps/program/tests/golden";

class ProgramWindows : public prgtest::ProgramWindowTest {
 protected:
  // Runs a dialog with a script that takes its snapshot and answers.
  template <class Run>
  int Dialog(const std::string& steps, Run run) {
    GuiScript::Options options;
    options.goldenDir = kWindowsGoldenDir;
    options.outputDir = testsupport::GoldenMismatchFolder();
    GuiScript script(options);
    std::string error;
    EXPECT_TRUE(script.Load(steps, &error)) << error;
    script.Attach();
    const int result = run();
    for (const std::string& failure : script.Failures()) ADD_FAILURE() << failure;
    return result;
  }
};

TEST_F(ProgramWindows, OutputWindowAfterThirtyOnePrints) {
  for (int k = 1; k <= 31; ++k) ASSERT_EQ(PrgScreenServices().OutputPrintLine(("line " + std::to_string(k)).c_str(), 1), 0);
  ASSERT_EQ(PrgOutputLocateText(100, 40, "here"), 0);
  auto* window = static_cast<PrgOutputWindow*>(main->MenuOwner());
  ASSERT_NE(window, nullptr);
  ASSERT_EQ(window->TypeCode(), PrgOutputWindow::kTypeCode);
  EXPECT_EQ(window->LineY(), 291) << "30 lines at most, the 31st scrolled the others up";
  GuiMessage redraw(GuiMessage::kRedraw, main);
  main->Message(redraw);
  EXPECT_TRUE(testsupport::MatchesGolden(ScreenImage(), std::string(kWindowsGoldenDir) + "/output_31_prints.png", "output_31_prints"));
  EXPECT_EQ(PrgOutputLocateText(291, 1, "x"), 8);
}

// Scrolling keeps every line on its 10-pixel step: the stored copy holds
// lines 2 to 31 at tops 1 to 291 and the placed text where it was put.
TEST_F(ProgramWindows, TheStoredCopyAfterScrollingKeepsTheSteps) {
  for (int k = 1; k <= 31; ++k) ASSERT_EQ(PrgScreenServices().OutputPrintLine(std::to_string(k).c_str(), 1), 0);
  ASSERT_EQ(PrgOutputLocateText(100, 40, "here"), 0);
  static_cast<PrgOutputWindow*>(main->MenuOwner())->Save();
  std::int32_t lineY = 0;
  std::vector<PrgWindowRecord> records;
  ASSERT_TRUE(PrgReadWindowStore(&lineY, &records));
  EXPECT_EQ(lineY, 291);
  ASSERT_EQ(records.size(), 31u);
  for (int k = 0; k < 30; ++k) {
    EXPECT_TRUE(records[k].print);
    EXPECT_EQ(records[k].text, std::to_string(k + 2));
    EXPECT_EQ(records[k].y, 1 + 10 * k) << records[k].text;
    EXPECT_EQ(records[k].x, 0);
  }
  EXPECT_FALSE(records[30].print);
  EXPECT_EQ(records[30].y, 41);
  EXPECT_EQ(records[30].x, 100);
}

TEST_F(ProgramWindows, OutputWindowComesBackFromItsStoredCopy) {
  ASSERT_EQ(PrgScreenServices().OutputPrintLine("kept", 1), 0);
  ASSERT_EQ(PrgOutputLocateText(50, 60, "placed"), 0);
  auto* first = static_cast<PrgOutputWindow*>(main->MenuOwner());
  first->Save();
  auto* again = new PrgOutputWindow(app_layout::kWholeRect, main);
  int prints = 0;
  int placed = 0;
  for (Widget* w = again->FirstChild(); w != nullptr; w = w->NextSibling()) {
    prints += w->TypeCode() == PrgOutputWindow::kPrintLabel ? 1 : 0;
    placed += w->TypeCode() == PrgOutputWindow::kLocateLabel ? 1 : 0;
  }
  EXPECT_EQ(prints, 2) << "the blank top line and the kept line";
  EXPECT_EQ(placed, 1);
  EXPECT_EQ(again->LineY(), first->LineY());
  delete again;
}

TEST_F(ProgramWindows, ClearAllEmptiesTheWindowAndTheButtonOpensTheVariableManager) {
  ASSERT_EQ(PrgScreenServices().OutputPrintLine("gone", 1), 0);
  auto* window = static_cast<PrgOutputWindow*>(main->MenuOwner());
  static AppMainWindow* opened = nullptr;
  PrgSetVariableManagerOpener([](AppMainWindow* m) { opened = m; });
  GuiMessage button(GuiMessage::SignalType(PrgOutputWindow::kVariableManagerId, gui_signal::kClicked), window);
  window->Message(button);
  EXPECT_EQ(opened, main);
  PrgSetVariableManagerOpener(nullptr);
  GuiMessage clear(GuiMessage::SignalType(PrgOutputWindow::kClearAllId, gui_signal::kClicked), window);
  window->Message(clear);
  EXPECT_EQ(window->LineY(), -9);
  // Only the blank top line that every window starts with is left.
  int prints = 0;
  for (Widget* w = window->FirstChild(); w != nullptr; w = w->NextSibling())
    prints += w->TypeCode() == PrgOutputWindow::kPrintLabel ? 1 : 0;
  EXPECT_EQ(prints, 1);
  window->Save();
  std::int32_t lineY = 0;
  std::vector<PrgWindowRecord> records;
  ASSERT_TRUE(PrgReadWindowStore(&lineY, &records));
  EXPECT_TRUE(records.empty());
  EXPECT_EQ(lineY, -9);
}

// The bar's button reaches the opener by the way a click takes: from the
// bar through the main window to the window that owns the menu.
TEST_F(ProgramWindows, TheBarsButtonOpensTheVariableManager) {
  ASSERT_EQ(PrgScreenServices().OutputPrintLine("x", 1), 0);
  auto* window = static_cast<PrgOutputWindow*>(main->MenuOwner());
  ASSERT_NE(window, nullptr);
  ASSERT_NE(window->ToolBar(), nullptr);
  Widget* button = nullptr;
  for (Widget* w = window->ToolBar()->Page(0)->FirstChild(); w != nullptr; w = w->NextSibling())
    if (w->Id() == PrgOutputWindow::kVariableManagerId) button = w;
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->bounds.right - button->bounds.left, 21);
  static AppMainWindow* opened = nullptr;
  opened = nullptr;
  PrgSetVariableManagerOpener([](AppMainWindow* m) { opened = m; });
  button->SendSignal(gui_signal::kClicked);
  Settle();
  EXPECT_EQ(opened, main);
  PrgSetVariableManagerOpener(nullptr);
}

TEST_F(ProgramWindows, MessageDialog) {
  const int result = Dialog("snapshot message_dialog\ntap 56 118\n", [] {
    return PrgRunMessageDialogWindow("Note", "The program says hello.");
  });
  EXPECT_EQ(result, 0);
}

TEST_F(ProgramWindows, InputDialogStoresItsEntry) {
  PrgVarRef target{};
  target.name[0] = 'r';
  const int result = Dialog("type 2+3\nsnapshot input_dialog\ntap 56 118\n", [&] {
    return PrgRunInputDialogWindow("Area", "radius?", target, 1);
  });
  EXPECT_EQ(result, 0);
  std::uint8_t type = 0;
  EXPECT_EQ(McsFindItem("main", "r", &type, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(type, 1);
}

// PrintNatural's dialog shows the value evaluated again, in two
// dimensions: a number's fraction is drawn as one.
TEST_F(ProgramWindows, NaturalDialogShowsTheValueInTwoDimensions) {
  EXPECT_EQ(Dialog("snapshot natural_dialog\ntap 56 118\n", [] { return PrgRunNaturalDialogWindow("Value", "5/6+x"); }),
            0);
  EXPECT_EQ(Dialog("tap 103 118\n", [] { return PrgRunNaturalDialogWindow("", "1"); }), 1);
}

TEST_F(ProgramWindows, TheOtherButtonAndClosingAnswer) {
  EXPECT_EQ(Dialog("tap 103 118\n", [] { return PrgRunMessageDialogWindow("", "x"); }), 1);
}

}  // namespace
