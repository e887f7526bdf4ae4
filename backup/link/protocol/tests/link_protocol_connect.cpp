// The connect handshake, closing, the keep-alive ping and the open check,
// against a scripted calculator on the test clock.
#include "backup/link/protocol/link_protocol.h"

#include <gtest/gtest.h>

#include "backup/link/protocol/link_limits.h"
#include "backup/link/protocol/tests/support/protocol_fixture.h"

namespace linkproto::testing {
namespace {

using peer::Ack;
using peer::Command;
using peer::Control;
using peer::Text;

using ConnectTest = ProtocolTest;

TEST_F(ConnectTest, HandshakeKeepsTheDeviceInformation) {
  talk.Handshake(Conversation::DeviceInfo("CALC-ONE", 0x37, "0301.000"));
  TransferRecord record = Record();
  ASSERT_EQ(connection->Connect(record), 1);
  EXPECT_EQ(connection->Connected(), 1);
  const auto& state = LinkState();
  EXPECT_EQ(std::string(state.deviceInfo1.begin(), state.deviceInfo1.end()), "CALC-ONE");
  EXPECT_EQ(state.deviceInfoByte, 0x37u);
  EXPECT_EQ(std::string(state.deviceOsVersion.begin(), state.deviceOsVersion.end()), "0301.000");
  EXPECT_EQ(state.sendCounter, 2) << "commands 17 and 3 were acknowledged";
  EXPECT_EQ(state.receiveCounter, 1) << "the device information was acknowledged";
  EXPECT_EQ(progress.title, "Connecting");
  EXPECT_EQ(progress.text, "Connecting to the Tesselon");
  EXPECT_EQ(progress.low, 0);
  EXPECT_EQ(progress.high, 4);
  EXPECT_EQ(progress.steps, 4);
  EXPECT_GE(Now(), 25u) << "the pause after the handshake";
}

TEST_F(ConnectTest, HandshakeAnswersBusyAndOtherBytes) {
  // Busy: 0x16 again after 5 s. Another byte: again after a short pause.
  // Then ready.
  script.Expect({0x16}, "first try", 0).Reply({0x09});
  script.Expect({0x16}, "after the busy pause", 5000).Reply({0x05});
  script.Expect({0x16}, "shortly after an odd byte", 5000 + kOddAnswerPauseMs).Reply({0x13});
  talk.PcCommand(17);
  talk.CalcCommand(2, Conversation::DeviceInfo());
  talk.PcCommand(3, {}, Text("00"));
  TransferRecord record = Record();
  EXPECT_EQ(connection->Connect(record), 1);
}

TEST_F(ConnectTest, SilenceAfterTheHandshakeByteFailsAndClosesTheDriver) {
  script.Expect({0x16}, "handshake byte", 0);
  TransferRecord record = Record();
  EXPECT_EQ(connection->Connect(record), 0);
  EXPECT_EQ(Now(), 5000u);
  EXPECT_EQ(driver().IsOpen(), 0);
  EXPECT_EQ(connection->Connected(), 0);
}

TEST_F(ConnectTest, DriverThatDoesNotOpenFailsAtOnce) {
  driver().openFails = true;
  TransferRecord record = Record();
  EXPECT_EQ(connection->Connect(record), 0);
  EXPECT_EQ(Now(), 0u);
}

// While the PC waits for the device information, other commands are
// acknowledged and dropped, stray bytes taken off the queue, and a device
// information too short to hold its fields counts as another command.
TEST_F(ConnectTest, OnlyTheDeviceInformationEndsPhaseThree) {
  script.Expect({0x16}, "handshake byte").Reply({0x13});
  talk.PcCommand(17);
  talk.CalcCommand(9, {1, 2, 3});
  script.Reply({0x7F, 0x00, 0x33}, "stray bytes");
  talk.CalcCommand(2, Bytes(10, 0x41));
  talk.CalcCommand(2, Conversation::DeviceInfo("SECOND", 1, "0250"));
  talk.PcCommand(3, {}, Text("00"));
  TransferRecord record = Record();
  ASSERT_EQ(connection->Connect(record), 1);
  EXPECT_EQ(std::string(LinkState().deviceInfo1.begin(), LinkState().deviceInfo1.begin() + 6), "SECOND");
}

// Without a bound, a calculator that stays busy (or answers nonsense) keeps
// the connect going for ever. The bound is three minutes from the first
// 0x16, whatever the answers were; an answer at the limit still counts.
TEST_F(ConnectTest, BusyAnswersAreBoundedByTime) {
  const int tries = static_cast<int>(kHandshakeRetryLimitMs / kBusyPauseMs) + 1;
  for (int i = 0; i < tries; ++i) {
    script.Expect({0x16}, "try " + std::to_string(i), std::int64_t{i} * kBusyPauseMs).Reply({0x09});
  }
  TransferRecord record = Record();
  EXPECT_EQ(connection->Connect(record), 0);
  EXPECT_EQ(driver().IsOpen(), 0);
  EXPECT_EQ(Now(), std::uint64_t{kHandshakeRetryLimitMs});
}

TEST_F(ConnectTest, OddAnswersAreBoundedByTimeNotByCount) {
  const int tries = static_cast<int>(kHandshakeRetryLimitMs / kOddAnswerPauseMs) + 1;
  for (int i = 0; i < tries; ++i) {
    script.Expect({0x16}, "try " + std::to_string(i), std::int64_t{i} * kOddAnswerPauseMs).Reply({0x05});
  }
  TransferRecord record = Record();
  EXPECT_EQ(connection->Connect(record), 0);
  EXPECT_EQ(driver().IsOpen(), 0);
  EXPECT_EQ(Now(), std::uint64_t{kHandshakeRetryLimitMs});
}

// A calculator that is still starting up answers oddly for a while (far
// more often than the old count of 36 allowed) and is then ready.
TEST_F(ConnectTest, ACalculatorStillStartingUpIsWaitedFor) {
  const int oddAnswers = 100;
  for (int i = 0; i < oddAnswers; ++i) {
    script.Expect({0x16}, "odd " + std::to_string(i), std::int64_t{i} * kOddAnswerPauseMs).Reply({0x05});
  }
  script.Expect({0x16}, "ready", std::int64_t{oddAnswers} * kOddAnswerPauseMs).Reply({0x13});
  talk.PcCommand(17);
  talk.CalcCommand(2, Conversation::DeviceInfo());
  talk.PcCommand(3, {}, Text("00"));
  TransferRecord record = Record();
  EXPECT_EQ(connection->Connect(record), 1);
  EXPECT_EQ(connection->Connected(), 1);
}

TEST_F(ConnectTest, EndlessNoiseWhileWaitingForTheDeviceInformationIsBounded) {
  script.Expect({0x16}, "handshake byte").Reply({0x13});
  talk.PcCommand(17);
  script.Reply(Bytes(200, 0x7E), "noise");
  TransferRecord record = Record();
  EXPECT_EQ(connection->Connect(record), 0);
  EXPECT_EQ(driver().IsOpen(), 0);
}

TEST_F(ConnectTest, OpenRunsTheHandshakeBehindTheHostsDialog) {
  ExchangeCancelFlag = 1;
  talk.Handshake();
  EXPECT_EQ(connection->Open(), 1);
  EXPECT_EQ(ExchangeCancelFlag, 0) << "cleared before the dialog runs";
  EXPECT_EQ(host.connectProgress.title, "Connecting");
  EXPECT_EQ(host.connectProgress.steps, 4);
}

TEST_F(ConnectTest, CloseSendsTerminateShowsTheNoticeAndClosesTheDriver) {
  Connect();
  talk.PcControl(kCtlTerminate, false);
  EXPECT_EQ(connection->Close(), 1);
  EXPECT_EQ(connection->Connected(), 0);
  EXPECT_EQ(driver().IsOpen(), 0);
  EXPECT_EQ(host.messages, (std::vector<std::string>{"notice:Closing Connection/Closing Connection to the Tesselon/2000"}));
}

TEST_F(ConnectTest, KeepAliveIsAnAcknowledgedPing) {
  Connect();
  talk.PcControl(kCtlPing, true);
  EXPECT_EQ(connection->KeepAlive(), 1);
  EXPECT_EQ(connection->Connected(), 1);
  EXPECT_EQ(LinkState().sendCounter, 3);
}

TEST_F(ConnectTest, UnansweredKeepAliveClosesTheConnection) {
  Connect();
  const std::uint64_t start = Now();
  talk.PcControl(kCtlPing, false);
  script.Expect(Control(talk.pc, kCtlTerminate), "terminate after the failed ping");
  EXPECT_EQ(connection->KeepAlive(), 1) << "the driver's close result";
  EXPECT_EQ(connection->Connected(), 0);
  EXPECT_EQ(driver().IsOpen(), 0);
  EXPECT_EQ(Now() - start, kPacketFirstByteMs + kAfterFailedKeepAliveMs);
}

TEST_F(ConnectTest, IsOpenNoticesAClosedDriver) {
  Connect();
  EXPECT_EQ(connection->IsOpen(), 1);
  driver().Close();
  EXPECT_EQ(connection->IsOpen(), 0);
  EXPECT_EQ(connection->Connected(), 0);
}

}  // namespace
}  // namespace linkproto::testing
