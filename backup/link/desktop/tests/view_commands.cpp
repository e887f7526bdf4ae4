// Menu and keypad commands arriving at the view window become widget kit
// messages; most of them only while the calculator side waits for input.
#include <gtest/gtest.h>

#include "backup/link/desktop/keypad_commands.h"
#include "backup/link/desktop/tests/desktop_fixture.h"

namespace desktop_test {
namespace {

// One expected outcome: the message a command id must turn into. `payload` is compared with the
// message's modifiers in key rows only, and `alsoWhenBusy` marks commands that are pushed even
// when the calculator side is not waiting for input.
struct CommandRow {
  unsigned id;
  std::uint16_t type;
  std::uint16_t code;
  std::uint32_t payload;
  bool alsoWhenBusy;
};

// Ids are unique here but messages are not: 32809 and 32812 both give code 45, and 32817 and 32818
// both give type 44. A message therefore can't be traced back to one command.
const CommandRow kCommandRows[] = {
    {32801, 31, 52, 0, false},      {32797, 31, 48, 0, false},      {32806, 31, 57, 0, false},
    {32782, 31, 0, 0, false},       {32783, 31, 606, 0, false},     {32784, 31, 607, 0, false},
    {32785, 31, 608, 0, false},     {32786, 31, 609, 0, false},     {32788, 31, 8, 0, false},
    {32790, 31, 61, 0, false},      {32791, 31, 0xEDB8, 0, false},  {32792, 31, 0xEDB9, 0, false},
    {32793, 31, 0xEDBA, 0, false},  {32794, 31, 94, 0, false},      {32795, 31, 47, 0, false},
    {32796, 31, 40, 0, false},      {32807, 31, 0xEE10, 0, false},  {32808, 31, 41, 0, false},
    {32809, 31, 45, 0, false},      {32810, 31, 44, 0, false},      {32811, 31, 43, 0, false},
    {32812, 31, 45, 0, false},      {32813, 31, 46, 0, false},      {32814, 31, 0xEE03, 0, false},
    {32815, 31, 13, 0, false},      {32863, 31, 600, 0, true},      {32816, 41, 0, 0, false},
    {32817, 44, 0, 0, false},       {32818, 44, 0, 0, false},       {32819, 42, 0, 0, false},
    {32820, 43, 0, 0, false},       {32822, 31, 27, 149, true},
    {32781, 46, 0, 0, false},       {32789, 47, 0, 0, false},       {57635, 33, 0, 0, false},
    {57634, 34, 0, 0, false},       {57637, 35, 0, 0, false},       {57643, 3846, 0, 0, false},
};

// Each row runs twice, first pumping and then busy, and `Drain` empties the queue after each
// command so that the counts stay independent.
TEST_F(DesktopTest, EachCommandPushesItsMessageAndOnlyTheUngatedOnesWhileBusy) {
  for (const CommandRow& row : kCommandRows) {
    for (bool pumping : {true, false}) {
      SCOPED_TRACE(testing::Message() << "command " << row.id << (pumping ? " pumping" : " busy"));
      Command(pumping, row.id);
      const auto pushed = Drain();
      // A gated command is dropped, not kept for later: one delivered late would spoil the count
      // of a following row.
      if (!pumping && !row.alsoWhenBusy) {
        EXPECT_TRUE(pushed.empty());
        continue;
      }
      // The assertion leaves the test when the count is wrong, so `pushed[0]` below is not read
      // from an empty vector.
      ASSERT_EQ(pushed.size(), 1u);
      EXPECT_EQ(pushed[0].type, row.type);
      EXPECT_EQ(pushed[0].code, row.code);
      EXPECT_EQ(pushed[0].target, nullptr);
      EXPECT_EQ(pushed[0].source, nullptr);
      if (row.type == GuiMessage::kKey) {
        EXPECT_EQ(pushed[0].Modifiers(), row.payload);
      }
    }
  }
}

// The ids lie right beside handled ones, such as 32862 and 32864 around 32863, or 57636 between
// 57635 and 57637. A handler that took whole ranges of ids would fail here.
TEST_F(DesktopTest, UnknownCommandsPushNothingAndReportUnhandled) {
  for (unsigned id : {32780u, 32823u, 32862u, 32864u, 57636u}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(Command(true, id), 0);
    EXPECT_TRUE(Drain().empty());
  }
}

// The order matters: the quit message must be queued ahead of the key, whose code is 0. The pump
// flag reads 0 as soon as the command returns, before any message is handled.
TEST_F(DesktopTest, QuitCommandEndsTheCalculatorSideThenSendsAKey) {
  EXPECT_EQ(Command(true, desktop::kCmdQuitCalculator), 1);
  auto pushed = Drain();
  ASSERT_EQ(pushed.size(), 2u);
  EXPECT_EQ(pushed[0].type, GuiMessage::kQuit);
  EXPECT_EQ(pushed[1].type, GuiMessage::kKey);
  EXPECT_EQ(pushed[1].code, 0);
  EXPECT_EQ(ShellPumpEnabled(), 0);
  // A second quit finds the calculator side ended: only the key follows.
  Command(true, desktop::kCmdQuitCalculator);
  pushed = Drain();
  ASSERT_EQ(pushed.size(), 1u);
  EXPECT_EQ(pushed[0].type, GuiMessage::kKey);
}

// Only the key half of the command depends on waiting for input. While busy the quit message still
// goes out and the pump flag still drops, but no key follows.
TEST_F(DesktopTest, QuitWhileTheCalculatorComputesStillEndsIt) {
  Command(false, desktop::kCmdQuitCalculator);
  const auto pushed = Drain();
  ASSERT_EQ(pushed.size(), 1u);
  EXPECT_EQ(pushed[0].type, GuiMessage::kQuit);
  EXPECT_EQ(ShellPumpEnabled(), 0);
}

// With the root stopped there is no message queue, so each handler has to cope with a null one.
// The press at (60, 60) lies inside the screen area and would normally take the capture; here it
// must not.
TEST_F(DesktopTest, CommandsWithoutTheWidgetKitAreDroppedSafely) {
  GuiStopRoot();
  EXPECT_EQ(Command(true, 32801), 0);
  EXPECT_EQ(Command(true, desktop::kCmdEscape), 0);
  Deliver(true, desktop::kViewPaint);
  Deliver(true, desktop::kViewChar, 'a');
  Deliver(true, desktop::kViewLeftDown, desktop::PackPoint(60, 60));
  EXPECT_FALSE(view->Captured());
  EXPECT_EQ(GuiGetMessageQueue(), nullptr);
}

}  // namespace
}  // namespace desktop_test
