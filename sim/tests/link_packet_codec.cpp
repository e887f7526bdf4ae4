// The calculator's link packet codec against the literal packets of the
// link's byte description, and decoding of what the PC may send.
#include <gtest/gtest.h>

#include <string>

#include "sim/link_packet_codec.h"

using calcsim::LinkDecodeStep;
using calcsim::LinkPacket;
using calcsim::LinkPacketDecoder;
using Bytes = std::vector<std::uint8_t>;

namespace {

Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

std::string Dump(const Bytes& bytes) {
  std::string text;
  char part[4];
  for (std::uint8_t b : bytes) {
    std::snprintf(part, sizeof part, "%02X ", b);
    text += part;
  }
  return text;
}

// Feeds every byte; expects the last one, and only it, to complete a packet.
LinkPacket DecodeWhole(const Bytes& bytes) {
  LinkPacketDecoder decoder;
  for (std::size_t i = 0; i + 1 < bytes.size(); ++i) {
    EXPECT_EQ(decoder.Push(bytes[i]), LinkDecodeStep::kNeedMore) << "byte " << i << " of " << Dump(bytes);
  }
  EXPECT_EQ(decoder.Push(bytes.back()), LinkDecodeStep::kPacket) << Dump(bytes);
  EXPECT_FALSE(decoder.InPacket());
  return decoder.Packet();
}

TEST(LinkPacketEncoding, LiteralPackets) {
  struct Case {
    const char* what;
    Bytes encoded;
    Bytes expected;
  };
  const Bytes zeros(512, 0x00);
  const Case cases[] = {
      {"connect request, code 17, sequence 0", calcsim::EncodeLinkCommand(0, 17, {}),
       Concat({{0x01}, Text("00000400117A")})},
      {"status 0 as one escaped word", calcsim::EncodeLinkCommand(0x2A, 16, Bytes{0x00, 0x00}),
       Concat({{0x01}, Text("2A00080010"), {0x5C, 0x20, 0x5C, 0x20}, Text("7F")})},
      {"ACK", calcsim::EncodeLinkAnswer(6, 0x0F), Concat({{0x06}, Text("0F")})},
      {"NAK", calcsim::EncodeLinkAnswer(21, 0xA0), Concat({{0x15}, Text("A0")})},
      {"control 2", calcsim::EncodeLinkControl(0xFF, 2), Concat({{0x18}, Text("FF0002")})},
      {"handshake reply with a hex tail", calcsim::EncodeLinkCommand(1, 3, {}, Text("5A")),
       Concat({{0x01}, Text("01000600035A"), Text("01")})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Dump(c.encoded), Dump(c.expected));
  }
  // A block of 512 zero bytes doubles every byte: L = 1024 (0400).
  const Bytes block = calcsim::EncodeLinkBlock(0, zeros);
  ASSERT_EQ(block.size(), 7u + 1024u + 2u);
  EXPECT_EQ(Bytes(block.begin(), block.begin() + 7), Concat({{0x02}, Text("000400")}));
}

TEST(LinkPacketEncoding, ChecksumMakesTheSumOfLengthAndBodyZero) {
  for (const Bytes& data : {Bytes{}, Bytes{0x41}, Bytes{0xFF, 0xFF, 0xFF}, Bytes(300, 0x5C)}) {
    const Bytes packet = calcsim::EncodeLinkBlock(7, data);
    unsigned sum = 0;
    for (std::size_t i = 3; i + 2 < packet.size(); ++i) sum += packet[i];
    const auto checksum = calcsim::ParseLinkHex(std::span<const std::uint8_t>(packet).last(2));
    ASSERT_TRUE(checksum);
    EXPECT_EQ((sum + *checksum) & 0xFF, 0u) << Dump(packet);
  }
}

TEST(LinkPacketEscaping, EveryByteValueSurvivesTheRoundTrip) {
  Bytes all;
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<std::uint8_t>(b));
  Bytes escaped;
  calcsim::AppendLinkEscaped(escaped, all);
  // 32 control bytes and the backslash take two bytes each.
  EXPECT_EQ(escaped.size(), 256u + 33u);
  for (std::uint8_t b : escaped) {
    EXPECT_GE(b, 0x20) << "no byte below 0x20 goes out unescaped";
  }
  const auto back = calcsim::UnescapeLink(escaped);
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, all);
}

TEST(LinkPacketEscaping, ReceivedEscapes) {
  struct Case {
    Bytes received;
    std::optional<Bytes> expected;
  };
  const Case cases[] = {
      {{0x5C, 0x5C}, Bytes{0x5C}},
      {{0x5C, 0x41}, Bytes{0x21}},
      {{0x41, 0x5C, 0x20, 0x42}, Bytes{0x41, 0x00, 0x42}},
      {{0x5C, 0x5C, 0x5C, 0x3F}, Bytes{0x5C, 0x1F}},
      {{0x41, 0x5C}, std::nullopt},  // a lone backslash at the end
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Dump(c.received));
    EXPECT_EQ(calcsim::UnescapeLink(c.received), c.expected);
  }
}

