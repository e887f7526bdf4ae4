#pragma once
// What the simulated calculator holds for the data exchange: the folders and
// items of its main memory and the containers and member files of its
// storage memory. Item data is kept as literal bytes in the calculator's
// byte order; nothing here converts or interprets it.
//
// Changes go through the Put and Add operations, which apply the
// calculator's limits and answer with the status byte the calculator sends
// back over the link (0 when done); a refused change leaves everything as it
// was.
#include <cstdint>
#include <string>
#include <vector>

namespace calcsim {

// Status bytes of the calculator's answers.
inline constexpr std::uint8_t kStatusDone = 0;
inline constexpr std::uint8_t kStatusNoSpace = 1;
inline constexpr std::uint8_t kStatusFileLimit = 2;
inline constexpr std::uint8_t kStatusFolderLimit = 4;
inline constexpr std::uint8_t kStatusBadSize = 0x10;
inline constexpr std::uint8_t kStatusNoFolder = 0x40;
inline constexpr std::uint8_t kStatusBadName = 0xF0;

// The main memory: one 524,288-byte block of which a fixed 2,400 bytes are
// header and folder table; each item costs a 20-byte directory entry and its
// data, whose size is a non-zero multiple of 4.
inline constexpr std::size_t kMemoryBytes = 524288;
inline constexpr std::size_t kMemoryFixedBytes = 2400;
inline constexpr std::size_t kDirEntryBytes = 20;
inline constexpr std::size_t kMaxFolders = 134;
inline constexpr std::size_t kMaxItemsPerFolder = 65535;
// The storage memory: at most 182 containers and members together, and
// 5,495,000 bytes of member data.
inline constexpr std::size_t kStorageBytes = 5495000;
inline constexpr std::size_t kMaxStorageEntries = 182;

struct CalcItem {
  std::string name;
  std::uint8_t type = 0;
  bool locked = false;
  std::vector<std::uint8_t> data;  // calculator byte order

  bool operator==(const CalcItem&) const = default;
};

struct CalcFolder {
  std::string name;
  bool locked = false;
  std::vector<CalcItem> items;  // sorted by name, byte by byte

  bool operator==(const CalcFolder&) const = default;
};

struct CalcFile {
  std::string name;  // the member name, without the container
  std::vector<std::uint8_t> data;

  bool operator==(const CalcFile&) const = default;
};

struct CalcContainer {
  std::string name;              // such as main.WLR
  std::vector<CalcFile> files;   // sorted by name

  bool operator==(const CalcContainer&) const = default;
};

class CalcContents {
 public:
  // Folders in the calculator's order (the order they were added in);
  // containers sorted by name.
  const std::vector<CalcFolder>& Folders() const { return folders_; }
  const std::vector<CalcContainer>& Containers() const { return containers_; }

  const CalcFolder* FindFolder(const std::string& name) const;
  const CalcItem* FindItem(const std::string& folder, const std::string& item) const;
  const CalcContainer* FindContainer(const std::string& name) const;
  const CalcFile* FindFile(const std::string& container, const std::string& member) const;

  std::size_t MemoryUsedBytes() const;
  std::size_t StorageUsedBytes() const;
  std::size_t StorageEntries() const;

  // An existing folder is left as it is (done).
  std::uint8_t AddFolder(const std::string& name, bool locked = false);
  // Whether an item of this size could be written, before its data is there.
  std::uint8_t CanPutItem(const std::string& folder, const std::string& item, std::size_t sizeBytes) const;
  // Adds or replaces an item of an existing folder.
  std::uint8_t PutItem(const std::string& folder, CalcItem item);
  // An existing container is left as it is (done).
  std::uint8_t AddContainer(const std::string& name);
  std::uint8_t CanPutFile(const std::string& container, const std::string& member, std::size_t sizeBytes) const;
  // Adds or replaces a member of an existing container.
  std::uint8_t PutFile(const std::string& container, CalcFile file);

  // A fault: an empty folder whose name is longer than a name may be (up to
  // the 16 bytes of a name field), added without the name checks.
  void AddFolderOverNameLimit(const std::string& name) { folders_.push_back(CalcFolder{name, false, {}}); }

  void ClearMemory() { folders_.clear(); }
  void ClearStorage() { containers_.clear(); }

  bool operator==(const CalcContents&) const = default;

 private:
  CalcFolder* Folder(const std::string& name);
  CalcContainer* Container(const std::string& name);

  std::vector<CalcFolder> folders_;
  std::vector<CalcContainer> containers_;
};

}  // namespace calcsim
