/*
 * Checks how PtrArray sizes its block and what ends up in its slots, looking only through public
 * calls. The stored items are addresses into one static int array; they are compared but not read
 * through, so nothing has to be freed. Each test builds its own arrays and depends on no other
 * test.
 */
#include "backup/framework/containers/ptr_array.h"

#include <gtest/gtest.h>

namespace {

int slot[8];
void* P(int i) { return &slot[i]; }

TEST(PtrArray, GrowthSteps) {
  struct Row {
    int fullCount;
    int stored;  // growth step
    int expectedCapacity;
  };
  const Row rows[] = {
      {8, 0, 12},        // count/8 below 4: step 4
      {100, 0, 112},     // step 100/8 = 12
      {9000, 0, 10024},  // 1125 capped at 1024
      {8, 10, 18},       // a stored step wins
  };
  for (const Row& row : rows) {
    PtrArray array;
    array.SetSize(row.fullCount, row.stored);
    ASSERT_EQ(array.Capacity(), row.fullCount);  // a new block is exact
    // The one-argument call keeps the step stored by the call before: with 10 stored, going from 8
    // to 9 items gives 8 + 10 = 18.
    array.SetSize(row.fullCount + 1);
    EXPECT_EQ(array.Capacity(), row.expectedCapacity) << "count " << row.fullCount;
    EXPECT_EQ(array.Count(), row.fullCount + 1);
  }
  PtrArray array;
  array.SetSize(4, 10);
  array.SetSize(40);  // more than capacity + step: exactly what is asked
  EXPECT_EQ(array.Capacity(), 40);
}

TEST(PtrArray, ShrinkingKeepsTheBlockAndGrowingAgainZeroes) {
  PtrArray array;
  for (int i = 0; i < 5; ++i) array.Append(P(i));
  array.SetSize(2);
  EXPECT_EQ(array.Count(), 2);
  EXPECT_GE(array.Capacity(), 5);
  EXPECT_EQ(array.At(2), nullptr);  // outside the count
  // The block was kept, so slots 2 to 4 would still show P(2) to P(4) if growing did not zero
  // them.
  array.SetSize(5);
  for (int i = 2; i < 5; ++i) EXPECT_EQ(array.At(i), nullptr);
  EXPECT_EQ(array.At(1), P(1));
  array.SetSize(0);
  EXPECT_EQ(array.Capacity(), 0);
}

TEST(PtrArray, SettingAndAppending) {
  PtrArray array;
  array.Append(nullptr);
  EXPECT_EQ(array.Count(), 0);
  array.Append(P(0));
  array.SetAt(1, P(1));  // at the count: nothing
  EXPECT_EQ(array.Count(), 1);
  array.SetAtGrow(1, P(1));
  EXPECT_EQ(array.Count(), 2);
  EXPECT_EQ(array.At(1), P(1));
  EXPECT_EQ(array.At(-1), nullptr);
}

TEST(PtrArray, InsertAndRemove) {
  PtrArray array;
  array.Append(P(0));
  array.Append(P(1));
  array.InsertAt(1, P(2), 2);
  ASSERT_EQ(array.Count(), 4);
  EXPECT_EQ(array.At(0), P(0));
  EXPECT_EQ(array.At(1), P(2));
  EXPECT_EQ(array.At(2), P(2));
  EXPECT_EQ(array.At(3), P(1));
  array.RemoveAt(1, 2);
  ASSERT_EQ(array.Count(), 2);
  EXPECT_EQ(array.At(1), P(1));

  array.InsertAt(4, P(3));  // beyond the count: null slots between
  ASSERT_EQ(array.Count(), 5);
  EXPECT_EQ(array.At(2), nullptr);
  EXPECT_EQ(array.At(3), nullptr);
  EXPECT_EQ(array.At(4), P(3));

  PtrArray other;
  other.Append(P(5));
  other.Append(P(6));
  // The two items take slots 1 and 2, so P(1) moves from 1 to 3 and the count goes from 5 to 7.
  array.InsertArray(1, &other);
  ASSERT_EQ(array.Count(), 7);
  EXPECT_EQ(array.At(1), P(5));
  EXPECT_EQ(array.At(2), P(6));
  EXPECT_EQ(array.At(3), P(1));
  array.Clear();
  EXPECT_EQ(array.Count(), 0);
  EXPECT_GT(array.Capacity(), 0);
}

TEST(PtrArray, CopyAppendAndFreeExtra) {
  PtrArray a, b;
  a.Append(P(0));
  b.Append(P(1));
  b.Append(P(2));
  EXPECT_EQ(a.AppendArray(b), 1);
  ASSERT_EQ(a.Count(), 3);
  EXPECT_EQ(a.At(2), P(2));
  b.CopyFrom(a);
  ASSERT_EQ(b.Count(), 3);
  EXPECT_EQ(b.At(0), P(0));
  // Shrinking to 1 leaves the larger block in place, so the capacity of 1 below is the work of
  // FreeExtra.
  b.SetSize(1);
  b.FreeExtra();
  EXPECT_EQ(b.Capacity(), 1);
  EXPECT_EQ(b.At(0), P(0));
  b.SetSize(0);
  b.FreeExtra();
  EXPECT_EQ(b.Capacity(), 0);
}

}  // namespace
