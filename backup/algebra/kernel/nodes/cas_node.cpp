/*
 * Builds the nodes of expression trees in pool memory. Constructors take a zeroed block, fill in
 * opcode, flags and count, and link the operands or payload they were given without copying
 * operands, so the new node becomes their owner. The unary and binary families share one builder
 * each and differ only in the constant flag: derived from the operands, forced on, or left off.
 * Small integers take a shorter path that puts node and number in one block, which the code that
 * detaches a number has to respect.
 */
#include "backup/algebra/kernel/nodes/cas_node.h"

#include <cstring>

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"

namespace {

// Zeroing matters to the callers: links and text start out null, and names get their zero padding
// from it.
CasNode* AllocNode(std::uint8_t opcode, std::uint8_t flags, std::uint16_t count) {
  auto* node = static_cast<CasNode*>(CasAlloc(sizeof(CasNode)));
  std::memset(node, 0, sizeof *node);
  node->opcode = opcode;
  node->flags = flags;
  node->count = count;
  return node;
}

CasOperandCell* AllocCell(CasNode* operand) {
  auto* cell = static_cast<CasOperandCell*>(CasAlloc(sizeof(CasOperandCell)));
  cell->operand = operand;
  cell->next = nullptr;
  return cell;
}

void NeedTree(const CasNode* tree) {
  if (tree == nullptr) CasRaiseError(kCasErrInternal);
}

// Gives the flag bit or 0, so two results joined with & are constant only when both operands are.
std::uint8_t ConstantOf(const CasNode* node) { return node->flags & kCasFlagConstant; }

// The operand is checked before allocation, so a null one raises without a node having been taken.
CasNode* Unary(std::uint8_t opcode, CasNode* operand, std::uint8_t flags) {
  NeedTree(operand);
  CasNode* node = AllocNode(opcode, flags, 1);
  node->u.links.first = operand;
  return node;
}

CasNode* Binary(std::uint8_t opcode, CasNode* operand1, CasNode* operand2, std::uint8_t flags) {
  NeedTree(operand1);
  NeedTree(operand2);
  CasNode* node = AllocNode(opcode, flags, 2);
  node->u.links.first = operand1;
  node->u.links.cells = AllocCell(operand2);
  return node;
}

// Copies up to the limit, the size of a name or a zero byte, whichever comes first: "abcdefghij"
// keeps "abcdefgh", with no terminator.
CasNode* NameLeaf(const char* text, std::size_t maxBytes) {
  CasNode* node = AllocNode(kOpName, 0, 0);
  for (std::size_t i = 0; i < maxBytes && i < sizeof(CasName) && text[i] != '\0'; ++i)
    node->u.name.bytes[i] = text[i];
  return node;
}

CasNode* TextLeaf(std::uint8_t opcode, const char* text, std::size_t length) {
  CasNode* node = AllocNode(opcode, kCasFlagFinal, 0);
  if (length > 0) {
    char* copy = static_cast<char*>(CasAlloc(static_cast<std::uint32_t>(length + 1)));
    std::memcpy(copy, text, length);
    // The terminator is written separately because the source may run on past length, as when a
    // closing quote is being dropped.
    copy[length] = '\0';
    node->u.text = copy;
  }
  return node;
}

// An integer leaf with room for a BigInt of length bytes right after the
// node; the BigInt's flags and length bytes set, the magnitude left.
CasNode* InlineIntegerLeaf(unsigned length, std::uint8_t bigFlags) {
  // Room for the node, the number's two leading bytes and its magnitude: 24 + 2 + 2 = 28 bytes for
  // a two-byte value.
  auto* node = static_cast<CasNode*>(CasAlloc(static_cast<std::uint32_t>(sizeof(CasNode) + 2 + length)));
  std::memset(node, 0, sizeof *node);
  node->opcode = kOpInteger;
  node->flags = kCasFlagFinal | kCasFlagConstant;
  node->count = static_cast<std::uint16_t>(length);
  // This must be exactly the address after the node, as CasIntegerIsInline recognises an inline
  // number by that comparison alone.
  auto* value = reinterpret_cast<BigInt*>(node + 1);
  BigBytes(value)[0] = bigFlags;
  BigBytes(value)[1] = static_cast<std::uint8_t>(length);
  node->u.integer = value;
  return node;
}

// The leaf BigFromInt32(value) gives, in one block: the fewest bytes, and
// no sign on 0.
CasNode* InlineIntegerFromInt(std::int32_t value) {
  // Widened before negating, since the magnitude of -2147483648 does not fit in 32 signed bits.
  const std::int64_t wide = value;
  const auto magnitude = static_cast<std::uint32_t>(wide < 0 ? -wide : wide);
  unsigned length = 1;
  while (length < 4 && (magnitude >> (8 * length)) != 0) ++length;
  // Values up to 65535 in magnitude stay inline; 65536 needs three bytes and gets a block of its
  // own.
  if (length > kCasInlineIntegerBytes) return CasNewIntegerLeafChecked(BigFromInt32(value));
  CasNode* node = InlineIntegerLeaf(length, value < 0 ? kBigSignBit : 0);
  std::uint8_t* bytes = BigMagnitude(node->u.integer);
  // Low byte first: 300 is stored as 44, 1.
  for (unsigned i = 0; i < length; ++i) bytes[i] = static_cast<std::uint8_t>(magnitude >> (8 * i));
  return node;
}

bool IsLeadByte(unsigned char byte) { return byte >= 0x80 && byte <= 0xFE; }

}  // namespace

