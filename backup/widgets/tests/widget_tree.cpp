// The widget tree: linking order, routing of unhandled messages, signals,
// self-destruction, colours and the delivered-text path.
#include "backup/widgets/widget.h"

#include <gtest/gtest.h>

#include "backup/memstore/store/mcs_arena.h"
#include "backup/memstore/store/mcs_items.h"
#include "backup/widgets/tests/kit_fixture.h"

namespace {

using kittest::KitTest;
using kittest::R;
using kittest::Recorder;
using kittest::WindowRecorder;

// Follows the sibling links from the first child, so the result is the order front to back and a
// test can compare the whole chain at once.
std::vector<Widget*> Children(const Widget* w) {
  std::vector<Widget*> out;
  for (Widget* c = w->FirstChild(); c != nullptr; c = c->NextSibling()) out.push_back(c);
  return out;
}

// Add links a new child at the front, so adding a, b, c gives c, b, a. Adding the front child
// again leaves the chain alone, while adding a later one unlinks it and puts it first. The
// PreviousSibling checks cover the backward links, which a walk by NextSibling would not show to
// be broken.
TEST_F(KitTest, AddingTheFirstChildAgainChangesNothingAndALaterOneMovesToTheFront) {
  auto* window = new Window(R(0, 0, 99, 99), 0);
  root->Add(window, 0);
  auto* a = new Widget(R(1, 1, 5, 5), 1, 0);
  auto* b = new Widget(R(1, 1, 5, 5), 2, 0);
  auto* c = new Widget(R(1, 1, 5, 5), 3, 0);
  window->Add(a, 0);
  window->Add(b, 0);
  window->Add(c, 0);
  EXPECT_EQ(Children(window), (std::vector<Widget*>{c, b, a}));
  window->Add(c, 0);
  EXPECT_EQ(Children(window), (std::vector<Widget*>{c, b, a}));
  window->Add(a, 0);
  EXPECT_EQ(Children(window), (std::vector<Widget*>{a, c, b}));
  EXPECT_EQ(a->PreviousSibling(), nullptr);
  EXPECT_EQ(b->PreviousSibling(), c);
  EXPECT_TRUE(a->HasStatus(gui_status::kVisible));
}

// A child with a layer bit stays ahead of one without it, whatever the order of adding: plain
// comes last and would otherwise stand first. Among children with the same bit the newest is in
// front, hence front2 before front1.
TEST_F(KitTest, LayerBitsKeepInFrontAndTopLevelChildrenAhead) {
  Widget parent(R(0, 0, 50, 50), 0, 0);
  auto* front1 = new Widget(R(0, 0, 1, 1), 1, 0);
  auto* front2 = new Widget(R(0, 0, 1, 1), 2, 0);
  front1->AddStatus(gui_status::kInFront);
  front2->AddStatus(gui_status::kInFront);
  auto* plain = new Widget(R(0, 0, 1, 1), 3, 0);
  parent.Add(front1, 0);
  parent.Add(front2, 0);
  parent.Add(plain, 0);
  EXPECT_EQ(Children(&parent), (std::vector<Widget*>{front2, front1, plain}));
  Widget other(R(0, 0, 50, 50), 0, 0);
  auto* top = new Widget(R(0, 0, 1, 1), 4, 0);
  top->AddStatus(gui_status::kTopLevel);
  auto* child = new Widget(R(0, 0, 1, 1), 5, 0);
  other.Add(top, 0);
  other.Add(child, 0);
  EXPECT_EQ(Children(&other), (std::vector<Widget*>{top, child}));
  // A second top-level child added to the end still may not pass behind the plain one, so it lands
  // between top and child.
  auto* top2 = new Widget(R(0, 0, 1, 1), 6, 0);
  top2->AddStatus(gui_status::kTopLevel);
  other.AddToEnd(top2, 0);  // before the first child without the bit
  EXPECT_EQ(Children(&other), (std::vector<Widget*>{top, top2, child}));
}

TEST_F(KitTest, APressWithoutTheClickSignalReachesTheParentEvenTheRoot) {
  auto* window = new WindowRecorder(R(0, 0, 99, 99), 0);
  root->Add(window, 0);
  auto* w = new Recorder(R(10, 10, 20, 20), 0, 0);
  window->Add(w, 0);
  GuiMessage press = KitTest::At(GuiMessage::kPenDown, 12, 12);
  // The message is handed to the widget directly, so the test fills in the target itself.
  press.target = w;
  w->Message(press);
  EXPECT_EQ(window->Count(GuiMessage::kPenDown), 1);
  // A plain widget directly on the root passes its press on to the root.
  auto* loose = new Recorder(R(120, 120, 130, 130), 0, 0);
  // The qualified call uses the plain widget's way of adding, with nothing that the root might do
  // on top.
  root->Widget::Add(loose, 0);
  GuiMessage press2 = KitTest::At(GuiMessage::kPenDown, 125, 125);
  EXPECT_EQ(loose->Message(press2), 0);
  // Other messages stop below the root.
  GuiMessage other(300, w);
  // Type 300 means nothing to the widget, so it climbs to the window, which logs it once.
  w->Message(other);
  EXPECT_EQ(window->Count(300), 1);
  GuiMessage other2(300, window);
  EXPECT_EQ(window->Message(other2), 0);
}

// With the bit for kClicked in the signal mask the press is used up: the parent gets no kPenDown
// but a queued signal. The id must not be 0, since NotifyParent then refuses.
TEST_F(KitTest, WithTheClickBitAPressBecomesASignalToTheParent) {
  auto* window = new WindowRecorder(R(0, 0, 99, 99), 0);
  root->Add(window, 0);
  auto* w = new Recorder(R(10, 10, 20, 20), 7, 0);
  w->SetSignalMask(1u << gui_signal::kClicked);
  window->Add(w, 0);
  GuiMessage press = KitTest::At(GuiMessage::kPenDown, 12, 12);
  w->Message(press);
  EXPECT_EQ(window->Count(GuiMessage::kPenDown), 0);
  auto queued = Drain();
  ASSERT_EQ(queued.size(), 1u);
  // The type packs id and signal: 128 + 16 * 7 + 8 = 248, where 8 is kClicked. The code repeats
  // the id, so a receiver need not unpack it.
  EXPECT_EQ(queued[0].type, 128 + 16 * 7 + 8);
  EXPECT_EQ(queued[0].code, 7);
  EXPECT_EQ(queued[0].target, window);
  EXPECT_EQ(queued[0].source, w);
  // Id 0 or an invisible parent: no signal.
  w->SetId(0);
  EXPECT_FALSE(w->NotifyParent(gui_signal::kClicked));
}

TEST_F(KitTest, AWidgetThatDestroysItselfLivesUntilTheQueuedDestroyIsHandled) {
  auto* window = new WindowRecorder(R(0, 0, 99, 99), 0);
  root->Add(window, 0);
  auto* w = new Recorder(R(10, 10, 20, 20), 3, 0);
  window->Add(w, 0);
  // A waiting message and a running timer both point at the widget. Destroy has to drop them, or
  // they would reach it after its deletion.
  queue->Push(GuiMessage(500, w));
  queue->SetTimer(w, 1, 1, 1);
  w->Destroy(w);
  EXPECT_EQ(w->Parent(), nullptr);  // off the screen at once
  EXPECT_FALSE(w->HasStatus(gui_status::kVisible));
  EXPECT_EQ(w->TypeCode(), gui_type::kWidget);  // still a valid object
  EXPECT_EQ(queue->TimerCount(), 0);
  auto queued = Drain();
  ASSERT_EQ(queued.size(), 1u);  // its own message went, the destroy came
  EXPECT_EQ(queued[0].type, GuiMessage::kDestroy);
  EXPECT_EQ(queued[0].source, w);
  // The destroy goes to the root and names the widget only as its source, so the deletion happens
  // outside the widget's own methods.
  EXPECT_EQ(queued[0].target, root);
  root->Dispatch(root, queued[0]);  // deletes it (the sanitizer build checks)
}

// A widget that tells when it is deleted.
class Watched : public Widget {
 public:
  // The flag belongs to the caller and must outlive the widget, because the destructor writes
  // through the pointer.
  explicit Watched(bool* deleted) : Widget(R(0, 0, 9, 9), 0, 0), deleted_(deleted) {}
  ~Watched() override { *deleted_ = true; }

