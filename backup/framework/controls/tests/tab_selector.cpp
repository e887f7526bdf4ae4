// Tab selector: layout with and without arrows, page choice by tap, key
// and arrows, the one clicked signal, ownership of shared pages, caption
// modes and the row without tab width.
#include "backup/framework/controls/tab_selector.h"

#include <gtest/gtest.h>

#include "backup/framework/controls/spin_buttons.h"
#include "backup/framework/controls/tests/control_fixture.h"

namespace {

using controltest::ControlTest;
using kittest::R;

constexpr std::uint16_t kTabsId = 1300;

// A page window that counts its deletions.
int g_deleted = 0;
// The counter is global and also rises when other tests tear down their pages, so a test that
// checks it sets it to zero first.
class CountedPage : public Window {
 public:
  CountedPage() : Window(R(0, 0, 10, 10), 0) {}
  ~CountedPage() override { ++g_deleted; }
};

class TabTest : public ControlTest {
 protected:
  // The width argument is the right edge coordinate, so the default of 159 gives 160 columns.
  // Captions and windows are set before the selector joins its owner, and the tests read the
  // layout straight after this call without asking for a new one.
  TabSelector* Make(int pages, const char* const* captions, int width = 159) {
    auto* t = new TabSelector(R(0, 100, width, 200), tabsel::kTextCaptions, static_cast<std::uint8_t>(pages), 8);
    t->SetId(kTabsId);
    for (int i = 0; i < pages; ++i) {
      t->SetPageCaption(i, captions[i]);
      t->SetPageWindow(i, new CountedPage);
    }
    owner->Add(t, 1);
    return t;
  }
  // Draining empties the queue, so each call sees just the signals posted since the last one. The
  // page number travels in the signal's first 32-bit value.
  std::vector<std::uint32_t> ClickedPages() {
    std::vector<std::uint32_t> out;
    for (const GuiMessage& m : Drain()) {
      if (m.type == GuiMessage::SignalType(kTabsId, 8)) out.push_back(m.U32(0));
    }
    return out;
  }
};

const char* const kFour[] = {"Math", "Line", "Trig", "Var"};
const char* const kEight[] = {"Alpha", "Beta", "Gamma", "Delta", "Omega", "Sigma", "Kappa", "Theta"};

TEST_F(TabTest, FourFittingPagesHaveNoArrows) {
  TabSelector* t = Make(4, kFour);
  EXPECT_EQ(t->TypeCode(), tabsel::kTypeCode);
  EXPECT_EQ(t->Arrows(), nullptr);
  EXPECT_EQ(t->FirstVisibleTab(), 0);
  EXPECT_GE(t->VisibleTabs(), 4);
  // The margin of 8 passed to the constructor is added to the caption's text width, and this one
  // width is used for every tab position computed in these tests.
  EXPECT_EQ(t->TabWidth(), t->TextWidth("Math", GuiGetFont(13)) + 8);
  EXPECT_EQ(t->PageRect().top, t->bounds.top + t->TabHeight() + 4);
  // The current page's window fills the page area.
  EXPECT_TRUE(geo::Equal(t->PageWindow(0)->bounds, t->PageRect()));
  EXPECT_EQ(t->PageWindow(0)->Parent(), t);
}

TEST_F(TabTest, TooManyPagesGetArrowsAndSelectingScrollsTheRow) {
  TabSelector* t = Make(8, kEight);
  ASSERT_NE(t->Arrows(), nullptr);
  EXPECT_EQ(t->Arrows()->bounds.right, t->PageRect().right);
  const int visible = t->VisibleTabs();
  ASSERT_LT(visible, 8);
  t->SelectPage(7);
  // This is the column just past tab 7, counted from the first visible tab; one less is the tab's
  // last column, which must stay clear of the arrows.
  const int tabRight = t->bounds.left + (7 - t->FirstVisibleTab() + 1) * t->TabWidth();
  EXPECT_LT(tabRight - 1, t->Arrows()->bounds.left);
  // The row scrolls no further than needed: with three visible tabs, choosing page 7 would make
  // tab 5 the first.
  EXPECT_EQ(t->FirstVisibleTab(), 7 - visible + 1);
  // Back to the left end: the row follows.
  t->SelectPage(0);
  EXPECT_EQ(t->FirstVisibleTab(), 0);
}

TEST_F(TabTest, ArrowSignalsScrollWithinTheEnds) {
  TabSelector* t = Make(8, kEight);
  ASSERT_NE(t->Arrows(), nullptr);
  // Signals are made by hand and given straight to the selector, so no arrow has to be hit: 9
  // scrolls left and 8 scrolls right.
  GuiMessage left(GuiMessage::SignalType(tabsel::kArrowsId, 9), t);
  t->Message(left);
  EXPECT_EQ(t->FirstVisibleTab(), 0);
  EXPECT_EQ(t->CurrentPage(), 0);
  GuiMessage right(GuiMessage::SignalType(tabsel::kArrowsId, 8), t);
  // Twenty steps are more than eight pages can use, so the row must stop with its last tab at the
  // right end.
  for (int i = 0; i < 20; ++i) t->Message(right);
  EXPECT_EQ(t->FirstVisibleTab() + t->VisibleTabs(), 8);
  // Scrolling by arrow also changes the page: the first visible tab becomes the current one.
  EXPECT_EQ(t->CurrentPage(), t->FirstVisibleTab());
  // The right arrow at the last position changes nothing.
  const int first = t->FirstVisibleTab();
  t->Message(right);
  EXPECT_EQ(t->FirstVisibleTab(), first);
  // The arrows' own close-id signal never closes the selector.
  EXPECT_EQ(t->Parent(), owner);
}

TEST_F(TabTest, SelectingPostsOneClickedSignalAndTheCurrentPageNone) {
  TabSelector* t = Make(4, kFour);
  // Signals left over from building the selector are thrown away, so what follows comes from
  // SelectPage alone.
  Drain();
  t->SelectPage(0);
  EXPECT_TRUE(ClickedPages().empty());
  t->SelectPage(2);
  EXPECT_EQ(ClickedPages(), std::vector<std::uint32_t>{2});
  EXPECT_EQ(t->PageWindow(2)->Parent(), t);
  // A page that is not current has no parent, but the selector still holds its window and can show
  // it again.
  EXPECT_EQ(t->PageWindow(0)->Parent(), nullptr);
}

TEST_F(TabTest, TapOnATabSelectsIt) {
  TabSelector* t = Make(4, kFour);
  Drain();
  // This is the middle of the second tab. A pen-down alone selects; no release is sent.
  const int x = t->bounds.left + t->TabWidth() * 1 + t->TabWidth() / 2;
  Pointer(GuiMessage::kPenDown, x, t->bounds.top + 3);
  EXPECT_EQ(t->CurrentPage(), 1);
  // Below the row nothing is picked.
  Pointer(GuiMessage::kPenDown, t->bounds.left + 2, t->PageRect().top + 5);
  EXPECT_EQ(t->CurrentPage(), 1);
}

TEST_F(TabTest, KeysStopAtTheEnds) {
  TabSelector* t = Make(4, kFour);
  KeyTo(t, gui_key::kLeft);
  EXPECT_EQ(t->CurrentPage(), 0);
  // Five steps from page 0 would pass the last of four pages, so stopping at 3 shows that the keys
  // do not wrap.
  for (int i = 0; i < 5; ++i) KeyTo(t, gui_key::kRight);
  EXPECT_EQ(t->CurrentPage(), 3);
  KeyTo(t, gui_key::kLeft);
  EXPECT_EQ(t->CurrentPage(), 2);
}

// Three slots hold two windows. Deleting slot by slot would free the shared one twice, so the
// expected count is 2.
TEST_F(TabTest, AWindowOnTwoPagesIsDeletedOnce) {
  g_deleted = 0;
  auto* t = new TabSelector(R(0, 100, 159, 200), tabsel::kTextCaptions, 3, 8);
  auto* shared = new CountedPage;
  t->SetPageWindow(0, shared);
  t->SetPageWindow(1, shared);
  t->SetPageWindow(2, new CountedPage);
  owner->Add(t, 1);
  owner->Destroy(t);
  EXPECT_EQ(g_deleted, 2);
}

TEST_F(TabTest, ReplacingAndTakingPages) {
  g_deleted = 0;
  TabSelector* t = Make(2, kFour);
  t->SetPageWindow(0, new CountedPage);
  EXPECT_EQ(g_deleted, 1);
  // Taking a page empties its slot and passes ownership to the caller, who has to delete the
  // window. Replacing one, as above, deletes the old window at once.
  Window* taken = t->TakePageWindow(0);
  ASSERT_NE(taken, nullptr);
  EXPECT_EQ(taken->Parent(), nullptr);
  EXPECT_EQ(t->PageWindow(0), nullptr);
  EXPECT_EQ(t->TakePageWindow(5), nullptr);
  delete taken;
}

TEST_F(TabTest, CaptionCallsOfTheOtherModeDoNothing) {
  TabSelector* t = Make(2, kFour);
  auto* w = new Widget(R(0, 0, 9, 6), 0, 0);
  t->SetPageCaptionWidget(0, w);
  EXPECT_EQ(t->PageCaptionWidget(0), nullptr);
  // The ignored call did not take the widget over, so the test still owns it and deletes it.
  delete w;
  t->SetCaptionMode(0);
  t->SetPageCaption(0, "X");
  EXPECT_EQ(t->PageCaption(0), nullptr);
  auto* caption = new Widget(R(0, 0, 9, 6), 0, 0);
  t->SetPageCaptionWidget(1, caption);
  EXPECT_EQ(t->PageCaptionWidget(1), caption);
  // An accepted caption widget gets the page index plus one as its id, so page 1 gives 2.
  EXPECT_EQ(caption->Id(), 2);
  EXPECT_TRUE(caption->HasStatus(gui_status::kDecoration));
  t->Relayout();
  // Columns 0 to 9 make a width of 10, to which the margin of 8 is added. Page 0 has no caption
  // widget, so the width is not taken from the first page alone.
  EXPECT_EQ(t->TabWidth(), 10 + 8);
}

TEST_F(TabTest, ARowWithoutTabWidthNeitherDividesNorHits) {
  // No captions and no margin: the tab width comes out at -1.
  auto* t = new TabSelector(R(0, 100, 159, 200), 0, 3, 0);
  owner->Add(t, 1);
  EXPECT_LE(t->TabWidth(), 0);
  EXPECT_EQ(t->VisibleTabs(), 0);
  EXPECT_EQ(t->Arrows(), nullptr);
  EXPECT_EQ(t->HitTab(5, 101), 0);
  // Keys move by page number and need no tab width, so they still work when no tab can be shown.
  KeyTo(t, gui_key::kRight);
  EXPECT_EQ(t->CurrentPage(), 1);
}

TEST_F(TabTest, SetPageCountKeepsTheFrontPages) {
  g_deleted = 0;
  TabSelector* t = Make(4, kFour);
  // The current page is among those removed, which forces the selector to fall back to page 0 and
  // attach its window again.
  t->SelectPage(3);
  t->SetPageCount(2);
  EXPECT_EQ(g_deleted, 2);
  EXPECT_EQ(t->PageCount(), 2);
  EXPECT_EQ(t->CurrentPage(), 0);
  EXPECT_STREQ(t->PageCaption(1), "Line");
  EXPECT_EQ(t->PageWindow(0)->Parent(), t);
}

TEST_F(TabTest, TheCurrentTabJoinsThePage) {
  TabSelector* t = Make(3, kFour);
  t->SelectPage(1);
  const int baseY = t->bounds.top + t->TabHeight() + 1;
  const int left = t->bounds.left + t->TabWidth();
  // Under the current tab the base line is open; under the others it is drawn.
  EXPECT_EQ(Pixels().At(left + 3, baseY), 0);
  EXPECT_EQ(Pixels().At(t->bounds.left + 3, baseY), 1);
  // Two widths on from tab 1 is position 3, to the right of the last of three tabs, so the base
  // line also runs on beyond the row.
  EXPECT_EQ(Pixels().At(left + 2 * t->TabWidth() + 3, baseY), 1);
}

}  // namespace
