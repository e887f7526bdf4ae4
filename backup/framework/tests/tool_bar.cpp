// The two-page tool bar of the application windows and the latching tool
// button.
#include "backup/framework/windows/app_tool_bar.h"

#include <gtest/gtest.h>

#include "backup/framework/controls/choice_box.h"
#include "backup/framework/controls/tests/control_fixture.h"
#include "backup/framework/tests/framework_fixture.h"

namespace fwtest {
namespace {

using controltest::ControlTest;

// Checks how the tool bar lays out buttons and choosers on two pages, how its page button switches
// between them, and how a latched button draws. Buttons are made at 0, 0 and get their place, size
// and type when the bar takes them in. The page on show is a child of the bar and the other has no
// parent, so the tests read Parent() to see which one is displayed. Whether the second page holds
// anything decides if the page button works or is greyed. The last test uses the main window,
// which attaches and detaches the bars of its panes.
const GuiBitmap& Icon() {
  static const std::uint8_t rows[] = {0xFF, 0x81, 0x81, 0xFF};
  static GuiBitmap b = [] {
    GuiBitmap g;
    g.bitsPerPixel = 1;
    g.width = 8;
    g.height = 4;
    g.pixels = rows;
    return g;
  }();
  return b;
}

class ToolBarTest : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    bar = new AppToolBar(R(40, 15, 158, 30));
    // From here the owner holds the bar, so the tests do not delete it.
    owner->Add(bar, 1);
    Drain();
  }
  BitmapButton* Button(std::uint16_t id) { return new BitmapButton(0, 0, &Icon(), id, 0x8000, 1); }
  // Gives the bar the click message directly, so the tests check the bar's answer to it and not
  // the button's own pen handling.
  void ClickPageButton() {
    GuiMessage clicked(AppToolBar::kPageButtonClicked, bar);
    bar->Message(clicked);
  }
  AppToolBar* bar = nullptr;
};

TEST_F(ToolBarTest, ThePageButtonSitsAtTheRightEndAndThePagesFillTheRest) {
  const Rect& c = bar->client;
  // The client area leaves the page button out: the button starts on the column c.right and, with
  // both edges counted, is 12 wide and 16 high.
  EXPECT_EQ(bar->PageButton()->bounds, R(c.right, c.top, c.right + 11, c.top + 15));
  EXPECT_EQ(bar->PageButton()->TypeCode(), app_type::kToolButton);
  EXPECT_EQ(bar->Page(0)->bounds, c);
  EXPECT_EQ(bar->Page(0)->Parent(), bar);
  EXPECT_EQ(bar->Page(1)->Parent(), nullptr);
  EXPECT_EQ(bar->CurrentPage(), 0);
  EXPECT_FALSE(bar->HasStatus(gui_status::kSelectable));
}

TEST_F(ToolBarTest, WithAnEmptySecondPageThePageButtonIsGreyedAndDoesNothing) {
  bar->AddToRow(Button(1), 0);
  GuiMessage show(GuiMessage::kShow, bar);
  bar->Message(show);
  EXPECT_EQ(bar->PageButton()->Bitmap(), &ToolBarNoPagePicture());
  EXPECT_EQ(bar->PageButton()->GetStyle() & 0x8000, 0);
  ClickPageButton();
  EXPECT_EQ(bar->CurrentPage(), 0);
  // A refused switch returns 0 and leaves page 0 in place.
  EXPECT_EQ(bar->ShowPage1(), 0);
}

TEST_F(ToolBarTest, WithBothPagesFilledThePageButtonAlternates) {
  bar->AddToRow(Button(1), 0);
  bar->AddToPage(Button(2), 0, 1);
  BitmapButton* stray = Button(3);
  bar->AddToPage(stray, 0, 2);  // no such page: the caller keeps it
  EXPECT_EQ(stray->Parent(), nullptr);
  delete stray;
  bar->AddToPage(nullptr, 0, 1);  // nothing to add
  // One child with no sibling shows that neither the stray button nor the null got onto the page.
  EXPECT_EQ(bar->Page(1)->FirstChild()->Id(), 2);
  EXPECT_EQ(bar->Page(1)->FirstChild()->NextSibling(), nullptr);
  ClickPageButton();
  EXPECT_EQ(bar->CurrentPage(), 1);
  EXPECT_EQ(bar->PageButton()->Bitmap(), &ToolBarPreviousPagePicture());
  EXPECT_EQ(bar->Page(1)->Parent(), bar);
  EXPECT_EQ(bar->Page(0)->Parent(), nullptr);
  ClickPageButton();
  EXPECT_EQ(bar->CurrentPage(), 0);
  EXPECT_EQ(bar->PageButton()->Bitmap(), &ToolBarNextPagePicture());
  bar->DisablePageButton();
  // The update works the state out again from the pages: page 0 is showing and page 1 has a
  // button, so the next-page picture and the 0x8000 style bit return after the disabling.
  bar->UpdatePageButton();
  EXPECT_EQ(bar->PageButton()->Bitmap(), &ToolBarNextPagePicture());
  EXPECT_NE(bar->PageButton()->GetStyle() & 0x8000, 0);
}

