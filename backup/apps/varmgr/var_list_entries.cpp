/*
 * Reads a folder's directory into entries ready for display. VarBuildList looks up the items in
 * turn, applies the filter and fills in label, size and flags, while VarDisplayName turns the
 * stored name into text. Entries are copies, so a flag changed in the store is not seen until the
 * list is built again.
 */
#include "backup/apps/varmgr/var_list_entries.h"

#include <cstdio>
#include <cstring>

#include "backup/apps/varmgr/var_item_types.h"
#include "backup/apps/varmgr/var_text_cut.h"
#include "backup/memstore/store/mcs_folder_slots.h"
#include "backup/memstore/store/mcs_folders.h"
#include "backup/memstore/store/mcs_items.h"
#include "backup/memstore/store/mcs_status.h"
#include "backup/memstore/tokens/tok_expand.h"
#include "backup/memstore/tokens/tok_statement.h"

void VarDisplayName(const char* storedName8, char out9[9]) {
  char stored[9];
  std::memcpy(stored, storedName8, 8);
  stored[8] = '\0';
  char text[kTokLineBytes];
  // A name that can't be expanded is shown as its stored bytes, so the row still has a text.
  if (TokTokensToText(stored, text, nullptr) != 0) {
    VarCopyCut(out9, stored, 8);
    return;
  }
  VarCopyCut(out9, text, 8);
}

int VarBuildList(const char* folder, int filterCode, std::vector<VarListEntry>* entries) {
  entries->clear();
  McsFolderEntry* slot = nullptr;
  if (McsFindFolder(folder, &slot, nullptr) != memstore::kOk || slot == nullptr) return 0;
  const std::uint32_t count = slot->ItemCount();
  entries->reserve(count);
  for (std::uint32_t k = 0; k < count; ++k) {
    const McsDirEntry* item = memstore::DirEntryAt(slot, k);
    VarListEntry e{};
    // The entry starts zeroed and 8 bytes are copied, so the ninth stays the NUL.
    std::memcpy(e.storedName, item->Name(), 8);
    std::uint8_t type = 0;
    std::uint8_t* data = nullptr;
    std::uint32_t size = 0;
    if (McsFindItem(folder, e.storedName, &type, nullptr, &data, &size) != memstore::kOk) continue;
    const int kind = VarProgramKind(data, size, type);
    if (!VarTypePasses(filterCode, type, kind)) continue;
    VarDisplayName(e.storedName, e.name);
    std::snprintf(e.label, sizeof e.label, "%s", VarTypeLabel(type, kind));
    // Keeps the text within six digits: size 100 shows 120, 999978 shows 999998, and anything from
    // 999979 up shows 999999.
    std::snprintf(e.sizeText, sizeof e.sizeText, "%u", size < 999979u ? static_cast<unsigned>(size + 20) : 999999u);
    e.flags = item->Flags();
    entries->push_back(e);
  }
  return static_cast<int>(entries->size());
}
