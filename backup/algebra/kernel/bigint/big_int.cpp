// Big integers: construction, access, comparisons, addition and shifts.

#include "backup/algebra/kernel/bigint/big_int.h"

#include <bit>
#include <cstring>

#include "backup/algebra/kernel/bigint/big_limbs.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"

using namespace cas::big;

namespace {

// Builds, compares, adds and shifts sign-and-magnitude integers held in single pool blocks. Sums
// load both magnitudes into limbs, choose addition or subtraction by the signs, and write the
// result back into an operand's block, while shifts and sign changes work on the bytes directly.
// Comparisons rely on normal form, so code that can leave a zero top byte must normalise before
// handing the block on. Growing a block may move it, which makes earlier pointers into it stale.
BigInt* FromMagnitude(std::uint32_t magnitude, bool negative) {
  int length = 1;
  while (length < 4 && (magnitude >> (8 * length)) != 0) ++length;
  BigInt* x = BigNew(static_cast<unsigned>(length));
  std::uint8_t* bytes = BigBytes(x);
  for (int i = 0; i < length; ++i) bytes[2 + i] = static_cast<std::uint8_t>(magnitude >> (8 * i));
  bytes[0] = (negative && magnitude != 0) ? kBigSignBit : 0;
  return x;
}

// Gives the 0, 1, 2 codes of the public comparisons; BigCompare also uses it on kinds.
int CompareBytes(unsigned a, unsigned b) { return a == b ? 0 : (a > b ? 1 : 2); }

// Drops leading zero bytes; a zero loses its sign.
void Normalise(BigInt* x) {
  std::uint8_t* bytes = BigBytes(x);
  // A length of 0 breaks the layout: even the value 0 has one magnitude byte.
  if (bytes[1] == 0) CasRaiseError(kCasErrInternal);
  while (bytes[1] > 1 && bytes[1 + bytes[1]] == 0) --bytes[1];
  // Halving -1 ends here with a signed 0, which must lose its sign to stay in normal form.
  if (bytes[1] == 1 && bytes[2] == 0) bytes[0] &= static_cast<std::uint8_t>(~kBigSignBit);
}

// Grows x by one byte holding value, or marks it overflowed at 255 bytes.
BigInt* GrowByOne(BigInt* x, std::uint8_t value) {
  const int length = BigLength(x);
  // The longest plain value has 254 bytes, so growing one of that length gives the overflow kind,
  // with the sign kept by the mask 0xF1.
  if (length + 1 >= 255) {
    BigBytes(x)[0] = static_cast<std::uint8_t>((BigFlags(x) & 0xF1) | kBigKindOverflow);
    return x;
  }
  // The block may move here, so the writes below fetch its bytes again through x.
  x = WithRoom(x, length + 1);
  BigBytes(x)[1] = static_cast<std::uint8_t>(length + 1);
  BigBytes(x)[2 + length] = value;
  return x;
}

}  // namespace

// The caller must fill the magnitude in normal form; only the flags and the length are set here.
BigInt* BigNew(unsigned length) {
  if (length < 1 || length > 255) CasRaiseError(kCasErrInternal);
  auto* x = static_cast<BigInt*>(CasAlloc(length + 2));
  BigBytes(x)[0] = 0;
  BigBytes(x)[1] = static_cast<std::uint8_t>(length);
  return x;
}

BigInt* BigFromByte(std::uint8_t value) {
  BigInt* x = BigNew(1);
  BigBytes(x)[2] = value;
  return x;
}

BigInt* BigFromShort(std::int16_t value) {
  // Widening first lets -32768 be negated to 32768, which a 16-bit value cannot hold.
  const std::int32_t v = value;
  return FromMagnitude(static_cast<std::uint32_t>(v < 0 ? -v : v), v < 0);
}

BigInt* BigFromInt32(std::int32_t value) {
  // In 64 bits -2147483648 negates without overflow, and its magnitude still fits the unsigned
  // 32-bit argument.
  const std::int64_t v = value;
  return FromMagnitude(static_cast<std::uint32_t>(v < 0 ? -v : v), v < 0);
}

BigInt* BigCopy(const BigInt* x) {
  NeedBlock(x);
  const unsigned size = BigLength(x) + 2u;
  auto* copy = static_cast<BigInt*>(CasAlloc(size));
  CopyShort(BigBytes(copy), BigBytes(x), size);
  return copy;
}

void BigFree(BigInt* x) {
  NeedBlock(x);
  CasFree(x);
}

std::int16_t BigToShort(const BigInt* x) {
  NeedBlock(x);
  if (BigIsSpecial(x) || BigLength(x) > 2) CasRaiseError(kCasErrInternal);
  const std::uint8_t* m = BigMagnitude(x);
  const unsigned magnitude = m[0] | (BigLength(x) == 2 ? m[1] << 8 : 0);
  // The range is symmetric, so -32768 raises as well although the return type could hold it.
  if (magnitude > 32767) CasRaiseError(kCasErrInternal);
  const int value = static_cast<int>(magnitude);
  return static_cast<std::int16_t>(BigIsNegative(x) ? -value : value);
}

