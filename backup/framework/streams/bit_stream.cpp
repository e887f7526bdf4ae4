/*
 * Moves bit fields through a one-byte cursor and keeps them inside blocks. The writer installs
 * itself as its cursor's sink and the reader as its cursor's source, so bytes pass through
 * SinkByte or SourceByte, which count them modulo the block size. Write and Read compare the
 * field's width with the room left and align first when it is too wide. In the cursor a zero mask
 * marks a used-up byte.
 */
#include "backup/framework/streams/bit_stream.h"

#include <limits>

#include "backup/memstore/files/mcs_stream.h"

namespace {

// Without a block size set there are no blocks: fields only pack into
// bytes. (Counting modulo a block size of 0 would never come back to 0,
// and aligning would write zero bytes for ever.)
constexpr std::int32_t kUnbounded = std::numeric_limits<std::int32_t>::max();

bool IsPowerOfTwo(std::int32_t n) { return n >= 1 && (n & (n - 1)) == 0; }

}  // namespace

void BitCursor::Init(bool msbFirst) {
  msbFirst_ = msbFirst ? 1 : 0;
  startMask_ = msbFirst ? 0x80 : 0x01;
  Reset();
}

void BitCursor::Reset() {
  value_ = 0;
  mask_ = startMask_;
  bitsLeft_ = 8;
}

void BitCursor::Advance() {
  // The cut to 8 bits lets the mask run out to 0 after eight steps in LSB-first order too, where
  // 0x80 << 1 would leave 0x100.
  mask_ = (msbFirst_ != 0 ? mask_ >> 1 : mask_ << 1) & 0xFF;
  --bitsLeft_;
}

void BitCursor::WriteBit(bool set) {
  if (set) value_ |= mask_;
  Advance();
}

void BitCursor::PutBit(bool set) {
  WriteBit(set);
  if (mask_ == 0) {
    if (sink_ != nullptr) sink_->PutByte(static_cast<std::uint8_t>(value_));
    Reset();
  }
}

void BitCursor::PutBits(std::uint32_t value, int n) {
  for (int i = 0; i < n; ++i) {
    const int bit = msbFirst_ != 0 ? n - 1 - i : i;
    PutBit(((value >> bit) & 1) != 0);
  }
}

void BitCursor::Flush() {
  // A mask at its start means no bit of this byte is written yet, so a flush on a byte boundary
  // adds nothing.
  if (mask_ == startMask_) return;
  if (sink_ != nullptr) sink_->PutByte(static_cast<std::uint8_t>(value_));
  Reset();
}

std::uint32_t BitCursor::ReadBit() {
  const std::uint32_t bit = value_ & mask_;
  Advance();
  return bit;
}

std::uint32_t BitCursor::GetBit() {
  if (mask_ == 0) {
    value_ = source_ != nullptr ? source_->NextByte() : 0;
    mask_ = startMask_;
    bitsLeft_ = 8;
  }
  return ReadBit();
}

std::uint32_t BitCursor::GetBits(int n) {
  std::uint32_t result = 0;
  for (int i = 0; i < n; ++i) {
    const int bit = msbFirst_ != 0 ? n - 1 - i : i;
    if (GetBit() != 0) result |= std::uint32_t{1} << bit;
  }
  return result;
}

bool BitCursor::RestIsZero() {
  while (mask_ != 0) {
    if (ReadBit() != 0) return false;
  }
  return true;
}

void BitCursor::Clear() {
  mask_ = 0;
  bitsLeft_ = 0;
}

BitWriter::BitWriter(ByteSink* target) : target_(target) {
  cursor_.Init(true);
  cursor_.SetSink(this);
}

void BitWriter::SinkByte(std::uint8_t byte) {
  if (target_ != nullptr) target_->PutByte(byte);
  if (blockSize_ > 0) counter_ = (counter_ + 1) & (blockSize_ - 1);
}

std::int32_t BitWriter::BitsFree() const {
  if (blockSize_ <= 0) return kUnbounded;
  // The counter holds bytes already sent, so the byte being filled is still in the difference and
  // comes off again: in a block of 4, with one byte sent and 3 bits written, 5 + 3 * 8 - 8 = 21
  // bits.
  return static_cast<std::int32_t>(cursor_.BitsInByte()) + (blockSize_ - counter_) * 8 - 8;
}

void BitWriter::Align() {
  cursor_.Flush();
  if (blockSize_ <= 0) return;
  while (counter_ != 0) cursor_.PutBits(0, 8);
}

void BitWriter::SetBlockSize(std::int32_t size) {
  if (!IsPowerOfTwo(size)) return;  // the block arithmetic needs a power of two
  blockSize_ = size;
  Align();
}

void BitWriter::Write(std::uint32_t value, int n) {
  if (BitsFree() < n) Align();
  cursor_.PutBits(value, n);
}

BitReader::BitReader(ByteSource* source) : source_(source) {
  cursor_.Init(true);
  // Init leaves a fresh zero byte that would be read as eight zero bits; clearing it makes the
  // first read fetch.
  cursor_.Clear();
  cursor_.SetSource(this);
}

std::uint8_t BitReader::SourceByte() {
  if (blockSize_ > 0) counter_ = (counter_ + 1) & (blockSize_ - 1);
  return source_ != nullptr ? source_->NextByte() : 0;
}

std::int32_t BitReader::BitsLeft() const {
  if (blockSize_ <= 0) return kUnbounded;
  const auto b = static_cast<std::int32_t>(cursor_.BitsInByte());
  // A byte is counted when it is fetched, so one in progress is already in the counter; b == 8
  // means none is. In a block of 4, 3 bits into the first byte leave 5 + 3 * 8 = 29; 3 bits into
  // the last, the counter is back at 0 and the mask turns 4 into 0, leaving 5.
  return b + ((blockSize_ - (b == 8 ? 1 : 0) - counter_) & (blockSize_ - 1)) * 8;
}

void BitReader::Align() {
  cursor_.Clear();
  if (blockSize_ <= 0) return;
  while (counter_ != 0) cursor_.GetBits(8);
}

void BitReader::SetBlockSize(std::int32_t size) {
  if (!IsPowerOfTwo(size)) return;
  blockSize_ = size;
  Align();
}

std::uint32_t BitReader::Read(int n) {
  if (BitsLeft() < n) Align();
  return cursor_.GetBits(n);
}

void McsStreamByteSink::PutByte(std::uint8_t byte) { stream_.WriteByte(byte); }

std::uint8_t McsStreamByteSource::NextByte() { return stream_.ReadByte(); }
