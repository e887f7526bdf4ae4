// Trees from stored records. The records are checked as a whole first, so
// the build below meets only pool exhaustion, a break or the stack guard.
#include <cstring>

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/algebra/kernel/stored/cas_stored_expr.h"
#include "backup/algebra/kernel/stored/cas_stored_expr_internal.h"
#include "backup/algebra/kernel/engine/engine.h"

namespace {

using cas::stored::Load16;

// Builds the subtree at *position from checked records.
CasNode* BuildNode(const std::uint8_t*& position, bool swap) {
  // The check lets records nest up to 1024 deep, and each level is one call here, so the guard
  // raises an error before the machine stack runs out.
  cas::RecursionGuard guard;
  cas::PollForBreak();
  const std::uint8_t opcode = position[0];
  const std::uint16_t count = Load16(position + 1, swap);
  // From here position is at the payload, so the offsets below lack the 3 header bytes:
  // position[0] is an integer's flags and position[1] its length.
  position += 3;
  CasNode* node = CasNewNode(opcode, count);
  switch (opcode) {
    case kOpInteger: {
      const std::uint8_t length = position[1];
      BigInt* value = BigNew(length);
      // The flags and length bytes sit just before the magnitude in the record and in the BigInt,
      // so one copy of length + 2 bytes moves all three. The flags are then rewritten in PC form:
      // a calculator sign of 0x80 becomes 0x01.
      std::memcpy(BigBytes(value), position, std::size_t{length} + 2);
      BigBytes(value)[0] = cas::stored::IntegerFlagsToPc(position[0], swap);
      node->u.integer = value;
      node->flags = kCasFlagConstant;
      // Steps over flags, length, magnitude and the 4 reserved bytes, which are not looked at.
      position += std::size_t{length} + 6;
      break;
    }
    case kOpReal:
      std::memcpy(node->u.real.bytes, position, 12);
      // Only the exponent word, bytes 10 and 11, depends on the byte order; the digits are single
      // bytes.
      if (swap) std::swap(node->u.real.bytes[10], node->u.real.bytes[11]);
      node->flags = kCasFlagConstant;
      position += 12;
      break;
    case kOpName:
      std::memcpy(node->u.name.bytes, position, 8);
      position += 8;
      break;
    case kOpString:
    case kOpQualifiedName: {
      const char* text = reinterpret_cast<const char*>(position);
      node->u.text = CasDupText(text);
      position += std::strlen(text) + 1;
      break;
    }
    default: {
      if (count == 0) break;
      node->u.links.first = BuildNode(position, swap);
      // tail points at the link to fill next, so operands are appended in record order without
      // walking the list.
      CasOperandCell** tail = &node->u.links.cells;
      for (std::uint16_t k = 1; k < count; ++k) {
        auto* cell = static_cast<CasOperandCell*>(CasAlloc(sizeof(CasOperandCell)));
        // The cell is cleared and linked before its operand is built, because BuildNode may raise
        // and the list must be well formed by then.
        cell->operand = nullptr;
        cell->next = nullptr;
        *tail = cell;
        tail = &cell->next;
        cell->operand = BuildNode(position, swap);
      }
      CasUpdateConstFlag(node);
      break;
    }
  }
  return node;
}

}  // namespace

CasNode* CasReadNodeRecord(const std::uint8_t** position, const std::uint8_t* end) {
  if (position == nullptr || *position == nullptr) CasRaiseError(kCasErrInternal);
  const bool swap = CasStoreSwapEnabled() != 0;
  const std::uint8_t* recordsEnd = nullptr;
  const CasErrorCode code = cas::CheckStoredRecords(*position, end, swap, &recordsEnd);
  if (code != kCasOk) CasRaiseError(code);
  // A local cursor keeps *position unchanged when the build raises.
  const std::uint8_t* cursor = *position;
  CasNode* tree = BuildNode(cursor, swap);
  *position = cursor;
  return tree;
}

CasNode* CasReadStoredExpr(const std::uint8_t* buffer, std::uint32_t bufferBytes) {
  if (buffer == nullptr || bufferBytes < 2) CasRaiseError(kCasErrInternal);
  const std::uint16_t sizeWord = CasReadStoredExprSize(buffer);
  // A size word of 2 passes here but leaves no records, which the check then refuses.
  if (sizeWord < 2 || sizeWord > bufferBytes) CasRaiseError(kCasErrInternal);
  const std::uint8_t* position = buffer + 2;
  return CasReadNodeRecord(&position, buffer + sizeWord);
}

std::uint16_t CasReadStoredExprSize(const std::uint8_t* buffer) {
  if (buffer == nullptr) CasRaiseError(kCasErrInternal);
  return Load16(buffer, CasStoreSwapEnabled() != 0);
}

std::uint8_t CasStoredExprTopOpcode(const std::uint8_t* buffer) {
  if (buffer == nullptr) CasRaiseError(kCasErrInternal);
  return buffer[2];
}

int CasStoreSwapEnabled() { return cas::TheEngine().storeSwap ? 1 : 0; }

// Returns the old setting so that a caller can put it back, as CasConvertStoredExpr does after its
// guarded work.
int CasSetStoreSwap(int enabled) {
  cas::Engine& engine = cas::TheEngine();
  const int old = engine.storeSwap ? 1 : 0;
  engine.storeSwap = enabled != 0;
  return old;
}