 private:
  bool* deleted_;
};

// A modal run that ends with no loop after it leaves its deletion queued:
// stopping the root runs it instead of dropping the widget.
TEST_F(KitTest, StoppingTheRootRunsTheDeletionsStillQueued) {
  bool deleted = false;
  auto* w = new Watched(&deleted);
  root->Add(w, 0);
  w->Destroy(w);
  EXPECT_FALSE(deleted);
  // No message is dispatched between Destroy and this call, so the flag can only change through
  // the stop itself.
  GuiStopRoot();
  EXPECT_TRUE(deleted);
  // Starts a root again, so the test ends with one running, as it began.
  GuiStartRoot(&clipboard);
}

// Deleted some other way (its owner, the stack), a widget takes its queued
// deletion with it, so the queue never deletes it a second time.
TEST_F(KitTest, ADeletedWidgetTakesItsQueuedDeletionWithIt) {
  auto* w = new Recorder(R(0, 0, 9, 9), 0, 0);
  root->Add(w, 0);
  w->Destroy(w);
  EXPECT_TRUE(queue->PurgeMatching(DestroyOfMatcher(w))) << "the deletion was queued";
  // The purge above proved that a deletion was queued but also took it out. A second Destroy
  // queues a new one, so that the delete below has something to remove.
  w->Destroy(w);
  delete w;
  EXPECT_FALSE(queue->PurgeMatching(DestroyOfMatcher(w)));
}

TEST_F(KitTest, ColourIndexFourReadsAsFFAndCannotBeSet) {
  Widget w(R(0, 0, 5, 5), 0, 0);
  // Setting index 4 is ignored without any failure: the read still gives 0xFF, not 9.
  w.SetColor(4, 9);
  EXPECT_EQ(w.GetColor(4), 0xFF);
  w.SetColor(2, 9);
  EXPECT_EQ(w.GetColor(2), 9);
  // Entries that were not set keep their defaults, here equal to their index.
  EXPECT_EQ(w.GetColor(0), 0);
  EXPECT_EQ(w.GetColor(1), 1);
}

TEST_F(KitTest, BorderKindsSetTheClientInset) {
  struct Row {
    std::uint16_t style;
    Rect client;
  };
  // Styles 0 and 1 leave the client equal to the bounds, 2 insets it by one pixel and 16 by five:
  // 10 + 5 = 15 and 50 - 5 = 45.
  const Row rows[] = {{0, R(10, 10, 50, 50)}, {1, R(10, 10, 50, 50)}, {2, R(11, 11, 49, 49)}, {16, R(15, 15, 45, 45)}};
  for (const Row& row : rows) {
    Widget w(R(10, 10, 50, 50), 0, row.style);
    EXPECT_TRUE(geo::Equal(w.client, row.client)) << row.style;
  }
  // Rectangles include their right and bottom edges, so this one is a single pixel. An inset of 1
  // would give right and bottom -1; they are held at the left and top edge instead.
  Widget tiny(R(0, 0, 0, 0), 0, 2);
  EXPECT_TRUE(geo::Equal(tiny.client, R(1, 1, 1, 1)));  // never below one pixel
}

TEST_F(KitTest, ResizeMovesChildrenAndSendsTheResizeSignal) {
  auto* window = new WindowRecorder(R(0, 0, 99, 99), 0);
  root->Add(window, 0);
  auto* w = new Widget(R(10, 10, 30, 30), 9, 0);
  // Mask 1 is bit 0, the signal numbered 0, so the type expected below is 128 + 16 * 9 + 0 = 272.
  w->SetSignalMask(1);
  auto* inner = new Widget(R(12, 12, 14, 14), 0, 0);
  w->Add(inner, 0);
  window->Add(w, 0);
  w->SendResize(R(20, 15, 50, 45));
  EXPECT_TRUE(geo::Equal(w->bounds, R(20, 15, 50, 45)));
  // The child follows the top left corner, which moved by 10 and 5, and keeps its size although
  // its parent grew.
  EXPECT_TRUE(geo::Equal(inner->bounds, R(22, 17, 24, 19)));
  auto queued = Drain();
  ASSERT_EQ(queued.size(), 1u);
  EXPECT_EQ(queued[0].type, 128 + 16 * 9 + 0);
}

TEST_F(KitTest, CenterChildAndCenterOnPointKeepInside) {
  Widget parent(R(0, 0, 99, 49), 0, 0);
  auto* child = new Widget(R(0, 0, 9, 9), 0, 0);
  parent.Add(child, 0);
  parent.CenterChild(child);
  // The parent is 100 by 50 and the child 10 by 10, edges included: (100 - 10) / 2 = 45 and (50 -
  // 10) / 2 = 20.
  EXPECT_TRUE(geo::Equal(child->bounds, R(45, 20, 54, 29)));
  child->CenterOnPoint(98, 1, 1, 3);
  // Around 98, 1 the child would stick out on the right and at the top, so it is pushed back until
  // its edges meet 99 and 0.
  EXPECT_TRUE(geo::Equal(child->bounds, R(90, 0, 99, 9)));
}

TEST_F(KitTest, FindByIdSearchesFrontToBackAndIntoSubtrees) {
  Widget parent(R(0, 0, 99, 49), 0, 0);
  auto* a = new Widget(R(0, 0, 9, 9), 1, 0);
  auto* b = new Widget(R(0, 0, 9, 9), 2, 0);
  auto* deep = new Widget(R(0, 0, 9, 9), 5, 0);
  a->Add(deep, 0);
  parent.Add(a, 0);
  parent.Add(b, 0);
  // With 0 the search looks at direct children only, so the grandchild is missed; with 1 it goes
  // down into subtrees.
  EXPECT_EQ(parent.FindById(5, 0), nullptr);
  EXPECT_EQ(parent.FindById(5, 1), deep);
  EXPECT_EQ(parent.FindById(2, 0), b);
  EXPECT_TRUE(parent.HasInSubtree(deep));
  EXPECT_TRUE(a->IsAncestorOf(deep));
  EXPECT_FALSE(b->IsAncestorOf(deep));
}

// Delivered texts pass through an item in the memory store, so these tests need a store besides
// the root and queue of the base fixture.
class DeliverTest : public KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    UseStore();
  }
};

