#pragma once
// Expression nodes of the algebra engine: the node record, its operand
// cells, leaf payloads and flags, the constructors, the constant builders,
// deep copy and tree free, and the built-in name lookups.
//
// Every node, cell, big-integer payload and node text comes from the node
// pool (cas_pool.h). Nothing in a tree is reference-counted: each tree has
// one owner, and a routine that takes over a tree links it into its result
// or frees it. Errors are raised through the error frames (cas_error.h):
// 4 when the pool is full, 156 for inconsistent input (checked before the
// operation is attempted), 157 when a recursion runs out of stack.
//
// Nodes use native pointers and are 8-aligned by the pool, so fields are
// read and written directly.

#include <cstdint>
#include <span>

#include "backup/algebra/kernel/decimal/bcd_real.h"
#include "backup/algebra/kernel/bigint/big_int.h"
#include "backup/algebra/kernel/nodes/cas_opcode.h"

// Up to eight bytes of calculator text, zero-padded; a name of exactly
// eight bytes has no terminator.
struct CasName {
  char bytes[8];
};

struct CasNode;

// One link of the operand list: operands 2 to n of an inner node.
struct CasOperandCell {
  CasNode* operand;
  CasOperandCell* next;
};

struct CasNode {
  std::uint8_t opcode;  // a CasOpcode
  std::uint8_t flags;   // kCasFlag... bits
  // Inner node: the number of operands. Integer leaf: the BigInt's length
  // byte. Other leaves: 0.
  std::uint16_t count;
  std::uint32_t spare;  // keeps the payload 8-aligned; copied, never read
  union Payload {
    struct Links {
      CasNode* first;          // operand 1, null when the count is 0
      CasOperandCell* cells;   // operands 2 to n, null when the count is at most 1
    } links;
    BigInt* integer;  // opcode 1
    char* text;       // opcodes 4 and 213, null for the empty text
    CasName name;     // opcode 3
    BcdReal real;     // opcode 2
  } u;
};
static_assert(sizeof(CasNode) == 24);
static_assert(sizeof(CasOperandCell) == 16);

// Flag bits.
inline constexpr std::uint8_t kCasFlagFinal = 0x01;      // a finished value
inline constexpr std::uint8_t kCasFlagReevaluate = 0x02; // dispatch again
inline constexpr std::uint8_t kCasFlagConstant = 0x04;   // a numeric constant
inline constexpr std::uint8_t kCasFlagKeepShape = 0x08;  // leave the arrangement as built
// A relation left standing because its sides could not be told apart, not
// because it holds: no truth value may be read from it.
inline constexpr std::uint8_t kCasFlagUndecided = 0x10;
// A number that a decimal result keeps exact, because read back at values
// its 13-digit decimal would give the wrong last digit (a closed form's 1/6).
inline constexpr std::uint8_t kCasFlagKeepExact = 0x20;

// A leaf has no operands to visit: opcode at most 4, or 213.
inline bool CasIsLeaf(const CasNode* node) { return CasIsLeafOpcode(node->opcode); }

// ---- constructors (each raises 4 when the pool is full) ----

CasNode* CasNewNode(std::uint8_t opcode, std::uint16_t count);
// An inner node over the operands in order (at least one), taken over; its
// flags are left for the caller, as with CasNewNode.
CasNode* CasNewNodeOver(std::uint8_t opcode, std::span<CasNode* const> operands);
CasNode* CasNewUnary(std::uint8_t opcode, CasNode* operand);
CasNode* CasNewBinary(std::uint8_t opcode, CasNode* operand1, CasNode* operand2);
CasNode* CasNewUnaryConst(std::uint8_t opcode, CasNode* operand);
CasNode* CasNewBinaryConst(std::uint8_t opcode, CasNode* operand1, CasNode* operand2);
CasNode* CasNewUnaryRaw(std::uint8_t opcode, CasNode* operand);
CasNode* CasNewBinaryRaw(std::uint8_t opcode, CasNode* operand1, CasNode* operand2);

// Takes over the BigInt. Plain kind only; the Checked form raises 15 for the
// overflow kind and 156 for any other kind.
CasNode* CasNewIntegerLeaf(BigInt* value);
CasNode* CasNewIntegerLeafChecked(BigInt* value);
CasNode* CasNewIntegerFromByte(std::uint8_t value);
CasNode* CasNewIntegerFromShort(std::int16_t value);
CasNode* CasNewIntegerFromInt(std::int32_t value);
// Floor of the value (raises 15 for a value that is not finite).
CasNode* CasNewIntegerFromReal(const BcdReal& value);
CasNode* CasNewRealLeaf(const BcdReal& value);

