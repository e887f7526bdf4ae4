// Folder snapshots (type 83): a directory of 20-byte entries, the entries'
// data behind it, the entry count at size - 8 and a spare word.
#include "backup/memstore/byte_order/byte_order.h"
#include "backup/memstore/byte_order/byte_order_fields.h"
#include "backup/memstore/store/mcs_arena.h"

namespace memstore::byteorder {

namespace {

constexpr uint32_t kTrailerSize = 8;
constexpr uint8_t kNamedRecordType = 78;
constexpr uint8_t kSnapshotType = 83;

// The directory, and every entry's data, must lie in front of the trailer.
bool DirectoryFits(const FieldView& view, uint32_t* count) {
  if (view.Size() < kTrailerSize) return false;
  const uint32_t body = view.Size() - kTrailerSize;
  if (!view.PeekU32(body, count)) return false;
  const uint64_t directory = static_cast<uint64_t>(*count) * kDirEntrySize;
  if (directory > body) return false;
  for (uint32_t k = 0; k < *count; ++k) {
    uint32_t offset = 0;
    uint32_t size = 0;
    if (!view.PeekU32(k * kDirEntrySize + 8, &offset) || !view.PeekU32(k * kDirEntrySize + 12, &size)) return false;
    if (offset < directory || offset > body || size > body - offset) return false;
  }
  return true;
}

}  // namespace

bool ConvertSnapshot(uint8_t* data, uint32_t size, int direction) {
  if (data == nullptr && size != 0) return false;
  FieldView view(data, size, direction, true);
  uint32_t count = 0;
  if (!DirectoryFits(view, &count)) return false;
  view.U32(size - kTrailerSize);
  for (uint32_t k = 0; k < count; ++k) {
    uint8_t* entry = data + k * kDirEntrySize;
    uint32_t offset = 0;
    uint32_t entrySize = 0;
    view.U32(k * kDirEntrySize + 8, &offset);
    view.U32(k * kDirEntrySize + 12, &entrySize);
    const char* name = reinterpret_cast<const char*>(entry);
    const uint8_t type = entry[16];
    if (type == kSnapshotType || NameIs(name, "summary")) continue;
    const Converter converter = type == kNamedRecordType ? NamedRecordConverter(name) : ItemConverter(type);
    if (converter != nullptr) ConvertChecked(converter, data + offset, entrySize, direction);
  }
  return true;
}

}  // namespace memstore::byteorder
