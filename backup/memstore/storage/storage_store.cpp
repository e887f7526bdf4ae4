/*
 * Keeps containers and their members in name-sorted vectors and serves reads and writes through
 * handles. A path is split into container and member, each found by bisection, and Open ties a new
 * handle to the member found. Entries are held by unique_ptr, so their addresses survive
 * insertions and renames and open handles stay valid. Whatever frees a member must first clear the
 * handles that point to it. Successful changes to the entries set the modified flag, while written
 * data sets it when the handle is closed.
 */
#include "backup/memstore/storage/storage_store.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "backup/memstore/text/calc_text.h"

namespace {

constexpr std::string_view kContainerSeparator = ".WLR\\";

// TxtCompare takes NUL-terminated text, which a view need not be, hence the copy. Sorting, lookup
// and the test for duplicates all use this one comparison; a different order anywhere would break
// the bisection.
int CompareNames(const std::string& a, std::string_view b) {
  const std::string bb(b);
  return TxtCompare(a.c_str(), bb.c_str());
}

// A name the store can keep: not empty, no NUL (the comparison stops at
// one, so two different names could look equal), not longer than a path.
bool UsableName(std::string_view name) {
  return !name.empty() && name.size() <= kStoreMaxPathBytes && name.find('\0') == std::string_view::npos;
}

// Bisection: the first element whose name is not less than name.
template <typename T>
size_t LowerBound(const std::vector<std::unique_ptr<T>>& list, std::string_view name) {
  // Everything before low is less than name, and everything from high on is not. With A, C, E and
  // the name D, middle 1 moves low to 2, middle 2 moves high to 2, and the result 2 is where D
  // belongs.
  size_t low = 0;
  size_t high = list.size();
  while (low < high) {
    const size_t middle = (low + high) / 2;
    if (CompareNames(list[middle]->name, name) < 0) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  return low;
}

// LowerBound also returns a position for a name that is absent, possibly the end of the list, so
// both the range and equality must be tested.
template <typename T>
T* FindIn(const std::vector<std::unique_ptr<T>>& list, std::string_view name) {
  const size_t at = LowerBound(list, name);
  if (at < list.size() && CompareNames(list[at]->name, name) == 0) return list[at].get();
  return nullptr;
}

// The entry is taken by value, so a duplicate is destroyed when this returns false.
template <typename T>
bool InsertSorted(std::vector<std::unique_ptr<T>>& list, std::unique_ptr<T> entry) {
  const size_t at = LowerBound(list, entry->name);
  if (at < list.size() && CompareNames(list[at]->name, entry->name) == 0) return false;
  list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), std::move(entry));
  return true;
}

// Ownership passes to the caller, so the entry outlives its removal: Delete can still clear
// handles to it, and Rename can put it back under a new name.
template <typename T>
std::unique_ptr<T> Remove(std::vector<std::unique_ptr<T>>& list, std::string_view name) {
  const size_t at = LowerBound(list, name);
  if (at >= list.size() || CompareNames(list[at]->name, name) != 0) return nullptr;
  std::unique_ptr<T> entry = std::move(list[at]);
  list.erase(list.begin() + static_cast<std::ptrdiff_t>(at));
  return entry;
}

}  // namespace

bool StorageSplitPath(std::string_view path, std::string_view* container, std::string_view* member) {
  const size_t at = path.find(kContainerSeparator);
  if (at == std::string_view::npos) return false;
  // The separator's backslash belongs to neither part. In "main.WLR\doc" the separator is found at
  // 4 and is 5 long, so the container takes 8 characters, "main.WLR", and the member starts at 9.
  const size_t containerLength = at + kContainerSeparator.size() - 1;
  if (container != nullptr) *container = path.substr(0, containerLength);
  if (member != nullptr) *member = path.substr(containerLength + 1);
  return true;
}

StorageStore::~StorageStore() = default;

// The handles are cleared before the members are freed. The handle objects themselves remain until
// they are closed.
void StorageStore::Clear() {
  for (auto& handle : handles_) handle->member = nullptr;
  containers_.clear();
  modified_ = false;
}

int StorageStore::EntryCount() const {
  size_t count = containers_.size();
  for (const auto& container : containers_) count += container->members.size();
  return static_cast<int>(count);
}

