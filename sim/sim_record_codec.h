#pragma once
// Records of the simulated USB cable: one kind byte (0 data, 1 control), a
// 32-bit little-endian payload length, then the payload. A control payload
// is the 32-bit little-endian control code followed by the control's input
// bytes. Data boundaries carry no meaning; controls act in order with data.
//
// No I/O: the decoder is fed whatever arrived and hands out whole records.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace calcsim {

inline constexpr std::uint8_t kRecordData = 0;
inline constexpr std::uint8_t kRecordControl = 1;

// Driver control codes the PC sends down the cable.
inline constexpr std::uint32_t kControlLinkReset = 0x220008;
inline constexpr std::uint32_t kControlAbort = 0x220018;

// Guards against a length field that would make the simulator buffer without end.
inline constexpr std::uint32_t kMaxRecordPayload = 16u << 20;

struct SimRecord {
  std::uint8_t kind = kRecordData;
  std::vector<std::uint8_t> payload;
};

std::vector<std::uint8_t> EncodeDataRecord(std::span<const std::uint8_t> bytes);
std::vector<std::uint8_t> EncodeControlRecord(std::uint32_t code, std::span<const std::uint8_t> input);

class RecordDecoder {
 public:
  void Append(std::span<const std::uint8_t> bytes);
  // The next whole record, if one has arrived. After a malformed record
  // (unknown kind, oversized length, control without its code) the stream
  // cannot be resynchronised: Failed() turns true and no record follows.
  std::optional<SimRecord> Next();
  bool Failed() const { return !error_.empty(); }
  const std::string& Error() const { return error_; }
  // Bytes of a record that has begun but not ended.
  bool HasPartial() const { return pending_.size() > consumed_; }

 private:
  std::vector<std::uint8_t> pending_;
  std::size_t consumed_ = 0;
  std::string error_;
};

}  // namespace calcsim
