/*
 * Adjusts recorded addresses alone; the bytes are moved separately, as McsDeleteItem does before
 * its call.
 */
#include "backup/memstore/store/mcs_folder_slots.h"

namespace memstore {

void ShiftLaterAreas(int index, uint32_t delta) {
  for (int i = index - 1; i >= kWorkFolderIndex; --i) {
    McsFolderEntry* f = FolderAt(i);
    f->SetDirectoryAddress(f->DirectoryAddress() + delta);
  }
  SetHeaderWord(kHeaderTopOfData, HeaderWord(kHeaderTopOfData) + delta);
}

}  // namespace memstore
