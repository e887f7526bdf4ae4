#pragma once
// Values of the program language: a text evaluated through the engine into
// a number slot (kinds 1 and 2) or a stored expression in the caller's
// expression slot (every other kind), conversions between the two, and the
// text of a value.

#include <cstdint>
#include <string>

#include "backup/algebra/kernel/decimal_math/bcd_complex.h"

// Value kinds: the memory-store type of an evaluated value.
enum PrgValueKind : int {
  kValueReal = 1,
  kValueComplex = 2,
  kValueString = 5,
  kValueList = 10,
  kValueMatrix = 12,
  kValueExpression = 18,
};

// The usual size of an expression slot, and the answer buffer of a
// statement.
inline constexpr std::uint32_t kPrgExprBytes = 3072;
inline constexpr std::uint32_t kPrgAnswerBytes = 15360;

// Evaluates length bytes of token text. mode 0 exact, 1 approximate, 2 as
// the Decimal setting says. capacity: the bytes expr holds (at most
// kPrgAnswerBytes). 0 with *kind, or the engine's error.
int PrgEvaluateText(const char* text, int length, BcdComplex* number, std::uint8_t* expr, std::uint32_t capacity,
                    int* kind, int mode);

// Kinds 1 and 2: the number into a stored expression in expr (7 when it
// would exceed 3072 bytes or the capacity); *kind becomes 18. Kind 18: the
// stored expression approximated into the number slot, *kind 1 or 2 (the
// conversion's error otherwise). Any other kind: 32.
int PrgConvertValue(BcdComplex* number, std::uint8_t* expr, std::uint32_t capacity, int* kind);

// The text of a value (a number is converted first): a string with bare
// set gives its characters without quotes; anything else its linear text.
// 0, or 1 when a break is pending, else 4.
int PrgValueText(const BcdComplex& number, const std::uint8_t* expr, int kind, bool bare, std::string* text);

// The text of a string item (type 5) up to its NUL, bounded by the item.
// 0, or the mapped store status, 32 when the item is not a string.
int PrgStringItemText(const char* folder, const char* name, std::string* text);

// Bytes of a stored expression (its size word), 0 when it cannot be one.
std::uint32_t PrgStoredSize(const std::uint8_t* expr, std::uint32_t capacity);