BigInt* BigNegate(BigInt* x) {
  NeedBlock(x);
  // Zero is passed over because normal form has no negative 0.
  if (!IsZero(x)) BigBytes(x)[0] ^= kBigSignBit;
  return x;
}

BigInt* BigAbs(BigInt* x) {
  NeedBlock(x);
  BigBytes(x)[0] &= static_cast<std::uint8_t>(~kBigSignBit);
  return x;
}

int BigTestBit(const BigInt* x, std::uint16_t bit) {
  NeedBlock(x);
  // A bit above the stored bytes raises instead of reading as 0. Bit 9, for example, is bit 1 of
  // byte 1 and needs a length of at least 2.
  if (bit / 8 >= BigLength(x)) CasRaiseError(kCasErrInternal);
  return (BigMagnitude(x)[bit / 8] >> (bit % 8)) & 1;
}

// ---- comparisons ----

int BigCompareAbs(const BigInt* a, const BigInt* b) {
  const int la = BigLength(a), lb = BigLength(b);
  // Without leading zero bytes the longer magnitude is the greater one, so 256 (two bytes) beats
  // 255 (one byte) unread.
  if (la != lb) return la > lb ? 1 : 2;
  const std::uint8_t* ma = BigMagnitude(a);
  const std::uint8_t* mb = BigMagnitude(b);
  int i = la;
  if constexpr (std::endian::native == std::endian::little) {
    // Eight bytes at a time from the top: a little-endian word's order is
    // the order of its bytes read from the most significant.
    for (; i >= 8; i -= 8) {
      std::uint64_t wa, wb;
      std::memcpy(&wa, ma + i - 8, 8);
      std::memcpy(&wb, mb + i - 8, 8);
      if (wa != wb) return wa > wb ? 1 : 2;
    }
  }
  // Compares the bytes the word loop left, or all of them on a big-endian machine. With 11 bytes,
  // one word covers bytes 10 to 3 and this loop takes 2 to 0.
  for (--i; i >= 0; --i) {
    const int c = CompareBytes(ma[i], mb[i]);
    if (c != 0) return c;
  }
  return 0;
}

int BigCompare(const BigInt* a, const BigInt* b) {
  // An overflow value ranks above any plain one and equal to another overflow, whatever the signs.
  if (BigIsSpecial(a)) return CompareBytes(BigKind(a), BigKind(b));
  if (BigIsSpecial(b)) return 2;
  const bool na = BigIsNegative(a), nb = BigIsNegative(b);
  // Among negatives the larger magnitude is the smaller value, hence the swapped operands: -5
  // against -3 compares 3 with 5 and gives 2.
  if (na && nb) return BigCompareAbs(b, a);
  if (na) return 2;
  if (nb) return 1;
  return BigCompareAbs(a, b);
}

int BigCompareByte(const BigInt* a, std::uint8_t n) {
  if (BigIsSpecial(a)) return 1;
  if (BigIsNegative(a)) return 2;
  return BigCompareAbsByte(a, n);
}

int BigCompareShort(const BigInt* a, std::int16_t v) {
  if (BigIsSpecial(a)) return 1;
  const bool negative = BigIsNegative(a);
  if (negative && v >= 0) return 2;
  if (negative) {
    // The negation is done in int, so v = -32768 becomes 32768, which fits the unsigned argument.
    const int c = BigCompareAbsUShort(a, static_cast<std::uint16_t>(-v));
    // 3 - c swaps the codes 1 and 2 for two negatives: -5 against -3 has c = 1 and gives 2.
    return c == 0 ? 0 : 3 - c;
  }
  if (v < 0) return 1;
  return BigCompareAbsUShort(a, static_cast<std::uint16_t>(v));
}

int BigCompareAbsByte(const BigInt* a, std::uint8_t n) {
  if (BigLength(a) > 1) return 1;
  return CompareBytes(BigMagnitude(a)[0], n);
}

int BigCompareAbsUShort(const BigInt* a, std::uint16_t v) {
  if (BigLength(a) > 2) return 1;
  if (v < 256) return BigCompareAbsByte(a, static_cast<std::uint8_t>(v));
  // From here v needs two bytes, so a one-byte magnitude is smaller; otherwise a has exactly two,
  // and the high byte decides first.
  if (BigLength(a) < 2) return 2;
  const int high = CompareBytes(BigMagnitude(a)[1], v >> 8);
  return high != 0 ? high : CompareBytes(BigMagnitude(a)[0], v & 0xFF);
}

// ---- addition ----

