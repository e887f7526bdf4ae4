// The entry box: arrows, alignment and growing with the expression.
#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "backup/matheditor/edit/math_edit.h"
#include "backup/matheditor/edit/math_edit_window.h"
#include "backup/matheditor/edit/math_entry_box.h"
#include "backup/matheditor/nodes/tests/node_fixture.h"
#include "backup/widgets/calc_screen.h"
#include "backup/widgets/draw/caret.h"
#include "backup/widgets/message_queue.h"
#include "backup/widgets/widget_geometry.h"

namespace {

class EntryBoxTest : public mathtest::NodeTest {
 protected:
  void SetUp() override {
    NodeTest::SetUp();
    window = new kittest::WindowRecorder(kittest::R(0, 0, 159, 239), 0);
    root->Add(window, 1);
    box = new MathEntryBox(GuiPoint{10, 20}, GuiPoint{70, 34}, 0, 12, gui_border::kThin, false, 3072, 3072);
    window->Add(box, 1);
    edit = box->Edit();
    root->SetFocus(edit);
  }
  void Type(const char* text) {
    for (const char* p = text; *p != '\0'; ++p) {
      GuiMessage key = GuiMessage::Key(static_cast<unsigned char>(*p), 0);
      key.target = edit;
      edit->Message(key);
      queue->DispatchPending();
    }
  }
  void Key(std::uint16_t code) {
    GuiMessage key = GuiMessage::Key(code, 0);
    key.target = edit;
    edit->Message(key);
    queue->DispatchPending();
  }
  kittest::WindowRecorder* window = nullptr;
  MathEntryBox* box = nullptr;
  MathEdit* edit = nullptr;
};

TEST_F(EntryBoxTest, AShortExpressionStartsAtTheLeftWithoutArrows) {
  Type("1+2");
  EXPECT_FALSE(box->LeftArrowShown());
  EXPECT_FALSE(box->RightArrowShown());
  EXPECT_EQ(edit->bounds.left, box->client.left);  // inside the frame's line at the left limit
  EXPECT_GT(box->client.left, 10);
}

TEST_F(EntryBoxTest, TypingPastTheRightEdgeKeepsTheEndInViewAndShowsTheLeftArrow) {
  Type("123456789+123456789");
  EXPECT_TRUE(box->LeftArrowShown());
  EXPECT_FALSE(box->RightArrowShown());
  const Rect caret = edit->CaretScreenRect();
  EXPECT_GE(caret.left, box->client.left);
  EXPECT_LE(caret.right, box->client.right);
  // The expression never leaves empty space on the right while its start is hidden.
  EXPECT_GE(edit->bounds.right, box->client.right);
  // Home brings the start back: the arrow goes, the right one comes.
  GuiMessage home = GuiMessage::Key(gui_key::kHome, 0);
  home.target = edit;
  edit->Message(home);
  queue->DispatchPending();
  EXPECT_TRUE(box->RightArrowShown());
}

TEST_F(EntryBoxTest, ATallerExpressionMakesTheBoxTallerAndTellsItsParent) {
  const int before = box->bounds.bottom - box->bounds.top;
  ASSERT_TRUE(edit->ApplyTemplate(3863));
  queue->DispatchPending();
  EXPECT_GT(box->bounds.bottom - box->bounds.top, before);
  bool told = false;
  for (const GuiMessage& m : window->log) told = told || (m.type == math_edit_msg::kResized && m.source == edit);
  EXPECT_TRUE(told);
}

TEST_F(EntryBoxTest, HoldingThePointerLeftOfTheViewportScrollsBackStepByStep) {
  Type("123456789+123456789");
  queue->DispatchPending();
  const GuiPoint inside{static_cast<std::int16_t>(box->client.right - edit->client.left - 3), 4};
  edit->PointerDown(inside);
  const int start = edit->Cursor().Position();
  const GuiPoint beyond{static_cast<std::int16_t>(box->client.left - edit->client.left - 8), 4};
  edit->PointerMove(beyond);
  EXPECT_TRUE(edit->AutoScrolling());
  GuiMessage tick(GuiMessage::kTimer, edit);
  edit->Message(tick);
  queue->DispatchPending();
  EXPECT_TRUE(edit->HasSelection());
  EXPECT_LT(edit->Selection().Start(), start);
  edit->PointerUp(beyond);
  EXPECT_FALSE(edit->AutoScrolling());
}

// A selection dragged past the right edge: the timer's ticks move its end
// on and the box scrolls with it, until the whole expression is selected
// and its end is in view.
TEST_F(EntryBoxTest, SelectingPastTheRightEdgeScrollsToTheEnd) {
  const char* const text = "123456789+123456789+123456789";
  Type(text);
  GuiMessage home = GuiMessage::Key(gui_key::kHome, 0);
  home.target = edit;
  edit->Message(home);
  queue->DispatchPending();
  ASSERT_TRUE(box->RightArrowShown());
  const GuiPoint start{2, 4};
  edit->PointerDown(start);
  const GuiPoint beyond{static_cast<std::int16_t>(box->client.right - edit->client.left + 20), 4};
  edit->PointerMove(beyond);
  ASSERT_TRUE(edit->AutoScrolling());
  for (int tick = 0; tick < 12; ++tick) {
    GuiMessage timer(GuiMessage::kTimer, edit);
    edit->Message(timer);
    queue->DispatchPending();
  }
  edit->PointerUp(GuiPoint{static_cast<std::int16_t>(box->client.right - edit->client.left + 20), 4});
  queue->DispatchPending();
  ASSERT_TRUE(edit->HasSelection());
  EXPECT_EQ(edit->Selection().Start(), 0);
  EXPECT_EQ(edit->Selection().End(), static_cast<int>(std::strlen(text)));
  // The end of the expression is in view, its start hidden on the left.
  EXPECT_LE(edit->bounds.right - 1, box->client.right);
  EXPECT_TRUE(box->LeftArrowShown());
  EXPECT_FALSE(box->RightArrowShown());
}

// Growing a selection with shift and the right key past the edge scrolls
// so that its moving end stays in view.
TEST_F(EntryBoxTest, ASelectionGrownWithTheArrowKeysStaysInView) {
  Type("123456789+123456789+123456789");
  GuiMessage home = GuiMessage::Key(gui_key::kHome, 0);
  home.target = edit;
  edit->Message(home);
  queue->DispatchPending();
  for (int i = 0; i < 20; ++i) {
    edit->ExtendSelection(3);
    queue->DispatchPending();
    ASSERT_TRUE(edit->HasSelection());
    const MathPoint end = MathCursor(edit->Selection().Node(), edit->Selection().End()).CaretPoint();
    const int x = end.x + edit->client.left;
    EXPECT_GE(x, box->client.left) << i;
    EXPECT_LE(x, box->client.right) << i;
  }
  EXPECT_TRUE(box->LeftArrowShown());
}

// The box given the focus hands it to its edit and dispatches what was
// queued at once (a notice posted while the focus was elsewhere reaches its
// target before the box's own work goes on).
TEST_F(EntryBoxTest, GainingTheFocusDispatchesQueuedMessages) {
  auto* other = new MathEntryBox(GuiPoint{10, 50}, GuiPoint{70, 64}, 0, 13, gui_border::kThin, false, 3072, 3072);
  window->Add(other, 1);
  root->SetFocus(other->Edit());
  queue->DispatchPending();
  window->log.clear();
  constexpr std::uint16_t kQueuedNotice = 0x7A31;
  queue->Post(GuiMessage(kQueuedNotice, window));
  root->SetFocus(box);
  EXPECT_EQ(root->Focus(), edit);
  EXPECT_EQ(window->Count(kQueuedNotice), 1);
  EXPECT_TRUE(Drain().empty());
}

// A queued message dispatched then may close the window the box stands
// in: the box is gone, and neither it nor the kit touches it afterwards
// (the sanitizer build reads freed memory otherwise).
TEST_F(EntryBoxTest, GainingTheFocusSurvivesAQueuedCloseOfItsWindow) {
  auto* other = new MathEntryBox(GuiPoint{10, 50}, GuiPoint{70, 64}, 0, 13, gui_border::kThin, false, 3072, 3072);
  root->Add(other, 1);
  root->SetFocus(other->Edit());
  queue->DispatchPending();
  GuiMessage close(GuiMessage::kDestroy, root);
  close.source = window;
  queue->Post(close);
  root->SetFocus(box);
  EXPECT_FALSE(root->HasInSubtree(window));
  EXPECT_TRUE(Drain().empty());
  window = nullptr;
  box = nullptr;
  edit = nullptr;
}

// A host that is not shown has nothing to scroll: the selection notice
// goes only to a visible parent, while the caret notice still goes.
TEST_F(EntryBoxTest, SelectionNoticesGoOnlyToAVisibleHost) {
  Type("123");
  queue->DispatchPending();
  box->status &= static_cast<std::uint16_t>(~gui_status::kVisible);
  edit->ExtendSelection(2);
  GuiMessage taken;
  EXPECT_FALSE(queue->TakeFirstMatching(TypeMatcher(math_edit_msg::kSelectionMoved), &taken));
  box->status |= gui_status::kVisible;
  edit->ExtendSelection(2);
  EXPECT_TRUE(queue->TakeFirstMatching(TypeMatcher(math_edit_msg::kSelectionMoved), &taken));
  EXPECT_EQ(taken.target, box);
}

// The plain frame host scrolls for the selection end too.
TEST_F(EntryBoxTest, AnEditBoxScrollsToTheSelectionEnd) {
  auto* frame = new MathEditBox(GuiPoint{10, 60}, GuiPoint{70, 74}, 13, gui_border::kThin, false, 3072, 3072);
  window->Add(frame, 1);
  MathEdit* hosted = frame->Edit();
  ASSERT_NE(hosted, nullptr);
  hosted->InsertText(CalcString("123456789+123456789+123456789"), false);
  root->SetFocus(hosted);
  queue->DispatchPending();
  hosted->MoveCursorTo(MathCursor(hosted->Root(), 0));
  queue->DispatchPending();
  for (int i = 0; i < 25; ++i) hosted->ExtendSelection(3);
  queue->DispatchPending();
  const MathPoint end = MathCursor(hosted->Selection().Node(), hosted->Selection().End()).CaretPoint();
  const int x = end.x + hosted->client.left;
  EXPECT_GE(x, frame->client.left);
  EXPECT_LE(x, frame->client.right);
  EXPECT_LT(hosted->bounds.left, frame->client.left);
}

TEST_F(EntryBoxTest, DragScrollingMovesTheContentOnlyPastFourPixels) {
  Type("123456789+123456789");
  box->EnableDragScroll();
  const int left = edit->bounds.left;
  GuiMessage down = GuiMessage::Point(GuiMessage::kPenDown, 40, 25);
  box->Message(down);
  GuiMessage small = GuiMessage::Point(GuiMessage::kPenMove, 44, 25);
  box->Message(small);
  EXPECT_EQ(edit->bounds.left, left);
  GuiMessage far = GuiMessage::Point(GuiMessage::kPenMove, 50, 25);
  box->Message(far);
  EXPECT_EQ(edit->bounds.left, left + 10);
  GuiMessage up = GuiMessage::Point(GuiMessage::kPenUp, 50, 25);
  box->Message(up);
  box->DisableDragScroll();
}

TEST_F(EntryBoxTest, CopyingAnotherEditsStateTakesItsContentAndCursor) {
  MathEdit other(kittest::R(10, 100, 40, 116), true, 15, false, 3072, 3072);
  other.InsertText(CalcString("y+2"), false);
  other.MoveCursorTo(MathCursor(other.Root(), 1));
  box->CopyStateFrom(other);
  CalcString text;
  edit->GetFullText(text, false);
  EXPECT_STREQ(text.Text(), "y+2");
  EXPECT_EQ(edit->Cursor().Position(), 1);
  // A private copy: typing into one leaves the other.
  Type("z");
  CalcString theirs;
  other.GetFullText(theirs, false);
  EXPECT_STREQ(theirs.Text(), "y+2");
}

TEST_F(EntryBoxTest, AWindowHostKeepsTheCaretInViewWithItsScrollBars) {
  auto* host = new MathEditWindow(kittest::R(10, 60, 70, 100), 14, 0, false);
  window->Add(host, 1);
  MathEdit* hosted = host->Edit();
  ASSERT_NE(hosted, nullptr);
  EXPECT_EQ(MathEditOf(*host), hosted);
  root->SetFocus(hosted);
  for (const char* p = "123456789+123456789+1"; *p != '\0'; ++p) {
    GuiMessage key = GuiMessage::Key(static_cast<unsigned char>(*p), 0);
    key.target = hosted;
    hosted->Message(key);
    queue->DispatchPending();
  }
  EXPECT_TRUE(geo::ContainsRect(host->client, hosted->CaretScreenRect()));
  EXPECT_LT(hosted->bounds.left, host->client.left);
}

}  // namespace