CasNode* CasNewNode(std::uint8_t opcode, std::uint16_t count) { return AllocNode(opcode, 0, count); }

CasNode* CasNewNodeOver(std::uint8_t opcode, std::span<CasNode* const> operands) {
  CasNode* node = CasNewNode(opcode, static_cast<std::uint16_t>(operands.size()));
  node->u.links.first = operands[0];
  node->u.links.cells = nullptr;
  CasOperandCell** tail = &node->u.links.cells;
  for (std::size_t i = 1; i < operands.size(); ++i) {
    auto* cell = static_cast<CasOperandCell*>(CasAlloc(sizeof(CasOperandCell)));
    cell->operand = operands[i];
    cell->next = nullptr;
    *tail = cell;
    tail = &cell->next;
  }
  return node;
}

CasNode* CasNewUnary(std::uint8_t opcode, CasNode* operand) {
  // Checked here as well as in Unary, because ConstantOf reads the operand before Unary is
  // entered.
  NeedTree(operand);
  return Unary(opcode, operand, ConstantOf(operand));
}

CasNode* CasNewBinary(std::uint8_t opcode, CasNode* operand1, CasNode* operand2) {
  NeedTree(operand1);
  NeedTree(operand2);
  return Binary(opcode, operand1, operand2, ConstantOf(operand1) & ConstantOf(operand2));
}

CasNode* CasNewUnaryConst(std::uint8_t opcode, CasNode* operand) {
  return Unary(opcode, operand, kCasFlagConstant);
}

CasNode* CasNewBinaryConst(std::uint8_t opcode, CasNode* operand1, CasNode* operand2) {
  return Binary(opcode, operand1, operand2, kCasFlagConstant);
}

CasNode* CasNewUnaryRaw(std::uint8_t opcode, CasNode* operand) { return Unary(opcode, operand, 0); }

CasNode* CasNewBinaryRaw(std::uint8_t opcode, CasNode* operand1, CasNode* operand2) {
  return Binary(opcode, operand1, operand2, 0);
}

CasNode* CasNewIntegerLeaf(BigInt* value) {
  if (value == nullptr) CasRaiseError(kCasErrInternal);
  CasNode* node = AllocNode(kOpInteger, kCasFlagFinal | kCasFlagConstant, BigLength(value));
  node->u.integer = value;
  return node;
}

CasNode* CasNewIntegerLeafChecked(BigInt* value) {
  if (value == nullptr) CasRaiseError(kCasErrInternal);
  switch (BigKind(value)) {
    case 0:
      return CasNewIntegerLeaf(value);
    case 4:
      CasRaiseError(kCasErrOverflow);
    default:
      CasRaiseError(kCasErrInternal);
  }
}

CasNode* CasNewIntegerFromByte(std::uint8_t value) {
  CasNode* node = InlineIntegerLeaf(1, 0);
  BigMagnitude(node->u.integer)[0] = value;
  return node;
}

