/*
 * Turns the store's folder slots into sorted rows ready for display. VarBuildFolderList walks the
 * listed indices and FillEntry copies a slot's name, flags and count text. The result is a
 * snapshot: a later change in the store shows after the next build.
 */
#include "backup/apps/varmgr/var_folder_list.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "backup/apps/varmgr/var_text_cut.h"
#include "backup/memstore/messages/language.h"
#include "backup/memstore/store/mcs_folders.h"
#include "backup/memstore/store/mcs_status.h"

namespace {

constexpr int kVarsMessage = 183;

void FillEntry(const McsFolderEntry& slot, VarFolderEntry* e) {
  VarFolderName(slot.raw, e->name);
  e->flags = slot.Flags();
  e->flags2 = slot.Spare();
  VarCountText(slot.ItemCount(), e->countText);
}

}  // namespace

void VarFolderName(const std::uint8_t* slotName8, char out9[9]) {
  std::memcpy(out9, slotName8, 8);
  // A name of the full 8 bytes brings no NUL of its own.
  out9[8] = '\0';
}

void VarCountText(unsigned count, char out11[11]) {
  char text[40];
  std::snprintf(text, sizeof text, "%u %s", count, SysMessageText(kVarsMessage));
  // With "Vars" as the message, "65535 Vars" is exactly 10 bytes; a sixth digit would cost the
  // last letter.
  VarCopyCut(out11, text, 10);
}

int VarBuildFolderList(VarFolderList* list, int mode) {
  std::memset(list->entries, 0, sizeof list->entries);
  list->count = 0;
  for (int index = kVarFirstListedFolder; index <= kVarLastListedFolder && list->count < kVarMaxFolders; ++index) {
    McsFolderEntry* slot = nullptr;
    if (McsFolderByIndex(index, &slot) != memstore::kOk || slot == nullptr || slot->IsEmptySlot()) continue;
    FillEntry(*slot, &list->entries[list->count++]);
  }
  if (mode == 1 && list->count < kVarMaxFolders) {
    McsFolderEntry* slot = nullptr;
    if (McsFindFolder("library", &slot, nullptr) == memstore::kOk && slot != nullptr) {
      FillEntry(*slot, &list->entries[list->count++]);
    }
  }
  // Compares unsigned bytes and runs after "library" was appended, so that folder takes its place
  // among the others.
  std::sort(list->entries, list->entries + list->count, [](const VarFolderEntry& a, const VarFolderEntry& b) {
    return std::memcmp(a.name, b.name, 8) < 0;
  });
  return list->count;
}