TEST_F(DeliverTest, DeliveredTextArrivesAsAPasteAndTheClipboardComesBack) {
  auto* window = new Window(R(0, 0, 99, 99), 0);
  root->Add(window, 0);
  auto* target = new Recorder(R(1, 1, 10, 10), 0, 0);
  window->Add(target, 0);
  // The root's clipboard and the PC clipboard are two separate texts. Different contents show
  // below which one is put back.
  root->SetClipboardText("before");
  clipboard.SetText("pc");
  ASSERT_EQ(GuiStoreDeliveredText("x+1"), 0);
  EXPECT_EQ(window->FetchDeliveredText(target), 1);
  // Nothing was dispatched in between, so the paste was delivered during the fetch, not queued.
  ASSERT_EQ(target->Count(GuiMessage::kPaste), 1);
  EXPECT_EQ(target->log.back().source, window);
  EXPECT_STREQ(root->ClipboardText(), "before");  // put back
  EXPECT_EQ(*clipboard.Text(), "x+1");             // the PC clipboard keeps the delivered text
  // 48 is the answer for an item that is not there: the fetch deleted it, so a text is pasted
  // once.
  EXPECT_EQ(McsFindItem("@APLWORK", "Deliver", nullptr, nullptr, nullptr, nullptr), 48);
  EXPECT_EQ(window->FetchDeliveredText(target), 0);  // deleted after use
}

