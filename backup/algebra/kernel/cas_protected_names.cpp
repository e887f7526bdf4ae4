// The protected-names table: keys with an 8-bit count, kept together at
// the front, at most 50 of them; the free-name picker and the reserved-name
// check that guard its entry.
//
// Keys are held whole and compared whole. Printed names in token form and
// folder-qualified call keys can be longer than a short fixed slot, and a
// slot that cut them would let two different functions share one entry of
// the recursion guard (or write past the slot).

#include <array>
#include <string>
#include <vector>

#include "backup/algebra/kernel/cas_error.h"
#include "backup/algebra/kernel/cas_error_node.h"
#include "backup/algebra/kernel/cas_print.h"
#include "backup/algebra/kernel/cas_search.h"
#include "backup/algebra/kernel/cas_symbols.h"
#include "backup/algebra/kernel/cas_symbols_internal.h"
#include "backup/memstore/mcs_arena.h"
#include "backup/memstore/tok_system_name.h"

namespace {

// Counts how often each printed name or call key is protected, in one table shared by the whole
// process. Names are printed to text first and then go through the same functions as keys, so a
// name and a key with equal text share an entry. Protect and unprotect calls must pair up, because
// short of a clear an entry leaves only when its count is back at zero. The table can also be
// saved and emptied, then restored later.
constexpr int kSlots = 50;

struct Slot {
  std::string key;
  std::uint8_t count = 0;
};

struct Table {
  std::array<Slot, kSlots> slots;
  int used = 0;
};

Table& TheTable() {
  static Table table;
  return table;
}

int FindKey(const Table& table, const char* key) {
  for (int i = 0; i < table.used; ++i)
    if (table.slots[i].key == key) return i;
  return -1;
}

const CasNode* RequireName(const CasNode* name) {
  if (name == nullptr || name->opcode != kOpName) CasRaiseError(kCasErrInternal);
  return name;
}

}  // namespace

namespace cas {

bool StoreIsOpen() { return McsArenaBase() != nullptr; }

std::string PrintedKey(const CasNode* node) {
  std::vector<char> buffer(kCasOutputBufferBytes);
  CasPrintToBuffer(const_cast<CasNode*>(node), buffer.data());
  return std::string(buffer.data());
}

ProtectedNamesSnapshot SaveAndClearProtectedNames() {
  ProtectedNamesSnapshot saved;
  Table& table = TheTable();
  for (int i = 0; i < table.used; ++i) saved.entries.emplace_back(table.slots[i].key, table.slots[i].count);
  CasClearProtectedNames();
  return saved;
}

void RestoreProtectedNames(const ProtectedNamesSnapshot& saved) {
  CasClearProtectedNames();
  Table& table = TheTable();
  for (const auto& [key, count] : saved.entries) {
    // Slots are filled directly so that each count comes back as saved; CasProtectKey would start
    // every entry at 1.
    table.slots[table.used].key = key;
    table.slots[table.used].count = count;
    ++table.used;
  }
}

}  // namespace cas

void CasProtectKey(const char* key) {
  if (key == nullptr) CasRaiseError(kCasErrInternal);
  Table& table = TheTable();
  if (const int i = FindKey(table, key); i >= 0) {
    // At 255 the 8-bit count wraps to 0; it is put back to 255 before the raise, so the entry
    // stays valid and protected.
    if (++table.slots[i].count == 0) {
      table.slots[i].count = 255;
      CasRaiseError(kCasErrMemory);
    }
    return;
  }
  if (table.used == kSlots) CasRaiseError(kCasErrMemory);
  table.slots[table.used].key = key;
  table.slots[table.used].count = 1;
  ++table.used;
}

int CasUnprotectKey(const char* key) {
  if (key == nullptr) return 0;
  Table& table = TheTable();
  const int i = FindKey(table, key);
  if (i < 0) return 0;
  // Returns 1 only when the entry is removed: a count of 2 drops to 1 and gives 0, the next call
  // removes it and gives 1.
  if (--table.slots[i].count > 0) return 0;
  // FindKey scans only the first `used` slots, so the gap must be closed. With three entries and i
  // = 0, slots 1 and 2 move to 0 and 1, and slot 2 is emptied.
  for (int j = i; j + 1 < table.used; ++j) table.slots[j] = std::move(table.slots[j + 1]);
  --table.used;
  table.slots[table.used] = Slot{};
  return 1;
}

int CasIsKeyProtected(const char* key) { return key != nullptr && FindKey(TheTable(), key) >= 0 ? 1 : 0; }

int CasIsKeyUnprotected(const char* key) { return CasIsKeyProtected(key) ? 0 : 1; }

void CasClearProtectedNames() {
  Table& table = TheTable();
  for (int i = 0; i < table.used; ++i) table.slots[i] = Slot{};
  table.used = 0;
}

int CasProtectedNameCount() { return TheTable().used; }

const char* CasProtectedKeyAt(int index, int* count) {
  const Table& table = TheTable();
  if (index < 0 || index >= table.used) return nullptr;
  if (count != nullptr) *count = table.slots[index].count;
  // The pointer leads into the slot's own string, so it must not be kept across a change to the
  // table.
  return table.slots[index].key.c_str();
}

CasNode* CasCheckReservedName(const char* text) {
  char stored[9];
  if (TokSystemVariableName(text, stored) != 0) return CasNewErrorNode(kCasErrReservedName);
  return nullptr;
}

// Null means the name is now protected; a reserved name gives an error node and leaves the table
// as it was.
CasNode* CasProtectName(const CasNode* name) {
  const std::string key = cas::PrintedKey(RequireName(name));
  if (CasNode* refusal = CasCheckReservedName(key.c_str())) return refusal;
  CasProtectKey(key.c_str());
  return nullptr;
}

int CasUnprotectName(const CasNode* name) { return CasUnprotectKey(cas::PrintedKey(RequireName(name)).c_str()); }

int CasIsNameUnprotected(const CasNode* name) {
  return CasIsKeyUnprotected(cas::PrintedKey(RequireName(name)).c_str());
}

// Tries A to Z, then a to z without e and i, and returns the first letter neither protected nor
// found in the tree, or null when none is left. The caller owns the node, which stays protected
// until CasReleaseFreeName.
CasNode* CasPickFreeName(const CasNode* tree) {
  std::string letters;
  for (char c = 'A'; c <= 'Z'; ++c) letters += c;
  for (char c = 'a'; c <= 'z'; ++c)
    if (c != 'e' && c != 'i') letters += c;
  for (const char letter : letters) {
    const char text[2] = {letter, '\0'};
    if (CasIsKeyProtected(text)) continue;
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
  // The key is printed from the node, so this has to come before the node is freed.
  CasUnprotectName(name);
  CasFreeTree(name);
}
