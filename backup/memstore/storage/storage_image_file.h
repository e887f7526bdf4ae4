#pragma once
// The storage image file (".fls"): a storage store as a byte stream of
// lowercase hexadecimal number fields and raw names and data.
//
//   "%04x" format number (1)     "%04x" container count
//   per container:  "%02x" 1, "%04x" name length, name, "%04x" member count
//   per member:     "%02x" 2, "%04x" name length, name,
//                   "%02x%02x%08x" attribute 1, attribute 2, size, data
//
// Reading is all or nothing: the whole file is checked before the store
// changes. Refused: a file larger than any store could need, a number field
// that is not exactly its width of hexadecimal digits, a name that is empty,
// longer than a path or holding a NUL byte, a size beyond the data left in
// the file or beyond the store's free space, more entries than the store
// may hold, a container or member name that is already taken, counts that
// differ from the records that follow, a member before any container, and
// a file that ends inside a record. Record types other than 1 and 2 are
// passed over. Loaded containers join the store in name order.
//
// Writing goes to a temporary file renamed over the target, so a failed
// write leaves any earlier file as it was.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "backup/memstore/storage/storage_store.h"

// Largest file a full store can make (names of the longest path, the most
// entries and the whole capacity of data), with room for a few passed-over
// records.
constexpr uintmax_t kStorageImageMaxBytes = 8 + kStoreMaxEntries * (2 + 4 + kStoreMaxPathBytes + 4 + 12) +
                                                   kStoreCapacityBytes + 4096;

// 1 when the file was read to its end and its containers joined the store
// (the modified flag is then clear); 0 otherwise, with the store as it was
// and, when error is given, a sentence saying what was wrong.
int StoreLoad(StorageStore& store, const std::filesystem::path& path, std::string* error = nullptr);
int StoreLoadBytes(StorageStore& store, std::span<const uint8_t> bytes, std::string* error = nullptr);

// The bytes of the file for the store.
std::vector<uint8_t> StorageFileFormatBytes(const StorageStore& store);

// Writes the store to path and clears its modified flag: 1, or 0 with the
// reason in error (the target is then unchanged).
int StorageFileFormatWrite(StorageStore& store, const std::filesystem::path& path, std::string* error = nullptr);
