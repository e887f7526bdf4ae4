/*
 * Recognises, builds and renames the two-byte name leaves of the recurrence solver by way of one
 * integer id. Reading searches the table kTrail for the second byte, while building and renaming
 * write that byte from the same table, so the two directions agree. A class test first turns a
 * leaf into its id and then asks InClass. The tree functions walk the operands recursively and
 * apply the leaf functions where they meet a name.
 */
#include "backup/algebra/calculus/rsolve/cas_rec_names.h"

#include <cstdint>

#include "backup/algebra/kernel/engine/cas_error.h"

namespace {

// Trail bytes of the codes 0xE4xx, by sequence and role.
constexpr std::uint8_t kTrail[3][6] = {
    {0x36, 0x37, 0x38, 0x49, 0x4A, 0x4B},
    {0x3B, 0x3C, 0x3D, 0x4C, 0x4D, 0x4E},
    {0x40, 0x41, 0x42, 0x4F, 0x50, 0x51},
};

// With six roles to a sequence, b_{n+1} is 1 * 6 + 1 = 7; dividing by 6 gives the sequence back
// and the remainder gives the role.
constexpr int Id(int sequence, int role) { return sequence * 6 + role; }

// Membership of a sequence name (by id) or of n (id -2) in a class.
bool InClass(int id, int selector) {
  // The index name travels as -2 because -1 already means "no sequence name"; neither value counts
  // as a sequence.
  const bool isN = id == -2;
  const bool isSequence = id >= 0;
  switch (selector) {
    case 0: return isN || isSequence;
    case 1: return isSequence && id != Id(0, 0) && id != Id(0, 1);
    case 2: return isSequence && id != Id(1, 0) && id != Id(1, 1);
    case 3: return isSequence && id != Id(2, 0) && id != Id(2, 1);
    case 4: return id == Id(0, 0);
    case 5: return id == Id(0, 1);
    case 6: return id == Id(0, 2);
    case 7: return isN;
    // The range test relies on the three running terms having neighbouring ids: class 8 admits a_0
    // (id 3) and b_n (id 6) but not a_{n+2} (id 2).
    case 8: return isSequence && (id < Id(0, 0) || id > Id(0, 2));
    case 9: return isSequence && (id < Id(1, 0) || id > Id(1, 2));
    case 10: return isSequence && (id < Id(2, 0) || id > Id(2, 2));
    case 11:
      return isN || (isSequence && id != Id(0, 0) && id != Id(0, 1) && id != Id(1, 0) && id != Id(1, 1));
    case 12: return id == Id(1, 0);
    case 13: return id == Id(1, 1);
    case 14: return id == Id(0, 3);
    case 15: return id == Id(0, 4);
    case 16: return id == Id(0, 5);
    case 17: return id == Id(1, 3);
    case 18: return id == Id(1, 4);
    default: return false;
  }
}

// The id a relabelling gives; -1 leaves the name alone.
int Relabelled(int id, int kind) {
  // Under kRecSwapAB the id 7 splits into sequence 1 and role 1 and comes back as 0 * 6 + 1 = 1,
  // so b_{n+1} becomes a_{n+1}.
  const int sequence = id / 6;
  const int role = id % 6;
  auto swap = [&](int x, int y) {
    if (sequence == x) return Id(y, role);
    if (sequence == y) return Id(x, role);
    return -1;
  };
  switch (kind) {
    case kRecSwapAB: return swap(0, 1);
    case kRecSwapAC: return swap(0, 2);
    case kRecSwapBC: return swap(1, 2);
    // Unlike the swaps, these kinds cannot be reversed: an a_n already in the tree can no longer
    // be told from a renamed one.
    case kRecNextToTerm: return id == Id(0, 1) ? Id(0, 0) : -1;
    case kRecNext2ToTerm: return id == Id(0, 2) ? Id(0, 0) : -1;
    case kRecNext2ToNext: return id == Id(0, 2) ? Id(0, 1) : -1;
    default: CasRaiseError(kCasErrInternal);
  }
}

// Writes the second byte only, so the leaf must already be a sequence name and id must lie in 0 to
// 17.
void SetId(CasNode* leaf, int id) {
  leaf->u.name.bytes[1] = static_cast<char>(kTrail[id / 6][id % 6]);
}

}  // namespace

