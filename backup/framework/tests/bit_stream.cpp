/*
 * Checks that bit fields packed by a writer give the expected bytes, and that a reader gets the
 * same values back when it uses the same field widths and block size. One in-memory object is both
 * sink and source, so what was written can be read straight back. The cursor tests work a level
 * lower, on single bits and on the bit order chosen at Init.
 */
#include "backup/framework/streams/bit_stream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

namespace {

struct Bytes : ByteSink, ByteSource {
  std::vector<std::uint8_t> data;
  std::size_t next = 0;
  void PutByte(std::uint8_t byte) override { data.push_back(byte); }
  // Reading has its own position and gives 0 past the end, so a reader that runs too far sees zero
  // bits.
  std::uint8_t NextByte() override { return next < data.size() ? data[next++] : 0; }
};

TEST(BitWriter, PacksMostSignificantBitFirst) {
  Bytes out;
  BitWriter writer(&out);
  // 101 followed by 00001 is 1010 0001, which is 0xA1.
  writer.Write(5, 3);
  writer.Write(1, 5);
  EXPECT_EQ(out.data, (std::vector<std::uint8_t>{0xA1}));

  Bytes partial;
  BitWriter three(&partial);
  three.Write(5, 3);
  three.Flush();
  three.Flush();  // nothing pending: nothing written
  EXPECT_EQ(partial.data, (std::vector<std::uint8_t>{0xA0}));
}

TEST(BitWriter, AFieldThatDoesNotFitStartsTheNextBlock) {
  Bytes out;
  BitWriter writer(&out);
  writer.SetBlockSize(4);
  writer.Write(0xBEEF, 16);
  // Only 16 of the block's 32 bits are left, so two zero bytes fill it up and the 24 bits start at
  // byte 4.
  writer.Write(0xABCDEF, 24);
  EXPECT_EQ(out.data, (std::vector<std::uint8_t>{0xBE, 0xEF, 0, 0, 0xAB, 0xCD, 0xEF}));
}

TEST(BitCursor, LeastSignificantBitFirstFillsBitZeroFirst) {
  Bytes out;
  BitCursor cursor;
  cursor.Init(false);
  cursor.SetSink(&out);
  cursor.PutBits(1, 1);
  cursor.PutBits(0, 2);
  // The two zeros took bits 1 and 2, so this 1 lands in bit 3: 1 + 8 = 0x09.
  cursor.PutBits(1, 1);
  cursor.Flush();
  EXPECT_EQ(out.data, (std::vector<std::uint8_t>{0x09}));
}

TEST(BitReader, ReadsBackWhatWasWrittenUnderTheSameBlockSize) {
  const std::vector<std::pair<std::uint32_t, int>> fields = {
      {1, 1}, {0x7F, 7}, {0x3FF, 10}, {0xDEADBEEF, 32}, {5, 3}, {0x12345, 20}, {0, 6}, {0xFFFF, 16}};
  // With sizes 1 and 2 some fields are wider than a whole block, and they must survive too.
  for (int blockSize : {1, 2, 8}) {
    Bytes bytes;
    BitWriter writer(&bytes);
    writer.SetBlockSize(blockSize);
    for (const auto& [value, bits] : fields) writer.Write(value, bits);
    writer.Flush();

    BitReader reader(&bytes);
    reader.SetBlockSize(blockSize);
    for (const auto& [value, bits] : fields) {
      EXPECT_EQ(reader.Read(bits), value) << bits << " bits, block size " << blockSize;
    }
  }
}

TEST(BitStream, WithoutABlockSizeFieldsOnlyPackIntoBytes) {
  // A writer and reader used before any block size is set must not pad for
  // ever: they pack fields straight into bytes.
  Bytes bytes;
  BitWriter writer(&bytes);
  writer.Write(0x1FF, 9);
  writer.Write(0x3, 2);
  writer.Write(0xABCD, 16);
  writer.Flush();
  // 9 + 2 + 16 = 27 bits, rounded up to 4 bytes.
  EXPECT_EQ(bytes.data.size(), 4u);
  BitReader reader(&bytes);
  EXPECT_EQ(reader.Read(9), 0x1FFu);
  EXPECT_EQ(reader.Read(2), 0x3u);
  EXPECT_EQ(reader.Read(16), 0xABCDu);

  BitWriter refused(&bytes);
  refused.SetBlockSize(3);  // not a power of two: ignored
  EXPECT_GT(refused.BitsFree(), 1000);
}

TEST(BitCursor, RestIsZeroStopsAtTheFirstSetBit) {
  Bytes bytes;
  bytes.data = {0x90};
  BitCursor cursor;
  cursor.Init(true);
  cursor.SetSource(&bytes);
  cursor.Clear();
  // 0x90 is 1001 0000: this takes the top 1, the next call stops after the second 1, and the last
  // one sees four zeros.
  EXPECT_NE(cursor.GetBit(), 0u);
  EXPECT_FALSE(cursor.RestIsZero());  // the 1 at 0x10
  EXPECT_TRUE(cursor.RestIsZero());
  EXPECT_EQ(cursor.BitsInByte(), 8u);
}

}  // namespace
