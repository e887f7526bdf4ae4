// The queue's records, its growth and compaction, matching and purging,
// and the timers it counts down.
#include "backup/widgets/message_queue.h"

#include <gtest/gtest.h>

#include "backup/widgets/tests/kit_fixture.h"

namespace {

using kittest::KitTest;

// Sends small records through a message queue and judges order, block use, purging, merging and
// timers by what comes out again. Typed makes such a record, and its code often serves as a serial
// number that reveals loss or disorder. Tests on KitTest work with the root's queue, whose waiting
// Pop calls the fixture's pump when nothing is pending. Timers advance by explicit Tick calls and
// deliver into the same queue, so Drain clears it between rounds.
GuiMessage Typed(std::uint16_t type, std::uint16_t code = 0, Widget* target = nullptr) {
  GuiMessage m(type, target);
  m.code = code;
  return m;
}

TEST(MessageQueue, PushCopiesAndClearsTheLinkAndKeepsArrivalOrder) {
  MessageQueue queue;
  GuiMessage stray;
  GuiMessage m = GuiMessage::Point(GuiMessage::kPenDown, -3, 239);
  // A link left in the caller's record must not reach the queue's own chain; it comes out null.
  m.link = &stray;
  queue.Push(m);
  queue.Push(GuiMessage::Key(52, 3));
  GuiMessage out;
  ASSERT_TRUE(queue.Peek(&out));
  EXPECT_EQ(out.type, GuiMessage::kPenDown);
  ASSERT_TRUE(queue.TryPop(&out));
  EXPECT_EQ(out.link, nullptr);
  EXPECT_EQ(out.X(), -3);
  EXPECT_EQ(out.Y(), 239);
  ASSERT_TRUE(queue.TryPop(&out));
  EXPECT_EQ(out.code, 52);
  EXPECT_EQ(out.Modifiers(), 3u);
  EXPECT_FALSE(queue.TryPop(&out));
}

TEST_F(KitTest, FortyOneMessagesTakeTwoBlocksAndAnEmptyWaitCompactsToOne) {
  EXPECT_EQ(queue->BlockCount(), 1);
  EXPECT_EQ(queue->FreeCount(), 40);
  // A block holds 40 records, so these fill it exactly. The 41st adds a second block, and 80 - 41
  // leaves 39 free.
  for (int i = 0; i < 40; ++i) queue->Push(Typed(100, static_cast<std::uint16_t>(i)));
  EXPECT_EQ(queue->BlockCount(), 1);
  queue->Push(Typed(100, 40));
  EXPECT_EQ(queue->BlockCount(), 2);
  EXPECT_EQ(queue->FreeCount(), 39);
  GuiMessage m;
  for (int i = 0; i <= 40; ++i) {
    queue->Pop(&m);
    EXPECT_EQ(m.code, i);  // the order survives the second block
  }
  EXPECT_EQ(queue->BlockCount(), 2);  // taking alone does not shrink it
  int blocksSeen = 0, freeSeen = 0;
  // Runs once Pop finds the queue empty and has compacted it. The counts are read before the push,
  // which takes a record; without the push Pop would have nothing to return.
  kittest::Pump() = [&] {
    blocksSeen = queue->BlockCount();
    freeSeen = queue->FreeCount();
    queue->Push(Typed(7));
  };
  queue->Pop(&m);
  EXPECT_EQ(m.type, 7);
  EXPECT_EQ(blocksSeen, 1);
  EXPECT_EQ(freeSeen, 40);
}

TEST_F(KitTest, WithTheQuitFlagAnEmptyQueueAnswersCloseWithoutPumping) {
  queue->SetQuitFlag(1);
  // Filled beforehand to show what the answer overwrites: type, code and target, but not the
  // coordinates. Do not read the payload of such a kClose.
  GuiMessage m = GuiMessage::Point(GuiMessage::kPenMove, 5, 6);
  m.target = root;
  queue->Pop(&m);
  EXPECT_EQ(m.type, GuiMessage::kClose);
  EXPECT_EQ(m.code, 0);
  EXPECT_EQ(m.target, nullptr);
  EXPECT_EQ(m.X(), 5);  // the payload stays as the caller's record had it
  EXPECT_EQ(kittest::PumpCalls(), 0);
}

TEST_F(KitTest, PurgingFromTheMiddleKeepsTheOthersInOrderAndRecordsAreReused) {
  Widget a(0, 0), b(0, 0);
  for (std::uint16_t i = 0; i < 6; ++i) queue->Push(Typed(200, i, i % 2 == 0 ? &a : &b));
  // Odd codes went to b, so 0, 2 and 4 stay.
  queue->PurgeTarget(&b);
  EXPECT_EQ(queue->PendingCount(), 3);
  EXPECT_FALSE(queue->PurgeMatching(TypeMatcher(999)));
  EXPECT_TRUE(queue->PurgeMatching(TypeMatcher(200)));
  EXPECT_EQ(queue->PendingCount(), 0);
  for (std::uint16_t i = 0; i < 6; ++i) queue->Push(Typed(201, i, &a));
  queue->PurgeMatching(SameSlotMatcher(Typed(201, 0, &b)));  // another target: nothing goes
  EXPECT_EQ(queue->PendingCount(), 6);
  queue->Push(Typed(300, 77));
  GuiMessage m;
  for (std::uint16_t i = 0; i < 6; ++i) {
    ASSERT_TRUE(queue->TryPop(&m));
    EXPECT_EQ(m.type, 201);
    EXPECT_EQ(m.code, i);
  }
  ASSERT_TRUE(queue->TryPop(&m));
  EXPECT_EQ(m.code, 77);
  EXPECT_EQ(queue->BlockCount(), 1);
}

TEST_F(KitTest, PurgeInTheMiddleThenPushesNeverOverwriteQueuedMessages) {
  Widget victim(0, 0);
  queue->Push(Typed(1, 1));
  queue->Push(Typed(2, 2, &victim));
  queue->Push(Typed(3, 3));
  queue->PurgeTarget(&victim);
  // These 40 join the two left over, which makes 42 and exceeds one block, so the record freed in
  // the middle is needed again. A wrong link would show as a lost or misplaced code.
  for (std::uint16_t i = 10; i < 50; ++i) queue->Push(Typed(i, i));
  GuiMessage m;
  ASSERT_TRUE(queue->TryPop(&m));
  EXPECT_EQ(m.code, 1);
  ASSERT_TRUE(queue->TryPop(&m));
  EXPECT_EQ(m.code, 3);
  for (std::uint16_t i = 10; i < 50; ++i) {
    ASSERT_TRUE(queue->TryPop(&m));
    EXPECT_EQ(m.code, i);
  }
}

TEST_F(KitTest, PostOrReplaceAndPostUniqueCoalesce) {
  Widget w(0, 0);
  GuiMessage first = Typed(30, 5, &w);
  first.SetU32(0, 1);
  queue->PostOrReplace(first);
  GuiMessage second = Typed(30, 5, &w);
  second.SetU32(0, 2);
  // Type, code and target match the first message, so payload 2 replaces 1 and the count does not
  // grow.
  queue->PostOrReplace(second);
  queue->PostOrReplace(Typed(30, 6, &w));  // another code: its own message
  ASSERT_EQ(queue->PendingCount(), 2);
  GuiMessage m;
  queue->Peek(&m);
  EXPECT_EQ(m.U32(0), 2u);
  queue->Push(Typed(14, 0, &w));
  queue->Push(Typed(15, 0, &w));
  // The code is ignored here: 14 with code 0 gives way to 14 with code 9, which goes to the end,
  // behind 15.
  queue->PostUnique(Typed(14, 9, &w));
  auto all = Drain();
  ASSERT_EQ(all.size(), 4u);
  EXPECT_EQ(all[2].type, 15);
  EXPECT_EQ(all[3].type, 14);
  EXPECT_EQ(all[3].code, 9);
}

TEST_F(KitTest, TimersFireOnceRepeatAndCoalesce) {
  Widget once(0, 0), repeat(0, 0);
  // The last two arguments are the ticks to the first firing and the repeat, 0 meaning once. Tick
  // 1 fires repeat; tick 2 fires both, and repeat's second message merges with the one still
  // queued.
  queue->SetTimer(&once, 1, 2, 0);
  queue->SetTimer(&repeat, 2, 1, 1);
  queue->Tick();
  EXPECT_EQ(queue->PendingCount(), 1);  // repeat fired, once is at 1
  queue->Tick();
  EXPECT_EQ(queue->TimerCount(), 1);  // the one-shot is gone
  auto fired = Drain();
  ASSERT_EQ(fired.size(), 2u);  // two ticks of `repeat` left one message
  EXPECT_EQ(fired[0].type, GuiMessage::kTimer);
  EXPECT_EQ(fired[0].target, &repeat);
  EXPECT_EQ(fired[0].code, 2);
  EXPECT_EQ(fired[1].target, &once);
  for (int i = 0; i < 5; ++i) queue->Tick();
  EXPECT_EQ(Drain().size(), 1u);
}

TEST_F(KitTest, ATimerCountOfZeroOrLessFiresOnTheNextTick) {
  Widget w(0, 0);
  for (int count : {0, -5}) {
    SCOPED_TRACE(count);
    // Repeat 0 removes the timer as it fires, so the second round starts with none.
    queue->SetTimer(&w, 3, count, 0);
    queue->Tick();
    auto fired = Drain();
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_EQ(fired[0].code, 3);
    EXPECT_EQ(queue->TimerCount(), 0);
  }
}

TEST_F(KitTest, SetTimerRestartsAndKillTimerWithIdZeroTakesAllOfOneWidget) {
  Widget a(0, 0), b(0, 0);
  queue->SetTimer(&a, 1, 5, 5);
  queue->SetTimer(&a, 1, 2, 0);  // same widget and id: replaced
  EXPECT_EQ(queue->TimerCount(), 1);
  EXPECT_EQ(queue->FindTimer(&a, 1)->countdown, 2);
  queue->SetTimer(&a, 2, 5, 5);
  queue->SetTimer(&b, 1, 5, 5);
  // Id 0 means all timers of the widget and so cannot name a single one. Both of a's go, while b
  // keeps its id 1.
  queue->KillTimer(&a, 0);
  EXPECT_EQ(queue->TimerCount(), 1);
  EXPECT_NE(queue->FindTimer(&b, 1), nullptr);
  queue->KillTimer(&b, 2);  // no such id
  EXPECT_EQ(queue->TimerCount(), 1);
}

TEST(MessageQueue, SpecialKeysAreSixHundredToSixHundredSixtyOne) {
  // Both ends belong to the range, which makes 62 codes.
  EXPECT_FALSE(GuiIsSpecialKey(599));
  EXPECT_TRUE(GuiIsSpecialKey(600));
  EXPECT_TRUE(GuiIsSpecialKey(661));
  EXPECT_FALSE(GuiIsSpecialKey(662));
}

}  // namespace