CasNode* CasRecNewName(int sequence, int role) {
  if (sequence < 0 || sequence > 2 || role < 0 || role > 5) CasRaiseError(kCasErrInternal);
  const char text[3] = {static_cast<char>(0xE4), static_cast<char>(kTrail[sequence][role]), 0};
  return CasNewNameLeaf(text);
}

CasNode* CasRecNewIndexName() { return CasNewNameFromChar('n'); }

int CasRecIsIndexName(const CasNode* leaf) {
  return leaf != nullptr && leaf->opcode == kOpName && leaf->u.name.bytes[0] == 'n' && leaf->u.name.bytes[1] == 0;
}

int CasRecSequenceNameId(const CasNode* leaf) {
  if (leaf == nullptr || leaf->opcode != kOpName) return -1;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(leaf->u.name.bytes);
  // The third byte must be zero, or a longer name with the same first two bytes would pass for a
  // sequence term.
  if (bytes[0] != 0xE4 || bytes[2] != 0) return -1;
  for (int s = 0; s < 3; ++s)
    for (int r = 0; r < 6; ++r)
      if (kTrail[s][r] == bytes[1]) return Id(s, r);
  return -1;
}

int CasRecInitialTerm(const CasNode* leaf, int allowIndexTwo, int* sequence, int* index) {
  const int id = CasRecSequenceNameId(leaf);
  if (id < 0) return 0;
  const int role = id % 6;
  // Roles from 3 on are initial terms: b_1 has id 10, hence role 4 and index 1.
  if (role < kRecInitial0 || (role == kRecInitial2 && !allowIndexTwo)) return 0;
  *sequence = id / 6;
  *index = role - kRecInitial0;
  return 1;
}

int CasRecNameEquals(const CasName& a, const CasName& b) {
  for (int k = 0; k < 8; ++k) {
    if (a.bytes[k] != b.bytes[k]) return 0;
    if (a.bytes[k] == 0) return 1;
  }
  // Eight equal bytes without a terminating zero also count as equal.
  return 1;
}

int CasRecNameInClass(const CasNode* leaf, int selector) {
  if (leaf == nullptr || leaf->opcode != kOpName) return 0;
  const int id = CasRecIsIndexName(leaf) ? -2 : CasRecSequenceNameId(leaf);
  if (id == -1) return 0;
  return InClass(id, selector) ? 1 : 0;
}

int CasRecTreeHasClass(const CasNode* tree, int selector) {
  if (tree == nullptr) return 0;
  if (tree->opcode == kOpName) return CasRecNameInClass(tree, selector);
  if (CasIsLeaf(tree)) return 0;
  if (tree->count == 0) return 0;
  // The first operand hangs on the node itself and the others on the cell chain, so both have to
  // be visited.
  if (CasRecTreeHasClass(tree->u.links.first, selector)) return 1;
  for (const CasOperandCell* cell = tree->u.links.cells; cell != nullptr; cell = cell->next)
    if (CasRecTreeHasClass(cell->operand, selector)) return 1;
  return 0;
}

void CasRecRelabelSequences(CasNode* tree, int kind) {
  if (tree == nullptr) return;
  if (tree->opcode == kOpName) {
    const int id = CasRecSequenceNameId(tree);
    if (id < 0) return;
    // The new id is worked out from the old one in a single step, so a swap needs no temporary
    // name, and running it again restores the names.
    const int to = Relabelled(id, kind);
    if (to >= 0) SetId(tree, to);
    return;
  }
  if (CasIsLeaf(tree) || tree->count == 0) return;
  CasRecRelabelSequences(tree->u.links.first, kind);
  for (CasOperandCell* cell = tree->u.links.cells; cell != nullptr; cell = cell->next)
    CasRecRelabelSequences(cell->operand, kind);
}
