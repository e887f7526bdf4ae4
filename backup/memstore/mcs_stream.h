#pragma once
// Stand-in for the serialisation stream over an item or storage file: the
// part of its interface that calculator strings stream through, over an
// in-memory byte buffer. Multi-byte values are big-endian. Errors are
// sticky: once set, reads and writes do nothing until cleared.
// The full stream (two-pass writing over a store item, objects, factories)
// replaces this file.

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

class McsStream {
 public:
  // A writer that collects the bytes written.
  McsStream() = default;
  // A reader over the given bytes.
  explicit McsStream(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}
  virtual ~McsStream() = default;

  // Copies n bytes; reading past the end copies what is there and sets the
  // error. Both return 1 while the stream has no error.
  virtual int ReadBytes(void* buffer, uint32_t n);
  virtual int WriteBytes(const void* bytes, uint32_t n);

  uint32_t ReadU32();
  void WriteU32(uint32_t value);

  int Ok() const { return errorCode_ == 0 ? 1 : 0; }
  int Failed() const { return errorCode_ != 0 ? 1 : 0; }
  // A non-zero flag sets the error (and is kept as the error code); 0 clears it.
  void SetError(int flag) { errorCode_ = flag; }
  // Out of memory: the error with code -1.
  void SetMemoryError() { errorCode_ = -1; }
  int ErrorCode() const { return errorCode_; }

  const std::vector<uint8_t>& Bytes() const { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
  size_t readPosition_ = 0;
  int errorCode_ = 0;
};