TEST_F(ToolBarTest, AddedButtonsGoToPageZeroAsToolButtonsInARow) {
  BitmapButton* first = Button(1);
  bar->AddToRow(first, 0);
  EXPECT_EQ(first->Parent(), bar->Page(0));
  BitmapButton* second = Button(2);
  bar->AddToRow(second, 0);
  EXPECT_EQ(second->Parent(), bar->Page(0));
  EXPECT_EQ(second->TypeCode(), app_type::kToolButton);
  // Rectangles include both edges, hence the + 1. Neighbours share one border column, so a button
  // 22 wide starting at 40 ends at 61, and the next one starts at 61.
  EXPECT_EQ(second->bounds.right - second->bounds.left + 1, 22);
  EXPECT_EQ(second->bounds.left, first->bounds.right);  // after the last one
  BitmapButton* third = Button(3);
  bar->Add(third, 0);  // not on the bar itself
  EXPECT_EQ(third->Parent(), bar->Page(0));
  // Remove on the bar also reaches into the page and hands the widget back, so the test must
  // delete it.
  EXPECT_EQ(bar->Remove(second, 0), second);
  EXPECT_EQ(second->Parent(), nullptr);
  delete second;
}

// A window that sizes its own buttons: they keep the bitmap button's type
// and take the given size on both pages, and a chooser between them takes
// their height; the default shape stays the framework's tool button.
TEST_F(ToolBarTest, AWindowsOwnButtonShapeSizesTheButtonsAndTheChooserOnBothPages) {
  // The closing row with a null picture is not counted in the 2 passed to the ChoiceBox.
  static const ChoiceRecord table[] = {{&Icon(), 1}, {&Icon(), 2}, {nullptr, 0}};
  struct Case {
    ToolButtonShape shape;
    int width;
    int height;
    std::uint8_t type;
  };
  const int barHeight = bar->client.bottom - bar->client.top + 1;
  const Case cases[] = {
      {ToolButtonShape{}, 22, barHeight, app_type::kToolButton},
      {ToolButtonShape{21, 15, gui_type::kBitmapButton}, 21, 15, gui_type::kBitmapButton},
      {ToolButtonShape{22, 16, gui_type::kBitmapButton}, 22, 16, gui_type::kBitmapButton},
  };
  for (const Case& c : cases) {
    auto* own = new AppToolBar(R(40, 15, 158, 30));
    owner->Add(own, 1);
    // The shape is set before anything is added, so every button and the chooser below are sized
    // by it.
    own->SetButtonShape(c.shape);
    BitmapButton* first = Button(1);
    own->AddToRow(first, 0);
    // Only a starting rectangle, 6 high: the bar moves the chooser to the end of the row and gives
    // it the height of the buttons.
    Rect r = R(0, 0, 5, 5);
    auto* chooser = new ChoiceBox(&r, table, 2, 0, 0, gui_button::kEnabled);
    own->AddToRow(chooser, 0);
    BitmapButton* last = Button(2);
    own->AddToRow(last, 0);
    BitmapButton* second = Button(3);
    own->AddToPage(second, 0, 1);
    for (BitmapButton* b : {first, last, second}) {
      EXPECT_EQ(b->TypeCode(), c.type) << c.width << "x" << c.height;
      EXPECT_EQ(b->bounds.right - b->bounds.left + 1, c.width) << c.width << "x" << c.height;
      EXPECT_EQ(b->bounds.bottom - b->bounds.top + 1, c.height) << c.width << "x" << c.height;
      EXPECT_EQ(b->bounds.top, own->client.top);
      EXPECT_FALSE(b->HasStatus(gui_status::kSelectable));
    }
    EXPECT_EQ(chooser->TypeCode(), app_type::kChoiceBox);
    EXPECT_EQ(chooser->bounds.left, first->bounds.right);
    EXPECT_EQ(chooser->bounds.bottom - chooser->bounds.top + 1, c.height);
    EXPECT_EQ(last->bounds.left, chooser->bounds.right);
    // Each page has its own row, so this button starts at the left edge although page 0 already
    // holds three widgets.
    EXPECT_EQ(second->bounds.left, own->Page(1)->bounds.left);
    owner->Remove(own, 0);
    delete own;
  }
}

