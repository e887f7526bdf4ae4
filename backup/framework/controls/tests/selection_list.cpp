// Selection lists: keys with and without wrap-around, the axes, counting
// with and without decorations, the choice signal, paging and keeping the
// current item in view; the drop-down box collapsed, expanded, chosen from,
// folded by a press outside, and resized while open.
#include "backup/framework/controls/selection_list.h"

#include <gtest/gtest.h>

#include "backup/framework/controls/tests/control_fixture.h"
#include "backup/widgets/buttons.h"

namespace {

using controltest::ControlTest;
using kittest::R;

constexpr std::uint16_t kListId = 400;
constexpr std::uint16_t kFirstItemId = 410;

class ListTest : public ControlTest {
 protected:
  // Items "A", "B", ... of the given height, front to back, ids 1410 + i.
  template <class List>
  List* Make(const Rect& r, int items, std::uint16_t style = 0, int itemExtent = 10) {
    auto* list = new List(r, kListId, style);
    for (int i = 0; i < items; ++i) {
      labels_.push_back(std::string(1, static_cast<char>('A' + i)));
      const Rect ir = list->IsHorizontal() ? R(0, 0, itemExtent - 1, 9) : R(0, 0, 20, itemExtent - 1);
      list->AddToEnd(new TextLabel(ir, labels_.back().c_str(), static_cast<std::uint16_t>(kFirstItemId + i),
                                   gui_button::kEnabled),
                     0);
    }
    owner->Add(list, 1);
    Settle();
    return list;
  }
  std::uint16_t Key(Widget* list, std::uint16_t code) {
    const std::uint16_t answer = KeyTo(list, code);
    Settle();
    return answer;
  }
  // Codes of the choice signals (13) the owner received.
  std::vector<int> Choices() {
    std::vector<int> out;
    for (const GuiMessage& m : owner->log) {
      if (m.type == GuiMessage::SignalType(kListId, 13)) out.push_back(m.code);
    }
    owner->log.clear();
    return out;
  }
  std::vector<std::string> labels_ = std::vector<std::string>();

