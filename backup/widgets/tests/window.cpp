// Windows: the modal loop and its exits, dragging with its limits, the
// automatic scroll bars and scrolling into view.
#include "backup/widgets/window.h"

#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "backup/memstore/store/mcs_arena.h"
#include "backup/widgets/draw/scroll_bar.h"
#include "backup/widgets/tests/kit_fixture.h"

namespace {

using kittest::KitTest;
using kittest::R;
using kittest::Recorder;
using kittest::WindowRecorder;

// Feeds one message per pump call.
class ModalTest : public KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    main = new WindowRecorder(R(0, 0, 159, 239), 0);
    root->Add(main, 0);
    field = new Recorder(R(10, 10, 100, 20), 0, 0);
    main->Add(field, 0);
    ASSERT_EQ(root->Focus(), field);
    kittest::Pump() = [this] {
      if (steps.empty()) {
        ADD_FAILURE() << "the modal loop wanted more input";
        queue->Push(GuiMessage(GuiMessage::kExit, nullptr));
        return;
      }
      queue->Push(steps.front());
      steps.pop_front();
    };
  }
  GuiMessage Click(std::uint16_t id, Widget* window) {
    GuiMessage m(GuiMessage::SignalType(id, gui_signal::kClicked), window);
    m.code = id;
    return m;
  }
  std::deque<GuiMessage> steps;
  WindowRecorder* main = nullptr;
  Recorder* field = nullptr;
};

TEST_F(ModalTest, PressesOutsideAreSwallowedAndAButtonIdEndsTheLoop) {
  auto* box = new WindowRecorder(R(40, 40, 119, 99), 0);
  auto* inside = new Recorder(R(50, 50, 60, 60), 0, 0);
  box->Add(inside, 0);
  steps.push_back(At(GuiMessage::kPenDown, 5, 5));   // outside: nothing
  steps.push_back(At(GuiMessage::kPenUp, 5, 5));
  steps.push_back(At(GuiMessage::kPenDown, 55, 55));  // inside: delivered
  steps.push_back(At(GuiMessage::kPenUp, 55, 55));
  steps.push_back(Click(gui_id::kOk, box));
  EXPECT_EQ(box->RunModal(1, 0), gui_id::kOk);
  EXPECT_EQ(main->Count(GuiMessage::kPenDown), 0);
  EXPECT_EQ(field->Count(GuiMessage::kPenDown), 0);
  EXPECT_EQ(inside->Count(GuiMessage::kPenDown), 1);
  EXPECT_EQ(box->Parent(), nullptr);  // off the screen, kept for the caller
  EXPECT_EQ(root->Focus(), field);    // the focus came back
  EXPECT_EQ(field->Count(GuiMessage::kSaveState), 1);
  EXPECT_EQ(queue->PendingCount(), 0);  // the destroy was taken out
  delete box;
}

// Keys typed before a modal window opens are meant for it (the key that
// opened a dialog and the next one may arrive together): they wait for it,
// in their order, while a key aimed at a widget is delivered as before.
TEST_F(ModalTest, KeysTypedAheadWaitForTheModalWindow) {
  auto* box = new WindowRecorder(R(40, 40, 119, 99), 0);
  queue->Push(GuiMessage::Key('a', 0));
  GuiMessage aimed = GuiMessage::Key('z', 0);
  aimed.target = field;
  queue->Push(aimed);
  queue->Push(GuiMessage::Key('b', 0));
  steps.push_back(Click(gui_id::kOk, box));
  EXPECT_EQ(box->RunModal(1, 0), gui_id::kOk);
  auto keys = [](const std::vector<GuiMessage>& log) {
    std::vector<int> codes;
    for (const GuiMessage& m : log) {
      if (m.type == GuiMessage::kKey) codes.push_back(m.code);
    }
    return codes;
  };
  EXPECT_EQ(keys(box->log), (std::vector<int>{'a', 'b'}));
  EXPECT_EQ(keys(field->log), (std::vector<int>{'z'}));
  delete box;
}

TEST_F(ModalTest, RunModalAndDestroyQueuesAFreshDestroy) {
  auto* box = new Window(R(40, 40, 119, 99), 0);
  steps.push_back(Click(gui_id::kCancel, box));
  EXPECT_EQ(box->RunModalAndDestroy(), gui_id::kCancel);
  auto queued = Drain();
  ASSERT_EQ(queued.size(), 1u);
  EXPECT_EQ(queued[0].type, GuiMessage::kDestroy);
  EXPECT_EQ(queued[0].source, box);
  root->Dispatch(root, queued[0]);
}

