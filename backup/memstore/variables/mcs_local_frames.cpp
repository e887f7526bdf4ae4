/*
 * Keeps a stack of numbered variable levels whose only state is the depth in the arena header and
 * the contents of one folder per level. Pushing raises the depth and names the new folder,
 * declaring adds a placeholder to the folder at the current depth, and popping empties a folder
 * before lowering the depth. A reset clears the folders of all levels, active or not, and then
 * zeroes the depth.
 */
#include "backup/memstore/variables/mcs_local_frames.h"

#include <cstdint>
#include <cstring>

#include "backup/memstore/store/mcs_folder_clear.h"
#include "backup/memstore/store/mcs_folders.h"
#include "backup/memstore/store/mcs_items.h"
#include "backup/memstore/store/mcs_status.h"
#include "backup/memstore/variables/mcs_var_resolve.h"

using namespace memstore;

int McsPushLocalFrame(char* folderName, int* previousDepth, int* folderIndex) {
  const int depth = LocalDepth();
  if (depth >= kMaxLocalLevels) return kLocalLevelsFull;
  if (previousDepth != nullptr) *previousDepth = depth;
  // The lookup below does not undo this: the level stays active even when its status is an error.
  SetLocalDepth(depth + 1);
  char name[9] = {};
  McsLocalFolderName(name, depth + 1);
  if (folderName != nullptr) std::memcpy(folderName, name, 9);
  return McsFindFolder(name, nullptr, folderIndex);
}

int McsPopLocalFrame(int level) {
  int which = level;
  char name[9] = {};
  const int found = McsLocalFolder(name, &which);
  if (found != kOk) return found;
  const int status = McsClearFolder(name);
  // Only a request for level 0 lowers the depth. Naming the innermost level by its number empties
  // it but leaves it active, which is why the resolved number goes to a separate variable.
  if (status == kOk && level == 0) SetLocalDepth(LocalDepth() - 1);
  return status;
}

int McsLocalFolder(char* name, int* level) {
  if (*level < 0 || *level > kMaxLocalLevels) return kFolderIndexOutOfRange;
  if (*level == 0) {
    const int depth = LocalDepth();
    // A depth above 40 can only come from a damaged image; no slot serves it.
    if (depth > kMaxLocalLevels) return kFolderIndexOutOfRange;
    *level = depth;
  }
  if (*level == 0) return kNoLocalLevel;
  McsFolderEntry* entry = nullptr;
  if (McsFolderByIndex(kLocalFolderIndexBase + *level, &entry) != kOk) return kFolderIndexOutOfRange;
  std::memset(name, 0, 9);
  std::memcpy(name, entry->Name(), 8);
  return kOk;
}

void McsLocalFolderName(char* buffer, int level) {
  if (level < 0 || level > kMaxLocalLevels) level = 0;
  std::memcpy(buffer, "@LOCAL", 6);
  int at = 6;
  // Level 7 gives "@LOCAL7"; level 40 gives "@LOCAL40", whose 8 characters and terminator fill the
  // 9 bytes exactly.
  if (level >= 10) buffer[at++] = static_cast<char>('0' + level / 10);
  buffer[at++] = static_cast<char>('0' + level % 10);
  buffer[at] = '\0';
}

int McsDeclareLocal(const char* name, int* level, int* folderIndex) {
  const int depth = LocalDepth();
  if (depth < 1 || depth > kMaxLocalLevels) return kNoLocalLevel;
  if (level != nullptr) *level = depth;
  if (folderIndex != nullptr) *folderIndex = kLocalFolderIndexBase + depth;
  char folder[9] = {};
  McsLocalFolderName(folder, depth);
  // An existing item is left as it is, so declaring a name twice keeps its value.
  if (McsFindItem(folder, name, nullptr, nullptr, nullptr, nullptr) == kOk) return kOk;
  // The decimal real error value with code 31: kind tag F in byte 0, the
  // code in the little-endian exponent word.
  uint8_t noValue[12] = {};
  noValue[0] = 0xF0;
  noValue[10] = 31;
  return McsWriteItem(folder, name, 1, sizeof noValue, noValue);
}

void McsResetLocalFrames() {
  for (int level = 1; level <= kMaxLocalLevels; ++level) {
    char folder[9] = {};
    McsLocalFolderName(folder, level);
    McsClearFolder(folder);
  }
  SetLocalDepth(0);
}
