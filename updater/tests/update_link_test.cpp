// The link layer against a scripted calculator: acknowledgement and retries,
// the receiver's state machine, block transfers, the CAN watch and the time
// limits (on a clock that moves by itself).
#include <gtest/gtest.h>

#include <cstring>

#include "updater/tests/support/scripted_peer.h"
#include "updater/update_link.h"

namespace {

using scripted::Bytes;
using scripted::frame;

constexpr uint8_t ACK = 0x06, NAK = 0x15, CAN = 0x18;
// The parentheses matter: they give ten copies of 0x18, where braces would give just the two bytes
// 10 and 0x18.
const Bytes kTenCan(10, CAN);

// A test writes the peer's script with use(), calls link, then checks the flags, the reported
// statuses and the clock. GoogleTest builds a new fixture for each test, so packet numbers start
// again at 0 and flags start clear. The clock, flags and reporter stand before link because
// members are built in order and link is constructed from them.
struct LinkFixture : testing::Test {
  scripted::StepClock clock;
  scripted::RecordingReporter reporter;
  kestrel::LinkFlags flags;
  kestrel::UpdateLink link{clock, flags, reporter};
  std::unique_ptr<scripted::ScriptedPort> port;

  // The fixture owns the port and link gets a bare pointer, so a second call would replace the
  // port and the script with it. With serial true the link waits for an ACK after each packet;
  // with false a written packet already counts as acknowledged. The returned reference lets a test
  // chain its script rows.
  scripted::ScriptedPort& use(bool serial) {
    port = std::make_unique<scripted::ScriptedPort>(clock, serial);
    link.setPort(port.get());
    return *port;
  }
  void TearDown() override {
    // The port stays null in tests that never call use(), such as those where connectUsb gets its
    // port from a callback. Otherwise a script row that was never reached fails the test, even if
    // every check in its body passed.
    if (port) {
      EXPECT_EQ(port->failure(), "");
      EXPECT_TRUE(port->finished()) << "stopped at row " << port->pendingRow();
    }
  }
};

TEST_F(LinkFixture, SerialPacketIsResentAfterNakAndAdvancesOnAck) {
  const Bytes f0 = frame(0, 0x82);
  use(true).expect(f0, "first try").reply({NAK}).expect(f0, "second try").reply({ACK})
      .expect(frame(1, 0x07, {0, 0, 0x20, 0xFF}), "next packet, next number").reply({ACK});
  EXPECT_TRUE(link.sendPacket(0x82, nullptr, 0));
  // The 32-bit value travels most significant byte first, so 0x20FF becomes 00 00 20 FF.
  EXPECT_TRUE(link.sendPacket32(0x07, 0x20FF));
  // The resent frame kept number 0. Only the two acknowledged packets advanced the count.
  EXPECT_EQ(link.sendSeq(), 2);
  EXPECT_FALSE(flags.any());
}

TEST_F(LinkFixture, ThreeRefusalsCancelAndReportStatus2) {
  const Bytes f0 = frame(0, 0x82);
  use(true).expect(f0, "1").reply({NAK}).expect(f0, "2").reply({NAK}).expect(f0, "3").reply({NAK})
      .expect(kTenCan, "cancel");
  EXPECT_FALSE(link.sendPacket(0x82, nullptr, 0));
  EXPECT_EQ(reporter.statuses(), std::vector<int>{2});
  EXPECT_TRUE(flags.failed);
  EXPECT_TRUE(flags.abort);
  // No attempt was acknowledged, so the number has not moved.
  EXPECT_EQ(link.sendSeq(), 0);
  // A set flag refuses further packets without writing.
  EXPECT_FALSE(link.sendPacket(0x82, nullptr, 0));
}

TEST_F(LinkFixture, SilenceAfterAFrameCountsAsARefusalAfter60Seconds) {
  const Bytes f0 = frame(0, 0x82);
  // Stray bytes restart the 60-second limit; the answer finally comes.
  use(true).expect(f0, "frame").reply({0x41}).act([&] { clock.Advance(59000); }, "59 s pass")
      .reply({0x42}).act([&] { clock.Advance(59000); }, "59 s more").reply({ACK});
  const uint64_t start = clock.NowMs();
  EXPECT_TRUE(link.sendPacket(0x82, nullptr, 0));
  // The two silences add up to 59 + 59 = 118 s, well past one 60 s limit, yet the packet succeeds
  // on its first try because 0x41 and 0x42 each restarted the wait.
  EXPECT_GE(clock.NowMs() - start, 118000u);

  // Nothing at all: three attempts of 60 s each, then the cancel.
  port->expect(frame(1, 0x82), "a").expect(frame(1, 0x82), "b").expect(frame(1, 0x82), "c").expect(kTenCan, "cancel");
  const uint64_t before = clock.NowMs();
  // The earlier packet took number 0, so all three attempts here carry number 1.
  EXPECT_FALSE(link.sendPacket(0x82, nullptr, 0));
  EXPECT_GE(clock.NowMs() - before, 180000u);
  // Three waits of 60 s make 180 s; the upper bound leaves no room for a fourth attempt.
  EXPECT_LT(clock.NowMs() - before, 182000u);
}

TEST_F(LinkFixture, UsbPacketsCountAsAcknowledgedWhenWritten) {
  // The script has no replies: on USB the second packet follows without any ACK being read.
  use(false).expect(frame(0, 0x82), "a").expect(frame(1, 0x83), "b");
  EXPECT_TRUE(link.sendPacket(0x82, nullptr, 0));
  EXPECT_TRUE(link.sendPacket(0x83, nullptr, 0));
  EXPECT_EQ(link.sendSeq(), 2);
}

TEST_F(LinkFixture, ReceiverAcksGoodFramesSkipsFillersAndStoresData) {
  use(true).reply(frame(0, 0x00, {0, 0, 0}), "filler").expect({ACK}, "ack filler")
      .reply(frame(1, 0x81, {1, 2, 0x10, 0x18}), "data").expect({ACK}, "ack data");
  uint8_t cmd = 0;
  uint8_t data[16] = {};
  // The length goes in as the capacity of the buffer and comes back as the number of bytes stored.
  int length = 16;
  ASSERT_TRUE(link.receivePacket(cmd, length, data));
  EXPECT_EQ(cmd, 0x81);
  ASSERT_EQ(length, 4);
  EXPECT_EQ(Bytes(data, data + 4), (Bytes{1, 2, 0x10, 0x18}));
  // The filler used up number 0 although it was never handed to the caller, so the data frame had
  // to be number 1 and the next one expected is 2.
  EXPECT_EQ(link.recvSeq(), 2);
}

TEST_F(LinkFixture, RepeatedFrameIsAcknowledgedAgainButNotStoredTwice) {
  Bytes bad = frame(1, 0x81, {9, 9});
  // Only the check fails here; number and payload are intact. The NAK leaves the expected number
  // at 1, which is why the good copy arrives under the same number.
  bad[bad.size() - 2] ^= 0x40;  // wrong sum
  use(true).reply(frame(0, 0x81, {7, 7}), "first").expect({ACK}, "ack first")
      .reply(frame(0, 0x81, {7, 7}), "repeat of first").expect({ACK}, "ack repeat")
      .reply(bad, "second, wrong sum").expect({NAK}, "nak")
      .reply(frame(1, 0x81, {8, 8, 8}), "second again").expect({ACK}, "ack second");
  uint8_t cmd = 0;
  uint8_t data[8] = {};
  int length = 8;
  ASSERT_TRUE(link.receivePacket(cmd, length, data));
  EXPECT_EQ(length, 2);
  // The first call left 2 in length. Without this reset the capacity would be two bytes and the
  // three-byte frame would be refused.
  length = 8;
  ASSERT_TRUE(link.receivePacket(cmd, length, data));
  EXPECT_EQ(length, 3);
  EXPECT_EQ(Bytes(data, data + 3), (Bytes{8, 8, 8}));
}

TEST_F(LinkFixture, AnswerLongerThanTheCapacityIsRefused) {
  // The refused frame does not advance the number, so the four-byte frame that replaces it is also
  // number 0.
  use(true).reply(frame(0, 0x81, Bytes(5, 1)), "five bytes into four").expect({NAK}, "nak")
      .reply(frame(0, 0x81, Bytes(4, 2)), "four").expect({ACK}, "ack");
  uint8_t cmd = 0;
  uint8_t data[4] = {};
  int length = 4;
  ASSERT_TRUE(link.receivePacket(cmd, length, data));
  EXPECT_EQ(length, 4);
  EXPECT_EQ(Bytes(data, data + 4), Bytes(4, 2));
}

TEST_F(LinkFixture, UsbFrameWithAWrongSumEndsTheRun) {
  Bytes bad = frame(0, 0x81, {1});
  bad.back() ^= 0x01;
  // Unlike the serial link, which answers a wrong sum with a NAK and waits for a repeat, USB gets
  // no second try: the cancel follows at once.
  use(false).reply(bad, "wrong sum").expect(kTenCan, "cancel");
  uint8_t cmd = 0;
  uint8_t data[4] = {};
  int length = 4;
  EXPECT_FALSE(link.receivePacket(cmd, length, data));
  EXPECT_TRUE(flags.failed);
}

TEST_F(LinkFixture, FourReceiveFailuresCancel) {
  // Four STX waits of 60 s find nothing; the fifth step cancels.
  use(true).expect(kTenCan, "cancel");
  uint8_t cmd = 0;
  uint8_t data[4] = {};
  int length = 4;
  const uint64_t start = clock.NowMs();
  EXPECT_FALSE(link.receivePacket(cmd, length, data));
  EXPECT_TRUE(flags.failed);
  EXPECT_GE(clock.NowMs() - start, 240000u);
}

TEST_F(LinkFixture, StxInsideAFrameStartsANewOne) {
  Bytes cut = frame(0, 0x81, {5, 5, 5});
  // Only the first four bytes remain, so the receiver is still inside this frame when the next STX
  // arrives. It must drop what it has collected and send no NAK.
  cut.resize(4);
  use(true).reply(cut, "cut short").reply(frame(0, 0x81, {6}), "whole").expect({ACK}, "ack");
  uint8_t cmd = 0;
  uint8_t data[4] = {};
  int length = 4;
  ASSERT_TRUE(link.receivePacket(cmd, length, data));
  EXPECT_EQ(length, 1);
  EXPECT_EQ(data[0], 6);
}

TEST_F(LinkFixture, BlockOf1024BytesIsTwoPacketsAndAnEmptyOne) {
  Bytes data(1024);
  for (size_t i = 0; i < data.size(); ++i) data[i] = uint8_t(i);
  use(true).expect(frame(0, 1, Bytes(data.begin(), data.begin() + 512)), "first half").reply({ACK})
      .expect(frame(1, 1, Bytes(data.begin() + 512, data.end())), "second half").reply({ACK})
      .expect(frame(2, 1), "empty end").reply({ACK})
      .reply(frame(0, 0x89, {0, 0, 0, 1}), "accepted").expect({ACK}, "ack result");
  // The 1024 bytes leave as 512 + 512 and then an empty packet that marks the end. The result
  // frame is number 0 because the two directions count separately.
  EXPECT_TRUE(link.sendData(data.data(), data.size(), 100, 5000));
  std::vector<std::pair<uintptr_t, intptr_t>> progress;
  for (const auto& p : reporter.posts)
    if (p.message == 0x602) progress.emplace_back(p.w, p.l);
  // Progress starts at the given offset 100 and grows by each packet's payload: 100, 612, 1124.
  // The total of 5000 is passed through unchanged.
  EXPECT_EQ(progress, (std::vector<std::pair<uintptr_t, intptr_t>>{{100, 5000}, {612, 5000}, {1124, 5000}}));
}

TEST_F(LinkFixture, BlockRefusedByAZeroResult) {
  use(false).expect(frame(0, 1, {1, 2, 3}), "data").expect(frame(1, 1), "end").reply(frame(0, 0x89, {0, 0, 0, 0}));
  const Bytes data = {1, 2, 3};
  EXPECT_FALSE(link.sendData(data.data(), data.size(), -1, -1));
  EXPECT_TRUE(flags.failed);
  // An offset and total of -1 switch progress posts off, and a zero result posts no status either.
  EXPECT_TRUE(reporter.posts.empty());
}

TEST_F(LinkFixture, ReceiveDataCollectsAnswersUntilTheEmptyOne) {
  use(false).reply(frame(0, 0x81, Bytes(512, 0xAA)) + frame(1, 0x81, Bytes(88, 0xBB)) + frame(2, 0x81), "block");
  Bytes buffer(600, 0);
  // The payloads add up to 512 + 88 = 600, which fills the buffer exactly; the empty third answer
  // ends the block.
  EXPECT_EQ(link.receiveData(buffer.data(), buffer.size(), 0, 1200), 600);
  EXPECT_EQ(buffer[511], 0xAA);
  EXPECT_EQ(buffer[512], 0xBB);
}

TEST_F(LinkFixture, ReceiveDataRefusesMoreThanExpected) {
  // 200 expected: the second packet may carry at most 100 more.
  use(false).reply(frame(0, 0x81, Bytes(100, 1)) + frame(1, 0x81, Bytes(150, 2)), "too much").expect(kTenCan, "cancel");
  Bytes buffer(200, 0);
  // After the first 100 bytes only 100 of the 200 remain, so the 150-byte packet does not fit and
  // the whole call returns -1, not a partial count.
  EXPECT_EQ(link.receiveData(buffer.data(), buffer.size(), 0, 0), -1);
  EXPECT_TRUE(flags.failed);
}

TEST_F(LinkFixture, SixCansInARowCancelTheRunFiveDoNot) {
  // Ten CANs arrive in all, but 0x41 resets the count and the frame's start ends the second run at
  // five.
  use(true).reply(Bytes(5, CAN) + Bytes{0x41} + Bytes(5, CAN), "five, other, five").reply(frame(0, 0x81, {1}))
      .expect({ACK}, "ack");
  uint8_t cmd = 0;
  uint8_t data[4] = {};
  int length = 4;
  ASSERT_TRUE(link.receivePacket(cmd, length, data));
  EXPECT_TRUE(reporter.statuses().empty());

  port->reply(Bytes(6, CAN), "six").expect(kTenCan, "cancel by the engine");
  length = 4;
  EXPECT_FALSE(link.receivePacket(cmd, length, data));
  EXPECT_EQ(reporter.statuses(), std::vector<int>{1});
  EXPECT_TRUE(flags.abort);
  EXPECT_TRUE(flags.failed);
  EXPECT_TRUE(flags.linkBroken);
  link.sendCancel();
}

TEST_F(LinkFixture, WaitResultTakesTheFirstResultWithinFourPackets) {
  use(false).reply(frame(0, 0x81) + frame(1, 0x81) + frame(2, 0x89, {0x12, 0x34, 0x56, 0x78}));
  uint32_t value = 0;
  // The two 0x81 packets are skipped and the third gives the value, most significant byte first.
  EXPECT_TRUE(link.waitResult(value));
  EXPECT_EQ(value, 0x12345678u);

  port->reply(frame(3, 0x81) + frame(4, 0x81) + frame(5, 0x81) + frame(6, 0x81) + frame(7, 0x89, {0, 0, 0, 1}));
  // Four packets without a result use up the limit, although the very next one holds it.
  EXPECT_FALSE(link.waitResult(value));
  // The fifth packet is left unread.
  uint8_t cmd = 0;
  uint8_t data[4];
  int length = 4;
  EXPECT_TRUE(link.receivePacket(cmd, length, data));
  EXPECT_EQ(cmd, 0x89);
}

TEST_F(LinkFixture, CancelWhileStreamingIsTheRawBlock15ThenAPause) {
  Bytes raw;
  // The block is captured, not compared, so that its parts can be checked below: one byte 15 and
  // 4096 CANs, 4097 in all, with no frame around them.
  use(false).capture(4097, &raw, "raw cancel block");
  link.setStreaming(true);
  const uint64_t start = clock.NowMs();
  link.sendCancel();
  ASSERT_EQ(raw.size(), 4097u);
  EXPECT_EQ(raw[0], 15);
  EXPECT_TRUE(std::all_of(raw.begin() + 1, raw.end(), [](uint8_t b) { return b == CAN; }));
  EXPECT_EQ(clock.NowMs() - start, 500u);
}

TEST_F(LinkFixture, SerialHandshakeByEnqRunThenDleRun) {
  auto& p = use(true);
  // Each side's run moves the handshake on: six ENQs are answered with ten, then six DLEs with
  // ten, and the link is up.
  p.expect({0x05}, "first ENQ").reply(Bytes(6, 0x05), "six ENQs").expect(Bytes(10, 0x05), "ten ENQs")
      .reply(Bytes(6, 0x10), "six DLEs").expect(Bytes(10, 0x10), "ten DLEs");
  EXPECT_TRUE(link.connectSerial());
}

TEST_F(LinkFixture, SerialHandshakeGivesUpAfter180Seconds) {
  // With an empty script the written bytes gather in extra(), where the ENQs are counted: 180 s at
  // one per 100 ms gives about 1800.
  use(true);
  const uint64_t start = clock.NowMs();
  EXPECT_FALSE(link.connectSerial());
  EXPECT_GE(clock.NowMs() - start, 180000u);
  EXPECT_LT(clock.NowMs() - start, 181000u);
  EXPECT_EQ(reporter.statuses(), std::vector<int>{0});
  // One ENQ every 100 ms.
  EXPECT_NEAR(double(port->extra().size()), 1800.0, 5.0);
}

TEST_F(LinkFixture, SerialHandshakeWaitsAtMost60SecondsForTheDleRun) {
  use(true).expect({0x05}, "ENQ").reply(Bytes(6, 0x05)).expect(Bytes(10, 0x05), "ten ENQs");
  const uint64_t start = clock.NowMs();
  EXPECT_FALSE(link.connectSerial());
  EXPECT_GE(clock.NowMs() - start, 60000u);
  EXPECT_LT(clock.NowMs() - start, 61000u);
}

TEST_F(LinkFixture, UsbConnectNeedsExactlyOneCalculator) {
  struct Case {
    const char* label;
    int present;  // calculators attached
    bool connects;
  } cases[] = {{"one", 1, true}, {"two", 2, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // Both cases share one fixture, so flags and posts left by the first must not reach the
    // second.
    flags.clearRun();
    reporter.posts.clear();
    std::unique_ptr<kestrel::LinkPort> owned;
    std::string opened;
    kestrel::UsbAccess usb;
    usb.enumerate = [&](int index, char* path, int bytes) {
      if (index >= c.present) return -1;
      const std::string name = "sim:calc" + std::to_string(index);
      // The terminating zero needs room too: "sim:calc0" has 9 characters and is refused unless
      // bytes is at least 10.
      if (int(name.size()) >= bytes) return -1;
      std::memcpy(path, name.c_str(), name.size() + 1);
      return 0;
    };
    usb.open = [&](const std::string& path) -> std::unique_ptr<kestrel::LinkPort> {
      opened = path;
      auto p = std::make_unique<scripted::ScriptedPort>(clock, false);
      p->event("reset").expect(Bytes(10, 0x10), "ten DLEs");
      return p;
    };
    EXPECT_EQ(link.connectUsb(usb, owned), c.connects);
    EXPECT_EQ(reporter.statuses(), c.connects ? std::vector<int>{} : std::vector<int>{0});
    if (c.connects) {
      EXPECT_EQ(opened, "sim:calc0");
      auto* p = static_cast<scripted::ScriptedPort*>(owned.get());
      EXPECT_TRUE(p->finished()) << p->pendingRow() << p->failure();
    }
    // The port belongs to owned, which is destroyed at the end of this pass, so the link must let
    // go of its pointer first.
    link.setPort(nullptr);
  }
}

TEST_F(LinkFixture, UsbConnectPollsFor180SecondsAndStopsOnAbort) {
  int polls = 0;
  kestrel::UsbAccess usb;
  usb.enumerate = [&](int, char*, int) {
    ++polls;
    return -1;
  };
  usb.open = [](const std::string&) { return std::unique_ptr<kestrel::LinkPort>(); };
  std::unique_ptr<kestrel::LinkPort> owned;
  const uint64_t start = clock.NowMs();
  EXPECT_FALSE(link.connectUsb(usb, owned));
  EXPECT_GE(clock.NowMs() - start, 180000u);
  // One poll every 10 ms over 180 s gives 18000.
  EXPECT_NEAR(polls, 18000, 5);

  polls = 0;
  usb.enumerate = [&](int, char*, int) {
    if (++polls == 50) flags.abort = 1;
    return -1;
  };
  EXPECT_FALSE(link.connectUsb(usb, owned));
  // The flag is set inside the 50th poll, and no 51st may follow.
  EXPECT_EQ(polls, 50);
}

}  // namespace
