// The catalog page: its source over the token tables seven names at a
// time, the letter jump, the category chooser, and typing a chosen name.
#include "backup/framework/keyboard/catalog_page.h"

#include <gtest/gtest.h>

#include <string>

#include "backup/framework/controls/drop_down_list.h"
#include "backup/framework/keyboard/key_pictures.h"
#include "backup/framework/keyboard/soft_key_grid.h"
#include "backup/framework/tests/keyboard_fixture.h"
#include "backup/memstore/tokens/catalog_page.h"

namespace {

using kittest::R;

// What the token tables give for one name, outside the source.
std::string NameAt(int category, int index) {
  // The buffer starts with the zero-terminated name at the start index, so the returned string is
  // just that one name.
  char page[kCatalogPageBytes];
  int start = index;
  TokFillCatalogPage(page, nullptr, category, 0, &start);
  return page;
}
// With a letter given, the call replaces start by the index it finds. The tests take a negative
// result to mean that no name qualifies.
int FirstAtLetter(int category, int letter) {
  char page[kCatalogPageBytes];
  int start = 0;
  TokFillCatalogPage(page, nullptr, category, letter, &start);
  return start;
}
int CountOf(int category) {
  char page[kCatalogPageBytes];
  int start = 0;
  // The return value is the size of the whole category, not the number of names put into the page.
  return TokFillCatalogPage(page, nullptr, category, 0, &start);
}

class CatalogTest : public kbtest::KeyboardTest {
 protected:
  void SetUp() override {
    KeyboardTest::SetUp();
    UseStore();
  }
};

TEST_F(CatalogTest, TheSourceLoadsSevenNamesAtATimeAndFollowsFarIndexes) {
  CatalogSource source(0);
  ASSERT_GT(source.Count(), 20);
  EXPECT_EQ(source.Count(), CountOf(0));
  // A fresh source opens its window at the first name for 'A', which need not be index 0.
  EXPECT_EQ(source.WindowFirst(), FirstAtLetter(0, 'A'));
  EXPECT_LE(source.WindowEnd() - source.WindowFirst(), 7);
  const int far = source.Count() - 3;
  // Asking for an item outside the window moves the window so that it begins at that item.
  ASSERT_NE(source.ItemText(static_cast<std::uint16_t>(far)), nullptr);
  EXPECT_EQ(source.WindowFirst(), far);
  EXPECT_EQ(source.WindowEnd(), source.Count());  // only three names remain
  EXPECT_EQ(std::string(source.ItemText(static_cast<std::uint16_t>(far))), NameAt(0, far));
  // Count itself is one past the last index, so it already gives null.
  EXPECT_EQ(source.ItemText(source.Count()), nullptr);
  EXPECT_EQ(source.ItemText(60000), nullptr);
  // The caller owns the clone, which must be able to load names by itself.
  std::unique_ptr<ListSource> copy(source.Clone());
  EXPECT_EQ(std::string(copy->ItemText(static_cast<std::uint16_t>(far + 1))), NameAt(0, far + 1));
}

TEST_F(CatalogTest, TheChooserRowsMapToTheirCategories) {
  // Rows 1 and 2 are swapped against the category numbers: row 2 stands for category 1.
  const int expected[] = {0, 2, 1, 3, 4};
  for (int row = 0; row < 5; ++row) EXPECT_EQ(catalog::CategoryOfRow(row), expected[row]) << row;
  EXPECT_EQ(catalog::CategoryOfRow(5), -1);
  EXPECT_EQ(catalog::CategoryOfRow(-1), -1);
  // A row out of range falls back to 4 here, where CategoryOfRow gives -1.
  EXPECT_EQ(catalog::CategoryOfRowOrAll(7), 4);
  EXPECT_EQ(catalog::CategoryOfRowOrAll(2), 1);
}

class CatalogPageTest : public CatalogTest {
 protected:
  void SetUp() override {
    CatalogTest::SetUp();
    page = new SoftKeyCatalogPage(R(0, 143, 159, 228));
    root->Add(page, 1);
    // The focus goes to the sink and not to the page, so the tests can tell typed text from keys
    // the page uses itself.
    root->SetFocus(sink);
    Settle();
  }
  // Hands the key to the page directly, without passing through the focus.
  void PageKey(std::uint16_t code) {
    GuiMessage key = GuiMessage::Key(code, 0);
    key.target = page;
    page->Message(key);
  }
  void TapRow(int row) {
    ListBox* list = page->List();
    const Rect inner = list->Inner();
    // The row is an index into the whole list, so the scroll position comes off first: with TopRow
    // 3, row 5 is tapped two and a half row heights down. The row must already be visible.
    Tap(inner.left + 10, inner.top + (row - list->TopRow()) * list->RowHeight() + list->RowHeight() / 2);
  }
  SoftKeyCatalogPage* page = nullptr;
};

TEST_F(CatalogPageTest, TheLetterRowIsCentredUnderTheListWithTheFirstLetters) {
  const Rect inner = page->Inner();
  // Box edges are inclusive, hence the + 1 for the width; 153 is the span from the left key's left
  // edge to the right key's right edge.
  const int g = inner.left + (inner.right - inner.left + 1 - 153) / 2;
  EXPECT_EQ(page->LeftKey()->bounds, R(g, inner.top + 70, g + 16, inner.top + 81));
  EXPECT_EQ(page->RightKey()->bounds.right, g + 153);
  EXPECT_STREQ(page->Letters()->CellLabel(KeyCell{0, 0}), "A");
  EXPECT_STREQ(page->Letters()->CellLabel(KeyCell{10, 0}), "K");
  // Each arrow has two pictures: the left one shows 1 on the first page and 2 later, the right one
  // 3 and then 4 on the last page.
  EXPECT_EQ(page->LeftKey()->Picture(), &KeyLetterPagePicture(1));
  EXPECT_EQ(page->RightKey()->Picture(), &KeyLetterPagePicture(3));
  EXPECT_EQ(page->List()->Selected(), 0);
  EXPECT_FALSE(page->InputKey()->ToFocus());
}

TEST_F(CatalogPageTest, ALetterJumpsToTheFirstNameAtOrAfterItAndStarToTheLastWhenNoneIs) {
  PageKey('M');
  const int m = FirstAtLetter(0, 'M');
  ASSERT_GE(m, 0);
  EXPECT_EQ(page->List()->Selected(), m);
  // The found name goes to the top unless too few names follow it. With 100 names and 6 visible
  // rows, name 97 leaves the top at 94.
  EXPECT_EQ(page->List()->TopRow(), std::min(m, page->List()->Count() - page->List()->VisibleRows()));
  PageKey('*');
  const int star = FirstAtLetter(0, '*');
  EXPECT_EQ(page->List()->Selected(), star >= 0 ? star : CountOf(0) - 1);
  EXPECT_EQ(sink->keys, 0);  // nothing typed
}

TEST_F(CatalogPageTest, TheLetterKeysTypeIntoThePageNotTheFocus) {
  const Rect r = page->Letters()->CellRect(KeyCell{2, 0});  // "C"
  Tap((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  EXPECT_EQ(page->List()->Selected(), FirstAtLetter(0, 'C'));
  EXPECT_EQ(sink->typed, "");
}

TEST_F(CatalogPageTest, TheLetterPageKeysStopAtBothEnds) {
  TapWidget(page->LeftKey());  // on page 0: nothing
  EXPECT_EQ(page->LetterPage(), 0);
  TapWidget(page->RightKey());
  TapWidget(page->RightKey());
  EXPECT_EQ(page->LetterPage(), 2);
  // With eleven letters to a page, the last page begins at W, so the star is the fifth cell, after
  // Z.
  EXPECT_STREQ(page->Letters()->CellLabel(KeyCell{4, 0}), "*");
  EXPECT_EQ(page->RightKey()->Picture(), &KeyLetterPagePicture(4));
  TapWidget(page->RightKey());  // on the last page: nothing
  EXPECT_EQ(page->LetterPage(), 2);
  TapWidget(page->LeftKey());
  EXPECT_EQ(page->LetterPage(), 1);
  EXPECT_EQ(page->LeftKey()->Picture(), &KeyLetterPagePicture(2));
}

TEST_F(CatalogPageTest, ChoosingSysLoadsItsNamesFromTheFirst) {
  // Moves the selection away from 0 first, so that the reset below can be seen.
  PageKey('M');
  page->Chooser()->List()->SetSelected(2);  // "Sys"
  // Builds the signal the chooser sends on a choice; its source is set by hand to the chooser.
  GuiMessage chosen(GuiMessage::SignalType(catalog::kKeyId, gui_signal::kClicked), page);
  chosen.source = page->Chooser();
  page->Message(chosen);
  EXPECT_EQ(page->Category(), 1);
  EXPECT_EQ(page->List()->Count(), CountOf(1));
  EXPECT_EQ(page->List()->Selected(), 0);
  EXPECT_EQ(page->List()->TopRow(), 0);
  page->Chooser()->List()->SetSelected(-1);  // no row: the category stays
  page->Message(chosen);
  EXPECT_EQ(page->Category(), 1);
}

TEST_F(CatalogPageTest, ASecondTapOnANameOrInputTypesIt) {
  // Row 0 is selected at the start, so this first tap only moves the selection.
  TapRow(1);
  EXPECT_EQ(page->List()->Selected(), 1);
  EXPECT_EQ(sink->typed, "");
  TapRow(1);
  const std::string name = page->List()->SelectedText();
  EXPECT_EQ(sink->typed, name);
  sink->typed.clear();
  // Row 2 is new and a tap on it types nothing; had it typed, the name would appear twice below.
  TapRow(2);
  TapWidget(page->InputKey());
  EXPECT_EQ(sink->typed, std::string(page->List()->SelectedText()));
  sink->typed.clear();
  TapWidget(page->ExeKey());
  EXPECT_EQ(sink->typed, "\r");
}

}  // namespace