CasNode* CasNewEmptyName();
CasNode* CasNewNameLeaf(const char* text);  // first 8 bytes; null raises 156
CasNode* CasNewNameFromChar(char character);
CasNode* CasNewNameX();
CasNode* CasNewNameY();

CasNode* CasNewStringLeaf(const char* text);
CasNode* CasNewQualifiedNameLeaf(const char* text);
// A text starting with a double quote loses that quote and its last
// character; an empty remainder gives a null payload; a null text gives null.
CasNode* CasNewTextLeaf(const char* text, std::uint8_t opcode);
CasNode* CasNewStringLeafRaw(const char* text);
// Pool copy of text; null for an empty or null text.
char* CasDupText(const char* text);

// ---- constant builders ----

CasNode* CasNewZero();
CasNode* CasNewOne();
CasNode* CasNewMinusOne();
CasNode* CasNewTwo();
CasNode* CasNewThree();
CasNode* CasNewFive();
CasNode* CasNewMinusTwo();
CasNode* CasNewTen();
CasNode* CasNewOneEighty();
CasNode* CasNewFraction(std::int16_t numerator, std::int16_t denominator);
CasNode* CasNewHalf();
CasNode* CasNewMinusHalf();
CasNode* CasNewImagUnit();
CasNode* CasNewMinusImagUnit();
CasNode* CasNewPi();
CasNode* CasNewE();
CasNode* CasNewHalfPi();
CasNode* CasNewTwoPi();
CasNode* CasNewImagPi();
CasNode* CasNewUnsignedInfinity();
CasNode* CasNewPlusInfinity();
CasNode* CasNewMinusInfinity();

// ---- integer payloads ----
// The small constructors place an integer leaf's BigInt of up to
// kCasInlineIntegerBytes magnitude bytes in the leaf's own block, right
// after the node (one block per leaf instead of two), and so does a copy of
// such a leaf; longer values, copies of other leaves and a BigInt the
// caller hands in keep a block of their own. (Copying every short value
// inline left the pool's small holes unfilled: its first fit then searched
// more often than the blocks saved.)
// An inline BigInt is freed with its node: it must never reach BigFree,
// CasFree, CasRealloc or a BigInt operation that consumes, moves or keeps
// its operand. Reading it through u.integer is always fine, and so are the
// sign flips of BigNegate and BigAbs, which write it in place.

// Up to this length the node and its BigInt fit the block a bare node
// takes anyway (the pool rounds 24 bytes up to 28), so every leaf block
// stays the size of a node block and the pool's holes fit them all alike.
inline constexpr unsigned kCasInlineIntegerBytes = 2;

inline bool CasIntegerIsInline(const CasNode* leaf) {
  return leaf->u.integer == reinterpret_cast<const BigInt*>(leaf + 1);
}
// The leaf's BigInt as a block of the caller's own (a copy of an inline
// one); the leaf keeps a null payload. Raises 4 when the copy finds no room.
BigInt* CasDetachBigInt(CasNode* leaf);
// Sets the payload to value (taken over; null allowed), freeing the old one
// unless it is inline. The count is left for the caller.
inline void CasReplaceBigInt(CasNode* leaf, BigInt* value) {
  if (leaf->u.integer != nullptr && !CasIntegerIsInline(leaf)) BigFree(leaf->u.integer);
  leaf->u.integer = value;
}

// ---- release and copy ----

void CasFreeTree(CasNode* tree);  // null allowed
void CasFreeOperandCells(CasOperandCell* cells);
// Detaches the BigInt of an integer leaf (a copy of an inline one) and
// frees the node; 156 otherwise.
BigInt* CasTakeBigInt(CasNode* leaf);
CasNode* CasCopyTree(const CasNode* tree);  // null gives null
CasOperandCell* CasCopyOperandCells(const CasOperandCell* cells);
CasNode* CasCopyNodeShell(const CasNode* node);

// Recomputes the constant flag of a node from its operands.
void CasUpdateConstFlag(CasNode* node);

// ---- built-in name lookups: an opcode, or 0 when not found ----

std::uint8_t CasLookupConstantName(const char* text);
std::uint8_t CasLookupFunctionName(const char* text);