uint32_t StorageStore::FreeBytes() const {
  // Summed in 64 bits and compared before subtracting, so a total above the capacity gives 0
  // instead of wrapping to a huge free space.
  uint64_t used = 0;
  for (const auto& container : containers_) {
    for (const auto& member : container->members) used += member->Size();
  }
  return used >= kStoreCapacityBytes ? 0 : static_cast<uint32_t>(kStoreCapacityBytes - used);
}

StorageContainer* StorageStore::FindContainer(std::string_view name) const { return FindIn(containers_, name); }

StorageMember* StorageStore::FindMember(std::string_view path) const {
  std::string_view containerName;
  std::string_view memberName;
  if (!StorageSplitPath(path, &containerName, &memberName)) return nullptr;
  StorageContainer* container = FindContainer(containerName);
  return container == nullptr ? nullptr : FindIn(container->members, memberName);
}

// Neither the entry limit nor the free space is tested here, unlike in CreateContainer and Write.
bool StorageStore::AdoptContainer(std::unique_ptr<StorageContainer> container) {
  if (container == nullptr || !InsertSorted(containers_, std::move(container))) return false;
  modified_ = true;
  return true;
}

// Static, so it leaves the modified flag alone; a container can be filled this way first and then
// adopted.
bool StorageStore::InsertMember(StorageContainer& container, std::unique_ptr<StorageMember> member) {
  return member != nullptr && InsertSorted(container.members, std::move(member));
}

int StorageStore::CreateContainer(std::string_view name) {
  // The limit comes first: with 182 entries the answer is -12 even for a name that is already
  // taken.
  if (AtEntryLimit()) return kStoreNoRoom;
  if (!UsableName(name)) return kStoreNotFound;
  // Tested separately because InsertSorted's false could not be told apart from other failures,
  // and callers such as the folder import rely on -13.
  if (FindContainer(name) != nullptr) return kStoreNameExists;
  InsertSorted(containers_, std::make_unique<StorageContainer>(std::string(name)));
  modified_ = true;
  return 0;
}

int StorageStore::CreateMember(std::string_view path) {
  if (AtEntryLimit()) return kStoreNoRoom;
  std::string_view containerName;
  std::string_view memberName;
  if (!StorageSplitPath(path, &containerName, &memberName)) return 0;
  // An empty member name could never be read back from an image file.
  if (path.size() > kStoreMaxPathBytes || !UsableName(memberName)) return kStoreNotFound;
  StorageContainer* container = FindContainer(containerName);
  if (container == nullptr) return kStoreNotFound;
  if (!InsertSorted(container->members, std::make_unique<StorageMember>(std::string(memberName)))) {
    return kStoreNotFound;
  }
  modified_ = true;
  return 0;
}

// Each open makes its own handle at position 0, and several may share a member. Truncating through
// one leaves the others' positions where they were, possibly beyond the new end; Read and Write
// allow for that.
StorageHandle* StorageStore::Open(std::string_view path, int mode) {
  if (containers_.empty()) return nullptr;
  StorageMember* member = FindMember(path);
  if (member == nullptr) return nullptr;
  if (mode == kStoreModeTruncate) member->data.clear();  // the block stays for later writes
  handles_.push_back(std::make_unique<StorageHandle>());
  StorageHandle* handle = handles_.back().get();
  handle->member = member;
  return handle;
}

int StorageStore::Read(StorageHandle* handle, void* buffer, int length) {
  if (handle == nullptr || handle->member == nullptr || length < 0) return kStoreNotFound;
  const uint32_t size = handle->member->Size();
  // The position is tested first because it can lie beyond the size after a truncation, and the
  // unsigned subtraction would wrap. With size 10 and position 8, a length of 2 passes and 3 is
  // refused.
  if (handle->position > size || static_cast<uint32_t>(length) > size - handle->position) return kStoreNotFound;
  // An empty member's data pointer may be null, which memcpy must not be given even for zero
  // bytes.
  if (length > 0) std::memcpy(buffer, handle->member->data.data() + handle->position, static_cast<size_t>(length));
  handle->position += static_cast<uint32_t>(length);
  return length;
}

