// The soft keyboard window: its four pages, the edit keys in its tab row,
// and its place as the system's current keyboard.
#include "backup/framework/keyboard/soft_keyboard_window.h"

#include <gtest/gtest.h>

#include "backup/framework/keyboard/catalog_page.h"
#include "backup/framework/keyboard/key_buttons.h"
#include "backup/framework/keyboard/soft_keyboard_pages.h"
#include "backup/framework/tests/framework_fixture.h"
#include "backup/framework/tests/keyboard_fixture.h"

namespace {

using kittest::R;

class SoftKeyboardTest : public kbtest::KeyboardTest {
 protected:
  void SetUp() override {
    KeyboardTest::SetUp();
    UseStore();
    keyboard = new SoftKeyboard(app_layout::kLowerRect);
    root->Add(keyboard, 1);
    // The focus is set last, so the sink holds it even if adding the keyboard moves it.
    root->SetFocus(sink);
  }
  // The cast is unchecked, so the id must belong to a KeyButton; a null result stays null.
  KeyButton* EditKey(std::uint16_t id) { return static_cast<KeyButton*>(keyboard->FindById(id, 0)); }
  SoftKeyboard* keyboard = nullptr;
};

TEST_F(SoftKeyboardTest, TheWindowGrowsByOnePixelAndCarriesFourPages) {
  EXPECT_EQ(keyboard->bounds, R(0, 131, 159, 228));
  EXPECT_EQ(keyboard->PageCount(), 4);
  EXPECT_STREQ(keyboard->PageCaption(0), "mth");
  EXPECT_STREQ(keyboard->PageCaption(3), "2D");
  // These casts pin the type behind each index. Other tests here use static_cast on the pages at
  // kLetterPage and kCatalogPage, which is valid only while those constants match this order.
  EXPECT_NE(dynamic_cast<SoftKeyMathPage*>(keyboard->PageWindow(0)), nullptr);
  EXPECT_NE(dynamic_cast<SoftKeyLetterPage*>(keyboard->PageWindow(1)), nullptr);
  EXPECT_NE(dynamic_cast<SoftKeyCatalogPage*>(keyboard->PageWindow(2)), nullptr);
  EXPECT_NE(dynamic_cast<SoftKeyTemplatePage*>(keyboard->PageWindow(3)), nullptr);
  EXPECT_FALSE(keyboard->HasStatus(gui_status::kSelectable));
  EXPECT_TRUE(keyboard->HasStatus(gui_status::kInFront));
}

TEST_F(SoftKeyboardTest, EveryPageIsLaidOutOnTheAreaBelowTheTabs) {
  const Rect area = keyboard->PageRect();
  EXPECT_GT(area.top, keyboard->bounds.top);
  EXPECT_EQ(area.bottom, keyboard->bounds.bottom);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(keyboard->PageWindow(i)->bounds, area) << i;
  // The catalog page's keys reach its right edge and its letter row its bottom.
  auto* catalog = static_cast<SoftKeyCatalogPage*>(keyboard->PageWindow(softkeyboard::kCatalogPage));
  const Rect inner = catalog->Inner();
  EXPECT_EQ(catalog->InputKey()->bounds.right, inner.right);
  EXPECT_EQ(catalog->LeftKey()->bounds.top, inner.top + 70);
  // Across, the letter row only has to fit inside the inner area, so its ends are checked as
  // limits and not as exact positions.
  EXPECT_GE(catalog->LeftKey()->bounds.left, inner.left);
  EXPECT_LE(catalog->RightKey()->bounds.right, inner.right);
}

TEST_F(SoftKeyboardTest, TheEditKeysSitAtTheRightOfTheTabRow) {
  const std::uint16_t ids[] = {gui_id::kCut, gui_id::kCopy, gui_id::kPaste};
  // Keys 16 wide stand 18 apart, which leaves a gap of 2: the first ends at 123 and the next
  // starts at 125. The last ends at 143 + 16 = 159, the right edge of the window.
  const int lefts[] = {107, 125, 143};
  for (int i = 0; i < 3; ++i) {
    KeyButton* key = EditKey(ids[i]);
    ASSERT_NE(key, nullptr) << ids[i];
    EXPECT_EQ(key->bounds, R(lefts[i], 132, lefts[i] + 16, 142)) << ids[i];
    EXPECT_NE(key->Picture(), nullptr);
  }
}

TEST_F(SoftKeyboardTest, AnEditKeyReachesTheFocusAsItsCommandAndNothingWithoutAFocus) {
  const std::uint16_t ids[] = {gui_id::kCut, gui_id::kCopy, gui_id::kPaste};
  for (std::uint16_t id : ids) TapWidget(EditKey(id));
  std::vector<std::uint16_t> expected;
  for (std::uint16_t id : ids) expected.push_back(GuiMessage::SignalType(id, gui_signal::kClicked));
  EXPECT_EQ(sink->signals, expected);
  GuiMessage m(GuiMessage::kKey, nullptr);
  // Calling PostToFocus directly with a key message checks the way to the focus without a tap.
  SoftKeyboardTabs::PostToFocus(m);
  Settle();
  EXPECT_EQ(sink->keys, 1);
  // The sink leaves the root before it is deleted, so the root is not left holding a freed widget,
  // and the pointer is nulled so that nothing uses it afterwards.
  root->Remove(sink, 0);  // now nothing holds the focus
  delete sink;
  sink = nullptr;
  ASSERT_EQ(root->Focus(), nullptr);
  TapWidget(EditKey(gui_id::kPaste));
  SoftKeyboardTabs::PostToFocus(m);
  // Other messages may be queued, so the loop rules out these two types and does not ask for an
  // empty queue.
  for (const GuiMessage& queued : Drain()) {
    EXPECT_NE(queued.type, GuiMessage::kKey);
    EXPECT_NE(queued.type, GuiMessage::SignalType(gui_id::kPaste, gui_signal::kClicked));
  }
}

TEST_F(SoftKeyboardTest, LetterPageKeysTypeIntoTheFocus) {
  // Taps go by coordinates and the four pages share one rectangle, so the letter page has to be
  // selected before its keys can be hit.
  keyboard->SelectPage(softkeyboard::kLetterPage);
  auto* letters = static_cast<SoftKeyLetterPage*>(keyboard->PageWindow(softkeyboard::kLetterPage));
  SoftKeyGrid* row = letters->LetterRow(0);
  ASSERT_NE(row, nullptr);
  const Rect r = row->CellRect(KeyCell{0, 0});
  Tap((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  // The expected text is read from the cell itself, so the test does not depend on which letter is
  // there.
  EXPECT_EQ(sink->typed, row->CellLabel(KeyCell{0, 0}));
}

class InstalledKeyboardTest : public fwtest::FrameworkTest {};

TEST_F(InstalledKeyboardTest, TheMainWindowBuildsTheInstalledKeyboardAndForgetsItWhenItGoes) {
  // Installing comes before NewMainWindow because the keyboard is built along with the main
  // window.
  ASSERT_EQ(FwInstallSoftKeyboard(), 1);
  NewMainWindow();
  auto* keyboard = dynamic_cast<SoftKeyboard*>(AppMainWindow::Keyboard());
  ASSERT_NE(keyboard, nullptr);
  EXPECT_EQ(keyboard->bounds, R(0, 131, 159, 228));
  AppKeyboardSelectPage(keyboard, 2);
  EXPECT_EQ(AppKeyboardCurrentPage(keyboard), 2);
  {
    // This one is destroyed at the closing brace. If its destructor cleared the current keyboard
    // without comparing, the next check would fail.
    SoftKeyboard other(app_layout::kLowerRect);  // not the current one
  }
  EXPECT_EQ(AppMainWindow::Keyboard(), keyboard);
  // The local pointer dangles after this call, so the later checks only ask AppMainWindow.
  AppMainWindow::SetKeyboard(nullptr);  // the current one leaves and is deleted
  EXPECT_EQ(AppMainWindow::Keyboard(), nullptr);
  // Without the reset the next main window would build a keyboard again.
  FwResetSoftKeyboard();
  NewMainWindow();
  EXPECT_EQ(AppMainWindow::Keyboard(), nullptr);
}

}  // namespace