namespace {

// x + y on limbs, signs apart, written into block `into`.
BigInt* AddInto(BigInt* into, const Limbs& x, bool nx, const Limbs& y, bool ny) {
  Limbs sum;
  bool negative;
  if (nx == ny) {
    AddMagnitude(x, y, sum);
    negative = nx;
    if (ByteLength(sum) >= 255) return MarkOverflow(into, negative);
  } else if (CompareMagnitude(x, y) >= 0) {
    // Equal magnitudes also come here; the difference is then 0 and StoreValue drops the sign.
    SubMagnitude(x, y, sum);
    negative = nx;
  } else {
    // SubMagnitude needs the larger magnitude first, and the result takes that operand's sign: 3 +
    // (-5) is computed as 5 - 3 and stored as -2.
    SubMagnitude(y, x, sum);
    negative = ny;
  }
  return StoreValue(into, sum, negative);
}

// a + n or a - n for a byte n: the sum of a and a one-byte block, which is
// never the longer operand, without making that block.
BigInt* AddByteInto(BigInt* a, std::uint8_t n, bool subtract) {
  NeedBlock(a);
  if (BigIsSpecial(a)) return a;
  Limbs x, y;
  Load(x, a);
  y.w[0] = n;
  // Limbs hold 0 as no limbs at all, so a zero byte must not count as one.
  y.n = n != 0 ? 1 : 0;
  return AddInto(a, x, BigIsNegative(a), y, subtract && n != 0);
}

}  // namespace

BigInt* BigAdd(BigInt* a, BigInt* b) {
  NeedBlock(a);
  NeedBlock(b);
  if (BigIsSpecial(a)) {
    // The first operand's overflow wins. FreeOther is used because a and b may be the same block.
    FreeOther(a, b);
    return a;
  }
  if (BigIsSpecial(b)) {
    // Here a is plain and b is not, so they are different blocks and a can be freed outright.
    CasFree(a);
    return b;
  }
  Limbs x, y;
  // Both magnitudes and signs are read out before a block is released or overwritten.
  Load(x, a);
  Load(y, b);
  const bool na = BigIsNegative(a), nb = BigIsNegative(b);
  // The result goes into the longer operand (the first on equal lengths).
  BigInt* into = BigLength(a) >= BigLength(b) ? a : b;
  FreeOther(into, into == a ? b : a);
  return AddInto(into, x, na, y, nb);
}

BigInt* BigSub(BigInt* a, BigInt* b) {
  NeedBlock(b);
  if (a == b) {  // x - x: negating the shared block would negate a too
    NeedBlock(a);
    if (BigIsSpecial(a)) return a;
    // Writes the normal-form 0 straight into the shared block, which always has room for one
    // magnitude byte.
    BigBytes(a)[0] = 0;
    BigBytes(a)[1] = 1;
    BigBytes(a)[2] = 0;
    return a;
  }
  return BigAdd(a, BigNegate(b));
}

BigInt* BigAddByte(BigInt* a, std::uint8_t n) { return AddByteInto(a, n, false); }

BigInt* BigSubByte(BigInt* a, std::uint8_t n) { return AddByteInto(a, n, true); }

// ---- shifts ----

BigInt* BigShiftLeft1(BigInt* a) {
  NeedBlock(a);
  std::uint8_t* m = BigMagnitude(a);
  const int length = BigLength(a);
  unsigned carry = 0;
  for (int i = 0; i < length; ++i) {
    // t is at most 2 * 255 + 1 = 511, so the carry is 0 or 1. Doubling 128 leaves byte 0 with
    // carry 1, and the appended byte 1 makes 256.
    const unsigned t = m[i] * 2u + carry;
    m[i] = static_cast<std::uint8_t>(t);
    carry = t >> 8;
  }
  return carry != 0 ? GrowByOne(a, 1) : a;
}

BigInt* BigShiftRight1(BigInt* a) {
  NeedBlock(a);
  std::uint8_t* m = BigMagnitude(a);
  unsigned carry = 0;
  for (int i = BigLength(a) - 1; i >= 0; --i) {
    const unsigned byte = m[i];
    // The bit shifted out of the byte above enters as 128. Only the magnitude is halved, so -3
    // becomes -1, rounding toward 0.
    m[i] = static_cast<std::uint8_t>(carry * 128 + byte / 2);
    carry = byte & 1;
  }
  // The top byte may have become 0: 256 halves to the bytes 128, 0 and must shrink to one byte.
  Normalise(a);
  return a;
}

namespace cas::big {
// Shared with the other big-integer files.
void NormaliseBlock(BigInt* x) { Normalise(x); }
// Callers must continue with the returned pointer, since growing can move the block.
BigInt* GrowBlockByOne(BigInt* x, std::uint8_t value) { return GrowByOne(x, value); }
}  // namespace cas::big