TEST_F(DeliverTest, AnEmptyTextIsNotStoredAndLeavesTheClipboardAlone) {
  clipboard.SetText("pc");
  // Empty and null text are refused with the same code, before anything could replace an earlier
  // text.
  EXPECT_EQ(GuiStoreDeliveredText(""), 104);
  EXPECT_EQ(GuiStoreDeliveredText(nullptr), 104);
  auto* target = new Recorder(R(1, 1, 10, 10), 0, 0);
  root->Add(target, 0);
  target->DeliverText(target, "");
  EXPECT_EQ(target->Count(GuiMessage::kPaste), 0);
  EXPECT_EQ(*clipboard.Text(), "pc");
}

TEST_F(DeliverTest, AnUnterminatedDeliverItemIsReadNoFurtherThanItsSize) {
  const char bytes[8] = {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'};  // no terminator
  // The item holds exactly these 8 bytes. Reading it as a C string would run past its end, so the
  // reader has to stop at the stored size.
  ASSERT_EQ(McsWriteItem("@APLWORK", "Deliver", 5, 8, bytes), 0);
  auto* target = new Recorder(R(1, 1, 10, 10), 0, 0);
  root->Add(target, 0);
  EXPECT_EQ(target->FetchDeliveredText(target), 1);
  EXPECT_EQ(*clipboard.Text(), "abcdefgh");
}

}  // namespace

