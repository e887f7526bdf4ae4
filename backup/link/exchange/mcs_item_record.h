#pragma once
// McsItemRecord, one item between the endpoints: a 49-byte header (folder
// and item names of at most 8 bytes, each padded with 0xFF in a 16-byte
// field; data size u32 big-endian; type; 'L' locked or 'U'; 'Q'; ten 0xFF)
// followed by the data in PC byte order. And the storage record: size u32
// big-endian, kind ('b' file, 'D' container), 'N', 'F' or 'N', the name
// length, the name, the data.
//
// The parsers check every field against the bytes actually present.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

inline constexpr std::size_t kItemRecordHeaderBytes = 49;

struct ItemRecordHeader {
  std::string folder;
  std::string item;
  std::uint32_t size = 0;
  std::uint8_t type = 0;
  bool locked = false;
};

// The 49 header bytes followed by `size` bytes of room for the data.
std::vector<std::uint8_t> MakeItemRecord(const ItemRecordHeader& header);
// The header of a record whose data are all present; nothing when the
// record is shorter than its header says, or its names are too long.
std::optional<ItemRecordHeader> ParseItemRecord(const std::vector<std::uint8_t>& record);

struct StorageRecordHeader {
  std::string name;
  std::uint32_t size = 0;
  std::size_t dataAt = 0;
};
std::vector<std::uint8_t> MakeStorageRecord(const std::string& name, const std::vector<std::uint8_t>& data);
std::optional<StorageRecordHeader> ParseStorageRecord(const std::vector<std::uint8_t>& record);