TEST_F(ModalTest, AnExitEndsTheLoopWithTwentyAndLeavesTwoExitsQueued) {
  auto* box = new Window(R(40, 40, 119, 99), 0);
  steps.push_back(GuiMessage(GuiMessage::kExit, nullptr));
  EXPECT_EQ(box->RunModalKeep(1), GuiMessage::kExit);
  auto queued = Drain();
  ASSERT_EQ(queued.size(), 2u);
  EXPECT_EQ(queued[0].type, GuiMessage::kExit);
  EXPECT_EQ(queued[1].type, GuiMessage::kExit);
  EXPECT_EQ(queued[0].target, root);
  root->Remove(box, 0);
  delete box;
}

TEST_F(ModalTest, TheDeliverButtonHandsTheStoredTextToThePreviousFocus) {
  UseStore();
  auto* box = new Window(R(40, 40, 119, 99), 0);
  ASSERT_EQ(GuiStoreDeliveredText("sin(x)"), 0);
  steps.push_back(Click(gui_id::kDeliver, box));
  EXPECT_EQ(box->RunModal(1, 1), gui_id::kDeliver);
  ASSERT_EQ(field->Count(GuiMessage::kPaste), 1);
  EXPECT_EQ(*clipboard.Text(), "sin(x)");
  Settle();
}

TEST_F(ModalTest, CtrlTabIsSwallowedAndOtherKeysReachTheBox) {
  auto* box = new WindowRecorder(R(40, 40, 119, 99), 0);
  steps.push_back(GuiMessage::Key(gui_key::kTab, gui_key::kCtrl));
  steps.push_back(GuiMessage::Key('q', 0));
  steps.push_back(Click(gui_id::kClose, box));
  EXPECT_EQ(box->RunModal(1, 1), gui_id::kClose);
  EXPECT_EQ(box->Count(GuiMessage::kKey), 1);
  Settle();
}

// Records the queue's state word whenever a key reaches it; a key 'n'
// runs a nested modal box first.
class StateWordProbe : public Window {
 public:
  using Window::Window;
  std::uint16_t Message(GuiMessage& m) override {
    if (m.type == GuiMessage::kKey) {
      words.push_back(GuiGetMessageQueue()->StateWord());
      if (m.code == 'n' && nested != nullptr) nested->RunModal(0, 0);
      return 0;
    }
    return Window::Message(m);
  }
  std::vector<int> words;
  Window* nested = nullptr;
};

TEST_F(ModalTest, TheQueuesStateWordCountsTheModalLoopsRunning) {
  EXPECT_EQ(queue->StateWord(), 0);
  auto* outer = new StateWordProbe(R(40, 40, 119, 99), 0);
  auto* inner = new StateWordProbe(R(50, 50, 109, 89), 0);
  outer->nested = inner;
  // The outer box gets 'a', then 'n' runs the inner box, which gets 'b'
  // and ends; back in the outer loop 'c', then the outer box ends.
  steps.push_back(GuiMessage::Key('a', 0));
  steps.push_back(GuiMessage::Key('n', 0));
  steps.push_back(GuiMessage::Key('b', 0));
  steps.push_back(Click(gui_id::kCancel, inner));
  steps.push_back(GuiMessage::Key('c', 0));
  steps.push_back(Click(gui_id::kOk, outer));
  EXPECT_EQ(outer->RunModal(1, 0), gui_id::kOk);
  EXPECT_EQ(outer->words, (std::vector<int>{1, 1, 1}));
  EXPECT_EQ(inner->words, (std::vector<int>{2}));
  EXPECT_EQ(queue->StateWord(), 0) << "no loop runs after both ended";
  delete outer;
  delete inner;
}

TEST_F(ModalTest, CtrlCloseKeyClosesATopLevelWindow) {
  auto* box = new Window(R(40, 40, 119, 99), 0);
  root->Add(box, 0);
  Send(GuiMessage::Key(gui_key::kCloseKey, gui_key::kCtrl));
  auto queued = Drain();
  ASSERT_EQ(queued.size(), 1u);
  EXPECT_EQ(queued[0].type, GuiMessage::kClose);
  EXPECT_EQ(queued[0].target, box);
  EXPECT_EQ(root->Dispatch(root, queued[0]), 1000);
  Settle();
  EXPECT_EQ(root->FirstChild(), main);
}

class DragTest : public KitTest {
 protected:
  void Drag(Window* w, std::uint8_t mode, int x0, int y0, int x1, int y1) {
    GuiMessage begin = At(GuiMessage::kBeginDrag, x0, y0);
    begin.code = mode;
    begin.target = w;
    Send(begin);
    Send(At(GuiMessage::kPenMove, x1, y1));
    Send(At(GuiMessage::kPenUp, x1, y1));
  }
};

