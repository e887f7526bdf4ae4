#pragma once
// Internal to the big-integer files: magnitudes as 64-bit limbs, and the
// glue between limbs and the stored byte layout. The arithmetic runs here;
// every result is written back in normal form, byte for byte what the
// byte-wise algorithms give.

#include <bit>
#include <cstdint>
#include <cstring>

#include "backup/algebra/kernel/bigint/big_int.h"
#include "backup/algebra/kernel/engine/engine.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/memstore/work_heap/work_heap.h"

namespace cas::big {

// 66 limbs hold a product of two 255-byte magnitudes (510 bytes).
inline constexpr int kMaxLimbs = 66;

struct Limbs {
  std::uint64_t w[kMaxLimbs];
  int n = 0;  // significant limbs; 0 is the value 0
};

inline void Trim(Limbs& v) {
  while (v.n > 0 && v.w[v.n - 1] == 0) --v.n;
}
// The value of a magnitude of 1 to 8 bytes, read without touching a byte
// past it.
inline std::uint64_t LoadWord(const std::uint8_t* magnitude, int length) {
  std::uint64_t word = 0;
  if constexpr (std::endian::native == std::endian::little) {
    if (length == 8) {
      std::memcpy(&word, magnitude, 8);
    } else if (length >= 4) {
      std::uint32_t low, high;
      std::memcpy(&low, magnitude, 4);
      std::memcpy(&high, magnitude + length - 4, 4);
      word = low | (std::uint64_t{high} << (8 * (length - 4)));
    } else {
      word = magnitude[0];
      if (length > 1) word |= std::uint64_t{magnitude[1]} << 8;
      if (length > 2) word |= std::uint64_t{magnitude[2]} << 16;
    }
  } else {
    for (int i = length - 1; i >= 0; --i) word = (word << 8) | magnitude[i];
  }
  return word;
}
// Writes the low `length` bytes (1 to 8) of word to magnitude.
inline void StoreWord(std::uint8_t* magnitude, std::uint64_t word, int length) {
  if constexpr (std::endian::native == std::endian::little) {
    if (length == 8) {
      std::memcpy(magnitude, &word, 8);
      return;
    }
    if (length >= 4) {
      const auto low = static_cast<std::uint32_t>(word);
      const auto high = static_cast<std::uint32_t>(word >> (8 * (length - 4)));
      std::memcpy(magnitude, &low, 4);
      std::memcpy(magnitude + length - 4, &high, 4);
      return;
    }
  }
  for (int i = 0; i < length; ++i) magnitude[i] = static_cast<std::uint8_t>(word >> (8 * i));
}
// Significant bytes of a word, at least 1.
inline int WordBytes(std::uint64_t word) { return word == 0 ? 1 : 8 - std::countl_zero(word) / 8; }
void LoadLong(Limbs& out, const std::uint8_t* magnitude, int length);
inline void Load(Limbs& out, const std::uint8_t* magnitude, int length) {
  // Most of the engine's numbers take one or two limbs: no call.
  if (length <= 8) {
    out.w[0] = LoadWord(magnitude, length);
    out.n = out.w[0] != 0 ? 1 : 0;
    return;
  }
  if (std::endian::native == std::endian::little && length <= 16) {
    std::uint64_t top;
    std::memcpy(&out.w[0], magnitude, 8);
    std::memcpy(&top, magnitude + length - 8, 8);
    out.w[1] = top >> (8 * (16 - length));
    out.n = out.w[1] != 0 ? 2 : (out.w[0] != 0 ? 1 : 0);
    return;
  }
  LoadLong(out, magnitude, length);
}
inline void Load(Limbs& out, const BigInt* x) { Load(out, BigMagnitude(x), BigLength(x)); }
// Significant bytes of the value, at least 1.
inline int ByteLength(const Limbs& v) {
  if (v.n == 0) return 1;
  const std::uint64_t top = v.w[v.n - 1];
  return (v.n - 1) * 8 + (64 - std::countl_zero(top) + 7) / 8;
}
// Writes the low `bytes` bytes of v (zero-extended) to magnitude.
void Store(const Limbs& v, std::uint8_t* magnitude, int bytes);

int CompareMagnitude(const Limbs& a, const Limbs& b);  // -1, 0, 1
void AddMagnitude(const Limbs& a, const Limbs& b, Limbs& out);
void SubMagnitude(const Limbs& a, const Limbs& b, Limbs& out);  // a >= b
// Products of at most two limbs each, and of longer values (both non-zero).
void MulTwoLimbs(const Limbs& a, const Limbs& b, Limbs& out);
void MulLongMagnitude(const Limbs& a, const Limbs& b, Limbs& out);
// Inline, so that the one-limb products most of the engine's numbers take
// pay for no call.
inline void MulMagnitude(const Limbs& a, const Limbs& b, Limbs& out) {
  if (a.n == 0 || b.n == 0) {
    out.n = 0;
    return;
  }
  if (a.n == 1 && b.n == 1) {
    const unsigned __int128 p = static_cast<unsigned __int128>(a.w[0]) * b.w[0];
    out.w[0] = static_cast<std::uint64_t>(p);
    out.w[1] = static_cast<std::uint64_t>(p >> 64);
    out.n = out.w[1] != 0 ? 2 : 1;
    return;
  }
  if (a.n <= 2 && b.n <= 2) {  // four word products, no loops
    MulTwoLimbs(a, b, out);
    return;
  }
  MulLongMagnitude(a, b, out);
}
// b non-zero. q and r may not alias a or b.
void DivModMagnitude(const Limbs& a, const Limbs& b, Limbs& q, Limbs& r);
// In place; returns the remainder.
std::uint64_t DivSmall(Limbs& v, std::uint64_t d);
// v * factor + addend, in place; inline, as its loops are short.
inline void MulSmallAdd(Limbs& v, std::uint64_t factor, std::uint64_t addend) {
  std::uint64_t carry = addend;
  for (int i = 0; i < v.n; ++i) {
    const unsigned __int128 t = static_cast<unsigned __int128>(v.w[i]) * factor + carry;
    v.w[i] = static_cast<std::uint64_t>(t);
    carry = static_cast<std::uint64_t>(t >> 64);
  }
  if (carry != 0) v.w[v.n++] = carry;
}

// Copies n bytes between distinct blocks. Blocks are at most 257 bytes:
// fixed-size moves beat the string-move instruction the compiler would pick
// for a short copy of variable length. Moves of one limb's width, so that
// limbs just written are read back without waiting for wider loads.
inline void CopyShort(std::uint8_t* to, const std::uint8_t* from, unsigned n) {
  if (n >= 8) {
    // From 64 bytes on the library copy's wide moves pay for its call.
    if (n >= 64) {
      std::memcpy(to, from, n);
      return;
    }
    unsigned i = 0;
    for (; i + 8 <= n; i += 8) std::memcpy(to + i, from + i, 8);
    if (i < n) std::memcpy(to + n - 8, from + n - 8, 8);
  } else if (n >= 4) {
    std::memcpy(to, from, 4);
    std::memcpy(to + n - 4, from + n - 4, 4);
  } else {
    for (unsigned i = 0; i < n; ++i) to[i] = from[i];
  }
}

// Block handling.
// x itself when its pool block holds `length` magnitude bytes, else a moved
// block with the old contents.
BigInt* WithRoom(BigInt* x, int length);
// Writes v into block x in normal form with the sign (dropped for 0);
// v must fit 255 bytes. Returns the (possibly moved) block.
BigInt* StoreValue(BigInt* x, const Limbs& v, bool negative);
// StoreValue of a value of one word.
BigInt* StoreWordValue(BigInt* x, std::uint64_t word, bool negative);
// The same into a block known to hold ByteLength(v) magnitude bytes.
void WriteValue(BigInt* x, const Limbs& v, bool negative, int length);
// v (at most 254 bytes) in a new block of its own size.
BigInt* NewValue(const Limbs& v, bool negative);
// Marks x as the overflow kind with the given sign.
BigInt* MarkOverflow(BigInt* x, bool negative);
// Frees b unless it is the same block as a.
inline void FreeOther(BigInt* a, BigInt* b) {
  if (a != b) CasFree(b);
}
bool IsZero(const BigInt* x);
[[noreturn]] void NullBlock();  // raises 156
inline void NeedBlock(const BigInt* x) {
  if (x == nullptr) [[unlikely]]
    NullBlock();
}
// Usable bytes of x's pool block, as cas::PoolBlockBytes gives them (156
// for a pointer outside the pool), read inline: the product and store paths
// ask on nearly every call, and the call and look-up cost as much as a
// short product's arithmetic.
inline std::uint32_t BlockBytes(const BigInt* x) {
  if (x == nullptr) [[unlikely]]
    NullBlock();
  const auto p = reinterpret_cast<std::uintptr_t>(x);
  const auto first = reinterpret_cast<std::uintptr_t>(cas::TheEngine().poolBase);
  if (p < first || p > first + kCasPoolBytes) [[unlikely]]
    NullBlock();
  WorkHeapBlock header;
  std::memcpy(&header, reinterpret_cast<const std::uint8_t*>(x) - kWorkHeapBlockHeaderBytes, sizeof header);
  return header.sizeBytes - kWorkHeapBlockHeaderBytes;
}
// Drops leading zero bytes (156 for a zero length); a zero loses its sign.
void NormaliseBlock(BigInt* x);
// Grows x by one byte holding value; at 255 bytes marks it overflowed.
BigInt* GrowBlockByOne(BigInt* x, std::uint8_t value);

}  // namespace cas::big
