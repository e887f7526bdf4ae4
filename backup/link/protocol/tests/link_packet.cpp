// Link packets: the byte examples as test vectors, escaping, sealing,
// receiving and the checks on damaged packets.
#include "backup/link/protocol/link_packet.h"

#include <gtest/gtest.h>

#include <random>

#include "backup/link/protocol/link_escape.h"
#include "backup/link/protocol/tests/support/hex_dump.h"
#include "backup/link/protocol/tests/support/queue_driver.h"

namespace {

using linkproto::testing::Ascii;
using linkproto::testing::CompareDump;
using linkproto::testing::QueueDriver;
using Bytes = std::vector<std::uint8_t>;

// Joins the parts in order, so raw bytes in braces can stand next to hex text in an expected
// packet.
Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// The 13 bytes are the type, two sequence digits, four length digits, four code digits and two
// checksum digits. Length 4 counts the code alone. The characters of "0004" and "0011" add up to
// 390, or 0x186; its low byte 0x86 and the checksum 0x7A make 0x100.
TEST(LinkPacketBytes, CommandSeventeenIsTheThirteenByteExample) {
  LinkCommandPacket packet(17, 0);
  packet.Seal();
  const Bytes expected = Cat({{0x01}, Ascii("00"), Ascii("0004"), Ascii("0011"), Ascii("7A")});
  EXPECT_EQ(packet.Bytes(), expected) << CompareDump(expected, packet.Bytes());
}

TEST(LinkPacketBytes, StatusWordZeroIsEscapedToFourBytes) {
  LinkCommandPacket packet(16, 0x3C);
  packet.AppendEscapedWord(0);
  packet.Seal();
  // The length counts the body as sent: four code digits plus two zero bytes that take two bytes
  // each when escaped, 8 in all.
  const Bytes body = Cat({Ascii("0008"), Ascii("0010"), {0x5C, 0x20, 0x5C, 0x20}});
  // The checksum runs over the length digits and the escaped body. The type byte and the sequence
  // digits stay outside it.
  const std::uint8_t sum = LinkPacketChecksum(body.data(), body.size());
  char hex[3];
  std::snprintf(hex, sizeof hex, "%02X", sum);
  const Bytes expected = Cat({{0x01}, Ascii("3C"), body, Ascii(hex)});
  EXPECT_EQ(packet.Bytes(), expected) << CompareDump(expected, packet.Bytes());
  EXPECT_EQ(packet.HeaderWord(), 8);
  EXPECT_EQ(packet.Code(), 16);
  EXPECT_EQ(packet.Sequence(), 0x3C);
}

TEST(LinkPacketBytes, FixedPacketsAndHexFields) {
  struct Row {
    const char* name;
    Bytes actual;
    Bytes expected;
  };
  LinkControlPacket control(0x1234, 0xAB);
  LinkAckPacket ack(kLinkAckType, 0x0F);
  LinkAckPacket nak(kLinkNakType, 0xFF);
  LinkTypedPacket typed(kLinkTypedHandshake);
  LinkCommandPacket withHex(3, 1);
  withHex.AppendHex2(0x5C);  // hex text is never escaped
  withHex.AppendHex4(0x00FE);
  // The unsealed command shows four zero bytes where the length digits belong, since they are
  // filled in by Seal. A command sent without it would carry no length and no checksum.
  const Row rows[] = {
      {"control", control.Bytes(), Cat({{24}, Ascii("AB"), Ascii("1234")})},
      {"ack", ack.Bytes(), Cat({{6}, Ascii("0F")})},
      {"nak", nak.Bytes(), Cat({{21}, Ascii("FF")})},
      {"typed", typed.Bytes(), {0x16}},
      {"unsealed command with hex text", withHex.Bytes(),
       Cat({{1}, Ascii("01"), {0, 0, 0, 0}, Ascii("0003"), Ascii("5C00FE")})},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(row.actual, row.expected) << CompareDump(row.expected, row.actual);
  }
  // The header is the fixed part up to the body: type 1, sequence 2, length or control word 4.
  // That makes 7 for control and block packets, 3 for an ACK, and 11 for a command, whose four
  // code digits count as well.
  EXPECT_EQ(control.HeaderLength(), 7);
  EXPECT_EQ(ack.HeaderLength(), 3);
  EXPECT_EQ(typed.HeaderLength(), 1);
  EXPECT_EQ(LinkCommandPacket().HeaderLength(), 11);
  EXPECT_EQ(LinkBlockPacket().HeaderLength(), 7);
}

TEST(LinkPacketBytes, EscapingOfEveryByteClass) {
  struct Row {
    std::uint8_t in;
    Bytes out;
  };
  // A byte below 0x20 becomes 5C and the byte plus 0x20, so 0x1F is sent as 5C 3F, and 5C is
  // doubled. The second byte of an escaped control byte lies between 0x20 and 0x3F, so it can't be
  // confused with a doubled 5C.
  const Row rows[] = {{0x00, {0x5C, 0x20}}, {0x0A, {0x5C, 0x2A}}, {0x1F, {0x5C, 0x3F}}, {0x20, {0x20}},
                      {0x5B, {0x5B}},       {0x5C, {0x5C, 0x5C}}, {0x5D, {0x5D}},       {0xFF, {0xFF}}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.in);
    std::uint8_t out[2] = {};
    const int n = LinkEscapeByte(row.in, out);
    // Compares just the bytes the function says it wrote, so a wrong count fails as well as a
    // wrong byte.
    EXPECT_EQ(Bytes(out, out + n), row.out);
  }
}

