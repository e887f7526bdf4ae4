// The resets that core stop runs for the layers above the core.
#include "backup/core/core_stop_resets.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "backup/core/core_startup.h"

namespace {

// Each reset appends its mark here, so the string shows which resets ran and in what order. It
// outlives a test, hence the clear at the start of each.
std::string calls;
void ResetA() { calls += 'a'; }
void ResetB() { calls += 'b'; }

TEST(StopResetList, RunsEachResetOnceInTheOrderAdded) {
  calls.clear();
  StopResetList list;
  EXPECT_EQ(list.Add(ResetB), 1);
  EXPECT_EQ(list.Add(ResetA), 1);
  EXPECT_EQ(list.Add(ResetB), 1);  // already there
  EXPECT_EQ(list.Add(nullptr), 1);
  EXPECT_EQ(list.Count(), 2);
  list.Run();
  EXPECT_EQ(calls, "ba");
}

// Distinct functions to fill every slot.
template <int N>
void Numbered() {
  // The comma keeps the marks apart: 1 followed by 2 cannot be taken for 12.
  calls += std::to_string(N) + ",";
}

template <int... N>
int AddAll(StopResetList& list, std::integer_sequence<int, N...>) {
  // With & instead of && an early refusal does not keep the later Add calls from running, and a
  // single 0 still makes the result 0.
  return (list.Add(Numbered<N>) & ...);
}

TEST(StopResetList, AFullListRefusesAnotherResetAndKeepsItsOwn) {
  calls.clear();
  StopResetList list;
  EXPECT_EQ(AddAll(list, std::make_integer_sequence<int, StopResetList::kSlots>()), 1);
  EXPECT_EQ(list.Add(ResetA), 0);
  EXPECT_EQ(list.Add(Numbered<0>), 1);  // one already there is no new slot
  EXPECT_EQ(list.Count(), StopResetList::kSlots);
  list.Run();
  std::string expected;
  for (int i = 0; i < StopResetList::kSlots; ++i) expected += std::to_string(i) + ",";
  EXPECT_EQ(calls, expected);
}

TEST(CoreStopResets, EveryCoreStopRunsThemAndTheyStayForTheNextStart) {
  calls.clear();
  ASSERT_EQ(SysAddStopReset(ResetA), 1);
  ASSERT_NE(SysStartCore(0), 0);
  EXPECT_EQ(calls, "");
  SysStopCore();
  EXPECT_EQ(calls, "a");
  // The reset is not added a second time, so the second "a" shows that the list outlived the first
  // stop.
  ASSERT_NE(SysStartCore(0), 0);
  SysStopCore();
  EXPECT_EQ(calls, "aa");
}

}  // namespace