 public:
  ListTest() { labels_.reserve(64); }
};

TEST_F(ListTest, ShowingMakesTheFirstItemCurrent) {
  auto* list = Make<VerticalSelectionList>(R(10, 10, 60, 80), 3);
  EXPECT_EQ(list->TypeCode(), sellist::kVerticalType);
  ASSERT_NE(list->CurrentItem(), nullptr);
  EXPECT_EQ(list->CurrentItem()->Id(), kFirstItemId);
  // Stacked top to bottom, each a gap of one row on from the last one's bottom.
  Widget* second = list->FindById(kFirstItemId + 1, 0);
  EXPECT_EQ(second->bounds.top, list->FindById(kFirstItemId, 0)->bounds.bottom + 1);
}

TEST_F(ListTest, DownAtTheLastItemStopsOrWraps) {
  for (const bool wrap : {false, true}) {
    auto* list = Make<VerticalSelectionList>(R(10, 10, 60, 80), 3, wrap ? sellist::kWrap : 0);
    Key(list, gui_key::kDown);
    Key(list, gui_key::kDown);
    EXPECT_EQ(list->CurrentIndex(), 2);
    Key(list, gui_key::kDown);
    EXPECT_EQ(list->CurrentIndex(), wrap ? 0 : 2) << wrap;
    Key(list, gui_key::kUp);
    EXPECT_EQ(list->CurrentIndex(), wrap ? 2 : 1) << wrap;
    owner->Destroy(list);
    Settle();
  }
}

TEST_F(ListTest, EachAxisTakesOnlyItsKeys) {
  auto* vertical = Make<VerticalSelectionList>(R(10, 10, 60, 80), 3);
  Key(vertical, gui_key::kRight);
  EXPECT_EQ(vertical->CurrentIndex(), 0);
  Key(vertical, gui_key::kDown);
  EXPECT_EQ(vertical->CurrentIndex(), 1);
  auto* horizontal = Make<HorizontalSelectionList>(R(10, 100, 150, 112), 3);
  EXPECT_EQ(horizontal->TypeCode(), sellist::kHorizontalType);
  Key(horizontal, gui_key::kDown);
  EXPECT_EQ(horizontal->CurrentIndex(), 0);
  Key(horizontal, gui_key::kRight);
  EXPECT_EQ(horizontal->CurrentIndex(), 1);
  Key(horizontal, gui_key::kLeft);
  EXPECT_EQ(horizontal->CurrentIndex(), 0);
}

TEST_F(ListTest, IndexOfCountsDecorationsAndCurrentIndexDoesNot) {
  auto* list = new VerticalSelectionList(R(10, 10, 60, 80), kListId, 0);
  auto* decoration = new Widget(R(0, 0, 3, 3), 0, 0);
  decoration->AddStatus(gui_status::kDecoration);
  list->AddToEnd(decoration, 0);
  list->AddToEnd(new TextLabel(R(0, 0, 20, 9), "A", kFirstItemId, gui_button::kEnabled), 0);
  list->AddToEnd(new TextLabel(R(0, 0, 20, 9), "B", kFirstItemId + 1, gui_button::kEnabled), 0);
  owner->Add(list, 1);
  Settle();
  Key(list, gui_key::kDown);
  Widget* b = list->FindById(kFirstItemId + 1, 0);
  EXPECT_EQ(list->CurrentItem(), b);
  EXPECT_EQ(list->IndexOf(b), 2);
  EXPECT_EQ(list->CurrentIndex(), 1);
  EXPECT_EQ(list->IndexOf(nullptr), sellist::kNone);
  EXPECT_EQ(list->IndexOf(owner), sellist::kNone);
  // The decoration never becomes current.
  EXPECT_EQ(list->SelectIndex(0)->Id(), kFirstItemId);
  EXPECT_EQ(list->SelectIndex(2), nullptr);
  EXPECT_EQ(list->SelectIndex(0x8000), nullptr);
  EXPECT_EQ(list->CurrentItem(), nullptr);
  EXPECT_EQ(list->CurrentIndex(), sellist::kNone);
}

TEST_F(ListTest, AChangeOfItemIsReportedWithItsId) {
  auto* list = Make<VerticalSelectionList>(R(10, 10, 60, 80), 3);
  Choices();
  Key(list, gui_key::kDown);
  Key(list, gui_key::kDown);
  EXPECT_EQ(Choices(), (std::vector<int>{kFirstItemId + 1, kFirstItemId + 2}));
  // A tap on an item makes it current too.
  Widget* a = list->FindById(kFirstItemId, 0);
  Tap(a->bounds.left + 2, a->bounds.top + 2);
  Settle();
  EXPECT_EQ(list->CurrentItem(), a);
  EXPECT_EQ(Choices(), std::vector<int>{kFirstItemId});
}

TEST_F(ListTest, PagingAndScrollingKeepTheCurrentItemInView) {
  // 20 items of 10 pixels in a 50-pixel client: four and a bit per page.
  auto* list = Make<VerticalSelectionList>(R(10, 10, 60, 59), 20);
  Key(list, gui_key::kPageDown);
  const int afterPage = list->CurrentIndex();
  EXPECT_EQ(afterPage, 4);
  for (int i = 0; i < 10; ++i) Key(list, gui_key::kDown);
  EXPECT_EQ(list->CurrentIndex(), afterPage + 10);
  Widget* current = list->CurrentItem();
  EXPECT_GE(current->bounds.top, list->client.top);
  EXPECT_LE(current->bounds.bottom, list->client.bottom);
  Key(list, gui_key::kPageUp);
  EXPECT_EQ(list->CurrentIndex(), afterPage + 10 - 4);
  Key(list, gui_key::kHome);  // not a list key: passed on, nothing changes
  EXPECT_EQ(list->CurrentIndex(), afterPage + 10 - 4);
}

TEST_F(ListTest, ClearDestroysItemsAndKeepsDecorations) {
  auto* list = Make<VerticalSelectionList>(R(10, 10, 60, 80), 3);
  EXPECT_EQ(list->Clear(), 3);
  Settle();
  EXPECT_EQ(list->CurrentItem(), nullptr);
  EXPECT_EQ(list->FirstChild(), nullptr);
}

class DropDownTest : public ListTest {
 protected:
  DropDownSelectionBox* MakeBox(int items = 4) {
    auto* box = Make<DropDownSelectionBox>(R(20, 30, 80, 90), items, gui_border::kThin);
    return box;
  }
  // Press and release as separate steps, as a hand gives them: the box
  // hands a press on to the item under the pointer through the queue.
  void TapAt(int x, int y) {
    Pointer(GuiMessage::kPenDown, x, y);
    Settle();
    Pointer(GuiMessage::kPenUp, x, y);
    Settle();
  }
  void TapDrop(DropDownSelectionBox* box) {
    TapAt(box->DropButton()->bounds.left + 5, box->DropButton()->bounds.top + 5);
  }
};

TEST_F(DropDownTest, CollapsedItShowsOnlyItsRowWithTheCurrentCaption) {
  DropDownSelectionBox* box = MakeBox();
  EXPECT_EQ(box->TypeCode(), sellist::kDropDownType);
  EXPECT_EQ(geo::Height(box->bounds), 11);
  EXPECT_FALSE(box->IsExpanded());
  EXPECT_STREQ(box->Caption()->Text(), "A");
  EXPECT_TRUE(geo::Equal(box->DropButton()->bounds, R(70, 30, 80, 40)));
  EXPECT_TRUE(geo::Equal(box->Caption()->bounds, R(box->client.left, 31, 69, 39)));
  // Items lie outside the row and cannot be hit.
  EXPECT_EQ(root->TopmostAt(root, 30, 45), owner);
}

TEST_F(DropDownTest, ChoosingAnItemCopiesItsTextAndFoldsUp) {
  DropDownSelectionBox* box = MakeBox();
  TapDrop(box);
  ASSERT_TRUE(box->IsExpanded());
  EXPECT_EQ(geo::Height(box->bounds), 61);
  Choices();
  Widget* c = box->FindById(kFirstItemId + 2, 0);
  TapAt(c->bounds.left + 3, c->bounds.top + 3);
  EXPECT_FALSE(box->IsExpanded());
  EXPECT_EQ(geo::Height(box->bounds), 11);
  EXPECT_EQ(box->CurrentItem(), c);
  EXPECT_STREQ(box->Caption()->Text(), "C");
  EXPECT_EQ(Choices(), std::vector<int>{kFirstItemId + 2});
}

// A quick tap puts the press and the release in the queue together: the
// press the open box hands on must still reach the item before the
// release does, on an item (the choice is made at once) and outside the
// box (the button underneath gets a whole click).
TEST_F(DropDownTest, ATapQueuedWholeChoosesAtOnce) {
  auto* below = new kittest::RecorderOf<Button>(R(100, 150, 140, 170), 1500, gui_button::kEnabled);
  owner->Add(below, 1);
  DropDownSelectionBox* box = MakeBox();
  TapDrop(box);
  ASSERT_TRUE(box->IsExpanded());
  Choices();
  Widget* c = box->FindById(kFirstItemId + 2, 0);
  GuiPost(At(GuiMessage::kPenDown, c->bounds.left + 3, c->bounds.top + 3));
  GuiPost(At(GuiMessage::kPenUp, c->bounds.left + 3, c->bounds.top + 3));
  Settle();
  EXPECT_FALSE(box->IsExpanded());
  EXPECT_EQ(box->CurrentItem(), c);
  EXPECT_STREQ(box->Caption()->Text(), "C");
  EXPECT_EQ(Choices(), std::vector<int>{kFirstItemId + 2});

  TapDrop(box);
  ASSERT_TRUE(box->IsExpanded());
  GuiPost(At(GuiMessage::kPenDown, 110, 160));
  GuiPost(At(GuiMessage::kPenUp, 110, 160));
  Settle();
  EXPECT_FALSE(box->IsExpanded());
  EXPECT_EQ(below->Count(GuiMessage::kPenDown), 1);
  EXPECT_EQ(below->Count(GuiMessage::kPenUp), 1);
  EXPECT_STREQ(box->Caption()->Text(), "C");
}

TEST_F(DropDownTest, APressOutsideFoldsUpAndReachesTheWidgetUnderneath) {
  auto* below = new kittest::RecorderOf<Button>(R(100, 150, 140, 170), 1500, gui_button::kEnabled);
  owner->Add(below, 1);
  DropDownSelectionBox* box = MakeBox();
  TapDrop(box);
  ASSERT_TRUE(box->IsExpanded());
  Pointer(GuiMessage::kPenDown, 110, 160);
  Settle();
  EXPECT_FALSE(box->IsExpanded());
  EXPECT_EQ(below->Count(GuiMessage::kPenDown), 1);
  EXPECT_STREQ(box->Caption()->Text(), "A");
}

TEST_F(DropDownTest, KeysChangeTheCaptionOfACollapsedBox) {
  DropDownSelectionBox* box = MakeBox();
  root->SetFocus(box);
  Settle();
  Key(box, gui_key::kDown);
  EXPECT_STREQ(box->Caption()->Text(), "B");
  EXPECT_FALSE(box->IsExpanded());
}

TEST_F(DropDownTest, ResizingWhileOpenKeepsTheNewHeight) {
  DropDownSelectionBox* box = MakeBox();
  TapDrop(box);
  ASSERT_TRUE(box->IsExpanded());
  box->Resize(R(20, 30, 80, 110));
  TapDrop(box);
  EXPECT_FALSE(box->IsExpanded());
  EXPECT_EQ(box->ExpandedHeight(), 81);
  TapDrop(box);
  EXPECT_EQ(geo::Height(box->bounds), 81);
}

TEST_F(DropDownTest, ClearEmptiesTheCaption) {
  DropDownSelectionBox* box = MakeBox();
  box->Clear();
  Settle();
  const char* caption = box->Caption()->Text();
  EXPECT_TRUE(caption == nullptr || caption[0] == '\0') << caption;
  EXPECT_EQ(box->CurrentItem(), nullptr);
  EXPECT_NE(box->DropButton(), nullptr);
  EXPECT_EQ(box->DropButton()->Parent(), box);
}

}  // namespace