TEST(LinkPacketSeal, SealingTwiceKeepsOneChecksum) {
  LinkBlockPacket block(7);
  const std::uint8_t data[] = {1, 2, 3};
  block.AppendEscaped(data, 3);
  block.Seal();
  const Bytes once = block.Bytes();
  // A second Seal must neither append another checksum nor count the first one as body.
  block.Seal();
  EXPECT_EQ(block.Bytes(), once);
  EXPECT_EQ(block.HeaderWord(), 6);
  // Seven header bytes, three data bytes escaped to six, and two checksum digits.
  EXPECT_EQ(once.size(), 7u + 6u + 2u);
}

TEST(LinkPacketSeal, AllZeroBlockDoublesAndComesBack) {
  LinkBlockPacket block(0x42);
  const Bytes zeros(512, 0);
  block.AppendEscaped(zeros.data(), zeros.size());
  block.Seal();
  // 512 zeros double to 1024, so the length field must hold twice the size of a full block of
  // data.
  EXPECT_EQ(block.HeaderWord(), 1024);

  QueueDriver driver(block.Bytes());
  LinkBlockPacket received;
  ASSERT_EQ(received.Receive(driver, 1000), 1);
  EXPECT_EQ(received.ChecksumGood(), 1);
  EXPECT_EQ(received.Sequence(), 0x42);
  Bytes data;
  received.CopyBlockData(data);
  EXPECT_EQ(data, zeros);
  // Receive must stop right after the checksum; a byte read too few would be taken for the start
  // of the next packet.
  EXPECT_EQ(driver.Queued(), 0u);
}

// Every length up to a full block and every byte value survive a round trip
// through the sender's escaping and the receiver's unescaping.
TEST(LinkPacketSeal, RandomBlocksRoundTrip) {
  // A fixed seed gives the same data in each run, so a failing length can be repeated.
  std::mt19937 rng(12345);
  // Steps of 7 run from 0 to 511, so the empty block is covered too, while the full 512 bytes are
  // left to the test above.
  for (std::size_t length = 0; length <= 512; length += 7) {
    SCOPED_TRACE(length);
    Bytes data(length);
    for (auto& b : data) b = static_cast<std::uint8_t>(rng());
    LinkBlockPacket block(static_cast<std::uint8_t>(length));
    block.AppendEscaped(data.data(), data.size());
    block.Seal();
    QueueDriver driver(block.Bytes());
    LinkBlockPacket received;
    ASSERT_EQ(received.Receive(driver, 0), 1);
    EXPECT_EQ(received.ChecksumGood(), 1);
    Bytes back;
    received.CopyBlockData(back);
    EXPECT_EQ(back, data);
  }
}

