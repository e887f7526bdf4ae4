#pragma once
// The bit layer of a stream: BitWriter packs fields of 1 to 32 bits into
// bytes, most significant bit first, and BitReader takes them back. With a
// block size (a power of two) no field straddles the boundary of a block:
// a field that does not fit in what is left of the block starts the next
// one, the gap padded with zero bytes. The writer hands bytes to a
// ByteSink, the reader takes them from a ByteSource (for a memory-store
// stream: McsStreamByteSink / McsStreamByteSource). One thread.
#include <cstdint>

class McsStream;

class ByteSink {
 public:
  virtual ~ByteSink() = default;
  virtual void PutByte(std::uint8_t byte) = 0;
};

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  virtual std::uint8_t NextByte() = 0;
};

// One byte being filled or read, with the bit to take next.
class BitCursor {
 public:
  void Init(bool msbFirst);
  void Advance();
  void WriteBit(bool set);
  // Writes the bit; a full byte goes to the sink.
  void PutBit(bool set);
  // The n low bits of value, bit n-1 first in MSB-first order, else bit 0.
  void PutBits(std::uint32_t value, int n);
  // Hands a partly filled byte to the sink (unwritten bits 0).
  void Flush();
  // Non-zero when the bit is set.
  std::uint32_t ReadBit();
  // Fetches the next byte when this one is used up.
  std::uint32_t GetBit();
  std::uint32_t GetBits(int n);
  // Consumes the rest of the byte up to the first set bit.
  bool RestIsZero();
  std::uint32_t BitsInByte() const { return bitsLeft_ != 0 ? bitsLeft_ : 8; }
  // The next GetBit fetches a byte.
  void Clear();

  void SetSink(ByteSink* sink) { sink_ = sink; }
  void SetSource(ByteSource* source) { source_ = source; }

 private:
  void Reset();

  std::uint32_t value_ = 0;
  std::uint32_t mask_ = 0;
  std::uint32_t startMask_ = 0x80;
  std::uint32_t bitsLeft_ = 8;
  std::uint32_t msbFirst_ = 1;
  ByteSink* sink_ = nullptr;
  ByteSource* source_ = nullptr;
};

class BitWriter : private ByteSink {
 public:
  explicit BitWriter(ByteSink* target);
  BitWriter(const BitWriter&) = delete;
  BitWriter& operator=(const BitWriter&) = delete;

  // Bits that fit before the block ends.
  std::int32_t BitsFree() const;
  // Pads the byte and then whole zero bytes up to the next block.
  void Align();
  // A power of two, at least 1; aligns.
  void SetBlockSize(std::int32_t size);
  // Starts a new block first when the field does not fit.
  void Write(std::uint32_t value, int n);
  void Flush() { cursor_.Flush(); }
  // For a writer in LSB-first order.
  BitCursor& Cursor() { return cursor_; }

 private:
  void PutByte(std::uint8_t byte) override { SinkByte(byte); }
  void SinkByte(std::uint8_t byte);

  BitCursor cursor_;
  ByteSink* target_;
  std::int32_t blockSize_ = 0;
  std::int32_t counter_ = 0;
};

class BitReader : private ByteSource {
 public:
  explicit BitReader(ByteSource* source);
  BitReader(const BitReader&) = delete;
  BitReader& operator=(const BitReader&) = delete;

  // Bits left before the block ends.
  std::int32_t BitsLeft() const;
  // Drops the rest of the byte and reads up to the next block.
  void Align();
  void SetBlockSize(std::int32_t size);
  // Moves to the next block first when the field does not fit in this one.
  std::uint32_t Read(int n);
  BitCursor& Cursor() { return cursor_; }

 private:
  std::uint8_t NextByte() override { return SourceByte(); }
  std::uint8_t SourceByte();

  BitCursor cursor_;
  ByteSource* source_;
  std::int32_t blockSize_ = 0;
  std::int32_t counter_ = 0;
};

// A memory-store stream as the target or source of the bit layer.
class McsStreamByteSink : public ByteSink {
 public:
  explicit McsStreamByteSink(McsStream& stream) : stream_(stream) {}
  void PutByte(std::uint8_t byte) override;

 private:
  McsStream& stream_;
};

class McsStreamByteSource : public ByteSource {
 public:
  explicit McsStreamByteSource(McsStream& stream) : stream_(stream) {}
  std::uint8_t NextByte() override;

 private:
  McsStream& stream_;
};