// Deleting from the end makes the expression narrower: what the screen shows
// right after the keys is what a full repaint of the window draws, with no
// pixels of the deleted characters left beside the caret.
TEST_F(EntryBoxTest, ANarrowerExpressionLeavesNoOldPixelsBehind) {
  auto* screen = dynamic_cast<CalcScreen*>(GuiGetScreen());
  ASSERT_NE(screen, nullptr);
  Type("123456789");
  for (int i = 0; i < 4; ++i) Key(gui_key::kBackspace);
  const auto shown = screen->Pixels();
  window->InvalidateRect(window->bounds);
  window->Draw();
  const auto repainted = screen->Pixels();
  int differing = 0;
  for (std::size_t i = 0; i < shown.size(); ++i) {
    if (shown[i] == repainted[i]) continue;
    ++differing;
    ADD_FAILURE() << "x " << i % CalcScreen::kWidth << " y " << i / CalcScreen::kWidth << ": " << int(shown[i]) << " "
                  << int(repainted[i]);
    if (differing > 5) break;
  }
  EXPECT_EQ(differing, 0);
}

// The caret's rectangle, to which the hosts scroll, is where the bar is
// drawn: the pixels the blink takes off are those inside it, all of them.
TEST_F(EntryBoxTest, TheCaretRectangleIsTheDrawnBar) {
  auto* screen = dynamic_cast<CalcScreen*>(GuiGetScreen());
  ASSERT_NE(screen, nullptr);
  // Typed text, the caret at the start, and the caret in a fraction's
  // denominator (a shorter bar, away from the baseline).
  const std::vector<std::function<void()>> steps = {
      [&] { Type("1"); },
      [&] { Type("2+x"); },
      [&] { Key(gui_key::kHome); },
      [&] {
        Key(gui_key::kEnd);
        ASSERT_TRUE(edit->ApplyTemplate(3863));
        queue->DispatchPending();
        Type("3");
        Key(gui_key::kDown);
        Type("4");
      },
  };
  for (std::size_t step = 0; step < steps.size(); ++step) {
    steps[step]();
    const std::string text = std::to_string(step) + " " + mathtest::Linear(edit->Root().Get());
    ASSERT_EQ(GuiGetCaretOwner(), edit);
    ASSERT_EQ(GuiAcquireCaret()->Cursor().blinkPhase, TextCursor::kDrawn);
    const auto withBar = screen->Pixels();
    GuiMessage blink(GuiMessage::kTimer, GuiAcquireCaret());
    blink.code = static_cast<std::uint16_t>(TextCursor::kTimerId);
    GuiAcquireCaret()->Message(blink);
    ASSERT_EQ(GuiAcquireCaret()->Cursor().blinkPhase, TextCursor::kOff);
    const auto withoutBar = screen->Pixels();
    Rect ink{CalcScreen::kWidth, CalcScreen::kHeight, -1, -1};
    for (std::size_t i = 0; i < withBar.size(); ++i) {
      if (withBar[i] == withoutBar[i]) continue;
      const auto x = static_cast<std::int16_t>(i % CalcScreen::kWidth);
      const auto y = static_cast<std::int16_t>(i / CalcScreen::kWidth);
      ink = Rect{std::min(ink.left, x), std::min(ink.top, y), std::max(ink.right, x), std::max(ink.bottom, y)};
    }
    const Rect caret = edit->CaretScreenRect();
    EXPECT_EQ(ink.left, caret.left) << text;
    EXPECT_EQ(ink.right, caret.right) << text;
    EXPECT_GE(ink.top, caret.top) << text;
    EXPECT_LE(ink.bottom, caret.bottom) << text;
    GuiAcquireCaret()->Message(blink);
  }
}

