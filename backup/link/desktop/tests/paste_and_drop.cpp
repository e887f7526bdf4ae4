// Paste from the PC clipboard and text dropped on the view become the GUI
// clipboard text and one paste message, whether or not the calculator
// side waits for input.
#include <gtest/gtest.h>

#include "backup/framework/input/clip_data.h"
#include "backup/framework/windows/app_main_window.h"
#include "backup/link/desktop/keypad_commands.h"
#include "backup/link/desktop/tests/desktop_fixture.h"

namespace desktop_test {
namespace {

TEST_F(DesktopTest, PasteStripsTabsAndLineFeedsAndPointsAtTheGuiClipboardText) {
  auto* owned = new AppMainWindow(Rect{0, 0, 159, 239}, 0);
  AppMainWindow& main = *owned;
  main.SetClipData(new TextClipData("old"));
  GuiGetRoot()->Add(owned, 0);
  for (bool pumping : {true, false}) {
    SCOPED_TRACE(pumping);
    main.SetClipData(new TextClipData("old"));  // also puts "old" on the PC clipboard
    clipboard.SetText("1+\t2\n3\r\n");
    EXPECT_TRUE(document->IsCommandEnabled(desktop::kCmdPaste));
    EXPECT_EQ(Command(pumping, desktop::kCmdPaste), 1);
    EXPECT_EQ(main.Clip(), nullptr);  // the application's own copy gives way
    ASSERT_NE(GuiGetRoot()->ClipboardText(), nullptr);
    EXPECT_STREQ(GuiGetRoot()->ClipboardText(), "1+23\r");
    const auto pushed = Drain();
    ASSERT_EQ(pushed.size(), 1u);
    EXPECT_EQ(pushed[0].type, GuiMessage::kPaste);
    EXPECT_EQ(pushed[0].code, GuiMessage::kPaste);
    EXPECT_EQ(pushed[0].text, GuiGetRoot()->ClipboardText());
    EXPECT_EQ(pushed[0].target, nullptr);
  }
  GuiGetRoot()->Remove(owned, 0);
  delete owned;
}

TEST_F(DesktopTest, PasteIsDisabledAndDoesNothingWithoutTextOnTheClipboard) {
  clipboard.Empty();
  EXPECT_FALSE(document->IsCommandEnabled(desktop::kCmdPaste));
  EXPECT_EQ(Command(true, desktop::kCmdPaste), 0);
  clipboard.SetText("\t\n");  // nothing left once tabs and line feeds go
  EXPECT_EQ(Command(true, desktop::kCmdPaste), 0);
  EXPECT_TRUE(Drain().empty());
  EXPECT_EQ(GuiGetRoot()->ClipboardText(), nullptr);
}

TEST_F(DesktopTest, TextWithoutACalculatorFormIsRefusedWithAMessageAndChangesNothing) {
  GuiGetRoot()->SetClipboardText("keep");
  clipboard.SetText("1+\xF0\x9F\x98\x80");
  EXPECT_EQ(Command(true, desktop::kCmdPaste), 0);
  EXPECT_TRUE(Drain().empty());
  EXPECT_STREQ(GuiGetRoot()->ClipboardText(), "keep");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("byte 2"), std::string::npos);
}

TEST_F(DesktopTest, DragAnswersCopyOnlyForTextAndADropPastesIt) {
  desktop::DropData text{std::string("x^2")};
  desktop::DropData picture{};
  const auto effect = [&](std::uint32_t code, desktop::DropData& data) {
    return static_cast<desktop::DropEffect>(
        platform::SendToWindow(view->Window(), code, reinterpret_cast<std::uintptr_t>(&data)));
  };
  EXPECT_EQ(effect(desktop::kViewDragEnter, text), desktop::DropEffect::kCopy);
  EXPECT_EQ(effect(desktop::kViewDragOver, text), desktop::DropEffect::kCopy);
  EXPECT_EQ(effect(desktop::kViewDragEnter, picture), desktop::DropEffect::kNone);
  EXPECT_EQ(effect(desktop::kViewDragOver, picture), desktop::DropEffect::kNone);
  EXPECT_EQ(effect(desktop::kViewDrop, picture), desktop::DropEffect::kNone);
  EXPECT_TRUE(Drain().empty());

  EXPECT_EQ(effect(desktop::kViewDrop, text), desktop::DropEffect::kCopy);  // not pumping: still pushed
  const auto pushed = Drain();
  ASSERT_EQ(pushed.size(), 1u);
  EXPECT_EQ(pushed[0].type, GuiMessage::kPaste);
  EXPECT_STREQ(pushed[0].text, "x^2");
  EXPECT_EQ(*clipboard.Text(), "x^2");  // the GUI clipboard text is also the PC's
  EXPECT_EQ(platform::SendToWindow(view->Window(), desktop::kViewDrop, 0), 0);  // no data object
}

}  // namespace
}  // namespace desktop_test
