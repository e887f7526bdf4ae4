#pragma once
// One 64-byte entry of the file-area table and the engine's record of it.
// Field access is big-endian; names use only the low byte of each two-byte
// character. Pure, no I/O.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

constexpr size_t kAreaEntryBytes = 64;
constexpr size_t kAreaSlots = 248;
constexpr size_t kAreaTableBlocks = 31;
constexpr size_t kAreaRegionBytes = 32 * 512;
constexpr size_t kMaxAreaNameChars = 254;
constexpr uint16_t kAreaRootFolder = 0xFFFF;
constexpr uint32_t kAttrFolder = 0x10;
constexpr uint32_t kAttrToWrite = 0x40000000;
constexpr uint32_t kAttrWritten = 0x20000000;
inline constexpr char kAreaValidMarker[] = "QDOS20-VALIDAREA";

struct OsAreaDirEntry {
  std::array<uint8_t, kAreaEntryBytes> bytes{};

  bool empty() const;
  uint16_t folderId() const;
  uint16_t parentId() const;
  uint32_t startBlock() const;
  uint32_t allocatedBlocks() const;
  uint32_t sizeBytes() const;
  uint32_t attributes() const;
  bool isFolder() const { return (attributes() & kAttrFolder) != 0; }
  const uint8_t* version() const { return bytes.data() + 48; }

  void setFolderId(uint16_t v);
  void setParentId(uint16_t v);
  void setStartBlock(uint32_t v);
  void setAllocatedBlocks(uint32_t v);
  void setAttributes(uint32_t v);
};

enum OsAreaState : int32_t {
  kAreaNoRoom = -4,
  kAreaNotCompared = -3,
  kAreaSkipped = -2,
  kAreaTooLarge = -1,
  kAreaNewWritten = 0,
  kAreaReplacedWritten = 1,
  kAreaUnchanged = 2,
  kAreaNew = 4,
  kAreaNewPlaced = 5,
  kAreaReplaces = 6,
};

constexpr int32_t kLinkNone = -1;
constexpr int32_t kLinkHandled = 0xFFFF;
constexpr int32_t kLinkFolderBase = 0x10000;

struct OsAreaRecord {
  std::string name;
  int32_t link = kLinkNone;
  int32_t slot = 0;
  int32_t newFolderId = -1;
  int32_t state = kAreaNotCompared;
  OsAreaDirEntry entry;
};

using OsAreaList = std::vector<OsAreaRecord>;

// The entry's own name: the low bytes of its up to 16 characters, ending at
// the first character whose low byte is 0.
std::string AreaEntryName(const OsAreaDirEntry& e);

// 16 packed BCD digits as a number; a nibble above 9 counts as its value.
int64_t BcdBytesToInt64(const uint8_t* bcd8);

// Blocks needed for sizeBytes, rounded up.
inline uint64_t blocksFor(uint64_t sizeBytes) { return (sizeBytes + 511) / 512; }