// The first keys keep the content where the viewport begins, a blank
// column inside the frame's line, and the caret bar stands clear of the
// character before it.
TEST_F(EntryBoxTest, TheFirstKeysLeaveTheContentInsideTheFrameAndTheCaretClearOfIt) {
  auto* screen = dynamic_cast<CalcScreen*>(GuiGetScreen());
  ASSERT_NE(screen, nullptr);
  Caret* caret = GuiAcquireCaret();
  GuiMessage blink(GuiMessage::kTimer, caret);
  blink.code = static_cast<std::uint16_t>(TextCursor::kTimerId);
  // The screen with the bar blinked off, and the bar's columns.
  const auto withoutBar = [&](int* barLeft) {
    const auto withBar = screen->Pixels();
    caret->Message(blink);
    const auto plain = screen->Pixels();
    *barLeft = CalcScreen::kWidth;
    for (std::size_t i = 0; i < plain.size(); ++i) {
      if (plain[i] != withBar[i]) *barLeft = std::min(*barLeft, static_cast<int>(i % CalcScreen::kWidth));
    }
    caret->Message(blink);
    return plain;
  };
  const auto inkColumns = [&](const std::array<std::uint8_t, CalcScreen::kWidth * CalcScreen::kHeight>& px, int x0,
                              int x1) {
    std::string columns;
    for (int x = x0; x <= x1; ++x) {
      bool ink = false;
      for (int y = box->client.top; y <= box->client.bottom; ++y) ink = ink || px[y * CalcScreen::kWidth + x] != 0;
      columns += ink ? '#' : '.';
    }
    return columns;
  };
  const int frame = box->bounds.left;
  ASSERT_LT(frame, box->client.left);
  int bar = 0;
  Type("1");
  const auto first = withoutBar(&bar);
  // The frame's line, then nothing until the glyph: no content under it.
  EXPECT_EQ(inkColumns(first, frame, box->client.left), "#.");
  // One blank column between the 1 and the bar.
  const std::string beforeBar = inkColumns(first, box->client.left, bar - 1);
  EXPECT_EQ(beforeBar.substr(beforeBar.size() - 1), ".") << beforeBar;
  EXPECT_EQ(beforeBar.find_last_of('#'), beforeBar.size() - 2) << beforeBar;
  Type("1");
  const auto second = withoutBar(&bar);
  // The first 1 has not moved.
  EXPECT_EQ(inkColumns(second, frame, static_cast<int>(frame + beforeBar.size())),
            inkColumns(first, frame, static_cast<int>(frame + beforeBar.size())));
  for (int y = box->client.top; y <= box->client.bottom; ++y) {
    for (int x = frame; x < frame + static_cast<int>(beforeBar.size()); ++x) {
      ASSERT_EQ(second[y * CalcScreen::kWidth + x], first[y * CalcScreen::kWidth + x]) << "x " << x << " y " << y;
    }
  }
  const std::string beforeSecondBar = inkColumns(second, box->client.left, bar - 1);
  EXPECT_EQ(beforeSecondBar.substr(beforeSecondBar.size() - 2), "#.") << beforeSecondBar;
}

