#include "backup/widgets/message_queue.h"

#include <gtest/gtest.h>

#include <set>

TEST(MessageQueue, PushCopiesClearsLinkAndKeepsOrder) {
  MessageQueue queue;
  GuiMessage stray;
  GuiMessage message = GuiMessage::Point(GuiMessage::kPenDown, -3, 239);
  message.link = &stray;  // a caller's leftover must not reach the chain
  GuiMessage* stored = queue.Push(message);
  ASSERT_NE(stored, &message);
  EXPECT_EQ(stored->link, nullptr);
  EXPECT_EQ(stored->X(), -3);
  EXPECT_EQ(stored->Y(), 239);
  queue.Push(GuiMessage::Key(52, 3));

  GuiMessage* first = queue.Take();
  GuiMessage* second = queue.Take();
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(first->type, GuiMessage::kPenDown);
  EXPECT_EQ(second->type, GuiMessage::kKey);
  EXPECT_EQ(second->code, 52);
  EXPECT_EQ(second->Modifiers(), 3u);
  EXPECT_EQ(queue.Take(), nullptr);
}

TEST(MessageQueue, FreeListGrowsByBlocksOfFortyAndReusesRecords) {
  MessageQueue queue;
  std::set<GuiMessage*> records;
  for (int i = 0; i < 41; ++i) {
    GuiMessage m;
    m.code = static_cast<std::uint16_t>(i);
    records.insert(queue.Push(m));
  }
  EXPECT_EQ(records.size(), 41u);  // no record handed out twice
  EXPECT_EQ(queue.RecordCount(), 80u);
  EXPECT_EQ(queue.PendingCount(), 41u);
  for (int i = 0; i < 41; ++i) {
    GuiMessage* r = queue.Take();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->code, i);
    queue.Release(r);
  }
  // Released records serve later pushes: the queue does not grow again.
  for (int i = 0; i < 80; ++i) queue.Push(GuiMessage{});
  EXPECT_EQ(queue.RecordCount(), 80u);
  EXPECT_EQ(queue.PendingCount(), 80u);
}
