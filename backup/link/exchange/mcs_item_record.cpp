/*
 * Builds and reads the two byte layouts in which items and storage files travel. The Make
 * functions size the whole buffer first and then write fields at fixed offsets, and the Parse
 * functions check lengths before they read. Numbers pass through the same big-endian helpers in
 * both directions. MakeItemRecord leaves the data area zeroed for the caller to fill, while
 * MakeStorageRecord copies its data in.
 */
#include "backup/link/exchange/mcs_item_record.h"

#include <algorithm>

namespace {

constexpr std::size_t kNameField = 16;
constexpr std::size_t kNameMax = 8;
constexpr std::size_t kItemAt = 16;
constexpr std::size_t kSizeAt = 32;
constexpr std::size_t kTypeAt = 36;
constexpr std::size_t kLockAt = 37;
constexpr std::size_t kMarkAt = 38;
constexpr std::size_t kStorageHeaderBytes = 8;

void putName(std::vector<std::uint8_t>& out, std::size_t at, const std::string& name) {
  // Names longer than 8 bytes are cut, and the rest of the field keeps what the caller filled it
  // with.
  for (std::size_t i = 0; i < name.size() && i < kNameMax; ++i) out[at + i] = static_cast<std::uint8_t>(name[i]);
}

std::optional<std::string> getName(const std::vector<std::uint8_t>& in, std::size_t at) {
  std::string name;
  std::size_t i = 0;
  // Reads up to 16 bytes without a size check, so the caller must have made sure that the field is
  // present. Either 0xFF or 0 ends the name.
  for (; i < kNameField && in[at + i] != 0xFF && in[at + i] != 0; ++i) name.push_back(static_cast<char>(in[at + i]));
  if (name.size() > kNameMax) return std::nullopt;
  return name;
}

void putBe32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t value) {
  // The shifts are 24, 16, 8 and 0, so 0x00000102 is stored as 00 00 01 02.
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
}

std::uint32_t getBe32(const std::vector<std::uint8_t>& in, std::size_t at) {
  // Each byte is widened to unsigned before the shift; as a promoted int, a high byte of 0x80 or
  // more would reach the sign bit.
  return (std::uint32_t{in[at]} << 24) | (std::uint32_t{in[at + 1]} << 16) | (std::uint32_t{in[at + 2]} << 8) |
         std::uint32_t{in[at + 3]};
}

}  // namespace

std::vector<std::uint8_t> MakeItemRecord(const ItemRecordHeader& header) {
  std::vector<std::uint8_t> out(kItemRecordHeaderBytes + header.size, 0);
  // The fill must come before the fields: it supplies the name padding and the tail after the
  // mark.
  std::fill(out.begin(), out.begin() + kItemRecordHeaderBytes, 0xFF);
  putName(out, 0, header.folder);
  putName(out, kItemAt, header.item);
  putBe32(out, kSizeAt, header.size);
  out[kTypeAt] = header.type;
  out[kLockAt] = header.locked ? 'L' : 'U';
  out[kMarkAt] = 'Q';
  return out;
}

std::optional<ItemRecordHeader> ParseItemRecord(const std::vector<std::uint8_t>& record) {
  if (record.size() < kItemRecordHeaderBytes) return std::nullopt;
  ItemRecordHeader header;
  auto folder = getName(record, 0);
  auto item = getName(record, kItemAt);
  if (!folder || !item) return std::nullopt;
  header.folder = *folder;
  header.item = *item;
  header.size = getBe32(record, kSizeAt);
  // Subtracting cannot wrap, as the length was checked above. A 60-byte record has room for 11
  // data bytes: size 11 passes, 12 is refused, and surplus bytes are accepted.
  if (record.size() - kItemRecordHeaderBytes < header.size) return std::nullopt;
  header.type = record[kTypeAt];
  // Any byte other than 'L' reads as unlocked.
  header.locked = record[kLockAt] == 'L';
  return header;
}

std::vector<std::uint8_t> MakeStorageRecord(const std::string& name, const std::vector<std::uint8_t>& data) {
  std::vector<std::uint8_t> out(kStorageHeaderBytes + name.size() + data.size(), 0);
  putBe32(out, 0, static_cast<std::uint32_t>(data.size()));
  out[4] = 'b';
  out[5] = 'N';
  out[6] = 'F';
  out[7] = static_cast<std::uint8_t>(name.size());
  const auto nameAt = out.begin() + static_cast<std::ptrdiff_t>(kStorageHeaderBytes);
  // The inner copy returns the position just after the name, which is where the data start.
  std::copy(data.begin(), data.end(), std::copy(name.begin(), name.end(), nameAt));
  return out;
}

std::optional<StorageRecordHeader> ParseStorageRecord(const std::vector<std::uint8_t>& record) {
  if (record.size() < kStorageHeaderBytes) return std::nullopt;
  StorageRecordHeader header;
  header.size = getBe32(record, 0);
  const std::size_t nameLength = record[7];
  if (record.size() - kStorageHeaderBytes < nameLength) return std::nullopt;
  header.name.assign(record.begin() + kStorageHeaderBytes, record.begin() + kStorageHeaderBytes + nameLength);
  // A 5-byte name puts the data at 13, so a 20-byte record can hold at most 7 data bytes.
  header.dataAt = kStorageHeaderBytes + nameLength;
  if (record.size() - header.dataAt < header.size) return std::nullopt;
  return header;
}