// Undo while the box is scrolled to the end brings the restored caret (at
// the start, where the undone letter was) back into view.
TEST_F(EntryBoxTest, UndoKeepsTheRestoredCaretInView) {
  Type("123456789+123456789+123456789");
  Key(gui_key::kHome);
  Type("x");
  Key(gui_key::kEnd);
  ASSERT_TRUE(box->LeftArrowShown());
  edit->Undo();
  queue->DispatchPending();
  CalcString text;
  edit->GetText(text, false);
  EXPECT_EQ(std::string(text.Text()), "123456789+123456789+123456789");
  const Rect caret = edit->CaretScreenRect();
  EXPECT_GE(caret.right, box->client.left);
  EXPECT_LE(caret.left, box->client.right);
  EXPECT_FALSE(box->LeftArrowShown());
  // The next key goes where the caret is seen.
  Type("y");
  edit->GetText(text, false);
  EXPECT_EQ(std::string(text.Text()), "y123456789+123456789+123456789");
}


// A row taken while the box is scrolled to its end must still fit when the
// box scrolls home: the widest row accepted that way shows at Home.
TEST_F(EntryBoxTest, AWideRowAcceptedWhileScrolledStillShowsAtHome) {
  auto* wide = new MathEntryBox(GuiPoint{10, 60}, GuiPoint{70, 74}, 0, 13, gui_border::kThin, false, 12000, 12000);
  window->Add(wide, 1);
  edit = wide->Edit();
  root->SetFocus(edit);
  const auto scrollToEnd = [&] {
    edit->MoveCursorTo(MathCursor(edit->Root(), edit->Root()->Length()));
    queue->DispatchPending();
  };
  ASSERT_TRUE(edit->InsertNode(mathtest::WideRow(800), false));
  scrollToEnd();
  ASSERT_LT(edit->bounds.left, wide->bounds.left - 5000);
  int fits = 800, refused = 5000;
  while (refused - fits > 1) {
    const int n = (fits + refused) / 2;
    scrollToEnd();
    (edit->InsertNode(mathtest::WideRow(n), false) ? fits : refused) = n;
  }
  scrollToEnd();
  ASSERT_TRUE(edit->InsertNode(mathtest::WideRow(fits), false));
  scrollToEnd();
  Key(gui_key::kHome);
  EXPECT_GT(edit->bounds.right, edit->bounds.left);
  EXPECT_GT(edit->bounds.right, wide->client.right);
  EXPECT_GE(edit->bounds.left, wide->bounds.left);
  EXPECT_TRUE(wide->RightArrowShown());
}
