/*
 * Turns item and storage records into link bytes and back. Encoders start from a buffer of the
 * full record size and write fields at fixed offsets, sharing NameField for padded names and
 * WriteBe32 for sizes. Parsers test the length before touching a field and return nothing when it
 * falls short. The name checks keep out the bytes that these formats use as terminators or
 * separators.
 */
#include "sim/calc_records.h"

#include <algorithm>

namespace calcsim {

namespace {

// Offsets after the two 16-byte name fields; bytes 39 to 48 of the item header keep their 0xFF
// fill.
constexpr std::size_t kSizeAt = 32;
constexpr std::size_t kTypeAt = 36;
constexpr std::size_t kLockAt = 37;
constexpr std::size_t kMarkAt = 38;

}  // namespace

std::uint32_t ReadBe32(const std::uint8_t* p) {
  // Each byte is widened before its shift, as a promoted int could overflow at 24 bits. The bytes
  // 00 00 01 2C give 300.
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

void WriteBe32(std::uint8_t* p, std::uint32_t value) {
  p[0] = static_cast<std::uint8_t>(value >> 24);
  p[1] = static_cast<std::uint8_t>(value >> 16);
  p[2] = static_cast<std::uint8_t>(value >> 8);
  p[3] = static_cast<std::uint8_t>(value);
}

bool ValidCalcName(const std::string& name) {
  if (name.empty() || name.size() > kCalcNameBytes) return false;
  return std::none_of(name.begin(), name.end(), [](char c) {
    // Where char is signed, 0xFF would read as -1 and never equal 0xFF without this cast.
    const auto b = static_cast<std::uint8_t>(c);
    return b == 0x00 || b == 0xFF;
  });
}

// "resources" has 9 bytes, one more than ValidCalcName allows, hence the separate comparison.
bool ValidCalcFolderName(const std::string& name) { return name == kResourcesFolder || ValidCalcName(name); }

bool ValidStorageName(const std::string& name) {
  if (name.empty() || name.size() > kMaxStorageNameBytes) return false;
  return name.find('\0') == std::string::npos && name.find('\\') == std::string::npos;
}

std::vector<std::uint8_t> NameField(const std::string& name) {
  std::vector<std::uint8_t> field(kNameFieldBytes, 0xFF);
  // A name longer than 16 bytes is cut to fit the field.
  std::copy_n(name.begin(), std::min(name.size(), kNameFieldBytes), field.begin());
  return field;
}

std::string NameFromField(std::span<const std::uint8_t> field) {
  std::string name;
  // A name that fills the field has no terminator, so the end of the span ends it too.
  for (std::uint8_t b : field) {
    if (b == 0xFF || b == 0x00) break;
    name.push_back(static_cast<char>(b));
  }
  return name;
}

std::vector<std::uint8_t> EncodeItemHeader(const ItemHeader& header) {
  std::vector<std::uint8_t> bytes(kItemHeaderBytes, 0xFF);
  const auto folder = NameField(header.folder);
  const auto item = NameField(header.item);
  std::copy(folder.begin(), folder.end(), bytes.begin());
  std::copy(item.begin(), item.end(), bytes.begin() + kNameFieldBytes);
  WriteBe32(bytes.data() + kSizeAt, header.size);
  bytes[kTypeAt] = header.type;
  bytes[kLockAt] = header.lockMark;
  bytes[kMarkAt] = 'Q';
  return bytes;
}

std::optional<ItemHeader> ParseItemHeader(std::span<const std::uint8_t> bytes) {
  // Bytes beyond the header are ignored, and the mark byte is not checked.
  if (bytes.size() < kItemHeaderBytes) return std::nullopt;
  ItemHeader header;
  header.folder = NameFromField(bytes.subspan(0, kNameFieldBytes));
  header.item = NameFromField(bytes.subspan(kNameFieldBytes, kNameFieldBytes));
  header.size = ReadBe32(bytes.data() + kSizeAt);
  header.type = bytes[kTypeAt];
  header.lockMark = bytes[kLockAt];
  return header;
}

std::vector<std::uint8_t> EncodeListEntry(const std::string& name, std::uint32_t size, std::uint8_t type,
                                          std::uint8_t attribute) {
  std::vector<std::uint8_t> entry(kListEntryBytes, 0xFF);
  const auto field = NameField(name);
  std::copy(field.begin(), field.end(), entry.begin());
  // The size takes bytes 16 to 19; bytes 22 to 31 stay 0xFF.
  WriteBe32(entry.data() + 16, size);
  entry[20] = type;
  entry[21] = attribute;
  return entry;
}

std::vector<std::uint8_t> EncodeStorageHeader(const StorageHeader& header) {
  std::vector<std::uint8_t> bytes(kStorageHeaderBytes + header.name.size());
  WriteBe32(bytes.data(), header.size);
  const bool container = header.kind == kKindContainer;
  bytes[4] = header.kind;
  bytes[5] = 'N';
  bytes[6] = container ? 'N' : 'F';
  // The length has a single byte, so the name must not exceed 255 bytes; valid storage names end
  // at 127.
  bytes[7] = static_cast<std::uint8_t>(header.name.size());
  std::copy(header.name.begin(), header.name.end(), bytes.begin() + static_cast<std::ptrdiff_t>(kStorageHeaderBytes));
  return bytes;
}

std::optional<StorageHeader> ParseStorageHeader(std::span<const std::uint8_t> bytes, std::size_t& consumed) {
  if (bytes.size() < kStorageHeaderBytes) return std::nullopt;
  const std::size_t nameBytes = bytes[7];
  // The length byte comes from the sender, so it is held against both the limit and the bytes
  // present before the name is read.
  if (nameBytes > kMaxStorageNameBytes || bytes.size() < kStorageHeaderBytes + nameBytes) return std::nullopt;
  StorageHeader header;
  header.size = ReadBe32(bytes.data());
  header.kind = bytes[4];
  header.name.assign(bytes.begin() + kStorageHeaderBytes, bytes.begin() + static_cast<std::ptrdiff_t>(kStorageHeaderBytes + nameBytes));
  // Set only on success: "main.WLR" gives 8 + 8 = 16, the offset where data would start.
  consumed = kStorageHeaderBytes + nameBytes;
  return header;
}

std::vector<std::uint8_t> EncodeStorageListEntry(const std::string& name, std::uint32_t size, std::uint8_t kind) {
  // Unlike the folder list's entries, these vary in length: "main.WLR" takes 1 + 8 + 4 + 1 = 14
  // bytes, with the size at 9 and the kind at 13.
  std::vector<std::uint8_t> entry(1 + name.size() + 4 + 1);
  entry[0] = static_cast<std::uint8_t>(name.size());
  std::copy(name.begin(), name.end(), entry.begin() + 1);
  WriteBe32(entry.data() + 1 + name.size(), size);
  entry.back() = kind;
  return entry;
}

bool SplitStoragePath(const std::string& path, std::string& container, std::string& member) {
  std::size_t cut = path.find(".WLR\\");
  if (cut != std::string::npos) {
    // Moves from the dot to the backslash: in "main.WLR\data" cut goes from 4 to 8, giving
    // "main.WLR" and "data".
    cut += 4;
  } else {
    cut = path.find('\\');
    // The outputs are left untouched when there is no separator.
    if (cut == std::string::npos) return false;
  }
  container = path.substr(0, cut);
  // Later backslashes stay in the member, and a path ending at the separator gives an empty one;
  // ValidStorageName refuses both.
  member = path.substr(cut + 1);
  return true;
}

}  // namespace calcsim
