#pragma once
// Stored expressions: a tree written out as a flat run of node records, so
// that it outlives the node pool (a variable's value, a command result, an
// input for a numeric back end). Layout, PC form (little-endian):
//
//   u16 total size (the size word and all records, rounded up to 4)
//   records in pre-order: u8 opcode, u16 operand count, then by opcode
//     1 integer  BigInt flags, length, magnitude, 4 reserved bytes
//     2 real     the 12 BcdReal bytes
//     3 name     the 8 CasName bytes
//     4, 213     the text and a terminating zero
//     other      nothing; the operand records follow
//   padding up to the total size (never read)
//
// The calculator form (the big-endian switch on) swaps the size word, every
// operand count and each real's exponent word, and keeps the integer's sign
// in bit 7 and kind in bits 4 to 6 of its flags byte.
//
// Stored expressions come from the calculator link and from memory image
// files, so nothing in them is trusted: every reader takes the buffer's
// length, and the whole record run is checked (opcodes, counts, lengths,
// text ends, nesting depth) before a node is built. A malformed buffer gives
// code 156 and builds nothing. Errors are raised through the error frames:
// 156 malformed input, 4 pool full (or a tree too large to store), 1 a
// break, 157 a tree nested too deep for the machine stack.

#include <cstdint>

#include "backup/algebra/kernel/engine/cas_error_codes.h"
#include "backup/algebra/kernel/nodes/cas_node.h"

// Deepest nesting of records a stored expression may have (the top record
// is depth 1). Deeper input is refused as malformed rather than walked.
inline constexpr int kCasStoredExprMaxDepth = 1024;
// Largest total size the 16-bit size word can hold, a multiple of 4.
inline constexpr std::uint32_t kCasStoredExprMaxBytes = 65532;

// Bytes the tree needs as a stored expression (inspects only); raises 4 when
// that passes kCasStoredExprMaxBytes, since the size word could not hold it.
std::uint16_t CasStoredExprSize(const CasNode* tree);

// Writes the size word and the records of *slot into buffer, which holds
// sizeWord bytes; the tree stays the caller's. A sizeWord smaller than the
// tree needs raises 156 and writes nothing. Padding bytes are zeroed.
// Returns buffer.
std::uint8_t* CasWriteStoredExpr(CasNode** slot, std::uint8_t* buffer, std::uint16_t sizeWord);

// Writes the records of tree from position, never at or past end (raises
// 156 instead). Returns the position after them.
std::uint8_t* CasWriteNodeRecord(const CasNode* tree, std::uint8_t* position, std::uint8_t* end);

// A new tree from a stored expression of bufferBytes bytes (the item's or
// element's size). The size word must fit in bufferBytes and the records in
// the size word.
CasNode* CasReadStoredExpr(const std::uint8_t* buffer, std::uint32_t bufferBytes);

// A new subtree from the records at *position, which must end before end;
// *position moves past them. The records are checked first, as above.
CasNode* CasReadNodeRecord(const std::uint8_t** position, const std::uint8_t* end);

// The size word, swapped under the big-endian switch. Reads 2 bytes.
std::uint16_t CasReadStoredExprSize(const std::uint8_t* buffer);
// The first record's opcode (offset 2). Reads 3 bytes.
std::uint8_t CasStoredExprTopOpcode(const std::uint8_t* buffer);

// The big-endian switch: read it; set it and get the old value.
int CasStoreSwapEnabled();
int CasSetStoreSwap(int enabled);

// Rewrites a stored expression of bufferBytes bytes between the byte orders
// (direction 1: calculator form to PC form; any other value: PC form to the
// calculator form). The new bytes are built aside and copied in only when
// the whole conversion worked, so a failure leaves the buffer as it was.
// Returns 0, or the code; under an outer error frame the code is raised
// again instead, else the node pool is reset.
CasErrorCode CasConvertStoredExpr(std::uint8_t* buffer, std::uint32_t bufferBytes, int direction);

namespace cas {

// Checks the records at [position, end) without building anything: returns
// 0 and sets *recordsEnd past the tree, or 156. bigEndian selects the form.
CasErrorCode CheckStoredRecords(const std::uint8_t* position, const std::uint8_t* end, bool bigEndian,
                                const std::uint8_t** recordsEnd);

// The converter the memory store's byte-order conversion calls for type-18
// items and expression elements: 1 converted, 0 refused with the bytes
// unchanged. Needs a current engine (0 without one); never raises.
int ConvertStoredExprData(std::uint8_t* data, std::uint32_t size, int direction);

}  // namespace cas
