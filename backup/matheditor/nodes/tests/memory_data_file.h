#pragma once
// A data file over a byte vector, so that tests and the fuzz target can
// run node images through an McsStream without a memory store. A read past
// the end sets the error, as an item file does.
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "backup/memstore/files/data_file.h"
#include "backup/memstore/files/mcs_stream.h"

namespace mathtest {

class MemoryDataFile : public DataFile {
 public:
  explicit MemoryDataFile(std::vector<std::uint8_t>* bytes) : bytes_(bytes) {}
  int Open(int write, uint32_t) override {
    SetOpen(true);
    if (write != 0) bytes_->clear();
    at_ = 0;
    return Good();
  }
  uint32_t Size() override { return static_cast<uint32_t>(bytes_->size()); }
  int Exists() override { return 1; }
  int Read(void* buffer, uint32_t count) override {
    if (count > bytes_->size() - at_) {
      SetError(1);
      return 0;
    }
    std::memcpy(buffer, bytes_->data() + at_, count);
    at_ += count;
    return Good();
  }
  int Write(const void* bytes, uint32_t count) override {
    const auto* b = static_cast<const std::uint8_t*>(bytes);
    bytes_->insert(bytes_->end(), b, b + count);
    return Good();
  }

 private:
  std::vector<std::uint8_t>* bytes_;
  std::size_t at_ = 0;
};

inline void OpenReader(McsStream& stream, std::vector<std::uint8_t>* bytes) {
  stream.InitReaderOver(std::make_unique<MemoryDataFile>(bytes));
  stream.File()->Open(0, 0);
}

inline void OpenWriter(McsStream& stream, std::vector<std::uint8_t>* bytes) {
  stream.InitWriterOver(std::make_unique<MemoryDataFile>(bytes));
  stream.File()->Open(1, 0);
}

}  // namespace mathtest
