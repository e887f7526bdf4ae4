/*
 * Keeps a short name in the store and reads it back. PrgReadShownName only fetches the item and
 * leaves the checks to PrgParseShownName, which needs no store; PrgWriteShownName deletes the old
 * item before it writes the new one.
 */
#include "backup/apps/program/prg_shown_name.h"

#include <cstring>

#include "backup/memstore/store/mcs_items.h"

namespace {

constexpr char kShownNameWorkFolder[] = "@APLWORK";
constexpr std::uint32_t kNameBytes = 8;

}  // namespace

bool PrgParseShownName(const std::uint8_t* data, std::uint32_t size, std::uint8_t type, char name[9]) {
  // All nine bytes are cleared first, so a name of eight copied characters still ends in a NUL.
  std::memset(name, 0, kNameBytes + 1);
  if (data == nullptr || type != kPrgShownNameType || size == 0) return false;
  const std::uint32_t limit = size < kNameBytes ? size : kNameBytes;
  for (std::uint32_t i = 0; i < limit && data[i] != 0; ++i) name[i] = static_cast<char>(data[i]);
  return true;
}

bool PrgReadShownName(char name[9]) {
  std::uint8_t type = 0;
  std::uint8_t* data = nullptr;
  std::uint32_t size = 0;
  if (McsFindItem(kShownNameWorkFolder, kPrgShownNameItem, &type, nullptr, &data, &size) != 0) {
    std::memset(name, 0, kNameBytes + 1);
    return false;
  }
  return PrgParseShownName(data, size, type, name);
}

int PrgWriteShownName(const char* name) {
  std::uint8_t bytes[kPrgShownNameBytes] = {};
  // At most eight characters are copied, so the last four bytes stay zero.
  if (name != nullptr) std::strncpy(reinterpret_cast<char*>(bytes), name, kNameBytes);
  McsDeleteItem(kShownNameWorkFolder, kPrgShownNameItem);
  return McsWriteItem(kShownNameWorkFolder, kPrgShownNameItem, kPrgShownNameType, kPrgShownNameBytes, bytes);
}
