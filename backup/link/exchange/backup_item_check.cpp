#include "backup/link/exchange/backup_item_check.h"

#include <cstdint>
#include <cstdio>
#include <vector>

#include "backup/link/exchange/computer_image.h"
#include "backup/link/protocol/link_host.h"
#include "backup/link/protocol/link_protocol_fields.h"
#include "backup/memstore/store/mcs_folder_slots.h"
#include "backup/memstore/store/mcs_items.h"

namespace {

// The name of a store record: at most 8 bytes, ends at the first NUL.
std::string checkedName(const char* raw) {
  std::string name;
  for (int i = 0; i < 8 && raw[i] != 0; ++i) name.push_back(raw[i]);
  return name;
}

// One item, read and converted as the restore would: the reason it could
// not go, or nothing.
std::optional<std::string> whyUnsendable(const std::string& folder, const std::string& item,
                                         std::vector<std::uint8_t>& copy) {
  ItemFlagsGuard guard(folder, item);
  std::uint8_t type = 0;
  McsDirEntry* entry = nullptr;
  std::uint32_t size = 0;
  if (McsFindItem(folder.c_str(), item.c_str(), &type, &entry, nullptr, &size) != 0) return "cannot be read";
  copy.assign(size, 0);
  if (size > 0 && McsReadItemBytes(folder.c_str(), item.c_str(), 0, size, copy.data()) != 0) {
    return "cannot be read";
  }
  if (!linkproto::CurrentLinkHost().ConvertItem(folder, item, copy.data(), type, size,
                                                linkproto::ItemOrder::kToCalculator)) {
    return "cannot be converted for the Tesselon";
  }
  return std::nullopt;
}

// Whether the calculator takes `name` for a folder it creates: 1 to 8
// bytes and no 0xFF, which would end the name in its 16-byte field.
bool folderNameTaken(const std::string& name) {
  return !name.empty() && name.size() <= 8 && name.find('\xFF') == std::string::npos;
}

// A name as a box can show it: bytes outside printable ASCII as \xHH.
std::string shownName(const std::string& name) {
  std::string shown;
  for (const char c : name) {
    const auto byte = static_cast<std::uint8_t>(c);
    if (byte >= 0x20 && byte < 0x7F) {
      shown.push_back(c);
      continue;
    }
    char escaped[8];
    std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
    shown += escaped;
  }
  return shown;
}

// The folders and items picked as the folder and item jobs pick them: a dry
// run must not check less than the send converts, nor refuse over an item
// the send never touches.
std::optional<UnsendableItem> firstUnsendableLiveItem() {
  std::vector<std::uint8_t> copy;
  for (int slot = 0; slot < memstore::kFolderSlotCount; ++slot) {
    const McsFolderEntry* folderEntry = memstore::SlotEntry(slot);
    // A slot that holds items under a name starting with 0 reads as empty,
    // and its items would be left out of a restore that says it is whole.
    if (folderEntry->IsEmptySlot() && folderEntry->ItemCount() > 0) {
      std::string raw(folderEntry->Name(), 8);
      raw.erase(raw.find_last_not_of('\0') + 1);
      return UnsendableItem{"folder", shownName(raw.empty() ? std::string(1, '\0') : raw),
                            "holds items but has no name"};
    }
    if (folderEntry->IsEmptySlot() || folderEntry->Name()[0] == '@') continue;
    const std::string folder = checkedName(folderEntry->Name());
    if (folder == linkproto::kCalculatorResourcesFolder) continue;
    // A folder the calculator refuses to create would stop the restore
    // after every folder before it went out.
    if (!folderNameTaken(folder)) {
      return UnsendableItem{"folder", shownName(folder), "has a name the Tesselon does not accept"};
    }
    for (std::uint32_t k = 0; k < folderEntry->ItemCount(); ++k) {
      const std::string item = checkedName(memstore::DirEntryAt(folderEntry, k)->Name());
      if (item.empty() || (folder == "system" && item == "summary")) continue;
      if (auto why = whyUnsendable(folder, item, copy)) {
        return UnsendableItem{"variable", folder + "\\" + item, *why};
      }
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<UnsendableItem> FirstUnsendableItem(ComputerMemoryImage& image) {
  ImageInUse use(image);
  return firstUnsendableLiveItem();
}
