// Frames, escaping and length rules against the literal examples and the
// byte tables of the update protocol.
#include <gtest/gtest.h>

#include <algorithm>

#include "updater/frame_codec.h"
#include "updater/frame_escape.h"
#include "updater/length_rule.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Pins the wire format of a frame and the length limits of the commands. A frame is STX, sequence,
// command, length low and high byte, data, then a 16-bit sum, low byte first. The sum covers the
// unescaped bytes after STX, and escaping then replaces a control byte by DLE and the byte plus
// 0x20. In the second example 5 + 7 + 4 + 0x20 + 0xFF gives 0x012F, whose high byte 01 is sent as
// 10 21.
TEST(FrameCodec, LiteralExampleFrames) {
  struct Case {
    const char* label;
    uint8_t seq, cmd;
    Bytes data;
    Bytes frame;
  } cases[] = {
      {"device information request", 0, 0x82, {}, {0x02, 0x00, 0x82, 0x00, 0x00, 0x82, 0x00}},
      {"mode word, sequence 5",
       5,
       0x07,
       {0x00, 0x00, 0x20, 0xFF},
       {0x02, 0x10, 0x25, 0x07, 0x10, 0x24, 0x00, 0x00, 0x00, 0x20, 0xFF, 0x2F, 0x10, 0x21}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(BuildFrame(c.seq, c.cmd, c.data.data(), c.data.size()), c.frame);
  }
  const Bytes mode = {0x00, 0x00, 0x20, 0xFF};
  EXPECT_EQ(FrameSum16(5, 0x07, mode.data(), mode.size()), 0x012F);
}

TEST(FrameCodec, EveryControlByteIsEscapedInsideTheFrame) {
  const Bytes controls = {0x01, 0x02, 0x04, 0x05, 0x06, 0x10, 0x15, 0x18};
  for (int b = 0; b < 256; ++b) {
    const bool expected = std::find(controls.begin(), controls.end(), b) != controls.end();
    EXPECT_EQ(kestrel::isEscapedByte(uint8_t(b)), expected) << "byte " << b;
  }
  // Sequence 0x18 and command 0x01 are control bytes too, so escaping is exercised in the head of
  // the frame as well as in the data.
  const Bytes frame = BuildFrame(0x18, 0x01, controls.data(), controls.size());
  EXPECT_EQ(frame[0], 0x02);
  // Past the STX no raw control byte appears except as the DLE prefix.
  for (size_t i = 1; i < frame.size(); ++i) {
    if (frame[i] == 0x10) {
      ASSERT_LT(i + 1, frame.size());
      // An escaped byte has 0x20 added, so 0x01 becomes 0x21 and cannot fall back into the control
      // range. Skipping it keeps the scan aligned on the next prefix.
      EXPECT_GE(frame[i + 1], 0x20);
      ++i;
      continue;
    }
    EXPECT_FALSE(kestrel::isEscapedByte(frame[i])) << "raw control byte at " << i;
  }
}

TEST(FrameCodec, SumWrapsAndCountsLengthBytes) {
  Bytes data(512, 0xFF);
  // 0 + 1 + 0x00 + 0x02 + 512 * 255 = 130563 -> 0xFE03
  EXPECT_EQ(FrameSum16(0, 1, data.data(), data.size()), 0xFE03);
  const Bytes frame = BuildFrame(0, 1, data.data(), data.size());
  // STX, sequence 00, command 01 escaped, length 00, length 02 escaped.
  const std::vector<uint8_t> head = {0x02, 0x00, 0x10, 0x21, 0x00, 0x10, 0x22};
  EXPECT_EQ(std::vector<uint8_t>(frame.begin(), frame.begin() + 7), head);
  // Sum 0xFE03 low byte first, neither byte escaped.
  EXPECT_EQ(std::vector<uint8_t>(frame.end() - 2, frame.end()), (std::vector<uint8_t>{0x03, 0xFE}));
}

// Commands 0x01 and 0x81 are limited by the capacity, so 513 bytes fail against 512. Command 0x00
// passes with 9000 bytes and capacity 0. Others need an exact length whatever room there is: 0x04
// takes 12 but not 11.
TEST(LengthRule, Table) {
  struct Case {
    uint8_t cmd;
    size_t length, capacity;
    bool ok;
  } cases[] = {
      {0x00, 9000, 0, true},    {0x01, 512, 512, true},  {0x01, 513, 512, false},
      {0x81, 4, 4, true},       {0x81, 5, 4, false},     {0x81, 0, 0, true},
      {0x04, 12, 512, true},    {0x04, 11, 512, false},  {0x05, 16, 512, true},
      {0x05, 4, 512, false},    {0x07, 4, 512, true},    {0x08, 3, 512, false},
      {0x86, 4, 512, true},     {0x89, 4, 4, true},      {0x89, 8, 512, false},
      {0x82, 0, 512, true},     {0x83, 1, 512, false},   {0x0B, 4, 512, false},
      {0x0D, 4, 512, false},    {0xFF, 0, 512, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "cmd " << int(c.cmd) << " length " << c.length << " capacity "
                                    << c.capacity);
    EXPECT_EQ(LengthRuleOk(c.cmd, c.length, c.capacity), c.ok);
  }
}

}  // namespace
