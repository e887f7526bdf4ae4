#pragma once
// The records in which items and storage files cross the data-exchange link,
// as the calculator writes and reads them: the 49-byte item header (names in
// 16-byte fields padded with 0xFF, big-endian size, type, lock mark), the
// 32-byte entries of a folder or item list, and the storage record (8-byte
// header, name, data). Item data stays in calculator byte order throughout.
//
// No I/O. Parsers check every length against the bytes they were given.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace calcsim {

inline constexpr std::size_t kCalcNameBytes = 8;
inline constexpr std::size_t kNameFieldBytes = 16;
inline constexpr std::size_t kItemHeaderBytes = 49;
inline constexpr std::size_t kListEntryBytes = 32;
inline constexpr std::size_t kStorageHeaderBytes = 8;
inline constexpr std::size_t kMaxStorageNameBytes = 127;

inline constexpr std::uint8_t kTypeFolder = 0;
inline constexpr std::uint8_t kKindFile = 'b';
inline constexpr std::uint8_t kKindContainer = 'D';

// A folder or item name: 1 to 8 bytes, none of them NUL or 0xFF.
bool ValidCalcName(const std::string& name);
// The calculator's own folder of resources, whose name is longer than a
// name the person gives may be.
inline constexpr char kResourcesFolder[] = "resources";
// A folder name: a valid name, or the calculator's own resources folder.
bool ValidCalcFolderName(const std::string& name);
// A container or member name of storage: 1 to 127 bytes, no NUL, no backslash.
bool ValidStorageName(const std::string& name);

// The name in a 16-byte field, the rest 0xFF.
std::vector<std::uint8_t> NameField(const std::string& name);
// The name in a field: its bytes up to the first 0xFF or NUL.
std::string NameFromField(std::span<const std::uint8_t> field);

struct ItemHeader {
  std::string folder;
  std::string item;
  std::uint32_t size = 0;
  std::uint8_t type = 0;
  std::uint8_t lockMark = 'U';  // 'L' or 'U'
};

std::vector<std::uint8_t> EncodeItemHeader(const ItemHeader& header);
// Nothing unless bytes holds at least the 49 header bytes.
std::optional<ItemHeader> ParseItemHeader(std::span<const std::uint8_t> bytes);

// One entry of a folder or item list.
std::vector<std::uint8_t> EncodeListEntry(const std::string& name, std::uint32_t size, std::uint8_t type,
                                          std::uint8_t attribute);

struct StorageHeader {
  std::uint32_t size = 0;
  std::uint8_t kind = kKindFile;
  std::string name;  // the container, or container "\" member
};

// Header and name; the data, if any, follows them.
std::vector<std::uint8_t> EncodeStorageHeader(const StorageHeader& header);
// Reads a header and its name from the front of bytes; consumed says how
// many bytes they took. Nothing when the bytes end inside them or the name
// is longer than a storage path may be.
std::optional<StorageHeader> ParseStorageHeader(std::span<const std::uint8_t> bytes, std::size_t& consumed);

// One entry of a storage list: length byte, name, big-endian size, kind.
std::vector<std::uint8_t> EncodeStorageListEntry(const std::string& name, std::uint32_t size, std::uint8_t kind);

// Splits a member path at the first ".WLR\" (the container keeps ".WLR"), or
// at the first backslash when there is none; false when there is no separator.
bool SplitStoragePath(const std::string& path, std::string& container, std::string& member);

std::uint32_t ReadBe32(const std::uint8_t* p);
void WriteBe32(std::uint8_t* p, std::uint32_t value);

}  // namespace calcsim