TEST_F(DragTest, AMoveDragOffsetsTheWindowAndAReleaseAtTheStartDoesNothing) {
  auto* w = new WindowRecorder(R(20, 20, 79, 79), 0x10);
  root->Add(w, 0);
  Send(At(GuiMessage::kPenDown, 30, 30));
  Drag(w, 0x80, 30, 30, 30, 30);
  EXPECT_TRUE(geo::Equal(w->bounds, R(20, 20, 79, 79)));
  EXPECT_EQ(w->DragMode(), 0);
  EXPECT_EQ(root->CaptureDepth(), 0);
  Send(At(GuiMessage::kPenDown, 30, 30));
  Drag(w, 0x80, 30, 30, 40, 35);
  EXPECT_TRUE(geo::Equal(w->bounds, R(30, 25, 89, 84)));
}

TEST_F(DragTest, ShrinkingByTheLeftEdgeStopsAtTheMinimumWidth) {
  // A plain window keeps a width of bounds width - client width + 4.
  auto* plain = new Window(R(20, 20, 99, 99), 16);  // client inset 5: width 80, client 70
  plain->AddStatus(gui_status::kMovable);
  root->Add(plain, 0);
  Send(At(GuiMessage::kPenDown, 21, 50));
  Drag(plain, 4, 21, 50, 150, 50);
  EXPECT_EQ(geo::Width(plain->bounds), 80 - 70 + 4);
  EXPECT_EQ(plain->bounds.right, 99);
  // Another window type stops at 50 pixels.
  auto* other = new Window(R(0, 100, 99, 199), 16);
  other->SetTypeCode(151);
  other->AddStatus(gui_status::kMovable);
  root->Add(other, 0);
  Send(At(GuiMessage::kPenDown, 1, 150));
  Drag(other, 4, 1, 150, 150, 150);
  EXPECT_EQ(geo::Width(other->bounds), 50);
}

TEST_F(KitTest, ResizeHitNamesTheEdges) {
  Window w(R(10, 10, 100, 100), 0x10);
  EXPECT_EQ(w.ResizeHit(12, 12), 5);
  EXPECT_EQ(w.ResizeHit(98, 99), 10);
  EXPECT_EQ(w.ResizeHit(50, 50), 0);
  EXPECT_EQ(w.ResizeHit(50, 15), 1);
  Window fixed(R(10, 10, 100, 100), 0);
  EXPECT_EQ(fixed.ResizeHit(12, 12), 0);
}

TEST_F(KitTest, AutomaticBarsComeWithTheContentAndGoWhenItFitsAgain) {
  auto* w = new Window(R(0, 0, 99, 99), 0);
  root->Add(w, 0);
  auto* tall = new Widget(R(0, 0, 50, 300), 0, 0);
  w->Add(tall, 0);
  w->SetScrollMode(gui_scroll::kVerticalAuto);
  ASSERT_NE(w->VerticalBar(), nullptr);
  EXPECT_EQ(w->HorizontalBar(), nullptr);
  EXPECT_EQ(w->client.right, 89);
  EXPECT_EQ(w->VerticalBar()->Info().maximum, 301);
  EXPECT_EQ(w->VerticalBar()->Info().visible, 100);
  // Scroll down, then make the content fit: the bar goes and the content
  // comes back to its start.
  GuiMessage scroll(GuiMessage::kVScroll, w);
  scroll.code = 0;
  scroll.SetU32(0, 150);
  w->Message(scroll);
  EXPECT_EQ(tall->bounds.top, -150);
  tall->Resize(R(0, -50, 50, 20));
  EXPECT_TRUE(w->UpdateScrollBars());
  EXPECT_EQ(w->VerticalBar(), nullptr);
  EXPECT_EQ(w->client.right, 99);
  EXPECT_EQ(tall->bounds.top, 0);
}

TEST_F(KitTest, EnsureVisibleScrollsARowIntoViewButNotAViewThatIsCovered) {
  auto* w = new Window(R(0, 0, 99, 99), 0);
  root->Add(w, 0);
  auto* tall = new Widget(R(0, 0, 50, 400), 0, 0);
  w->Add(tall, 0);
  w->SetScrollMode(gui_scroll::kVerticalAuto);
  w->EnsureVisible(R(0, 200, 10, 210));
  EXPECT_EQ(tall->bounds.top, -110);  // row 210 is now the last visible one
  w->EnsureVisible(R(0, -200, 10, 300));  // taller than the view and covering it
  EXPECT_EQ(tall->bounds.top, -110);
  w->EnsureVisible(R(0, -500, 10, -495));  // far above: clamped to the minimum
  EXPECT_EQ(tall->bounds.top, 0);
}

TEST_F(KitTest, ScrollInfoEqualsComparesAllFive) {
  ScrollInfo a, b;
  EXPECT_TRUE(ScrollInfoEquals(a, b));
  b.step = 3;
  EXPECT_FALSE(ScrollInfoEquals(a, b));
}

}  // namespace
