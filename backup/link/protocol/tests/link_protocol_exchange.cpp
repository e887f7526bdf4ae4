// Packet exchange with acknowledgement: resends, pings, controls in place
// of an answer, refused packets from the calculator, and data transfers.
#include <gtest/gtest.h>

#include "backup/link/protocol/link_limits.h"
#include "backup/link/protocol/tests/support/protocol_fixture.h"

namespace linkproto::testing {
namespace {

using peer::Ack;
using peer::Block;
using peer::Command;
using peer::Control;
using peer::Nak;

using SendAndWaitTest = ProtocolTest;

// Four NAKs and then an ACK. The script compares whole packets, so a resend with a new sequence
// number or rebuilt contents would not match. The send counter moves by one for the whole
// exchange, because a NAK does not use up a sequence number.
TEST_F(SendAndWaitTest, NakedPacketIsSentAgainUnchangedUntilAcknowledged) {
  Connect();
  const std::uint8_t seq = talk.pc;
  const Bytes packet = Command(seq, 0);
  // Attempts 1 to 4 are refused and attempt 5 is accepted, the last one that can still succeed:
  // one more NAK leads to the refusal tested next.
  for (int i = 1; i <= 4; ++i) script.Expect(packet, "attempt " + std::to_string(i)).Reply(Nak(seq));
  script.Expect(packet, "attempt 5").Reply(Ack(seq));
  EXPECT_EQ(connection->LinkSendCommand(0), 1);
  EXPECT_EQ(LinkState().sendCounter, seq + 1);
}

// After five sends and five NAKs the PC gives up. The refusal control carries the same sequence
// number as the packet, since nothing was acknowledged and the counter never moved.
TEST_F(SendAndWaitTest, FifthNakRefusesThePacketWithControlOne) {
  Connect();
  const std::uint8_t seq = talk.pc;
  const Bytes packet = Command(seq, 0);
  for (int i = 1; i <= 5; ++i) script.Expect(packet, "attempt " + std::to_string(i)).Reply(Nak(seq));
  script.Expect(Control(seq, kCtlRefuse), "refusal").Reply(Ack(seq));
  // Taken after Connect, so the difference counts just the flushes made by the failing send.
  const int flushesBefore = driver().Flushes();
  EXPECT_EQ(connection->LinkSendCommand(0), 0);
  EXPECT_EQ(driver().Flushes(), flushesBefore + 1) << "the queue is emptied before the refusal";
}

// The ping is a packet of its own: its ACK moves the send counter to seq + 1. The waiting command
// is nevertheless repeated with its old number seq, and its ACK makes the total seq + 2. Numbering
// the repeat anew would turn it into a different packet.
TEST_F(SendAndWaitTest, SilencePingsAndAnAnsweredPingLeadsToTheSamePacketAgain) {
  Connect();
  const std::uint8_t seq = talk.pc;
  const std::int64_t t0 = static_cast<std::int64_t>(Now());
  script.Expect(Command(seq, 0), "first send", t0);
  script.Expect(Control(seq, kCtlPing), "ping after 30 s", t0 + kAnswerFirstByteMs).Reply(Ack(seq));
  script.Expect(Command(seq, 0), "the same packet again", t0 + kAnswerFirstByteMs).Reply(Ack(seq));
  EXPECT_EQ(connection->LinkSendCommand(0), 1);
  EXPECT_EQ(LinkState().sendCounter, seq + 2) << "the ping's ACK and the packet's";
}

// Two waits add up here: the long one for an answer to the command, then the shorter one for the
// ACK of the ping. A silent ping is not followed by another send of the command.
TEST_F(SendAndWaitTest, UnansweredPingFails) {
  Connect();
  const std::uint8_t seq = talk.pc;
  const std::uint64_t t0 = Now();
  script.Expect(Command(seq, 0), "first send");
  script.Expect(Control(seq, kCtlPing), "ping");
  EXPECT_EQ(connection->LinkSendCommand(0), 0);
  EXPECT_EQ(Now() - t0, std::uint64_t{kAnswerFirstByteMs} + kPacketFirstByteMs);
}

// Pings used to be answered for ever: a calculator that acknowledges pings
// but never the packet kept the PC waiting without end.
TEST_F(SendAndWaitTest, AnsweredPingsAreBoundedByTheAttempts) {
  Connect();
  const std::uint8_t seq = talk.pc;
  // The two numbers drift apart on purpose. The command keeps seq in each round, while each
  // acknowledged ping moves the counter on, so ping i carries seq + i - 1.
  std::uint8_t counter = seq;
  for (int i = 1; i <= kMaxSendAttempts; ++i) {
    script.Expect(Command(seq, 0), "send " + std::to_string(i));
    script.Expect(Control(counter, kCtlPing), "ping " + std::to_string(i)).Reply(Ack(counter));
    ++counter;
  }
  // By now kMaxSendAttempts pings have been acknowledged, so the refusal carries seq +
  // kMaxSendAttempts and not the number of the command it gives up.
  script.Expect(Control(counter, kCtlRefuse), "given up").Reply(Ack(counter));
  const std::uint64_t t0 = Now();
  EXPECT_EQ(connection->LinkSendCommand(0), 0);
  // Only the silent waits after the commands cost time on the test clock; the pings are answered
  // at once and add nothing.
  EXPECT_EQ(Now() - t0, std::uint64_t{kMaxSendAttempts} * kAnswerFirstByteMs);
}

TEST_F(SendAndWaitTest, ControlsInPlaceOfTheAnswer) {
  // The columns split the controls into three groups. Ping, resend request and unknown control
  // lead to another send, and of these the ping alone is acknowledged. A refusal is acknowledged
  // and fails the send but leaves the connection up. Cancel and terminate are acknowledged, fail
  // the send and end the connection.
  struct Row {
    const char* name;
    unsigned code;
    bool pcAcknowledges;
    bool resent;
    int result;
    int connected;
  };
  const Row rows[] = {
      {"ping from the calculator", kCtlPing, true, true, 1, 1},
      {"resend request", kCtlResend, false, true, 1, 1},
      {"unknown control", 9, false, true, 1, 1},
      {"refusal", kCtlRefuse, true, false, 0, 1},
      {"cancel", kCtlCancel, true, false, 0, 0},
      {"terminate", kCtlTerminate, true, false, 0, 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // A row may end its connection, so each builds its own script, driver and handshake. The
    // script is declared before the connection that owns the driver, and so outlives it.
    LinkScript rowScript;
    Conversation rowTalk(rowScript);
    auto driver = std::make_unique<ScriptedDriver>(rowScript);
    // Ownership moves into the connection on the next line; the raw pointer stays valid as long as
    // rowConnection lives.
    ScriptedDriver* rawDriver = driver.get();
    CalculatorConnection rowConnection(std::move(driver), host);
    rowTalk.Handshake();
    TransferRecord record;
    ASSERT_EQ(rowConnection.Connect(record), 1);
    const std::uint8_t seq = rowTalk.pc;
    rowScript.Expect(Command(seq, 0), "send").Reply(Control(rowTalk.calc, row.code));
    if (row.pcAcknowledges) rowScript.Expect(Ack(rowTalk.calc), "PC acknowledges the control");
    if (row.resent) rowScript.Expect(Command(seq, 0), "sent again").Reply(Ack(seq));
    EXPECT_EQ(rowConnection.LinkSendCommand(0), row.result);
    EXPECT_EQ(rowConnection.Connected(), row.connected);
    EXPECT_EQ(rawDriver->IsOpen(), row.connected);
    EXPECT_EQ(rowScript.Problems(), "");
  }
}

// A byte that starts nothing expected used to stay at the head of the queue
// and make the PC resend without end. It is taken off, and the answer
// behind it counts.
TEST_F(SendAndWaitTest, StrayBytesBeforeTheAnswerAreDropped) {
  Connect();
  const std::uint8_t seq = talk.pc;
  // The three strays and the ACK arrive as one reply to a single send. Dropping the strays must
  // neither trigger a resend nor eat into the ACK behind them.
  Bytes noisyAck = {0x33, 0x00, 0xFF};
  peer::Append(noisyAck, Ack(seq));
  script.Expect(Command(seq, 0), "send once").Reply(noisyAck);
  EXPECT_EQ(connection->LinkSendCommand(0), 1);
}

TEST_F(SendAndWaitTest, EndlessStrayBytesEndTheSend) {
  Connect();
  // No answer hides in these 70000 bytes, so the loop that drops strays needs a bound of its own:
  // without one the send would keep reading instead of returning 0.
  script.Expect(Command(talk.pc, 0), "send").Reply(Bytes(70000, 0x33));
  EXPECT_EQ(connection->LinkSendCommand(0), 0);
}

using ReceiveTest = ProtocolTest;

TEST_F(ReceiveTest, RefusedCommandIsAwaitedAgainAndOnlyTheRepeatIsHandedUp) {
  Connect();
  const std::uint8_t seq = talk.calc;
  // The damaged packet and its repeat share a sequence number but differ in their parameters, {0,
  // 0, 0, 9} against {0, 0, 1, 0}. Byte 2 therefore tells which of the two was handed up.
  script.Reply(Command(seq, 11, {0, 0, 0, 9}, {}, 0x00), "damaged checksum");
  script.Expect(Nak(seq), "PC refuses").Reply(Command(seq, 11, {0, 0, 1, 0}));
  script.Expect(Ack(seq), "PC accepts the repeat");
  // The calculator speaks first here, with no PC packet to set it off, so the driver is pumped
  // before the receive is called.
  driver().Pump();
  auto command = connection->LinkReceiveCommand();
  ASSERT_TRUE(command);
  std::uint8_t size[4];
  ASSERT_TRUE(command->CopyParameters(4, size, 4));
  EXPECT_EQ(size[2], 1) << "the data of the repeat, not of the refused packet";
  EXPECT_EQ(LinkState().receiveCounter, seq + 1);
}

TEST_F(ReceiveTest, RefusalsOfTheCalculatorsPacketsAreBounded) {
  Connect();
  const std::uint8_t seq = talk.calc;
  const Bytes wrongSequence = Command(static_cast<std::uint8_t>(seq + 1), 11, {0, 0, 0, 1});
  script.Reply(wrongSequence, "wrong sequence");
  // The first wrong packet is already queued, so the loop adds kMaxReceiveAttempts - 1 more and
  // the line after it expects one last NAK with no reply. Each NAK names the awaited number seq,
  // not the seq + 1 that arrived, and the receive counter stays where it was.
  for (int i = 1; i < kMaxReceiveAttempts; ++i) script.Expect(Nak(seq), "refusal " + std::to_string(i)).Reply(wrongSequence);
  script.Expect(Nak(seq), "last refusal");
  driver().Pump();
  EXPECT_FALSE(connection->LinkReceiveCommand());
  EXPECT_EQ(LinkState().receiveCounter, seq);
}

TEST_F(ReceiveTest, NothingOfTheExpectedTypeGivesNoPacketAndTakesNothing) {
  Connect();
  script.Reply(Block(talk.calc, {1, 2}), "a block where a command is awaited");
  script.Expect(Ack(talk.calc), "ACK of the block once it is asked for");
  driver().Pump();
  // Asking for a command must neither consume nor acknowledge the waiting block. If it did, the
  // calculator would count the block as delivered and the next call would find nothing.
  EXPECT_FALSE(connection->LinkReceiveCommand());
  auto block = connection->LinkReceiveBlock();
  ASSERT_TRUE(block) << "the block is still there";
}

using TransferTest = ProtocolTest;

// A block the PC refused used to be appended anyway, and its repeat after
// it: the item came out with that block twice.
TEST_F(TransferTest, RefusedBlockIsNotAppendedTwice) {
  Connect();
  // c follows the calculator's sequence number by hand. The damaged block and its repeat share one
  // value; c moves on after an accepted packet. Where a reply is chained to an ACK, it already
  // carries c + 1, because it is the packet that follows the accepted one.
  std::uint8_t c = talk.calc;
  script.Reply(Command(c, 0)).Expect(Ack(c), "ACK of command 0");
  ++c;
  script.Reply(Block(c, {1, 2, 3}, 0x00), "damaged block");
  script.Expect(Nak(c), "refused").Reply(Block(c, {1, 2, 3}));
  script.Expect(Ack(c), "repeat accepted").Reply(Block(static_cast<std::uint8_t>(c + 1), {4, 5}));
  ++c;
  script.Expect(Ack(c), "second block").Reply(Command(static_cast<std::uint8_t>(c + 1), 1));
  ++c;
  script.Expect(Ack(c), "ACK of command 1");
  driver().Pump();
  // The byte already in the vector must survive: received blocks are appended to what the caller
  // passes in.
  std::vector<std::uint8_t> data = {9};
  EXPECT_EQ(connection->LinkReceiveData(&progress, data), 1);
  EXPECT_EQ(data, (Bytes{9, 1, 2, 3, 4, 5}));
  // One step for each accepted block; the refused copy does not count.
  EXPECT_EQ(progress.steps, 2);
}

TEST_F(TransferTest, EmptyTransfersStepOnce) {
  Connect();
  talk.PcTransfer({});
  EXPECT_EQ(connection->LinkSendData(&progress, {}), 1);
  EXPECT_EQ(progress.steps, 1);

  talk.CalcTransfer({});
  driver().Pump();
  std::vector<std::uint8_t> data;
  // A fresh recorder, so that the step of the send above is not counted again.
  RecordingProgress receiving;
  EXPECT_EQ(connection->LinkReceiveData(&receiving, data), 1);
  EXPECT_TRUE(data.empty());
  EXPECT_EQ(receiving.steps, 1);
}

TEST_F(TransferTest, SentDataGoesInBlocksOf512) {
  Connect();
  Bytes data(1100);
  // The period of 97 does not divide 512, so the three blocks start with different bytes (0, 27
  // and 54), and a block sent twice or out of order would show. 1100 bytes give blocks of 512, 512
  // and 76, hence three steps.
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i % 97);  // escapes too
  talk.PcTransfer(data);
  EXPECT_EQ(connection->LinkSendData(&progress, data), 1);
  EXPECT_EQ(progress.steps, 3);
}

TEST_F(TransferTest, ReceivedDataBeyondTheAnnouncedSizeFails) {
  Connect();
  talk.CalcCommand(0);
  talk.CalcBlock(Bytes(300, 0x41));
  driver().Pump();
  std::vector<std::uint8_t> data;
  // The limit of 200 is checked as the block of 300 comes in. No command 1 is scripted, so the
  // receive has to fail without waiting for the end of the transfer.
  EXPECT_EQ(connection->LinkReceiveData(&progress, data, 200), 0);
}

// Cancel is noticed between blocks: no command 1 follows.
TEST_F(TransferTest, CancelBetweenBlocksStopsTheTransfer) {
  struct CancellingProgress final : LinkProgress {
    void SetTitle(const std::string&) override {}
    void SetText(const std::string&) override {}
    void SetRange(int, int) override {}
    void SetStep(int) override {}
    // The step after a block sets the global cancel flag, which places the cancel exactly between
    // the first block and the second.
    void StepIt() override { ExchangeCancelFlag = 1; }
  } cancelling;
  Connect();
  talk.PcCommand(0);
  talk.PcBlock(Bytes(512, 0x61));
  EXPECT_EQ(connection->LinkSendData(&cancelling, Bytes(1024, 0x61)), 0);

  // The flag outlives the send, so it is cleared or the receive below would start out cancelled.
  ExchangeCancelFlag = 0;
  talk.CalcCommand(0);
  talk.CalcBlock(Bytes(10, 0x62));
  script.Reply(Block(talk.calc, Bytes(10, 0x63)), "the block the PC no longer takes");
  driver().Pump();
  std::vector<std::uint8_t> data;
  EXPECT_EQ(connection->LinkReceiveData(&cancelling, data), 0);
  // The block accepted before the cancel stays in the vector even though the call returns 0, so a
  // caller must look at the result and not at the data.
  EXPECT_EQ(data.size(), 10u);
}

}  // namespace
}  // namespace linkproto::testing