namespace {

TEST_F(KitTest, SignalIdsThatWouldLandOnApplicationMessagesAreRefused) {
  auto* window = new Window(R(0, 0, 99, 99), 0);
  root->Add(window, 0);
  struct Row {
    std::uint16_t id;
    bool sent;
  };
  // Id 232 starts at 128 + 16 * 232 = 3840 and id 235 ends at 3903. Signals in that range are
  // refused, while 231 ends at 3839 and 236 starts at 3904.
  const Row rows[] = {{231, true}, {232, false}, {233, false}, {235, false}, {236, true}, {1027, true}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.id);
    auto* w = new Widget(R(1, 1, 2, 2), row.id, 0);
    // Both bits are set for every row, so a refusal can only come from the id.
    w->SetSignalMask((1u << gui_signal::kClicked) | (1u << gui_signal::kOn));
    window->Add(w, 0);
    EXPECT_EQ(w->NotifyParent(gui_signal::kClicked), row.sent);
    w->SendSignal(gui_signal::kOn);
    auto queued = Drain();
    // NotifyParent and SendSignal each queue one message, or neither does: both paths apply the
    // same limit.
    ASSERT_EQ(queued.size(), row.sent ? 2u : 0u);
    if (row.sent) {
      EXPECT_TRUE(GuiMessage::IsSignal(queued[0].type));
    }
  }
  EXPECT_FALSE(GuiMessage::IsSignal(3841));
  EXPECT_TRUE(GuiMessage::IsSignal(3904));
}

}  // namespace

namespace {

TEST_F(KitTest, WidgetTimersRunOnTheQueue) {
  auto* w = new Widget(R(0, 0, 5, 5), 0, 0);
  root->Widget::Add(w, 0);
  w->SetTimer(2, 1, 3);
  // One tick fires timer 2, set with 1, but not timer 3, set with 5.
  w->SetTimer(3, 5, 0);
  queue->Tick();
  auto fired = Drain();
  ASSERT_EQ(fired.size(), 1u);
  EXPECT_EQ(fired[0].target, w);
  EXPECT_EQ(fired[0].code, 2);
  // Id 0 stands for all timers of the widget: timer 3, which has not fired, goes too.
  w->KillTimer(0);
  EXPECT_EQ(queue->TimerCount(), 0);
}

}  // namespace
