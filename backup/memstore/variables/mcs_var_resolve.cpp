#include "backup/memstore/variables/mcs_var_resolve.h"

#include <cstring>

#include "backup/memstore/store/mcs_folders.h"
#include "backup/memstore/store/mcs_items.h"
#include "backup/memstore/variables/mcs_local_frames.h"
#include "backup/memstore/store/mcs_status.h"
#include "backup/memstore/tokens/tok_system_name.h"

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

void SetFolder(char* folder, const char* value) {
  std::memset(folder, 0, 9);
  std::memcpy(folder, value, strnlen(value, 8));
}

// The innermost local folder's name when a level is active.
bool InnermostLocal(char out9[9]) {
  const int depth = LocalDepth();
  if (depth < 1 || depth > kMaxLocalLevels) return false;
  std::memset(out9, 0, 9);
  McsLocalFolderName(out9, depth);
  return true;
}

}  // namespace

namespace {

// The read order, probing each place with probe(folder, name) (a status,
// 0 when the item is there); answers the status of the last place probed,
// which is the place left in folder.
template <class Probe>
int ResolveRead(char* folder, char* name, const Probe& probe) {
  if (folder[0] != '\0') return probe(folder, name);
  if (SystemVariable(name)) {
    SetFolder(folder, "system");
    return probe(folder, name);
  }
  char local[9];
  if (InnermostLocal(local) && probe(local, name) == kOk) {
    SetFolder(folder, local);
    return kOk;
  }
  char current[9];
  if (CurrentFolderName(current) == kOk) {
    SetFolder(folder, current);
    if (probe(folder, name) == kOk) return kOk;
  }
  SetFolder(folder, "library");
  return probe(folder, name);
}

}  // namespace

int McsResolveReadFolder(char* folder, char* name) {
  const int status = ResolveRead(folder, name, [](const char* f, const char* n) {
    return McsFindItem(f, n, nullptr, nullptr, nullptr, nullptr);
  });
  return status == kOk ? kOk : kItemNotFound;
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
    if (LocalOnly()) return kVarLocalOnlyRefused;
  }
  char current[9];
  CurrentFolderName(current);
  SetFolder(folder, current);
  return kOk;
}

int McsFindVariable(char* folder, char* name, uint8_t* type, McsDirEntry** entry, uint8_t** data, uint32_t* size) {
  // Every probe fills the outputs as a find in the place resolved would:
  // the last one probed is that place, so it is not looked up again.
  const int status = ResolveRead(folder, name, [&](const char* f, const char* n) {
    return McsFindItem(f, n, type, entry, data, size);
  });
  if (status == kOk && std::strncmp(folder, "@LOCAL", 6) == 0) return kVarFoundInLocal;
  return status;
}
