/*
 * Streams bytes into and out of a vector in memory, appending writes at the end and reading from a
 * separate position; 32-bit values go high byte first.
 */
#include "backup/memstore/mcs_stream.h"

#include <cstring>

int McsStream::ReadBytes(void* buffer, uint32_t n) {
  if (Failed()) return 0;
  const size_t available = bytes_.size() - readPosition_;
  const size_t count = n < available ? n : available;
  if (count != 0) std::memcpy(buffer, bytes_.data() + readPosition_, count);
  readPosition_ += count;
  // With 3 bytes left, ReadU32 gets those 3, the error is set, and the value returned has a zero
  // last byte.
  if (count < n) SetError(1);
  return Ok();
}

int McsStream::WriteBytes(const void* bytes, uint32_t n) {
  if (Failed()) return 0;
  const auto* p = static_cast<const uint8_t*>(bytes);
  bytes_.insert(bytes_.end(), p, p + n);
  return Ok();
}

uint32_t McsStream::ReadU32() {
  uint8_t b[4] = {0, 0, 0, 0};
  ReadBytes(b, 4);
  return static_cast<uint32_t>(b[0]) << 24 | static_cast<uint32_t>(b[1]) << 16 | static_cast<uint32_t>(b[2]) << 8 | b[3];
}

void McsStream::WriteU32(uint32_t value) {
  const uint8_t b[4] = {static_cast<uint8_t>(value >> 24), static_cast<uint8_t>(value >> 16),
                        static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)};
  WriteBytes(b, 4);
}
