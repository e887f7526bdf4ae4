/*
 * Keeps two separate stores in plain vectors: folders of items in main memory and containers of
 * files in storage. Usage is recomputed from the vectors on each call, so no running total can
 * drift. A Put first asks its matching CanPut for a verdict and, when that is done, finds the
 * insertion point by binary search, so items, containers and files stay sorted by name. Folders
 * are searched linearly because they keep the order they were added in.
 */
#include "sim/calc_contents.h"

#include <algorithm>

#include "sim/calc_records.h"

namespace calcsim {

namespace {

// Gives the first entry whose name is not less than the one sought: either the match or the place
// to insert it. Names compare as unsigned bytes, so 0x80 sorts after 'z'. The iterator is valid
// only until the vector next changes.
template <typename Entry>
auto LowerBound(std::vector<Entry>& entries, const std::string& name) {
  return std::lower_bound(entries.begin(), entries.end(), name,
                          [](const Entry& e, const std::string& n) { return e.name < n; });
}

template <typename Entry>
const Entry* FindSorted(const std::vector<Entry>& entries, const std::string& name) {
  auto it = std::lower_bound(entries.begin(), entries.end(), name,
                             [](const Entry& e, const std::string& n) { return e.name < n; });
  // A lower bound may be the next larger name, so the name must be compared as well.
  return it != entries.end() && it->name == name ? &*it : nullptr;
}

}  // namespace

const CalcFolder* CalcContents::FindFolder(const std::string& name) const {
  for (const CalcFolder& folder : folders_) {
    if (folder.name == name) return &folder;
  }
  return nullptr;
}

CalcFolder* CalcContents::Folder(const std::string& name) {
  // The cast is sound because this method is non-const, so the folder found belongs to an object
  // that may be changed.
  return const_cast<CalcFolder*>(FindFolder(name));
}

const CalcItem* CalcContents::FindItem(const std::string& folder, const std::string& item) const {
  const CalcFolder* f = FindFolder(folder);
  return f ? FindSorted(f->items, item) : nullptr;
}

const CalcContainer* CalcContents::FindContainer(const std::string& name) const {
  return FindSorted(containers_, name);
}

CalcContainer* CalcContents::Container(const std::string& name) {
  return const_cast<CalcContainer*>(FindContainer(name));
}

const CalcFile* CalcContents::FindFile(const std::string& container, const std::string& member) const {
  const CalcContainer* c = FindContainer(container);
  return c ? FindSorted(c->files, member) : nullptr;
}

std::size_t CalcContents::MemoryUsedBytes() const {
  std::size_t used = kMemoryFixedBytes;
  for (const CalcFolder& folder : folders_) {
    // An item with 8 bytes of data, alone in memory, gives 2400 + 20 + 8 = 2428.
    for (const CalcItem& item : folder.items) used += kDirEntryBytes + item.data.size();
  }
  return used;
}

std::size_t CalcContents::StorageUsedBytes() const {
  std::size_t used = 0;
  for (const CalcContainer& container : containers_) {
    for (const CalcFile& file : container.files) used += file.data.size();
  }
  return used;
}

std::size_t CalcContents::StorageEntries() const {
  // A container counts as one entry, like each of its members: one container with three files
  // makes 4.
  std::size_t entries = containers_.size();
  for (const CalcContainer& container : containers_) entries += container.files.size();
  return entries;
}

std::uint8_t CalcContents::AddFolder(const std::string& name, bool locked) {
  if (!ValidCalcFolderName(name)) return kStatusBadName;
  // Looked up before the limit is tested, so adding a folder that exists still succeeds with all
  // 134 in place.
  if (FindFolder(name)) return kStatusDone;
  if (folders_.size() >= kMaxFolders) return kStatusFolderLimit;
  folders_.push_back(CalcFolder{name, locked, {}});
  return kStatusDone;
}

std::uint8_t CalcContents::CanPutItem(const std::string& folderName, const std::string& name,
                                      std::size_t sizeBytes) const {
  if (!ValidCalcName(name)) return kStatusBadName;
  if (sizeBytes == 0 || sizeBytes % 4 != 0) return kStatusBadSize;
  const CalcFolder* folder = FindFolder(folderName);
  if (!folder) return kStatusNoFolder;
  const CalcItem* old = FindSorted(folder->items, name);
  // Replacing an item gives back its old entry and data first: going from 100 to 104 bytes needs 4
  // more, not 124.
  const std::size_t freed = old ? kDirEntryBytes + old->data.size() : 0;
  // The size is tested alone first so that a huge value cannot wrap the sum. With no other item,
  // the largest that fits is 524288 - 2400 - 20 = 521868 bytes.
  if (sizeBytes > kMemoryBytes || MemoryUsedBytes() - freed + kDirEntryBytes + sizeBytes > kMemoryBytes) {
    return kStatusNoSpace;
  }
  // A replacement adds no entry, so it passes even in a full folder.
  if (!old && folder->items.size() >= kMaxItemsPerFolder) return kStatusFileLimit;
  return kStatusDone;
}

std::uint8_t CalcContents::PutItem(const std::string& folderName, CalcItem item) {
  const std::uint8_t status = CanPutItem(folderName, item.name, item.data.size());
  if (status != kStatusDone) return status;
  // Not null here, since CanPutItem answers done only when the folder exists.
  CalcFolder* folder = Folder(folderName);
  auto it = LowerBound(folder->items, item.name);
  if (it != folder->items.end() && it->name == item.name) {
    *it = std::move(item);
  } else {
    folder->items.insert(it, std::move(item));
  }
  return kStatusDone;
}

std::uint8_t CalcContents::AddContainer(const std::string& name) {
  if (!ValidStorageName(name)) return kStatusBadName;
  auto it = LowerBound(containers_, name);
  if (it != containers_.end() && it->name == name) return kStatusDone;
  if (StorageEntries() >= kMaxStorageEntries) return kStatusFileLimit;
  containers_.insert(it, CalcContainer{name, {}});
  return kStatusDone;
}

std::uint8_t CalcContents::CanPutFile(const std::string& containerName, const std::string& member,
                                      std::size_t sizeBytes) const {
  // The joined path counts, with one byte for the separator: in "main.WLR" a member may have 118
  // bytes (8 + 1 + 118 = 127). An empty file is accepted, unlike an empty item.
  if (!ValidStorageName(member) || containerName.size() + 1 + member.size() > kMaxStorageNameBytes) {
    return kStatusBadName;
  }
  const CalcContainer* container = FindContainer(containerName);
  if (!container) return kStatusNoFolder;
  const CalcFile* old = FindSorted(container->files, member);
  const std::size_t freed = old ? old->data.size() : 0;
  if (sizeBytes > kStorageBytes || StorageUsedBytes() - freed + sizeBytes > kStorageBytes) return kStatusNoSpace;
  if (!old && StorageEntries() >= kMaxStorageEntries) return kStatusFileLimit;
  return kStatusDone;
}

std::uint8_t CalcContents::PutFile(const std::string& containerName, CalcFile file) {
  const std::uint8_t status = CanPutFile(containerName, file.name, file.data.size());
  if (status != kStatusDone) return status;
  CalcContainer* container = Container(containerName);
  // The search must come before the move, which may empty the name it compares.
  auto it = LowerBound(container->files, file.name);
  if (it != container->files.end() && it->name == file.name) {
    *it = std::move(file);
  } else {
    container->files.insert(it, std::move(file));
  }
  return kStatusDone;
}

}  // namespace calcsim