TEST_F(ToolBarTest, HidingThePagesLeavesAnEmptyBarWithAGreyedButton) {
  bar->AddToRow(Button(1), 0);
  bar->HidePages();
  // -1 stands for no page at all, and with both pages detached the bar has no children.
  EXPECT_EQ(bar->CurrentPage(), -1);
  EXPECT_EQ(bar->FirstChild(), nullptr);
  EXPECT_EQ(bar->PageButton()->Bitmap(), &ToolBarNoPagePicture());
  // The bar, its hidden pages and page button go with the owner.
}

TEST_F(ToolBarTest, ResettingBringsTheChoiceBoxesOfBothPagesBackToTheirFirstChoice) {
  static const ChoiceRecord table[] = {{&Icon(), 1}, {&Icon(), 2}, {&Icon(), 3}, {nullptr, 0}};
  ChoiceBox* boxes[2] = {};
  // Page 1 is not attached to the bar while it is filled or reset, so the reset has to go through
  // the pages themselves and not just the bar's children.
  for (int page = 0; page < 2; ++page) {
    Rect r = R(0, 0, 5, 5);
    boxes[page] = new ChoiceBox(&r, table, 3, 0, 0, gui_button::kEnabled);
    bar->AddToPage(boxes[page], 0, page);
    // Moves away from index 0, so that a reset which did nothing would be noticed.
    boxes[page]->Select(2);
    ASSERT_EQ(boxes[page]->CurrentIndex(), 2);
  }
  bar->ResetChoiceBoxes();
  EXPECT_EQ(boxes[0]->CurrentIndex(), 0);
  EXPECT_EQ(boxes[1]->CurrentIndex(), 0);
}

TEST_F(ToolBarTest, ForgettingThePageChildrenEmptiesThePagesWithoutDeletingThem) {
  BitmapButton* b = Button(1);
  bar->AddToRow(b, 0);
  bar->ForgetPageChildren();
  EXPECT_EQ(bar->Page(0)->FirstChild(), nullptr);
  EXPECT_EQ(b->Id(), 1);  // still alive
  // No page refers to the button any more, so the test is the one that must free it.
  delete b;
}

TEST_F(ToolBarTest, ALatchedButtonDrawsPressedAndKeepsItsStyle) {
  auto* latch = new LatchToolButton(60, 60, &Icon(), 7, 0x8000, 1);
  owner->Add(latch, 1);
  const Rect area = latch->bounds;
  latch->InvalidateBounds();
  latch->Draw();
  const auto plain = Picture(area);
  latch->SetLatch(true);
  latch->InvalidateBounds();
  latch->Draw();
  const auto latched = Picture(area);
  EXPECT_NE(plain, latched);
  // The latch is kept apart from the style: the button draws differently while its style word is
  // still 0x8000.
  EXPECT_EQ(latch->GetStyle(), 0x8000);
  latch->SetLatch(false);
  latch->InvalidateBounds();
  latch->Draw();
  // Releasing the latch must give back the first picture pixel for pixel.
  EXPECT_EQ(Picture(area), plain);
}

TEST_F(FrameworkTest, AWorkWindowBringsAToolBarThatTheMainWindowShowsForItsMenuOwner) {
  auto* a = new Pane;
  auto* b = new Pane;
  main->SetPane(nullptr, a, 1);
  ASSERT_NE(a->ToolBar(), nullptr);
  EXPECT_EQ(a->ToolBar()->bounds, main->ToolBarRect());
  EXPECT_EQ(a->ToolBar()->Parent(), main);
  // Swapping the panes detaches the old pane's bar and attaches the new one's, so the main window
  // does not show both.
  main->SetPane(a, b, 1);
  EXPECT_EQ(a->ToolBar()->Parent(), nullptr);
  EXPECT_EQ(b->ToolBar()->Parent(), main);
}

}  // namespace
}  // namespace fwtest