TEST(LinkPacketDecoding, PacketsOfEveryKind) {
  {
    const LinkPacket p = DecodeWhole(Concat({{0x01}, Text("00000400117A")}));
    EXPECT_EQ(p.type, 1);
    EXPECT_EQ(p.sequence, 0);
    EXPECT_EQ(p.word, 4);
    EXPECT_EQ(p.code, 17);
    EXPECT_TRUE(p.checksumGood);
    EXPECT_TRUE(p.body.empty());
  }
  {
    // The PC's read request: escaped names, then "46" as plain hex text.
    Bytes names(32, 0xFF);
    names[0] = 'm', names[1] = 'a', names[2] = 'i', names[3] = 'n', names[16] = 'A';
    const LinkPacket p = DecodeWhole(calcsim::EncodeLinkCommand(3, 6, names, Text("46")));
    EXPECT_EQ(p.code, 6);
    EXPECT_EQ(p.sequence, 3);
    EXPECT_TRUE(p.checksumGood);
    Bytes expected = names;
    expected.push_back('4');
    expected.push_back('6');
    EXPECT_EQ(p.body, expected);
  }
  {
    const LinkPacket p = DecodeWhole(calcsim::EncodeLinkBlock(0x80, Bytes(512, 0x00)));
    EXPECT_EQ(p.type, 2);
    EXPECT_EQ(p.word, 1024);
    EXPECT_TRUE(p.checksumGood);
    EXPECT_EQ(p.body, Bytes(512, 0x00));
  }
  {
    const LinkPacket p = DecodeWhole(Concat({{0x18}, Text("1f0004")}));  // lower-case digits are read too
    EXPECT_EQ(p.type, 24);
    EXPECT_EQ(p.sequence, 0x1F);
    EXPECT_EQ(p.word, 4);
  }
  {
    const LinkPacket p = DecodeWhole(Concat({{0x15}, Text("07")}));
    EXPECT_EQ(p.type, 21);
    EXPECT_EQ(p.sequence, 7);
  }
  {
    const LinkPacket p = DecodeWhole({0x16});
    EXPECT_EQ(p.type, calcsim::kLinkHello);
  }
}

TEST(LinkPacketDecoding, DamagedPackets) {
  {
    // Wrong checksum: still delivered, unescaped, marked bad.
    Bytes packet = calcsim::EncodeLinkBlock(1, Bytes{0x00, 0x5C, 0x41});
    packet.back() = packet.back() == '0' ? '1' : '0';
    const LinkPacket p = DecodeWhole(packet);
    EXPECT_FALSE(p.checksumGood);
    EXPECT_EQ(p.body, (Bytes{0x00, 0x5C, 0x41}));
  }
  {
    // A sequence field that is not hexadecimal reads as no sequence.
    const LinkPacket p = DecodeWhole(Concat({{0x06}, Text("G0")}));
    EXPECT_FALSE(p.sequence.has_value());
  }
  {
    // A body that ends in a lone backslash cannot be trusted even when the
    // checksum fits it.
    Bytes packet = Concat({{0x02}, Text("000001"), {0x5C}});
    calcsim::AppendLinkHex2(packet, calcsim::LinkChecksum(std::span<const std::uint8_t>(packet).subspan(3)));
    EXPECT_FALSE(DecodeWhole(packet).checksumGood);
  }
  LinkPacketDecoder decoder;
  EXPECT_EQ(decoder.Push(0x41), LinkDecodeStep::kStray);
  EXPECT_EQ(decoder.Push(0x00), LinkDecodeStep::kStray);
  // A length that is not hexadecimal drops the packet; the next byte starts afresh.
  for (std::uint8_t b : Concat({{0x01}, Text("00")})) EXPECT_EQ(decoder.Push(b), LinkDecodeStep::kNeedMore);
  for (std::uint8_t b : Text("00Z")) EXPECT_EQ(decoder.Push(b), LinkDecodeStep::kNeedMore);
  EXPECT_EQ(decoder.Push('0'), LinkDecodeStep::kBadLength);
  EXPECT_FALSE(decoder.InPacket());
  // A command too short to hold its code is refused the same way.
  for (std::uint8_t b : Concat({{0x01}, Text("00000")})) EXPECT_EQ(decoder.Push(b), LinkDecodeStep::kNeedMore);
  EXPECT_EQ(decoder.Push('3'), LinkDecodeStep::kBadLength);
  EXPECT_EQ(decoder.Push(0x16), LinkDecodeStep::kPacket);
}

}  // namespace

namespace {

// Whatever the PC sends, the decoder stays within its bytes and every packet
// it completes is as long as its own length field says.
TEST(LinkPacketDecoding, ArbitraryBytesNeverLeaveThePacket) {
  std::uint32_t state = 12345;
  auto next = [&state] {
    state = state * 1103515245u + 12345u;
    return static_cast<std::uint8_t>(state >> 16);
  };
  const char* hex = "0123456789ABCDEFabcdefXZ\\";
  LinkPacketDecoder decoder;
  int packets = 0;
  for (int round = 0; round < 20000; ++round) {
    // A packet start, a sequence, a short length mostly made of hex digits,
    // then bytes of any value, cut anywhere.
    Bytes bytes{static_cast<std::uint8_t>(next() % 4 == 0 ? next() : "\x01\x02\x06\x15\x18\x16"[next() % 6])};
    for (int i = 0; i < 2; ++i) bytes.push_back(static_cast<std::uint8_t>(hex[next() % 25]));
    bytes.push_back('0');
    bytes.push_back('0');
    for (int i = 0; i < 2; ++i) bytes.push_back(static_cast<std::uint8_t>(hex[next() % 25]));
    const int tail = next() % 300;
    for (int i = 0; i < tail; ++i) bytes.push_back(next());
    for (std::uint8_t byte : bytes) {
      if (decoder.Push(byte) != LinkDecodeStep::kPacket) continue;
      ++packets;
      const LinkPacket& p = decoder.Packet();
      if (p.type == calcsim::kLinkCommand || p.type == calcsim::kLinkBlock) {
        ASSERT_TRUE(p.word.has_value());
        EXPECT_EQ(p.raw.size(), 7u + *p.word + 2u);
        EXPECT_LE(p.body.size(), *p.word);
      }
    }
  }
  EXPECT_GT(packets, 5000);
}

}  // namespace
