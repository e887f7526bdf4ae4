// Stored records from trees, and the size they need.
#include <cstring>

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/stored/cas_stored_expr.h"
#include "backup/algebra/kernel/stored/cas_stored_expr_internal.h"
#include "backup/algebra/kernel/engine/engine.h"

namespace {

using cas::stored::Store16;

// The cells are the truth for the number of operands; the count field may lag.
std::uint32_t OperandCount(const CasNode* node) {
  // A count of 0 or 1 is taken as it stands; from 2 up the cells are walked, so a count of 2 with
  // three cells gives 4. RecordBytes and CasWriteNodeRecord both branch on this result, which
  // keeps the measured size and the written bytes in step.
  if (node->count == 0) return 0;
  if (node->u.links.first == nullptr) CasRaiseError(kCasErrInternal);
  if (node->count == 1) return 1;
  std::uint32_t count = 1;
  for (const CasOperandCell* cell = node->u.links.cells; cell != nullptr; cell = cell->next) ++count;
  return count;
}

// Record bytes of tree, stopping early once past the limit.
std::uint32_t RecordBytes(const CasNode* tree) {
  cas::RecursionGuard guard;
  if (tree == nullptr) CasRaiseError(kCasErrInternal);
  switch (tree->opcode) {
    case kOpInteger:
      if (tree->u.integer == nullptr) CasRaiseError(kCasErrInternal);
      // The 9 bytes are opcode, count word, flags, length and 4 reserved bytes, so a one-byte
      // integer takes 10.
      return std::uint32_t{BigLength(tree->u.integer)} + 9;
    case kOpReal:
      return 15;
    case kOpName:
      return 11;
    case kOpString:
    case kOpQualifiedName:
      // The 4 bytes are opcode, count word and terminating zero. A null text is measured, and
      // later written, as an empty one.
      return (tree->u.text == nullptr ? 0 : static_cast<std::uint32_t>(std::strlen(tree->u.text))) + 4;
    default: {
      std::uint32_t bytes = 3;
      const std::uint32_t count = OperandCount(tree);
      if (count == 0) return bytes;
      bytes += RecordBytes(tree->u.links.first);
      if (count == 1) return bytes;
      for (const CasOperandCell* cell = tree->u.links.cells; cell != nullptr; cell = cell->next) {
        // Once past the limit the sum is only a lower bound, but that is enough for
        // CasStoredExprSize to raise its error.
        if (bytes > kCasStoredExprMaxBytes) break;
        bytes += RecordBytes(cell->operand);
      }
      return bytes;
    }
  }
}

std::uint8_t* Need(std::uint8_t* position, std::uint8_t* end, std::size_t bytes) {
  // The order test comes first because a negative difference cast to size_t would look like plenty
  // of room.
  if (position > end || static_cast<std::size_t>(end - position) < bytes) CasRaiseError(kCasErrInternal);
  return position;
}

}  // namespace

std::uint16_t CasStoredExprSize(const CasNode* tree) {
  // Adds the size word and rounds up to a multiple of 4: a lone real needs 2 + 15 = 17 bytes and
  // gets 20, a one-byte integer needs exactly 12 and keeps it.
  const std::uint32_t bytes = (2 + RecordBytes(tree) + 3) & ~3u;
  if (bytes > kCasStoredExprMaxBytes) CasRaiseError(kCasErrMemory);
  return static_cast<std::uint16_t>(bytes);
}

std::uint8_t* CasWriteNodeRecord(const CasNode* tree, std::uint8_t* position, std::uint8_t* end) {
  cas::RecursionGuard guard;
  cas::PollForBreak();
  if (tree == nullptr || position == nullptr) CasRaiseError(kCasErrInternal);
  const bool swap = CasStoreSwapEnabled() != 0;
  // Covers the opcode and count word only. Each leaf kind asks again for its whole record before
  // writing the payload, so a raise can leave earlier records in the buffer but nothing past end.
  Need(position, end, 3);
  position[0] = tree->opcode;
  switch (tree->opcode) {
    case kOpInteger: {
      const BigInt* value = tree->u.integer;
      if (value == nullptr) CasRaiseError(kCasErrInternal);
      const std::uint8_t length = BigLength(value);
      if (length == 0) CasRaiseError(kCasErrInternal);
      Need(position, end, std::size_t{length} + 9);
      // An integer has no operands; its count word repeats the magnitude length, and
      // CheckStoredRecords refuses a record where the two differ.
      Store16(position + 1, length, swap);
      std::memcpy(position + 3, BigBytes(value), std::size_t{length} + 2);
      // Replaces the flags byte just copied, since the calculator form keeps sign and kind in
      // other bits.
      position[3] = cas::stored::IntegerFlagsFromPc(BigFlags(value), swap);
      std::memset(position + 5 + length, 0, 4);
      return position + length + 9;
    }
    case kOpReal:
      Need(position, end, 15);
      Store16(position + 1, 0, swap);
      std::memcpy(position + 3, tree->u.real.bytes, 12);
      // The exponent word is at bytes 10 and 11 of the real, hence 13 and 14 of the record.
      if (swap) std::swap(position[13], position[14]);
      return position + 15;
    case kOpName:
      Need(position, end, 11);
      Store16(position + 1, 0, swap);
      std::memcpy(position + 3, tree->u.name.bytes, 8);
      return position + 11;
    case kOpString:
    case kOpQualifiedName: {
      const std::size_t length = tree->u.text == nullptr ? 0 : std::strlen(tree->u.text);
      Need(position, end, length + 4);
      Store16(position + 1, 0, swap);
      if (length != 0) std::memcpy(position + 3, tree->u.text, length);
      position[3 + length] = 0;
      return position + length + 4;
    }
    default: {
      const std::uint32_t count = OperandCount(tree);
      // The count word has 16 bits; a larger count would be cut short and the reader would take
      // the remaining operands for something else.
      if (count > 0xFFFF) CasRaiseError(kCasErrInternal);
      Store16(position + 1, static_cast<std::uint16_t>(count), swap);
      position += 3;
      if (count == 0) return position;
      // Pre-order: the parent's header is already out, and each call returns the place where the
      // next operand starts.
      position = CasWriteNodeRecord(tree->u.links.first, position, end);
      if (count == 1) return position;
      for (const CasOperandCell* cell = tree->u.links.cells; cell != nullptr; cell = cell->next)
        position = CasWriteNodeRecord(cell->operand, position, end);
      return position;
    }
  }
}

std::uint8_t* CasWriteStoredExpr(CasNode** slot, std::uint8_t* buffer, std::uint16_t sizeWord) {
  if (slot == nullptr || *slot == nullptr || buffer == nullptr) CasRaiseError(kCasErrInternal);
  // A size word the records do not fit in would send the writer past the
  // caller's buffer.
  if (sizeWord < 2 || sizeWord < 2 + RecordBytes(*slot)) CasRaiseError(kCasErrInternal);
  // The end comes from sizeWord, not from the measured size, so any surplus the caller allowed
  // becomes padding.
  std::uint8_t* end = buffer + sizeWord;
  std::uint8_t* position = CasWriteNodeRecord(*slot, buffer + 2, end);
  std::memset(position, 0, static_cast<std::size_t>(end - position));
  // Written last, so a break raised during the walk leaves the old size word in place. It counts
  // the padding too, not just the records.
  Store16(buffer, sizeWord, CasStoreSwapEnabled() != 0);
  return buffer;
}
