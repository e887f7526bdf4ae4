#pragma once
// Exact integers of the algebra engine, kept in their byte layout, one pool
// block of n + 2 bytes:
//   byte 0   flags: bit 0 sign (1 negative), bits 1-3 kind (0 plain,
//            4 overflow), bits 4-7 zero
//   byte 1   length n, 1 to 254 for a plain value
//   byte 2.. magnitude, base 256, least significant byte first
// Normal form: no leading zero bytes except the value 0 (one byte 0, never
// signed). A result that would need 255 magnitude bytes or more becomes the
// overflow kind (length and magnitude then mean nothing), which every
// arithmetic operation passes through unchanged.
//
// Blocks come from the node pool; failures are raised through the error
// frames: 156 for misuse (null blocks, division by 0, broken invariants),
// 15 where noted, 4 when the pool is full. Unless noted, an operation
// consumes its operands (frees them or reuses a block for its result) and
// returns a block the caller owns; passing one block as both operands is
// allowed. "In place" operations may move the block and return the new one.
// The arithmetic works on 64-bit limbs inside; results are byte-identical to
// the byte-wise algorithms.

#include <cstdint>

#include "backup/algebra/kernel/decimal/bcd_real.h"
#include "backup/algebra/kernel/engine/cas_error_codes.h"

// Opaque: a BigInt* points at the first byte of the block.
struct BigInt;

inline constexpr int kBigMaxLength = 254;
inline constexpr std::uint8_t kBigSignBit = 0x01;
inline constexpr std::uint8_t kBigKindMask = 0x0E;
inline constexpr std::uint8_t kBigKindOverflow = 0x08;  // kind 4 in bits 1-3

// Byte access.
inline std::uint8_t* BigBytes(BigInt* x) { return reinterpret_cast<std::uint8_t*>(x); }
inline const std::uint8_t* BigBytes(const BigInt* x) {
  return reinterpret_cast<const std::uint8_t*>(x);
}
inline std::uint8_t BigFlags(const BigInt* x) { return BigBytes(x)[0]; }
inline std::uint8_t* BigMagnitude(BigInt* x) { return BigBytes(x) + 2; }
inline const std::uint8_t* BigMagnitude(const BigInt* x) { return BigBytes(x) + 2; }
inline std::uint8_t BigLength(const BigInt* x) { return BigBytes(x)[1]; }
inline bool BigIsNegative(const BigInt* x) { return (BigFlags(x) & kBigSignBit) != 0; }
inline unsigned BigKind(const BigInt* x) { return (BigFlags(x) & kBigKindMask) >> 1; }
inline bool BigIsSpecial(const BigInt* x) { return (BigFlags(x) & kBigKindMask) != 0; }

// ---- construction, access and conversion ----
BigInt* BigNew(unsigned length);  // 1..255; flags 0, magnitude not set
BigInt* BigFromByte(std::uint8_t value);
BigInt* BigFromShort(std::int16_t value);
BigInt* BigFromInt32(std::int32_t value);
BigInt* BigCopy(const BigInt* x);
void BigFree(BigInt* x);
std::int16_t BigToShort(const BigInt* x);  // -32767..32767, else 156
BigInt* BigNegate(BigInt* x);              // in place
BigInt* BigAbs(BigInt* x);                 // in place
int BigTestBit(const BigInt* x, std::uint16_t bit);

// ---- comparisons: 0 equal, 1 first greater, 2 first smaller ----
int BigCompare(const BigInt* a, const BigInt* b);
int BigCompareAbs(const BigInt* a, const BigInt* b);
int BigCompareByte(const BigInt* a, std::uint8_t n);
int BigCompareShort(const BigInt* a, std::int16_t v);
int BigCompareAbsByte(const BigInt* a, std::uint8_t n);
int BigCompareAbsUShort(const BigInt* a, std::uint16_t v);

// ---- arithmetic ----
BigInt* BigAdd(BigInt* a, BigInt* b);
BigInt* BigSub(BigInt* a, BigInt* b);
BigInt* BigAddByte(BigInt* a, std::uint8_t n);
BigInt* BigSubByte(BigInt* a, std::uint8_t n);
BigInt* BigMul(BigInt* a, BigInt* b);
BigInt* BigMulByte(BigInt* a, std::uint8_t n);  // in place, n 1..255
// Quotient truncated toward 0; the remainder through *remainder. Both carry
// sign(a) XOR sign(b) unless 0: 7 / -2 gives -3 remainder -1.
BigInt* BigDivMod(BigInt* a, BigInt* b, BigInt** remainder);
BigInt* BigDivModByte(BigInt* a, std::uint8_t d, std::uint8_t* remainder);  // in place
BigInt* BigShiftLeft1(BigInt* a);   // in place
BigInt* BigShiftRight1(BigInt* a);  // in place
BigInt* BigPowByte(BigInt* a, std::uint8_t e);
BigInt* BigPow(BigInt* a, BigInt* e);
BigInt* BigFactorial(BigInt* n);
BigInt* BigBinomialBytes(std::uint8_t n, std::uint8_t k);
BigInt* BigBinomial(BigInt* n, BigInt* k);

// ---- base-100 digit strings used by the text conversions ----
// A pool block: u16 count (little-endian), then count bytes.
struct BigDigitString;
void BigDigitStringFree(BigDigitString* digits);

// ---- text and real conversion ----
BigInt* BigFromDecimalText(const char* text);  // digits only, no sign
// digits x 10^zeros (zeros >= 0), as the text of those digits and zeros
// gives it (the overflow kind from 255 bytes on).
BigInt* BigFromScaledDecimal(std::uint64_t digits, int zeros);
int BigDecimalLength(const BigInt* x);         // characters, '-' included
// Append "-" and the digits through the counted appends of the output
// buffer; return the new output pointer. x is consumed.
char* BigAppendDecimal(BigInt* x, char* out);
char* BigAppendDecimalUncounted(BigInt* x, char* out);
// x is consumed; *error gets 0 or the code of the failing decimal step.
BcdReal BigToBcd(BigInt* x, CasErrorCode* error);
// The same value rounded once from its exact digits, 13 half up, as an
// exact integer's decimal is shown (the steps of BigToBcd may leave the
// 13th digit a unit off); past 10^300 the steps of BigToBcd.
BcdReal BigToBcdRoundedOnce(BigInt* x, CasErrorCode* error);
// Integer part of r, truncated toward 0, exact (the value's own decimal
// digits, not a 13-digit logarithm, decide its length). A value that is not
// finite raises 15, or an error value's own code; a magnitude of 256^254 or
// more gives the overflow kind.
BigInt* BigFromBcd(const BcdReal& r);

namespace cas {
// BigFromBcd, also telling whether r has a non-zero fractional part and
// whether it is below 0 (either pointer may be null).
BigInt* BigTruncateReal(const BcdReal& r, bool* hasFraction, bool* isNegative);
}  // namespace cas
