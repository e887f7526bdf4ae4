/*
 * Packs data and controls into length-prefixed records and cuts a received byte stream back into
 * them. The encoders are stateless. The decoder gathers bytes through Append, and the caller then
 * calls Next until it returns nothing, since one chunk may hold several records or only part of
 * one. consumed_ marks where the undecoded bytes of pending_ begin.
 */
#include "sim/sim_record_codec.h"

namespace calcsim {

namespace {

void PutLe32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

std::uint32_t GetLe32(const std::uint8_t* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

}  // namespace

std::vector<std::uint8_t> EncodeDataRecord(std::span<const std::uint8_t> bytes) {
  std::vector<std::uint8_t> out;
  out.reserve(5 + bytes.size());
  out.push_back(kRecordData);
  PutLe32(out, static_cast<std::uint32_t>(bytes.size()));
  out.insert(out.end(), bytes.begin(), bytes.end());
  return out;
}

// The length counts the 4 code bytes as well as the input. A link reset without input is 01, 04 00
// 00 00, 08 00 22 00: nine bytes in all.
std::vector<std::uint8_t> EncodeControlRecord(std::uint32_t code, std::span<const std::uint8_t> input) {
  std::vector<std::uint8_t> out;
  out.push_back(kRecordControl);
  PutLe32(out, static_cast<std::uint32_t>(4 + input.size()));
  PutLe32(out, code);
  out.insert(out.end(), input.begin(), input.end());
  return out;
}

void RecordDecoder::Append(std::span<const std::uint8_t> bytes) {
  if (Failed()) return;
  if (consumed_ > 0 && consumed_ == pending_.size()) {
    pending_.clear();
    consumed_ = 0;
  }
  pending_.insert(pending_.end(), bytes.begin(), bytes.end());
}

std::optional<SimRecord> RecordDecoder::Next() {
  if (Failed()) return std::nullopt;
  const std::size_t available = pending_.size() - consumed_;
  if (available < 5) return std::nullopt;
  const std::uint8_t* head = pending_.data() + consumed_;
  const std::uint8_t kind = head[0];
  const std::uint32_t length = GetLe32(head + 1);
  // Kind and length are judged from the 5-byte head alone, so a bad record fails at once instead
  // of waiting for a payload that may never come.
  if (kind != kRecordData && kind != kRecordControl) {
    error_ = "record of unknown kind " + std::to_string(kind);
    return std::nullopt;
  }
  if (length > kMaxRecordPayload) {
    error_ = "record length " + std::to_string(length) + " too large";
    return std::nullopt;
  }
  if (kind == kRecordControl && length < 4) {
    error_ = "control record without its code";
    return std::nullopt;
  }
  // consumed_ has not moved, so the next call reads the same head again once more bytes have been
  // appended.
  if (available < 5 + static_cast<std::size_t>(length)) return std::nullopt;
  SimRecord record;
  record.kind = kind;
  record.payload.assign(head + 5, head + 5 + length);
  consumed_ += 5 + length;
  // Keep the buffer from growing across a long stream of records.
  if (consumed_ > (1u << 16) && consumed_ * 2 > pending_.size()) {
    // More than half the buffer is used up here, so fewer bytes are moved than dropped: with 70000
    // of 100000 consumed, 30000 move.
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(consumed_));
    consumed_ = 0;
  }
  return record;
}

}  // namespace calcsim
