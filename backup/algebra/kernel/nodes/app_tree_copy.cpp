// Trees copied to and freed from a caller's allocator.

#include "backup/algebra/kernel/nodes/app_tree_copy.h"

#include <cstring>

#include "backup/algebra/kernel/bigint/big_int.h"

namespace {

// Payload blocks the node owns: a big integer or a text.
void* PayloadOf(const CasNode* node) {
  if (node->opcode == kOpInteger) return node->u.integer;
  if (node->opcode == kOpString || node->opcode == kOpQualifiedName) return node->u.text;
  return nullptr;
}

// Takes null because a copy that ran out of memory has missing parts.
void FreeNode(CasNode* node, AppReleaseFn release) {
  if (node == nullptr) return;
  if (CasIsLeaf(node)) {
    // The payload is found through the node's opcode and pointer, so it has to go before the node
    // itself.
    if (void* payload = PayloadOf(node); payload != nullptr) release(payload);
    release(node);
    return;
  }
  FreeNode(node->u.links.first, release);
  for (CasOperandCell* cell = node->u.links.cells; cell != nullptr;) {
    // Read before the release, as the cell's memory is gone after it.
    CasOperandCell* next = cell->next;
    FreeNode(cell->operand, release);
    release(cell);
    cell = next;
  }
  release(node);
}

class Copier {
 public:
  explicit Copier(AppAllocateFn allocate) : allocate_(allocate) {}

  // The copy, or null when an allocation failed; a partial copy is always
  // a well-formed tree (missing parts null), so FreeNode can undo it.
  CasNode* Copy(const CasNode* node, bool& failed) {
    auto* copy = static_cast<CasNode*>(allocate_(sizeof(CasNode)));
    if (copy == nullptr) {
      failed = true;
      return nullptr;
    }
    // Also copies the pointers into the original. A leaf without a payload block is complete at
    // this point; other nodes must have those pointers replaced.
    std::memcpy(copy, node, sizeof *copy);
    if (CasIsLeaf(node)) {
      CopyPayload(node, copy, failed);
      return copy;
    }
    // Cleared before the next allocation can fail; otherwise undoing the copy would release the
    // original's operands.
    copy->u.links.first = nullptr;
    copy->u.links.cells = nullptr;
    if (node->u.links.first != nullptr) {
      copy->u.links.first = Copy(node->u.links.first, failed);
      if (failed) return copy;
    }
    // Points at the link to fill next, so cells keep their order and the first needs no special
    // case.
    CasOperandCell** tail = &copy->u.links.cells;
    for (const CasOperandCell* cell = node->u.links.cells; cell != nullptr; cell = cell->next) {
      auto* link = static_cast<CasOperandCell*>(allocate_(sizeof(CasOperandCell)));
      if (link == nullptr) {
        failed = true;
        return copy;
      }
      link->operand = nullptr;
      link->next = nullptr;
      *tail = link;
      tail = &link->next;
      // Stored even when the copy failed part way, so that the partial operand hangs in the tree
      // where FreeNode finds it.
      link->operand = Copy(cell->operand, failed);
      if (failed) return copy;
    }
    return copy;
  }

 private:
  void CopyPayload(const CasNode* node, CasNode* copy, bool& failed) {
    const void* payload = PayloadOf(node);
    if (payload == nullptr) return;
    std::size_t bytes = 0;
    if (node->opcode == kOpInteger) {
      bytes = static_cast<std::size_t>(BigLength(node->u.integer)) + 2;
    } else {
      // One more byte for the terminator: "abc" takes 4.
      bytes = std::strlen(node->u.text) + 1;
    }
    void* block = allocate_(bytes);
    // The node must not keep pointing into the original.
    if (node->opcode == kOpInteger) {
      copy->u.integer = static_cast<BigInt*>(block);
    } else {
      copy->u.text = static_cast<char*>(block);
    }
    // Tested only after the pointer is stored: on failure the node already holds null, and
    // FreeNode skips the payload.
    if (block == nullptr) {
      failed = true;
      return;
    }
    std::memcpy(block, payload, bytes);
  }

  AppAllocateFn allocate_;
};

}  // namespace

// The release function is required up front because a failed allocation midway needs it to undo
// the blocks already taken.
CasNode* AppCopyTree(const CasNode* tree, AppAllocateFn allocate, AppReleaseFn release) {
  if (tree == nullptr || allocate == nullptr || release == nullptr) return nullptr;
  bool failed = false;
  CasNode* copy = Copier(allocate).Copy(tree, failed);
  if (!failed) return copy;
  // The copy is null here when the very first allocation failed.
  FreeNode(copy, release);
  return nullptr;
}

// Nodes, cells and payloads are each released as separate blocks, so release must match the
// allocator the tree was copied with.
void AppFreeTree(CasNode* tree, AppReleaseFn release) {
  if (tree == nullptr || release == nullptr) return;
  FreeNode(tree, release);
}