int StorageStore::Write(StorageHandle* handle, const void* buffer, int length) {
  if (handle == nullptr || handle->member == nullptr || length < 0) return kStoreNotFound;
  const uint32_t free = FreeBytes();
  // The whole length must be free, even where the write only replaces existing bytes.
  if (free < static_cast<uint32_t>(length)) return kStoreNoRoom;
  StorageMember* member = handle->member;
  // Added in 64 bits so that the sum cannot wrap.
  const uint64_t end = static_cast<uint64_t>(handle->position) + static_cast<uint32_t>(length);
  // With position 10, a member emptied to size 0 and a length of 4, the end is 14: all 14 bytes
  // count as growth, and resize fills the first 10 with zeros.
  if (end > member->Size()) {
    // A handle left behind a truncation writes after a gap of zeros; the
    // gap counts against the free space too.
    if (end - member->Size() > free) return kStoreNoRoom;
    // If the allocation fails, the data and the position are unchanged, so the handle can still be
    // used.
    try {
      member->data.resize(static_cast<size_t>(end));
    } catch (const std::bad_alloc&) {
      return kStoreNotFound;
    }
  }
  if (length > 0) std::memcpy(member->data.data() + handle->position, buffer, static_cast<size_t>(length));
  handle->position = static_cast<uint32_t>(end);
  handle->modified = true;
  return length;
}

// The handle is looked up by address before it is used, so null or a pointer not in the list does
// nothing.
void StorageStore::Close(StorageHandle* handle) {
  auto it = std::find_if(handles_.begin(), handles_.end(), [&](const auto& h) { return h.get() == handle; });
  if (it == handles_.end()) return;
  if ((*it)->modified) modified_ = true;
  handles_.erase(it);
}

void StorageStore::ForgetMember(const StorageMember* member) {
  for (auto& handle : handles_) {
    if (handle->member == member) handle->member = nullptr;
  }
}

int StorageStore::Delete(std::string_view path) {
  std::string_view containerName;
  std::string_view memberName;
  if (StorageSplitPath(path, &containerName, &memberName)) {
    StorageContainer* container = FindContainer(containerName);
    if (container == nullptr) return 0;
    // The local owner keeps the member alive until the block ends, so ForgetMember runs before it
    // is freed.
    std::unique_ptr<StorageMember> member = Remove(container->members, memberName);
    if (member == nullptr) return 0;
    ForgetMember(member.get());
  } else {
    // Without a separator the whole path is the container's name. Its members go with it, so each
    // one's handles are cleared first.
    std::unique_ptr<StorageContainer> container = Remove(containers_, path);
    if (container == nullptr) return 0;
    for (const auto& member : container->members) ForgetMember(member.get());
  }
  modified_ = true;
  return 1;
}

// Every refusal comes before the first change, so a result of 0 leaves the store as it was. The
// same objects are put back, so open handles follow a renamed or moved member and a container
// keeps its members.
int StorageStore::Rename(std::string_view oldPath, std::string_view newPath) {
  if (oldPath == newPath) return 0;
  std::string_view oldContainer, oldMember, newContainer, newMember;
  const bool oldIsMember = StorageSplitPath(oldPath, &oldContainer, &oldMember);
  const bool newIsMember = StorageSplitPath(newPath, &newContainer, &newMember);
  if (oldIsMember != newIsMember) return 0;
  if (!oldIsMember) {
    if (!UsableName(newPath) || FindContainer(oldPath) == nullptr || FindContainer(newPath) != nullptr) return 0;
    // The entry is taken out, renamed and inserted again, because changing the name in place could
    // break the sorted order. The insertion cannot meet a duplicate, as the new name was just
    // found free.
    std::unique_ptr<StorageContainer> container = Remove(containers_, oldPath);
    container->name = std::string(newPath);
    InsertSorted(containers_, std::move(container));
  } else {
    StorageContainer* source = FindContainer(oldContainer);
    StorageContainer* target = FindContainer(newContainer);
    if (source == nullptr || target == nullptr || FindIn(source->members, oldMember) == nullptr) return 0;
    if (newPath.size() > kStoreMaxPathBytes || !UsableName(newMember) || FindIn(target->members, newMember) != nullptr) {
      return 0;
    }
    // Source and target may be the same container; the member then only moves to its new place in
    // the order.
    std::unique_ptr<StorageMember> member = Remove(source->members, oldMember);
    member->name = std::string(newMember);
    InsertSorted(target->members, std::move(member));
  }
  modified_ = true;
  return 1;
}
