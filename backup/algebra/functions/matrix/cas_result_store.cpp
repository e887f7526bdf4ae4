/*
 * Guards the writing of computed trees into variables the user names. The name leaf is turned into
 * a C string, checked as a variable name and then looked up in its target folder for a lock. The
 * storing functions run that check before they write. They take ownership of their trees, so a
 * refused name also frees what was to be stored.
 */
#include "backup/algebra/functions/matrix/cas_result_store.h"

#include <cstring>

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/eval/cas_symbols.h"
#include "backup/memstore/store/mcs_marks.h"
#include "backup/memstore/text/name_check.h"
#include "backup/memstore/variables/mcs_var_resolve.h"

namespace {

constexpr int kSystemName = 35;

// Eight name bytes need not include a terminator, so the ninth byte supplies one.
void ItemName(const CasNode* name, char (&out)[9]) {
  std::memcpy(out, name->u.name.bytes, 8);
  out[8] = '\0';
}

}  // namespace

CasErrorCode CasCheckResultName(const CasNode* name) {
  if (name == nullptr || name->opcode != kOpName) return kCasErrArgumentType;
  char item[9];
  ItemName(name, item);
  const int check = TxtCheckVariableName(item, nullptr);
  if (check == kSystemName) return kCasErrReservedName;
  if (check != 0) return kCasErrArgumentType;
  char folder[9] = {};
  // The folder the store will write into: a local folder that holds the
  // name, else the current one.
  if (McsResolveWriteFolder(folder, item) != 0 || folder[0] == '\0') {
    folder[0] = '\0';
    if (memstore::CurrentFolderName(folder) != 0) return kCasErrMemory;
  }
  if (McsIsItemLocked(folder, item) != 0) return kCasErrLocked;
  return kCasOk;
}

CasErrorCode CasStoreResult(CasNode* tree, const CasNode* name) {
  if (const CasErrorCode code = CasCheckResultName(name); code != kCasOk) {
    CasFreeTree(tree);
    return code;
  }
  return CasStoreTreeVariable(tree, name);
}

CasErrorCode CasStoreResultPair(CasNode* first, const CasNode* firstName, CasNode* second,
                                const CasNode* secondName) {
  CasErrorCode code = CasCheckResultName(firstName);
  if (code == kCasOk) code = CasCheckResultName(secondName);
  // Neither tree has been handed to the store yet, so both are freed here; after the first store
  // call only the second is still this function's to free.
  if (code != kCasOk) {
    CasFreeTree(first);
    CasFreeTree(second);
    return code;
  }
  code = CasStoreTreeVariable(first, firstName);
  if (code != kCasOk) {
    CasFreeTree(second);
    return code;
  }
  return CasStoreTreeVariable(second, secondName);
}
