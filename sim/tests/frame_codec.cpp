// The calculator's frame codec against the literal frames of the protocol
// and against the rules of its receiving state machine.
#include <gtest/gtest.h>

#include "sim/update_frame_codec.h"
#include "sim/tests/scripted_host.h"

using calcsim::DecodeStep;
using calcsim::EncodeFrame;
using calcsim::FrameDecoder;
using scripted::Bytes;
using scripted::HexDump;

namespace {

struct LiteralFrame {
  const char* name;
  std::uint8_t seq;
  std::uint8_t cmd;
  Bytes data;
  Bytes wire;
};

// On the wire come STX, sequence, command, length, data and sum, the two-byte numbers low byte
// first. The sum covers everything between STX and itself: 05 + 07 + 04 + 20 + FF = 0x012F. An
// escaped byte is sent as 0x10 and its value plus 0x20, so 05 becomes 10 25.
const LiteralFrame kLiteralFrames[] = {
    {"device information request", 0x00, 0x82, {}, {0x02, 0x00, 0x82, 0x00, 0x00, 0x82, 0x00}},
    // sum 0x012F; the sequence 05, the length 04 and the sum's high byte 01 are escaped
    {"mode word 0x20FF, send number 5", 0x05, 0x07, {0x00, 0x00, 0x20, 0xFF},
     {0x02, 0x10, 0x25, 0x07, 0x10, 0x24, 0x00, 0x00, 0x00, 0x20, 0xFF, 0x2F, 0x10, 0x21}},
};

// Feeds bytes; returns the steps in order.
std::vector<DecodeStep> Feed(FrameDecoder& decoder, const Bytes& bytes) {
  // One step per byte, so an index into the steps is also an index into the bytes fed; the tests
  // below count on that.
  std::vector<DecodeStep> steps;
  for (std::uint8_t b : bytes) steps.push_back(decoder.Push(b));
  return steps;
}

TEST(FrameCodec, EncodesTheLiteralFrames) {
  for (const auto& row : kLiteralFrames) {
    SCOPED_TRACE(row.name);
    const Bytes wire = EncodeFrame(row.seq, row.cmd, row.data);
    EXPECT_EQ(wire, row.wire) << "got " << HexDump(wire) << " want " << HexDump(row.wire);
  }
  EXPECT_EQ(calcsim::FrameSum16(0x05, 0x07, Bytes{0x00, 0x00, 0x20, 0xFF}), 0x012F);
}

TEST(FrameCodec, DecodesTheLiteralFrames) {
  for (const auto& row : kLiteralFrames) {
    SCOPED_TRACE(row.name);
    FrameDecoder decoder;
    const auto steps = Feed(decoder, row.wire);
    ASSERT_EQ(steps.back(), DecodeStep::kFrame);
    // The frame must complete on its very last byte, neither sooner nor later.
    for (std::size_t i = 0; i + 1 < steps.size(); ++i) EXPECT_EQ(steps[i], DecodeStep::kNothing) << "byte " << i;
    const auto& frame = decoder.Frame();
    EXPECT_EQ(frame.sequence, row.seq);
    EXPECT_EQ(frame.command, row.cmd);
    EXPECT_EQ(frame.data, row.data);
    EXPECT_TRUE(frame.SumOk());
    // The decoder is outside again although the finished frame can still be read.
    EXPECT_FALSE(decoder.InFrame());
  }
}

TEST(FrameCodec, EveryByteValueSurvivesEscaping) {
  Bytes all(256);
  for (int i = 0; i < 256; ++i) all[i] = static_cast<std::uint8_t>(i);
  // 0x02, 0x10 and 0x18 need escaping in the sequence position too; 0x00 and 0xFF are the ends of
  // the range.
  for (std::uint8_t seq : {0x00, 0x02, 0x10, 0x18, 0xFF}) {
    SCOPED_TRACE(int(seq));
    const Bytes wire = EncodeFrame(seq, 0x81, all);
    // Only the opening STX may stand unescaped on the wire.
    for (std::size_t i = 1; i < wire.size(); ++i) {
      // A byte behind 0x10 is the second half of an escape and already shifted.
      if (wire[i - 1] == 0x10) continue;
      // 0x10 itself is let through, as it opens an escape.
      EXPECT_FALSE(calcsim::IsEscapedByte(wire[i]) && wire[i] != 0x10) << "unescaped control at " << i;
    }
    EXPECT_EQ(wire, scripted::Frame(seq, 0x81, all)) << "the test's own encoder disagrees";
    FrameDecoder decoder;
    ASSERT_EQ(Feed(decoder, wire).back(), DecodeStep::kFrame);
    EXPECT_EQ(decoder.Frame().data, all);
    EXPECT_EQ(decoder.Frame().sequence, seq);
    EXPECT_TRUE(decoder.Frame().SumOk());
  }
}

TEST(FrameCodec, WrongSumIsSeen) {
  FrameDecoder decoder;
  // The last argument shifts the sum: the true one is 0x012D, and 0x012E is sent.
  const Bytes wire = scripted::Frame(3, 0x07, {0, 0, 0x20, 0xFF}, +1);
  // A wrong sum still yields a complete frame; judging it is up to whoever asks SumOk().
  ASSERT_EQ(Feed(decoder, wire).back(), DecodeStep::kFrame);
  EXPECT_FALSE(decoder.Frame().SumOk());
  EXPECT_EQ(decoder.Frame().receivedSum, decoder.Frame().computedSum + 1);
}

TEST(FrameCodec, BytesBeforeAFrameAreOutsideAndADleBurstDoesNotEatTheStx) {
  FrameDecoder decoder;
  Bytes wire(10, 0x10);  // the DLE burst that follows a connection or a speed change
  wire.push_back(0x05);
  const Bytes frame = EncodeFrame(0, 0x82, {});
  wire.insert(wire.end(), frame.begin(), frame.end());
  const auto steps = Feed(decoder, wire);
  // Ten DLE bytes and the 0x05 take indices 0 to 10, so the STX of the real frame is at 11.
  for (int i = 0; i < 11; ++i) EXPECT_EQ(steps[i], DecodeStep::kOutside) << i;
  EXPECT_EQ(steps.back(), DecodeStep::kFrame);
  EXPECT_EQ(decoder.Frame().command, 0x82);
}

TEST(FrameCodec, UnescapedStxCutsTheFrameAndStartsANewOne) {
  FrameDecoder decoder;
  Bytes wire{0x02, 0x00, 0x81};  // a frame that never ends
  const Bytes good = EncodeFrame(0, 0x81, Bytes{1, 2, 3});
  wire.insert(wire.end(), good.begin(), good.end());
  const auto steps = Feed(decoder, wire);
  // Index 3 is the second STX. That one byte both reports the broken frame and opens the next,
  // which is why the frame behind it arrives whole.
  EXPECT_EQ(steps[3], DecodeStep::kBroken);
  EXPECT_EQ(steps.back(), DecodeStep::kFrame);
  EXPECT_EQ(decoder.Frame().data, (Bytes{1, 2, 3}));
}

TEST(FrameCodec, ControlBytesInsideAFrameAreReportedAndSkipped) {
  FrameDecoder decoder;
  Bytes wire = EncodeFrame(1, 0x89, Bytes{0x11, 0x22, 0x33, 0x44});
  // Sequence 1 travels escaped as 10 21, so offset 4 lies directly behind the command byte 0x89.
  // The two control bytes therefore become steps 4 and 5, and they enter neither the fields nor
  // the sum.
  wire.insert(wire.begin() + 4, {0x18, 0x06});  // after the length
  const auto steps = Feed(decoder, wire);
  EXPECT_EQ(steps[4], DecodeStep::kControl);
  EXPECT_EQ(steps[5], DecodeStep::kControl);
  ASSERT_EQ(steps.back(), DecodeStep::kFrame);
  EXPECT_EQ(decoder.Frame().data, (Bytes{0x11, 0x22, 0x33, 0x44}));
  EXPECT_TRUE(decoder.Frame().SumOk());
}

TEST(FrameCodec, DleBeforeALowByteGivesNoByte) {
  FrameDecoder decoder;
  // STX, seq 0, DLE 0x03 (no byte), then cmd 0x82, length 0, sum 0x0082.
  const auto steps = Feed(decoder, {0x02, 0x00, 0x10, 0x03, 0x82, 0x00, 0x00, 0x82, 0x00});
  // 0x03 is below 0x20 and cannot be a shifted value, so the pair vanishes. Were it taken as a
  // byte, it would land in the command's place.
  EXPECT_EQ(steps[3], DecodeStep::kNothing);
  ASSERT_EQ(steps.back(), DecodeStep::kFrame);
  EXPECT_EQ(decoder.Frame().command, 0x82);
  EXPECT_TRUE(decoder.Frame().SumOk());
}

TEST(FrameCodec, ResetDropsAPartialFrame) {
  FrameDecoder decoder;
  Feed(decoder, {0x02, 0x00, 0x82});
  EXPECT_TRUE(decoder.InFrame());
  decoder.Reset();
  EXPECT_FALSE(decoder.InFrame());
  // With the partial frame gone, a byte without an STX before it counts as outside.
  EXPECT_EQ(decoder.Push(0x00), DecodeStep::kOutside);
}

TEST(FrameCodec, LengthRulesForFramesFromThePc) {
  struct Row {
    std::uint8_t cmd;
    std::size_t length;
    bool ok;
  };
  // Command 0x01 takes any length up to 512, 0x04 exactly 12, and 0x82 none. The near misses, such
  // as 513, 11 and 5, pin the limits from the other side. 0x81, 0x00 and 0x42 are refused at the
  // lengths tried.
  const Row rows[] = {
      {0x01, 0, true},   {0x01, 512, true},  {0x01, 513, false}, {0x04, 12, true},  {0x04, 11, false},
      {0x07, 4, true},   {0x07, 5, false},   {0x08, 4, true},    {0x0A, 4, true},   {0x0B, 4, true},
      {0x0D, 4, true},   {0x0E, 4, true},    {0x0E, 0, false},   {0x86, 4, true},   {0x89, 4, true},
      {0x89, 3, false},  {0x82, 0, true},    {0x82, 1, false},   {0x83, 0, true},   {0x81, 16, false},
      {0x00, 0, false},  {0x42, 4, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::Message() << "command 0x" << std::hex << int(row.cmd) << std::dec << " length " << row.length);
    EXPECT_EQ(calcsim::HostCommandLengthOk(row.cmd, row.length), row.ok);
  }
}

}  // namespace
