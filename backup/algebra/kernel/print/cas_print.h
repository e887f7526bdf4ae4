#pragma once
// The expression printer: a tree as one line of linear calculator text.
//
// Every byte goes through the counted appends of the output buffer
// (cas_output_buffer.h), so one printed text holds at most 3070 characters
// and a longer one raises 4 with the text terminated where it stopped; the
// destination is a caller buffer of at least 3072 bytes. CasPrintLength
// walks exactly as CasPrintNode does, writing nothing, so a caller can size
// a buffer first. Consistency failures raise 156: a sum with fewer than two
// terms, an infix node without operands. Nothing is allocated except short
// copies of numbers while they are written.

#include <cstddef>
#include <cstdint>

#include "backup/algebra/kernel/engine/cas_error_codes.h"
#include "backup/algebra/kernel/nodes/cas_node.h"

// The printed name of an opcode; "unknown" for opcodes without one.
const char* CasOpcodeName(std::uint8_t opcode);
// The text between the operands of an infix node; "," for every opcode
// that has no operator of its own.
const char* CasOperatorText(std::uint8_t opcode);
// 1 (lowest, "with") to 9 (atoms); negative numbers rank as a negation.
int CasPrintPrecedence(const CasNode* node);
// The precedence below which the first / a later operand of an infix node
// of this opcode is put in parentheses.
int CasLeftThreshold(std::uint8_t opcode);
int CasRightThreshold(std::uint8_t opcode);
// Whether an operand of this precedence printed at this threshold needs
// parentheses (an or or xor inside another one always does).
bool CasNeedsParentheses(int precedence, int threshold);

// Prints tree at buffer with the output count set to 0 before and after
// (also when a raise unwinds). Returns the terminator's position.
char* CasPrintToBuffer(CasNode* tree, char* buffer);
// Prints tree into a buffer of size bytes: at most size - 1 bytes and the
// terminator. A longer text is cut there rather than refused, and nothing
// is written past the buffer. Returns the terminator's position.
char* CasPrintToBuffer(CasNode* tree, char* buffer, std::size_t size);
// Prints one node at position; returns the new end (NUL-terminated).
char* CasPrintNode(CasNode* node, char* position);
// The number of bytes CasPrintNode writes for node.
std::size_t CasPrintLength(const CasNode* node);

// Under the verbatim parser variant, byte 5 in a string stands for a double
// quote: it prints as one and is changed to one in the string too.

// Prints the tree in *slot as a finished result: an error node as the text
// of its first code, anything else through CasPrintChecked. Returns the
// terminator's position.
char* CasPrintResult(CasNode** slot, char* buffer, int full);
// In Real mode a non-real tree becomes error node 17 (merged with the error
// nodes among its operands) and prints as that code's text; otherwise the
// tree in *slot is replaced by its display form and printed, and a printed
// length different from the pre-count raises 200 "$ Length Mismatch".
char* CasPrintChecked(CasNode** slot, char* buffer, int full);

// Turns error nodes that stand for result words into those words and lets
// the first failure among the operands stand for the whole tree. Takes over
// tree; *code gets the code the result stands for, or 0.
CasNode* CasNormalizeResult(CasNode* tree, CasErrorCode* code);
