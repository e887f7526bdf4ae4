/*
 * Decides which folder a variable given without a folder belongs to, and finds it there. Reads try
 * system variables, the innermost local level, the current folder and then "library"; writes do
 * not look in "library" and can be refused while a local level is active and the local-only flag
 * is set. The resolvers answer in place, so folder and name must be writable buffers of at least 9
 * bytes.
 */
#include "backup/memstore/mcs_var_resolve.h"

#include <cstring>

#include "backup/memstore/mcs_folders.h"
#include "backup/memstore/mcs_items.h"
#include "backup/memstore/mcs_local_frames.h"
#include "backup/memstore/mcs_status.h"
#include "backup/memstore/tok_system_name.h"

using namespace memstore;

namespace memstore {

int LocalDepth() { return LiveBytes()[kHeaderLocalDepth]; }

void SetLocalDepth(int depth) { LiveBytes()[kHeaderLocalDepth] = static_cast<uint8_t>(depth); }

bool LocalOnly() { return LiveBytes()[kHeaderLocalOnly] != 0; }

int CurrentFolderName(char out9[9]) {
  std::memset(out9, 0, 9);
  return McsGetCurrentFolder(out9, nullptr, nullptr);
}

}  // namespace memstore

namespace {

bool Exists(const char* folder, const char* name) {
  return McsFindItem(folder, name, nullptr, nullptr, nullptr, nullptr) == kOk;
}

// Rewrites name to the stored form of a system variable; true when it is one.
bool SystemVariable(char* name) {
  char stored[9] = {};
  if (TokSystemVariableName(name, stored) != 1) return false;
  std::memcpy(name, stored, 9);
  return true;
}

// Clearing 9 bytes and copying at most 8 keeps the last byte zero.
void SetFolder(char* folder, const char* value) {
  std::memset(folder, 0, 9);
  std::memcpy(folder, value, strnlen(value, 8));
}

// The innermost local folder's name when a level is active.
bool InnermostLocal(char out9[9]) {
  // Only the level at the current depth counts: at depth 3, a variable that exists just in level 2
  // is not found as a local.
  const int depth = LocalDepth();
  if (depth < 1 || depth > kMaxLocalLevels) return false;
  std::memset(out9, 0, 9);
  McsLocalFolderName(out9, depth);
  return true;
}

}  // namespace

int McsResolveReadFolder(char* folder, char* name) {
  if (folder[0] != '\0') return Exists(folder, name) ? kOk : kItemNotFound;
  // Tested before the locals, so a local cannot shadow a system variable.
  if (SystemVariable(name)) {
    SetFolder(folder, "system");
    return Exists(folder, name) ? kOk : kItemNotFound;
  }
  char local[9];
  if (InnermostLocal(local) && Exists(local, name)) {
    SetFolder(folder, local);
    return kOk;
  }
  char current[9];
  if (CurrentFolderName(current) == kOk) {
    SetFolder(folder, current);
    if (Exists(folder, name)) return kOk;
  }
  SetFolder(folder, "library");
  return Exists(folder, name) ? kOk : kItemNotFound;
}

int McsResolveWriteFolder(char* folder, char* name) {
  if (folder[0] != '\0') return kOk;
  if (SystemVariable(name)) {
    SetFolder(folder, "system");
    return kOk;
  }
  char local[9];
  if (InnermostLocal(local)) {
    if (Exists(local, name)) {
      SetFolder(folder, local);
      return kOk;
    }
    // The flag refuses only names the innermost level lacks; an existing local was accepted above.
    if (LocalOnly()) return kVarLocalOnlyRefused;
  }
  char current[9];
  CurrentFolderName(current);
  SetFolder(folder, current);
  return kOk;
}

int McsFindVariable(char* folder, char* name, uint8_t* type, McsDirEntry** entry, uint8_t** data, uint32_t* size) {
  // The status can be dropped: folder is filled in even on failure, and the look-up below then
  // reports the missing item itself.
  McsResolveReadFolder(folder, name);
  const int status = McsFindItem(folder, name, type, entry, data, size);
  if (status == kOk && std::strncmp(folder, "@LOCAL", 6) == 0) return kVarFoundInLocal;
  return status;
}
