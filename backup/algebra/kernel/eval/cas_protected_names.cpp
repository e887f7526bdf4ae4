// The protected-names table: keys with an 8-bit count, kept together at
// the front, at most 50 of them; the free-name picker and the reserved-name
// check that guard its entry.
//
// Keys are held whole and compared whole. Printed names in token form and
// folder-qualified call keys can be longer than a short fixed slot, and a
// slot that cut them would let two different functions share one entry of
// the recursion guard (or write past the slot).

#include <string>
#include <vector>

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/print/cas_print.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/eval/cas_symbols.h"
#include "backup/algebra/kernel/eval/cas_symbols_internal.h"
#include "backup/algebra/kernel/eval/cas_var_bridge.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/memstore/store/mcs_arena.h"
#include "backup/memstore/tokens/tok_system_name.h"

namespace {

constexpr std::size_t kSlots = 50;

using Table = std::vector<std::pair<std::string, std::uint8_t>>;

// The table lives in the current engine, like all engine state.
Table& TheTable() { return cas::TheEngine().protectedNames; }

Table::iterator FindKey(Table& table, const char* key) {
  for (auto it = table.begin(); it != table.end(); ++it)
    if (it->first == key) return it;
  return table.end();
}

const CasNode* RequireName(const CasNode* name) {
  if (name == nullptr || name->opcode != kOpName) CasRaiseError(kCasErrInternal);
  return name;
}

}  // namespace

namespace cas {

bool StoreIsOpen() { return McsArenaBase() != nullptr; }

std::string PrintedKey(const CasNode* node) {
  // Every name looked up comes through here: the printer's own count keeps
  // it inside the buffer and ends the text, so the buffer is neither heap
  // memory nor cleared first.
  char buffer[kCasOutputBufferBytes];
  CasPrintToBuffer(const_cast<CasNode*>(node), buffer);
  return std::string(buffer);
}

NameKey::NameKey(const CasNode* name) {
  for (std::size_t i = 0; i < sizeof name->u.name.bytes; ++i) {
    const char c = name->u.name.bytes[i];
    bytes_[i] = c;
    if (c == '\0') return;
    // Token leads, control bytes and '*' print as something else.
    if (c < ' ' || c > '~' || c == '*') {
      plain_ = false;
      printed_ = PrintedKey(name);
      return;
    }
  }
  bytes_[8] = '\0';
}

ProtectedNamesSnapshot SaveAndClearProtectedNames() {
  ProtectedNamesSnapshot saved{std::move(TheTable())};
  CasClearProtectedNames();
  return saved;
}

void RestoreProtectedNames(const ProtectedNamesSnapshot& saved) { TheTable() = saved.entries; }

}  // namespace cas

void CasProtectKey(const char* key) {
  if (key == nullptr) CasRaiseError(kCasErrInternal);
  Table& table = TheTable();
  if (const auto it = FindKey(table, key); it != table.end()) {
    // A count never wraps to 0 (which would drop the protection).
    if (it->second == 255) CasRaiseError(kCasErrMemory);
    ++it->second;
    return;
  }
  if (table.size() == kSlots) CasRaiseError(kCasErrMemory);
  table.emplace_back(key, 1);
}

int CasUnprotectKey(const char* key) {
  if (key == nullptr) return 0;
  Table& table = TheTable();
  const auto it = FindKey(table, key);
  if (it == table.end()) return 0;
  if (--it->second > 0) return 0;
  table.erase(it);
  return 1;
}

int CasIsKeyProtected(const char* key) {
  if (key == nullptr) return 0;
  Table& table = TheTable();
  return FindKey(table, key) != table.end() ? 1 : 0;
}

int CasIsKeyUnprotected(const char* key) { return CasIsKeyProtected(key) ? 0 : 1; }

void CasClearProtectedNames() { TheTable().clear(); }

int CasProtectedNameCount() { return static_cast<int>(TheTable().size()); }

const char* CasProtectedKeyAt(int index, int* count) {
  const Table& table = TheTable();
  if (index < 0 || static_cast<std::size_t>(index) >= table.size()) return nullptr;
  if (count != nullptr) *count = table[static_cast<std::size_t>(index)].second;
  return table[static_cast<std::size_t>(index)].first.c_str();
}

CasNode* CasCheckReservedName(const char* text) {
  char stored[9];
  if (TokSystemVariableName(text, stored) != 0) return CasNewErrorNode(kCasErrReservedName);
  return nullptr;
}

CasNode* CasProtectName(const CasNode* name) {
  const cas::NameKey key(RequireName(name));
  if (CasNode* refusal = CasCheckReservedName(key.c_str())) return refusal;
  CasProtectKey(key.c_str());
  return nullptr;
}

int CasUnprotectName(const CasNode* name) { return CasUnprotectKey(cas::NameKey(RequireName(name)).c_str()); }

int CasIsNameUnprotected(const CasNode* name) { return CasIsKeyUnprotected(cas::NameKey(RequireName(name)).c_str()); }

namespace {

// A name with a stored value would give the picked unknown that value in
// any evaluation that does not protect it.
bool HoldsStoredValue(const char* text) {
  if (!cas::StoreIsOpen()) return false;
  CasErrorCode code = kCasOk;
  std::uint8_t* block = CasFetchVariable(text, nullptr, &code, nullptr);
  if (block == nullptr) return code != 1;
  CasFree(block);
  return true;
}

}  // namespace

CasNode* CasPickFreeName(const CasNode* tree) {
  std::string letters;
  for (char c = 'A'; c <= 'Z'; ++c) letters += c;
  for (char c = 'a'; c <= 'z'; ++c)
    if (c != 'e' && c != 'i') letters += c;
  for (const char letter : letters) {
    const char text[2] = {letter, '\0'};
    if (CasIsKeyProtected(text) || HoldsStoredValue(text)) continue;
    CasNode* name = CasNewNameFromChar(letter);
    if (tree != nullptr && CasTreeContains(name, tree)) {
      CasFreeTree(name);
      continue;
    }
    if (CasNode* refusal = CasProtectName(name)) {
      CasFreeTree(name);
      return refusal;
    }
    return name;
  }
  return nullptr;
}

void CasReleaseFreeName(CasNode* name) {
  if (name == nullptr) return;
  CasUnprotectName(name);
  CasFreeTree(name);
}