CasNode* CasNewIntegerFromShort(std::int16_t value) { return InlineIntegerFromInt(value); }

CasNode* CasNewIntegerFromInt(std::int32_t value) { return InlineIntegerFromInt(value); }

BigInt* CasDetachBigInt(CasNode* leaf) {
  BigInt* value = leaf->u.integer;
  // The copy is made before the leaf is changed, so if it raises for lack of room the leaf still
  // has its number. The node block itself stays with the caller.
  if (value != nullptr && CasIntegerIsInline(leaf)) value = BigCopy(value);
  leaf->u.integer = nullptr;
  return value;
}

CasNode* CasNewRealLeaf(const BcdReal& value) {
  CasNode* node = AllocNode(kOpReal, kCasFlagFinal | kCasFlagConstant, 0);
  node->u.real = value;
  return node;
}

CasNode* CasNewEmptyName() { return AllocNode(kOpName, 0, 0); }

CasNode* CasNewNameLeaf(const char* text) {
  if (text == nullptr) CasRaiseError(kCasErrInternal);
  return NameLeaf(text, sizeof(CasName));
}

// The limit of 1 is what stops the copy, as a single character has no terminator after it.
CasNode* CasNewNameFromChar(char character) { return NameLeaf(&character, 1); }

CasNode* CasNewNameX() { return CasNewNameFromChar('x'); }

CasNode* CasNewNameY() { return CasNewNameFromChar('y'); }

CasNode* CasNewStringLeaf(const char* text) { return CasNewTextLeaf(text, kOpString); }

CasNode* CasNewQualifiedNameLeaf(const char* text) { return CasNewTextLeaf(text, kOpQualifiedName); }

CasNode* CasNewTextLeaf(const char* text, std::uint8_t opcode) {
  if (opcode != kOpString && opcode != kOpQualifiedName) CasRaiseError(kCasErrInternal);
  if (text == nullptr) return nullptr;
  if (text[0] != '"') return TextLeaf(opcode, text, std::strlen(text));
  // Drop the opening quote and the last character (the closing quote, when
  // there is one); a two-byte character goes whole.
  const char* body = text + 1;
  std::size_t lastStart = 0, end = 0;
  bool any = false;
  // Finds where the last character starts. For "abc" in quotes the body is abc plus a quote,
  // lastStart ends at 3 and abc is kept; a lone quote leaves nothing.
  while (body[end] != '\0') {
    lastStart = end;
    any = true;
    // A lead byte right before the terminator counts as one byte, so the scan cannot step over the
    // end.
    end += (IsLeadByte(static_cast<unsigned char>(body[end])) && body[end + 1] != '\0') ? 2 : 1;
  }
  return TextLeaf(opcode, body, any ? lastStart : 0);
}

// Quotes are kept here, and a null text gives an empty string leaf where CasNewTextLeaf returns
// null.
CasNode* CasNewStringLeafRaw(const char* text) {
  return TextLeaf(kOpString, text == nullptr ? "" : text, text == nullptr ? 0 : std::strlen(text));
}

char* CasDupText(const char* text) {
  if (text == nullptr || text[0] == '\0') return nullptr;
  const std::size_t length = std::strlen(text);
  char* copy = static_cast<char*>(CasAlloc(static_cast<std::uint32_t>(length + 1)));
  std::memcpy(copy, text, length + 1);
  return copy;
}

CasNode* CasNewIntegerFromReal(const BcdReal& value) {
  bool fraction = false, negative = false;
  BigInt* integer = cas::BigTruncateReal(value, &fraction, &negative);
  // Below 2^15 in magnitude the value is floored (-2.5 gives -3); from there
  // on the integer part is kept as it is.
  const bool small = !BigIsSpecial(integer) && BigLength(integer) <= 2 &&
                     (BigLength(integer) == 1 || BigMagnitude(integer)[1] < 0x80);
  // The sign comes from the flag because truncation can lose it: -0.5 truncates to 0 and must give
  // -1. Likewise -32767.5 gives -32768, while -32768.5 stays at -32768.
  if (small && fraction && negative) integer = BigSubByte(integer, 1);
  return CasNewIntegerLeafChecked(integer);
}
