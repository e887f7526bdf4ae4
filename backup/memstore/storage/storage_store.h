#pragma once
// The PC-side model of the calculator's storage memory: containers (whose
// names end in ".WLR") holding member files, each a named block of bytes.
// Containers are kept sorted by name and unique; so are the members of each
// container. Names are calculator text compared byte-wise (TxtCompare).
//
// Paths: "container\member", the container part ending at the first
// ".WLR\" (main.WLR\doc); a path without ".WLR\" names a container. A path
// is at most 127 bytes.
//
// Limits: at most 182 entries (containers and members together) and at most
// 5,495,000 bytes of member data.
//
// Failures are results (0, -2, -12, -13, null); the store never shows
// messages. One thread at a time; no I/O here (the image file is
// storage_image_file.h).

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

constexpr int kStoreNotFound = -2;     // missing, exists already, or failed
constexpr int kStoreNoRoom = -12;      // entry limit, or too little free space for a write
constexpr int kStoreNameExists = -13;  // container name taken

constexpr int kStoreMaxEntries = 182;
constexpr uint32_t kStoreCapacityBytes = 5495000;
constexpr size_t kStoreMaxPathBytes = 127;
constexpr uint8_t kStoreContainerAttribute = 5;

// Open modes.
constexpr int kStoreModeRead = 1;
constexpr int kStoreModeTruncate = 2;

struct StorageEntry {
  explicit StorageEntry(std::string entryName) : name(std::move(entryName)) {}
  virtual ~StorageEntry() = default;
  std::string name;
};

struct StorageMember : StorageEntry {
  using StorageEntry::StorageEntry;
  uint8_t attribute1 = 1;
  uint8_t attribute2 = 0;
  std::vector<uint8_t> data;  // its size is the member's size
  uint32_t Size() const { return static_cast<uint32_t>(data.size()); }
};

struct StorageContainer : StorageEntry {
  using StorageEntry::StorageEntry;
  std::vector<std::unique_ptr<StorageMember>> members;  // sorted, unique
};

// An open member. The store forgets a handle's member when the member is
// deleted, so a stale handle reads and writes nothing (-2).
struct StorageHandle {
  StorageMember* member = nullptr;
  uint32_t position = 0;
  bool modified = false;
};

// A search in progress.
struct StorageSearch {
  std::string pattern;    // what the names must match
  std::string container;  // for member searches; empty for container searches
  bool members = false;
  std::string last;       // name returned last
  bool started = false;
};

class StorageStore {
 public:
  StorageStore() = default;
  ~StorageStore();
  StorageStore(const StorageStore&) = delete;
  StorageStore& operator=(const StorageStore&) = delete;

  // Deletes every container and clears the modified flag. Open handles
  // lose their members.
  void Clear();

  // 0, -12 (entry limit), -13 (name exists), -2 (empty name, a name with a
  // NUL byte or one longer than a path may be).
  int CreateContainer(std::string_view name);
  // 0, -12, -2 (container missing, member exists, bad name). A path
  // without ".WLR\" is accepted with 0 and creates nothing.
  int CreateMember(std::string_view path);

  // The member at path, or null. Mode 2 empties it first.
  StorageHandle* Open(std::string_view path, int mode);
  // length, or -2 when fewer than length bytes remain (nothing is read).
  int Read(StorageHandle* handle, void* buffer, int length);
  // length, -12 (too little free space), -2.
  int Write(StorageHandle* handle, const void* buffer, int length);
  // The handle is freed; a handle that wrote marks the store modified.
  void Close(StorageHandle* handle);

  // 1, or 0 when the path names nothing.
  int Delete(std::string_view path);
  // 1, or 0: equal paths, a mix of container and member paths, a missing
  // source or target container, or a taken target name.
  int Rename(std::string_view oldPath, std::string_view newPath);

  // Matching names with the wildcards * and ? (ASCII letters match either
  // case). A pattern with ".WLR\" searches the members of that container,
  // any other the containers (size 0, attribute 5). All three outputs must
  // be given. Null when nothing matches.
  StorageSearch* FindFirst(std::string_view pattern, std::string* name, uint32_t* size, uint8_t* attribute);
  // 1 with the next match in name order after the one returned last (from
  // the start when that one has gone), else 0.
  int FindNext(StorageSearch* search, std::string* name, uint32_t* size, uint8_t* attribute);
  void FindClose(StorageSearch* search);

  uint32_t FreeBytes() const;
  int EntryCount() const;
  bool Modified() const { return modified_; }
  void SetModified(bool modified) { modified_ = modified; }

  const std::vector<std::unique_ptr<StorageContainer>>& Containers() const { return containers_; }
  StorageContainer* FindContainer(std::string_view name) const;
  StorageMember* FindMember(std::string_view path) const;

  // Takes over a container built elsewhere (the image file reader): inserted
  // in name order; false when the name is taken (the container is dropped).
  bool AdoptContainer(std::unique_ptr<StorageContainer> container);
  // Inserts a member into a container in name order; false when taken.
  static bool InsertMember(StorageContainer& container, std::unique_ptr<StorageMember> member);

 private:
  bool AtEntryLimit() const { return EntryCount() > kStoreMaxEntries - 1; }
  void ForgetMember(const StorageMember* member);

  std::vector<std::unique_ptr<StorageContainer>> containers_;
  std::vector<std::unique_ptr<StorageHandle>> handles_;
  std::vector<std::unique_ptr<StorageSearch>> searches_;
  bool modified_ = false;
};

// Splits a path at its first ".WLR\": true with the container (ending in
// ".WLR") and the member; false for a container path.
bool StorageSplitPath(std::string_view path, std::string_view* container, std::string_view* member);

// File-pattern match: * any run, ? one character (a two-byte calculator
// character counts as one), ASCII letters without regard to case.
bool StoragePatternMatch(std::string_view pattern, std::string_view name);
