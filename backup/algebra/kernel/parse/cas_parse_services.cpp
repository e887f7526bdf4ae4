// The parser's outside services and their defaults.

#include "backup/algebra/kernel/parse/cas_parse_services.h"

#include <string>

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/algebra/kernel/stored/cas_stored_expr.h"
#include "backup/algebra/kernel/eval/cas_symbols.h"
#include "backup/algebra/kernel/eval/cas_var_bridge.h"

namespace {

// Keeps one shared set of three function pointers through which the parser reaches variables and
// name protection. It starts out as the defaults, which raise on a variable read and refuse system
// names. InstallStoreParserServices swaps in functions that turn stored blocks into trees or text.
// An install hands back the previous set, so a caller can restore it by installing that.
CasNode* NoVariable(const char*, const char*) { CasRaiseError(kCasErrUndefinedVariable); }

CasErrorCode NoStringVariable(const char*, const char*, const char**) {
  CasRaiseError(kCasErrUndefinedVariable);
}

CasErrorCode RefuseSystemVariables(const CasNode* name) {
  // The cast matters where plain char is signed: byte 0xE4 would then compare as a negative number
  // and not match.
  if (name != nullptr && name->opcode == kOpName && static_cast<unsigned char>(name->u.name.bytes[0]) == 0xE4)
    return kCasErrReservedName;
  return kCasOk;
}

// The stored value of folder\name as a tree; raises when there is none.
CasNode* StoredValue(const char* folder, const char* name) {
  CasErrorCode code = kCasOk;
  std::uint8_t* block = CasFetchVariable(name, folder, &code, nullptr);
  // Code 1 with no block becomes the undefined-variable error; another code is raised unchanged.
  if (block == nullptr) CasRaiseError(code == 1 ? static_cast<CasErrorCode>(kCasErrUndefinedVariable) : code);
  CasNode* tree = CasReadStoredExpr(block, CasReadStoredExprSize(block));
  CasFree(block);
  return tree;
}

CasErrorCode StoredStringVariable(const char* folder, const char* name, const char** text) {
  // Static, so the text outlives the tree freed below; the next successful call overwrites it.
  static std::string held;
  CasNode* value = StoredValue(folder, name);
  const bool isString = value != nullptr && value->opcode == kOpString;
  if (isString) held = value->u.text != nullptr ? value->u.text : "";
  CasFreeTree(value);
  if (!isString) return kCasErrDataType;
  if (text != nullptr) *text = held.c_str();
  return kCasOk;
}

CasErrorCode ProtectInTable(const CasNode* name) {
  // Null means the name was entered; otherwise the refusal is a tree owned here, freed and reduced
  // to an error code.
  CasNode* refusal = CasProtectName(name);
  if (refusal == nullptr) return kCasOk;
  CasFreeTree(refusal);
  return kCasErrReservedName;
}

constexpr cas::ParserServices kDefaults = {NoVariable, NoStringVariable, RefuseSystemVariables};
cas::ParserServices current = kDefaults;

}  // namespace

namespace cas {

const ParserServices& CurrentParserServices() { return current; }

ParserServices InstallParserServices(const ParserServices& services) {
  const ParserServices previous = current;
  current.fetchVariable = services.fetchVariable != nullptr ? services.fetchVariable : kDefaults.fetchVariable;
  current.readStringVariable =
      services.readStringVariable != nullptr ? services.readStringVariable : kDefaults.readStringVariable;
  current.protectName = services.protectName != nullptr ? services.protectName : kDefaults.protectName;
  return previous;
}

ParserServices InstallStoreParserServices() {
  return InstallParserServices(ParserServices{StoredValue, StoredStringVariable, ProtectInTable});
}

}  // namespace cas
