#pragma once
// The header of program ('G', 71) and function ('H', 72) items, and the
// small accessors of its words. Words are unsigned 32-bit in the live
// store's byte order.
//
// A program (kind word 0, 1 or 2) has three words: source length, compiled
// length, kind word; then the source area (parameter list and NUL, the
// statement text ended by 0xFF) and the compiled area. A function defined
// by an expression (kind word 3) has four: the word at 4 is the length of
// its text area, the word at 12 the attribute word, and the text area at 16
// holds the parameter list and NUL, then the body in token form.
//
// Everything read from an item is checked against the item's size.

#include <cstdint>

namespace memstore {

constexpr uint8_t kItemTypeProgram = 71;   // 'G'
constexpr uint8_t kItemTypeFunction = 72;  // 'H'

// Kind codes that TokParseProgramHeader gives.
constexpr int kProgramKindPlain = 0;       // kind word 1 with text
constexpr int kProgramKindNoText = 1;      // no text cursor
constexpr int kProgramKindWord0 = 2;       // kind word 0
constexpr int kProgramKindWord2 = 3;       // kind word 2
constexpr int kProgramKindExpression = 4;  // a function defined by an expression

}  // namespace memstore

// Classifies item data of `size` bytes and `type`: 0 with the kind code,
// or 32 for an item that is no program or function (or whose header does
// not fit its size). For kind codes 0, 2, 3 and 4 the cursors (may be null)
// get the parameter text and the text after its NUL; otherwise null.
int TokParseProgramHeader(const uint8_t* data, uint32_t size, uint8_t type, const char** parameterText,
                          const char** text, int* kindCode);

// TokParseProgramHeader of the item (folder, name); 4 when it does not
// exist. The cursors point into the live store until data next moves.
int TokFunctionKind(const char* folder, const char* name, const char** parameterText, const char** text,
                    int* kindCode);

// The kind word (offset 8); 4 when the item is missing or too short.
int TokReadItemWord8(const char* folder, const char* name, uint32_t* word);

// The attribute word (offset 12) of a function: read or write, 4 on failure.
int TokReadItemWord12(const char* folder, const char* name, uint32_t* word);
int TokWriteItemWord12(const char* folder, const char* name, uint32_t word);

// Body of a function defined by an expression: offset = parameter text
// length + 17, length = word 4 - (parameter text length + 1). 4 on failure
// (missing item, no four-word header, text outside the item).
int TokFunctionBodyExtent(const char* folder, const char* name, uint32_t* bodyOffset, uint32_t* bodyLength);
