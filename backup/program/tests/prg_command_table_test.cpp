// The command table: owners, registration, the answers of rows nobody
// answers for.

#include <gtest/gtest.h>

#include <cstring>
#include <map>

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/core/core_startup.h"
#include "backup/program/prg_command_table.h"
#include "backup/program/prg_core_start.h"

namespace {

// A handler for the tests. Its 42 differs from the 200 of a row without a handler, so the result
// shows which of the two ran.
int Answer42(const char** cursor) {
  PrgSkipStatement(cursor);
  return 42;
}

class CommandTable : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(SysStartCore(0), 0);
    ASSERT_EQ(PrgStartProgramCore(), 1);
  }
  void TearDown() override { SysStopCore(); }
};

TEST_F(CommandTable, RowsCoverEveryCodeWithTheirOwners) {
  std::map<int, int> owners;
  for (int i = 0; i < kPrgCommandSlots; ++i) {
    // The codes run without gaps, so a row's position is its code minus the first code.
    EXPECT_EQ(PrgCommandRows()[i].code, kPrgFirstTableCode + i);
    ++owners[PrgCommandRows()[i].owner];
  }
  // The five counts add up to 249, and giving a row to another owner changes two of them.
  EXPECT_EQ(owners[kOwnerCore], 86);
  EXPECT_EQ(owners[kOwnerGraph], 64);
  EXPECT_EQ(owners[kOwnerStatistics], 53);
  EXPECT_EQ(owners[kOwnerSkip], 45);
  EXPECT_EQ(owners[kOwnerNone], 1);
  EXPECT_EQ(PrgCommandRows()[kPrgCommandSlots - 1].code, 0xE921);
}

TEST_F(CommandTable, EveryCoreRowHasItsHandlerAndNoOtherRowHasOne) {
  for (int i = 0; i < kPrgCommandSlots; ++i) {
    const PrgCommandRow& row = PrgCommandRows()[i];
    // Only the program core has been started here, so graph and statistics rows must still be
    // without a handler.
    const bool registered = PrgCommandHandlerOf(row.code) != nullptr;
    EXPECT_EQ(registered, row.owner == kOwnerCore) << row.name;
  }
}

TEST_F(CommandTable, UnregisteredRowsNameTheirCommand) {
  const char* text = " 1,2";
  const char* cursor = text;
  EXPECT_EQ(PrgRunTableCommand(PrgCommandCode("DispListEditor"), &cursor), 200);
  // The result 200 is the same for both commands; the message is what tells them apart.
  EXPECT_STREQ(CasErrorMessage(), "No DispListEditor yet");
  EXPECT_EQ(PrgRunTableCommand(PrgCommandCode("Circle"), &cursor), 200);
  EXPECT_STREQ(CasErrorMessage(), "No Circle yet");
}

TEST_F(CommandTable, SkippedRowsMoveToTheTerminatorAndTheLastCodeIsRefused) {
  // The hex escape ends before the last x, which is no hex digit, so byte 0x01 stands at index 4
  // as the terminator. The skip must stop on it and not behind it.
  const char text[] = " abc\x01x";
  const char* cursor = text;
  EXPECT_EQ(PrgRunTableCommand(PrgCommandCode("Scatter"), &cursor), 0);
  EXPECT_EQ(cursor, text + 4);
  // The skip moved the cursor, so it is set back before the refused codes are tried.
  cursor = text;
  EXPECT_EQ(PrgRunTableCommand(0xE921, &cursor), 2);
  EXPECT_EQ(PrgRunTableCommand(0xE820, &cursor), 2);
}

TEST_F(CommandTable, EachOwnerRegistersOnlyItsRows) {
  const PrgCommandRegistration graph[] = {{PrgCommandCode("Circle"), Answer42}};
  // The allowed row comes first and the foreign one second. If rows were stored while being
  // checked, Circle would be registered by the time StrLen is refused.
  const PrgCommandRegistration foreign[] = {{PrgCommandCode("Circle"), Answer42},
                                            {PrgCommandCode("StrLen"), Answer42}};
  EXPECT_EQ(PrgRegisterStatisticsCommands(graph, 1), 1) << "Circle is the graph's";
  EXPECT_EQ(PrgRegisterGraphCommands(foreign, 2), 1) << "StrLen is the core's";
  EXPECT_EQ(PrgCommandHandlerOf(PrgCommandCode("Circle")), nullptr) << "a refused call registers nothing";
  // The same row is accepted from its own owner, which shows that the earlier refusals were about
  // ownership and left nothing behind.
  ASSERT_EQ(PrgRegisterGraphCommands(graph, 1), 0);
  const char* cursor = " 1";
  EXPECT_EQ(PrgRunTableCommand(PrgCommandCode("Circle"), &cursor), 42);
  const PrgNamedCommand unknown[] = {{"NoSuchCommand", Answer42}};
  EXPECT_EQ(PrgRegisterNamedCommands(kOwnerGraph, unknown, 1), 1);
}

TEST_F(CommandTable, CoreStopForgetsTheRegistrations) {
  const PrgCommandRegistration graph[] = {{PrgCommandCode("Circle"), Answer42}};
  ASSERT_EQ(PrgRegisterGraphCommands(graph, 1), 0);
  EXPECT_NE(PrgCommandHandlerOf(PrgCommandCode("StrLen")), nullptr);
  // Stopping drops the core's own handlers as well as the added one, so nothing registered in one
  // test reaches the next.
  SysStopCore();
  EXPECT_EQ(PrgCommandHandlerOf(PrgCommandCode("Circle")), nullptr);
  EXPECT_EQ(PrgCommandHandlerOf(PrgCommandCode("StrLen")), nullptr);
  // The core is started again to show that its handlers come back, and so that TearDown has a
  // running core to stop.
  ASSERT_NE(SysStartCore(0), 0);
  ASSERT_EQ(PrgStartProgramCore(), 1);
  EXPECT_NE(PrgCommandHandlerOf(PrgCommandCode("StrLen")), nullptr);
}

}  // namespace
