/*
 * Tests a circular list of untyped pointers together with its iterator. Fill appends the addresses
 * of four static chars chosen by letter, and Walk reads a list back into a string, so an expected
 * order can be written as "CAB". Items are matched by address, and the same address may be in a
 * list twice, which several tests use to show which occurrence an operation picks.
 */
#include "backup/framework/containers/ring_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

char a = 'A', b = 'B', c = 'C', d = 'D';

// The items head first, as letters, walked with an iterator.
std::string Walk(const RingList& list) {
  std::string out;
  ListIterator walk(&list);
  // Null ends the walk, which works because Add and Append ignore null items.
  for (void* item = walk.Next(); item != nullptr; item = walk.Next()) out += *static_cast<char*>(item);
  return out;
}

// A list built by appending the letters of `items`.
void Fill(RingList& list, const std::string& items) {
  for (char letter : items) {
    switch (letter) {
      case 'A': list.Append(&a); break;
      case 'B': list.Append(&b); break;
      case 'C': list.Append(&c); break;
      default: list.Append(&d); break;
    }
  }
}

TEST(RingList, AddGoesToTheHeadAndAppendToTheTail) {
  RingList added, appended;
  added.Add(&a);
  added.Add(&b);
  appended.Append(&a);
  appended.Append(&b);
  EXPECT_EQ(Walk(added), "BA");
  EXPECT_EQ(Walk(appended), "AB");
  EXPECT_EQ(added.First(), &b);
  EXPECT_EQ(added.Last(), &a);
  added.Add(nullptr);
  appended.Append(nullptr);
  EXPECT_EQ(added.Count(), 2);
  EXPECT_EQ(appended.Count(), 2);
}

TEST(RingList, RemoveTheTailMakesItsPredecessorTheTail) {
  RingList list;
  Fill(list, "ABC");
  list.Remove(&c);
  EXPECT_EQ(Walk(list), "AB");
  EXPECT_EQ(list.Last(), &b);
  list.Remove(&d);  // absent
  EXPECT_EQ(list.Count(), 2);

  RingList single;
  single.Append(&a);
  // With one item the same node is head and tail, so removing it has to reset both ends.
  single.Remove(&a);
  EXPECT_EQ(single.Count(), 0);
  EXPECT_EQ(single.First(), nullptr);
  EXPECT_EQ(single.Last(), nullptr);
}

TEST(RingList, PopsTakeTheEnds) {
  RingList list;
  Fill(list, "ABA");
  // The tail's item, removed where it first occurs from the head.
  EXPECT_EQ(list.PopLast(), &a);
  // Dropping the tail node itself would have left "AB"; here the first A went instead.
  EXPECT_EQ(Walk(list), "BA");
  EXPECT_EQ(list.PopFirst(), &b);
  EXPECT_EQ(list.PopFirst(), &a);
  EXPECT_EQ(list.PopFirst(), nullptr);
  EXPECT_EQ(list.PopLast(), nullptr);
}

TEST(RingList, InsertBeforeAndAfterAnchors) {
  RingList list;
  Fill(list, "AB");
  list.InsertBefore(&a, &c);  // before the head: the new head
  EXPECT_EQ(Walk(list), "CAB");
  list.InsertBefore(&d, &d);  // absent anchor: at the head
  EXPECT_EQ(Walk(list), "DCAB");

  RingList after;
  Fill(after, "AB");
  EXPECT_TRUE(after.InsertAfter(&b, &c));  // after the tail: appended
  EXPECT_EQ(after.Last(), &c);
  // False does not mean that nothing was inserted: &d goes in between A and B. In this test true
  // comes back when the item becomes the new tail, and the refused null below gives false as well.
  EXPECT_FALSE(after.InsertAfter(&a, &d));
  EXPECT_EQ(Walk(after), "ADBC");
  EXPECT_FALSE(after.InsertAfter(&a, nullptr));
  EXPECT_EQ(after.Count(), 4);

  RingList empty;
  // The anchor is not in the list, yet &b goes in and becomes the tail.
  EXPECT_TRUE(empty.InsertAfter(&a, &b));
  EXPECT_EQ(Walk(empty), "B");

  RingList byNode;
  Fill(byNode, "AB");
  byNode.InsertAfterNode(byNode.Tail(), &c);
  EXPECT_EQ(byNode.Last(), &c);
  byNode.InsertAfterNode(nullptr, &d);
  EXPECT_EQ(Walk(byNode), "ABCD");
}

TEST(RingList, ReplaceLooksAtTheTailFirst) {
  RingList list;
  Fill(list, "ABA");
  // In "ABA" the last A is replaced first, giving "ABC"; the second call then finds the A at the
  // head, and the third finds none left.
  EXPECT_TRUE(list.Replace(&a, &c));
  EXPECT_EQ(Walk(list), "ABC");
  EXPECT_TRUE(list.Replace(&a, &d));
  EXPECT_EQ(Walk(list), "DBC");
  EXPECT_FALSE(list.Replace(&a, &d));
  EXPECT_FALSE(list.Replace(&b, nullptr));
}

TEST(RingList, ItemAtWrapsRoundTheCircle) {
  RingList list;
  Fill(list, "ABC");
  EXPECT_EQ(list.ItemAt(0), &a);
  EXPECT_EQ(list.ItemAt(2), &c);
  // Past the end the index wraps by the count: 3 lands on 0 and 4 on 1. A negative index does not
  // wrap backwards, as -1 gives the head and not C.
  EXPECT_EQ(list.ItemAt(3), &a);
  EXPECT_EQ(list.ItemAt(4), &b);
  EXPECT_EQ(list.ItemAt(-1), &a);
  EXPECT_EQ(list.Contains(&c), 1);
  EXPECT_EQ(list.Contains(&d), 0);
  RingList empty;
  EXPECT_EQ(empty.ItemAt(0), nullptr);
}

TEST(ListIterator, WalksOnceAndNeedsAFreshInitToWalkAgain) {
  RingList empty;
  ListIterator none(&empty);
  EXPECT_EQ(none.First(), nullptr);
  EXPECT_EQ(none.Next(), nullptr);

  RingList list;
  Fill(list, "AB");
  ListIterator walk(&list);
  EXPECT_EQ(walk.Next(), &a);
  // First does not make Next hand out A again, and once the walk has run out it returns null until
  // Init is called.
  EXPECT_EQ(walk.First(), &a);
  EXPECT_EQ(walk.Next(), &b);
  EXPECT_EQ(walk.Next(), nullptr);
  EXPECT_EQ(walk.First(), nullptr);
  walk.Init(&list);
  EXPECT_EQ(walk.First(), &a);
}

TEST(RingList, ClearFreesEveryNode) {
  RingList list;
  Fill(list, "ABCD");
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(Walk(list), "");
  // Clear has to leave the list ready for use, with none of the four old items in the next walk.
  list.Append(&a);
  EXPECT_EQ(Walk(list), "A");
}

}  // namespace
