// The factory's table requests: the number table replaces a sequence table
// of the active pane, the plain number and summary requests close the other
// table kind in either pane (the command ids do not), "a table" (3189)
// takes any table in view, a summary table first, and an unknown request
// opens nothing.
#include <gtest/gtest.h>

#include "backup/apps/graph/tests/app_pane_fixture.h"
#include "backup/apps/tables/seqtable/seq_table_window.h"
#include "backup/apps/tables/summary/summary_table_window.h"
#include "backup/apps/tables/table/table_window.h"
#include "backup/framework/windows/app_window_factory.h"
#include "backup/widgets/message_queue.h"

namespace {

class TableRequests : public graphtest::AppPaneTest {
 protected:
  void SetUp() override {
    AppPaneTest::SetUp();
    TableRegisterWindows();
    SeqTableRegisterWindows();
    SummaryTableRegisterWindows();
  }
  // Queued messages addressed to the window, taken off the queue.
  static int QueuedFor(const Widget* w) {
    int count = 0;
    GuiMessage m;
    while (GuiGetMessageQueue()->TryPop(&m)) count += m.target == w ? 1 : 0;
    return count;
  }
  // The variant of the table window in view (0 without one).
  int TableVariant() const {
    AppWorkWindow* w = main->FindPaneByType(205);
    if (w == nullptr) return 0;
    if (auto* sequence = dynamic_cast<SeqTableWindow*>(w)) return sequence->Variant();
    return static_cast<TableWindow*>(w)->Variant();
  }
  bool SummaryShown() const { return main->FindPaneByType(218) != nullptr; }
};

TEST_F(TableRequests, TheNumberTableReplacesAnActiveSequenceTable) {
  AppWorkWindow* sequence = AppOpenWindow(3003, nullptr, 1);
  ASSERT_NE(sequence, nullptr);
  ASSERT_EQ(main->MenuOwner(), sequence);
  AppWorkWindow* table = AppOpenWindow(3102, nullptr, 1);
  ASSERT_NE(table, nullptr);
  EXPECT_NE(table, sequence);
  EXPECT_EQ(TableVariant(), 205);
}

// Which window gives way to which request: the plain ids 205 and 218 close
// the other table kind, from the active pane or from the other one; the
// command ids 3102 and 3103 leave it standing.
TEST_F(TableRequests, PlainTableRequestsCloseTheOtherTableKind) {
  struct Case {
    int first;       // opened first
    int firstFocus;  // 1: it becomes the active pane
    int second;      // then requested with the focus
    bool firstStays;
  } const cases[] = {
      {218, 1, 205, false}, {218, 0, 205, false}, {205, 1, 218, false}, {205, 0, 218, false},
      {218, 1, 3102, true}, {205, 1, 3103, true},  {3003, 1, 218, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.first << " (focus " << c.firstFocus << ") then " << c.second);
    TearDown();
    SetUp();
    AppWorkWindow* first = AppOpenWindow(c.first, nullptr, c.firstFocus);
    ASSERT_NE(first, nullptr);
    const int firstType = first->typeCode;
    AppWorkWindow* second = AppOpenWindow(c.second, nullptr, 1);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second->typeCode, firstType);
    EXPECT_EQ(main->FindPaneByType(static_cast<std::uint8_t>(firstType)) != nullptr, c.firstStays);
    EXPECT_EQ(main->MenuOwner(), second);
  }
}

// 3189 asks for whatever table is in view: a sequence table in either pane,
// else a summary table in either pane, else a new number table; it never
// gets a command signal.
TEST_F(TableRequests, ATableRequestTakesTheTableInView) {
  struct Case {
    int shown;  // 0: none
    int focus;
    int expectedType;
    int expectedVariant;  // of a type-205 result
  } const cases[] = {
      {3003, 1, 205, 3003}, {3003, 0, 205, 3003}, {218, 1, 218, 0},
      {218, 0, 218, 0},     {0, 0, 205, 205},     {3102, 0, 205, 205},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.shown << " (focus " << c.focus << ")");
    TearDown();
    SetUp();
    AppWorkWindow* shown = c.shown != 0 ? AppOpenWindow(c.shown, nullptr, c.focus) : nullptr;
    QueuedFor(nullptr);
    AppWorkWindow* got = AppOpenWindow(3189, nullptr, 0);
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got->typeCode, c.expectedType);
    if (shown != nullptr) {
      EXPECT_EQ(got, shown);
    }
    if (c.expectedType == 205) {
      EXPECT_EQ(TableVariant(), c.expectedVariant);
    }
    EXPECT_EQ(QueuedFor(got), 0);
  }
}

TEST_F(TableRequests, AnUnknownRequestOpensNothing) {
  AppWorkWindow* before = main->MenuOwner();
  const int pending = GuiGetMessageQueue()->PendingCount();
  EXPECT_EQ(AppOpenWindow(3188, nullptr, 1), nullptr);
  EXPECT_EQ(AppOpenWindow(219, nullptr, 1), nullptr);
  EXPECT_EQ(main->MenuOwner(), before);
  EXPECT_EQ(GuiGetMessageQueue()->PendingCount(), pending);
}

}  // namespace
