// Memory-store items as the graph applications read them.

#include "backup/apps/graph/settings/graph_store_items.h"

#include <cstring>

#include "backup/apps/graph/settings/view_window.h"
#include "backup/memstore/store/mcs_items.h"

namespace {

// Looks up memory-store items and hands out their type, size or data, with a typed path for
// 12-byte reals. The lookups go through McsFindItem and turn its failure into 0 or null, while the
// system-variable functions go through the byte read and write calls and pass the store's status
// on. The overloads taking a token code build the two-byte name and call the overloads taking a
// name.
constexpr std::uint32_t kSystemRealBytes = 12;
constexpr std::uint8_t kRealItemType = 1;

}  // namespace

int GraphItemExists(const char* folder, const char* name) {
  return McsFindItem(folder, name, nullptr, nullptr, nullptr, nullptr) == 0 ? 1 : 0;
}

std::uint8_t GraphItemType(const char* folder, const char* name) {
  std::uint8_t type = 0;
  return McsFindItem(folder, name, &type, nullptr, nullptr, nullptr) == 0 ? type : 0;
}

std::uint32_t GraphItemSize(const char* folder, const char* name) {
  std::uint32_t size = 0;
  return McsFindItem(folder, name, nullptr, nullptr, nullptr, &size) == 0 ? size : 0;
}

const std::uint8_t* GraphItemData(const char* folder, const char* name, std::uint32_t* size) {
  std::uint8_t* data = nullptr;
  std::uint32_t bytes = 0;
  // An item found without data is treated like a missing one, so null always comes with size 0.
  if (McsFindItem(folder, name, nullptr, nullptr, &data, &bytes) != 0 || data == nullptr) {
    data = nullptr;
    bytes = 0;
  }
  if (size != nullptr) *size = bytes;
  return data;
}

const std::uint8_t* GraphItemDataOfType(const char* folder, const char* name, std::uint8_t type,
                                        std::uint32_t minSize, std::uint32_t* size) {
  std::uint8_t found = 0;
  std::uint8_t* data = nullptr;
  std::uint32_t bytes = 0;
  // Type and size are checked before the pointer leaves, so a caller may read minSize bytes
  // without a further test.
  if (McsFindItem(folder, name, &found, nullptr, &data, &bytes) != 0 || data == nullptr || found != type ||
      bytes < minSize) {
    data = nullptr;
    bytes = 0;
  }
  if (size != nullptr) *size = bytes;
  return data;
}

int GraphReadRealItem(const char* folder, const char* name, BcdReal* value) {
  // Existence is asked first because the typed lookup answers null for both a missing and an
  // unsuitable item, and the two need different codes.
  if (GraphItemExists(folder, name) == 0) return 48;
  const std::uint8_t* data = GraphItemDataOfType(folder, name, kRealItemType, kSystemRealBytes);
  if (data == nullptr) return 32;
  std::memcpy(value->bytes, data, kSystemRealBytes);
  return 0;
}

int GraphReadSystemReal(const char* name, BcdReal* value) {
  // Reads into a local first, so a failed or partial read cannot disturb the caller's value.
  BcdReal read{};
  const int status = McsReadItemBytes("system", name, 0, kSystemRealBytes, read.bytes);
  if (status == 0) *value = read;
  return status;
}

int GraphReadSystemReal(std::uint16_t code, BcdReal* value) {
  char name[3];
  GraphCodeName(code, name);
  return GraphReadSystemReal(name, value);
}

int GraphWriteSystemReal(const char* name, const BcdReal& value) {
  return McsWriteItemBytes("system", name, 0, kSystemRealBytes, value.bytes);
}

int GraphWriteSystemReal(std::uint16_t code, const BcdReal& value) {
  char name[3];
  GraphCodeName(code, name);
  return GraphWriteSystemReal(name, value);
}
