// The soft keyboard's pages: letter layouts, modifiers, symbol pages, the
// mode panels of the math page and the template sets.
#include "backup/framework/keyboard/soft_keyboard_pages.h"

#include "backup/framework/keyboard/key_pictures.h"
#include "backup/framework/keyboard/key_tables.h"
#include "backup/framework/tests/keyboard_fixture.h"
#include "backup/widgets/text_mixin.h"

namespace {

using kittest::R;

KeyCell Cell(int col, int row = 0) { return KeyCell{static_cast<std::int16_t>(col), static_cast<std::int16_t>(row)}; }

// Runs whole pages in the root. Modes are chosen by tapping the bar, as a user would, so the bar,
// the change report and the panel swap are tested together.
class PageTest : public kbtest::KeyboardTest {
 protected:
  template <typename P>
  P* Show(P* page) {
    root->Add(page, 1);
    return page;
  }
  // Takes the point from the grid's own cell rectangle, so it works wherever a page has placed the
  // grid.
  void TapCell(SoftKeyGrid* grid, KeyCell cell) {
    const Rect r = grid->CellRect(cell);
    Tap((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
  // A second call with the same mode switches it off again, which several tests use to return to
  // the basic panel.
  void Choose(SoftKeyPanelPage* page, std::uint16_t mode) { TapWidget(page->Bar()->ButtonById(mode)); }
  static const Rect kPage;
};
const Rect PageTest::kPage = R(0, 147, 159, 228);

TEST(KeyTables, EveryLetterLayoutHasFortyTwoCharacters) {
  // Layouts 0 and 7 stand outside the numbered layouts 1 to 3 and must still give full plain and
  // shifted sets.
  for (unsigned layout : {1u, 2u, 3u, 0u, 7u}) {
    for (int slot = 0; slot < 4; ++slot) {
      const std::string text = key_tables::LetterLayout(layout, slot);
      if (text.empty()) {
        // Slots 2 and 3 are the alpha sets. They may be empty except in layouts 2 and 3, since a
        // grid without an alpha set swaps the case of its letters instead.
        EXPECT_TRUE(slot >= 2 && layout != 2 && layout != 3) << layout << " " << slot;
        continue;
      }
      EXPECT_EQ(GuiCharCount(text.c_str()), 42) << layout << " " << slot;
    }
  }
}

TEST(KeyTables, SymbolRowsFitTheirTwelveKeyGrids) {
  for (int mode : {2252, 2253, 2254}) {
    for (int page = 0; page < key_tables::SymbolPageCount(mode); ++page) {
      for (int row = 0; row < 5; ++row) {
        EXPECT_LE(GuiCharCount(key_tables::SymbolRow(mode, page, row).c_str()), 12) << mode << page << row;
      }
    }
  }
  // A page past the last one and an unknown mode both give an empty row. Mode 2254 has pages 0 and
  // 1, so page 2 is the first one out of range.
  EXPECT_EQ(key_tables::SymbolRow(2254, 2, 0), "");
  EXPECT_EQ(key_tables::SymbolRow(2999, 0, 0), "");
}

TEST_F(PageTest, LayoutTwoLetterKeyInEveryModifierState) {
  auto* page = Show(new SoftKeyLetterPage(kPage, 2));
  SoftKeyGrid* row1 = page->LetterRow(1);
  struct Row {
    bool shift, alpha;
    const char* label;
  };
  // Shift and alpha cancel each other here: either one gives A, both together give a again.
  for (const Row row : {Row{false, false, "a"}, Row{true, false, "A"}, Row{false, true, "A"}, Row{true, true, "a"}}) {
    page->SetShiftState(row.shift);
    page->SetAlphaState(row.alpha);
    EXPECT_STREQ(row1->CellLabel(Cell(0)), row.label) << row.shift << row.alpha;
  }
  EXPECT_EQ(row1->bounds.left, 1 + 4);
  EXPECT_EQ(page->LetterRow(3)->bounds.top, 147 + 48);
}

TEST_F(PageTest, DefaultLayoutAlphaSwapsTheCase) {
  auto* page = Show(new SoftKeyLetterPage(kPage, 1));
  SoftKeyGrid* row1 = page->LetterRow(1);
  EXPECT_STREQ(row1->CellLabel(Cell(0)), "q");
  page->SetAlphaState(true);
  EXPECT_STREQ(row1->CellLabel(Cell(0)), "Q");
  TapCell(row1, Cell(0));
  EXPECT_EQ(sink->typed, "Q");
  EXPECT_EQ(page->AlphaState(), 1);  // alpha stays
}

TEST_F(PageTest, ShiftTypesOneShiftedCharacter) {
  auto* page = Show(new SoftKeyLetterPage(kPage, 1));
  Widget* shift = nullptr;
  for (Widget* w = page->FirstChild(); w != nullptr; w = w->NextSibling()) {
    // Both casts are needed, because an alpha key may also pass as a ShiftKeyButton and would then
    // be picked by mistake.
    if (dynamic_cast<ShiftKeyButton*>(w) != nullptr && dynamic_cast<AlphaKeyButton*>(w) == nullptr) shift = w;
  }
  ASSERT_NE(shift, nullptr);
  TapWidget(shift);
  EXPECT_EQ(page->ShiftState(), 1);
  // The same cell is tapped twice: the first tap types W and uses up the shift, the second types
  // w.
  TapCell(page->LetterRow(1), Cell(1));
  TapCell(page->LetterRow(1), Cell(1));
  EXPECT_EQ(sink->typed, "Ww");
  EXPECT_EQ(page->ShiftState(), 0);
}

TEST_F(PageTest, LetterPageBarLayout) {
  auto* page = Show(new SoftKeyLetterPage(kPage, 1));
  SoftKeyBar* bar = page->Bar();
  EXPECT_EQ(bar->ButtonById(2252)->bounds.Width(), bar->ButtonById(2253)->bounds.Width());
  EXPECT_EQ(bar->ButtonById(2254)->bounds.Width(), bar->ButtonById(2253)->bounds.Width());
  // The last button must end exactly at the bar's right edge, with no gap left over.
  EXPECT_EQ(bar->ButtonById(2250)->bounds.right, 158);  // SPACE took the spare
  EXPECT_EQ(bar->bounds.top, 147 + 67);
}

TEST_F(PageTest, SymbolModeHasItsPagesAndPagingStopsAtTheEnds) {
  auto* page = Show(new SoftKeyLetterPage(kPage, 1));
  Choose(page, 2254);
  EXPECT_EQ(page->SymbolPages(), 2);
  EXPECT_EQ(page->SymbolPage(), 0);
  EXPECT_STREQ(page->SymbolRowGrid(0)->CellLabel(Cell(0)), "!");
  EXPECT_NE(page->SymbolAlphaKey()->style & key_style::kInert, 0);
  // The first argument tells down from up, and false as the second is the look of a key that can
  // go no further.
  EXPECT_EQ(page->UpKey()->Picture(), &KeyPagePicture(false, false));
  TapWidget(page->UpKey());
  EXPECT_EQ(page->SymbolPage(), 0);
  TapWidget(page->DownKey());
  EXPECT_EQ(page->SymbolPage(), 1);
  EXPECT_EQ(page->DownKey()->Picture(), &KeyPagePicture(true, false));
  EXPECT_NE(page->SymbolRowGrid(4)->style & key_style::kInert, 0);  // empty row hidden
  TapWidget(page->DownKey());
  EXPECT_EQ(page->SymbolPage(), 1);
  // Row 4 of page 2: the joined cells make double-width keys.
  SoftKeyGrid* row3 = page->SymbolRowGrid(3);
  EXPECT_EQ(row3->CellLabel(Cell(3)), nullptr);
  // Cell 3 is joined to the cell on its right, so tapping it types the character of cell 4.
  TapCell(row3, Cell(3));
  EXPECT_EQ(sink->typed, "\xEE\x9E");
  // Back to the letters: the letter panel again, symbols hidden.
  Choose(page, 2254);
  // A hidden panel is detached and not destroyed: its grids have no parent but can still be used
  // and shown again.
  EXPECT_EQ(page->LetterRow(0)->Parent(), page);
  EXPECT_EQ(page->SymbolRowGrid(0)->Parent(), nullptr);
}

TEST_F(PageTest, LettersModeShowsTheAlphaKey) {
  auto* page = Show(new SoftKeyLetterPage(kPage, 1));
  Choose(page, 2252);
  EXPECT_EQ(page->SymbolPages(), 3);
  EXPECT_EQ(page->SymbolAlphaKey()->style & key_style::kInert, 0);
  // Alpha changes the first byte from \xED to \xEC and keeps the second, so case swapping has to
  // treat the pair as one character.
  EXPECT_STREQ(page->SymbolRowGrid(0)->CellLabel(Cell(0)), "\xED\x67");
  page->SetAlphaState(true);
  EXPECT_STREQ(page->SymbolRowGrid(0)->CellLabel(Cell(0)), "\xEC\x67");
}

TEST_F(PageTest, MathPageModePanels) {
  auto* page = Show(new SoftKeyMathPage(kPage));
  // The same grid serves two panels. Mode 2258 gives it other keys, and once no mode is chosen it
  // must show its first set again, starting with log.
  SoftKeyGrid* log = page->LogGrid();
  EXPECT_STREQ(log->CellLabel(Cell(0)), "log");
  Choose(page, 2258);
  EXPECT_STREQ(log->CellLabel(Cell(2)), "lim");
  TapCell(log, Cell(2));
  EXPECT_EQ(sink->typed, "lim(");
  Choose(page, 2257);
  // Mode 2257 detaches the grid, and tapping the mode a second time puts it back.
  EXPECT_EQ(log->Parent(), nullptr);
  Choose(page, 2257);
  EXPECT_EQ(log->Parent(), page);
  EXPECT_STREQ(log->CellLabel(Cell(0)), "log");
}

TEST_F(PageTest, TrigHypKeepsShiftAcrossKeys) {
  auto* page = Show(new SoftKeyMathPage(kPage));
  Choose(page, 2257);
  ShiftKeyButton* hyp = nullptr;
  SoftKeyGrid* trig = nullptr;
  // The trig grid is recognised by its shape, 2 columns by 3 rows at x = 1, so a change to that
  // layout breaks this search and not the page itself.
  for (Widget* w = page->FirstChild(); w != nullptr; w = w->NextSibling()) {
    if (auto* s = dynamic_cast<ShiftKeyButton*>(w)) hyp = s;
    if (auto* g = dynamic_cast<SoftKeyGrid*>(w); g != nullptr && g->Cols() == 2 && g->Rows() == 3 && g->bounds.left == 1) {
      trig = g;
    }
  }
  ASSERT_NE(hyp, nullptr);
  ASSERT_NE(trig, nullptr);
  EXPECT_STREQ(hyp->Label(), "hyp");
  TapWidget(hyp);
  TapCell(trig, Cell(0));
  // Unlike shift on the letter page, hyp survives a key, so both taps give hyperbolic names.
  // Changing the mode is what clears it.
  TapCell(trig, Cell(0, 1));
  EXPECT_EQ(sink->typed, "sinh(cosh(");
  EXPECT_EQ(page->ShiftState(), 1);
  Choose(page, 2259);
  EXPECT_EQ(page->ShiftState(), 0);
}

TEST_F(PageTest, VariablesReplaceTheLongTopRow) {
  auto* page = Show(new SoftKeyMathPage(kPage));
  EXPECT_EQ(page->TopRowGrid()->Parent(), page);
  Choose(page, 2260);
  EXPECT_EQ(page->TopRowGrid()->Parent(), nullptr);
  SoftKeyGrid* shortRow = nullptr;
  // The short row is found by its size, 4 columns by 1 row. It starts 96 pixels to the right of
  // the long row's place at 1.
  for (Widget* w = page->FirstChild(); w != nullptr; w = w->NextSibling()) {
    if (auto* g = dynamic_cast<SoftKeyGrid*>(w); g != nullptr && g->Cols() == 4 && g->Rows() == 1) shortRow = g;
  }
  ASSERT_NE(shortRow, nullptr);
  EXPECT_EQ(shortRow->bounds.left, 1 + 96);
  EXPECT_STREQ(shortRow->CellLabel(Cell(0)), "(");
  EXPECT_STREQ(shortRow->CellLabel(Cell(3)), "\xEE\x0F");
}

TEST_F(PageTest, HiddenPanelsFollowThePage) {
  auto* page = new SoftKeyMathPage(R(0, 131, 159, 212));
  SoftKeyGrid* log = page->LogGrid();
  Show(page);
  Choose(page, 2257);  // the log panel is now hidden
  // The page moves down by 16 while the log panel is detached. The panel must move along: left
  // behind, its top would be 131 + 15 = 146 instead of 162 when it returns.
  page->Resize(R(0, 147, 159, 228));
  Choose(page, 2257);
  EXPECT_EQ(log->bounds.top, 147 + 15);
}

TEST_F(PageTest, TemplateSetKeyFlipsTheSetsAndKeysSendCodes) {
  auto* page = Show(new SoftKeyTemplatePage(kPage));
  SoftKeyGrid* grid = page->TemplateGrid();
  EXPECT_EQ(grid->TextMixin::Font(), KeyTemplateFont());
  // Offsets count from the page's top at 147, which puts the grid's bottom at 227, one pixel above
  // the page's own bottom at 228.
  EXPECT_EQ(grid->bounds.bottom, 147 + 16 + 63 + 1);
  TapCell(grid, Cell(0));
  TapWidget(page->SetKey());
  EXPECT_EQ(page->TemplateSet(), 2);
  EXPECT_EQ(page->SetKey()->Picture(), &KeyTemplateSetPicture(2));
  TapCell(grid, Cell(0));
  TapWidget(page->SetKey());
  EXPECT_EQ(page->TemplateSet(), 1);
  // The same cell sends 3863 from set 1 and 3877 from set 2. Two entries in total also show that
  // the set key itself sends the sink no signal.
  const std::vector<std::uint16_t> expected = {GuiMessage::SignalType(3863, 8), GuiMessage::SignalType(3877, 8)};
  EXPECT_EQ(sink->signals, expected);
  EXPECT_EQ(sink->typed, "");
}

}  // namespace