// A received block whose body is given literally (as a calculator sends it).
Bytes BlockOnWire(const Bytes& escapedBody, std::optional<std::uint8_t> checksumOverride = std::nullopt) {
  // Writes the size of the escaped body as four hex digits, so a body of two bytes starts with
  // "0002".
  Bytes lengthAndBody = Ascii([&] {
    char hex[5];
    std::snprintf(hex, sizeof hex, "%04X", static_cast<unsigned>(escapedBody.size()));
    return std::string(hex);
  }());
  lengthAndBody.insert(lengthAndBody.end(), escapedBody.begin(), escapedBody.end());
  // Without an override the checksum is the right one for the body as given, even if no sender
  // would escape it that way.
  const std::uint8_t sum = checksumOverride.value_or(LinkPacketChecksum(lengthAndBody.data(), lengthAndBody.size()));
  char hex[3];
  std::snprintf(hex, sizeof hex, "%02X", sum);
  return Cat({{2}, Ascii("05"), lengthAndBody, Ascii(hex)});
}

TEST(LinkPacketReceive, UnescapesReceivedData) {
  struct Row {
    const char* name;
    Bytes wire;
    Bytes data;
  };
  // The receiver takes 0x20 off the byte after an escape unless that byte is 5C itself. The sender
  // never produces 5C 41, as 0x21 needs no escape, but it is still read as 0x21. The escape at the
  // end of a body must not swallow the first checksum digit.
  const Row rows[] = {
      {"doubled escape", {0x5C, 0x5C}, {0x5C}},
      {"escaped control byte", {0x5C, 0x41}, {0x21}},
      {"mixed", {'A', 0x5C, 0x20, 'B', 0x5C, 0x5C, 0x5C, 0x3F}, {'A', 0x00, 'B', 0x5C, 0x1F}},
      {"dangling escape before the checksum is dropped", {'A', 0x5C}, {'A'}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    QueueDriver driver(BlockOnWire(row.wire));
    LinkBlockPacket block;
    ASSERT_EQ(block.Receive(driver, 0), 1);
    EXPECT_EQ(block.ChecksumGood(), 1);
    Bytes data;
    block.CopyBlockData(data);
    EXPECT_EQ(data, row.data);
  }
}

TEST(LinkPacketReceive, BadChecksumStillUnescapesButIsFlagged) {
  const Bytes body = {0x5C, 0x41, 'x'};
  Bytes lengthAndBody = Cat({Ascii("0003"), body});
  const std::uint8_t good = LinkPacketChecksum(lengthAndBody.data(), lengthAndBody.size());
  // One more than the right value is always wrong, and the cast wraps FF to 00 so that it still
  // fits two digits.
  QueueDriver driver(BlockOnWire(body, static_cast<std::uint8_t>(good + 1)));
  LinkBlockPacket block;
  // Receive reports that a whole packet came in; whether its content is intact is a separate
  // question, answered by ChecksumGood. A caller has to ask both.
  ASSERT_EQ(block.Receive(driver, 0), 1);
  EXPECT_EQ(block.ChecksumGood(), 0);
  Bytes data;
  block.CopyBlockData(data);
  EXPECT_EQ(data, (Bytes{0x21, 'x'}));
}

TEST(LinkPacketReceive, CommandParametersAndLowerCaseHex) {
  // Command 5 with sequence "0a" and a parameter needing an escape; the
  // checksum written in lower case.
  const Bytes lengthAndBody = Cat({Ascii("0007"), Ascii("0005"), {'Q', 0x5C, 0x21}});
  char hex[3];
  std::snprintf(hex, sizeof hex, "%02x", LinkPacketChecksum(lengthAndBody.data(), lengthAndBody.size()));
  QueueDriver driver(Cat({{1}, Ascii("0a"), lengthAndBody, Ascii(hex)}));
  LinkCommandPacket command;
  ASSERT_EQ(command.Receive(driver, 0), 1);
  EXPECT_EQ(command.ChecksumGood(), 1);
  EXPECT_EQ(command.Sequence(), 10);
  EXPECT_EQ(command.Code(), 5);
  // The length on the wire is 7, four code digits and three bytes, but the data counts 6 once the
  // escape pair has become one byte.
  EXPECT_EQ(command.DataSize(), 6u);
  std::uint8_t params[2] = {};
  // Offsets count from the start of the unescaped body, so parameters begin at 4, behind the code
  // digits.
  ASSERT_TRUE(command.CopyParameters(4, params, 2));
  EXPECT_EQ(params[0], 'Q');
  EXPECT_EQ(params[1], 0x01);
  std::uint8_t beyond[3] = {0xEE, 0xEE, 0xEE};
  // Four plus three goes past the six bytes there are, so nothing is copied and the target keeps
  // its EE. An offset of 7 is refused even for zero bytes.
  EXPECT_FALSE(command.CopyParameters(4, beyond, 3));
  EXPECT_FALSE(command.CopyParameters(7, beyond, 0));
  EXPECT_EQ(beyond[0], 0xEE);
}

TEST(LinkPacketReceive, DamagedPacketsAreRefusedOrFlagged) {
  struct Row {
    const char* name;
    Bytes wire;
    int result;
    int checksumGood;
  };
  // Length 2 leaves room for two of the four code digits a command needs; the row below adds the
  // checksum digits.
  const Bytes goodShort = Cat({{1}, Ascii("00"), Ascii("0002"), Ascii("00")});
  // A packet is refused when its end can't be found, because the length is unreadable or the bytes
  // run out: "0010" asks for 16 and three follow. If it can be read to its end it is accepted, and
  // the damage shows in ChecksumGood.
  const Row rows[] = {
      {"length not hexadecimal", Cat({{2}, Ascii("00"), Ascii("00G1"), Ascii("x"), Ascii("00")}), 0, 0},
      {"body shorter than the length", Cat({{2}, Ascii("00"), Ascii("0010"), Ascii("abc")}), 0, 0},
      {"header cut short", Cat({{2}, Ascii("00"), Ascii("00")}), 0, 0},
      {"checksum not hexadecimal", Cat({{2}, Ascii("00"), Ascii("0001"), Ascii("a"), Ascii("Z9")}), 1, 0},
      {"command too short for its code", Cat({goodShort, Ascii("00")}), 1, 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    QueueDriver driver(row.wire);
    std::unique_ptr<LinkPacket> packet;
    // The first byte on the wire is the packet type, and the receiving object has to match it: 1
    // is a command, the rest here are blocks.
    if (row.wire[0] == 1)
      packet = std::make_unique<LinkCommandPacket>();
    else
      packet = std::make_unique<LinkBlockPacket>();
    EXPECT_EQ(packet->Receive(driver, 0), row.result);
    EXPECT_EQ(packet->ChecksumGood(), row.checksumGood);
  }
}

TEST(LinkPacketReceive, FixedFormsReadTheirWholeSizeAndParseFields) {
  // Three packets share one queue, so each Receive must take just its own bytes, 3, 7 and 3, or
  // the next one would start in the wrong place.
  QueueDriver driver(Cat({{6}, Ascii("1f"), {24}, Ascii("02"), Ascii("0004"), {6}, Ascii("G0")}));
  LinkAckPacket ack;
  ASSERT_EQ(ack.Receive(driver, 0), 1);
  EXPECT_EQ(ack.Type(), 6);
  EXPECT_EQ(ack.Sequence(), 0x1F);
  LinkControlPacket control;
  ASSERT_EQ(control.Receive(driver, 0), 1);
  EXPECT_EQ(control.Type(), 24);
  EXPECT_EQ(control.HeaderWord(), 4);
  LinkAckPacket bad;
  ASSERT_EQ(bad.Receive(driver, 0), 1);
  // Digits that aren't hexadecimal give -1, which no real sequence number from 0 to 255 can equal,
  // although the packet itself was received.
  EXPECT_EQ(bad.Sequence(), -1);
  LinkAckPacket none;
  // The queue is empty by now, so a packet that never arrives is told apart from one with bad
  // digits by the result 0.
  EXPECT_EQ(none.Receive(driver, 0), 0);
}

}  // namespace
