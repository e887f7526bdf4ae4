// Big integers against recorded result bytes: operands of every length
// 1..254, either sign, zero and limb-boundary magnitudes, with results at
// the 255-byte limit. The vectors (tools/oracles/big_int_bytes_oracle.py)
// hold the hash of each result's flags, length and magnitude, or the error
// raised, so a change of sign of zero, of length, of the overflow kind's
// sign or of which operation raises what shows as a mismatch.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "backup/algebra/kernel/bigint/big_int.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/algebra/kernel/tests/engine_fixture.h"

namespace {

// The oracle's stream: splitmix64.
class SplitMix {
 public:
  explicit SplitMix(std::uint64_t seed) : state_(seed) {}
  // The state moves by a fixed odd step, modulo 2^64, and the mixed copy is returned. The recorded
  // vectors depend on how many draws come before each case, so adding, dropping or reordering a
  // call anywhere shifts every later operand.
  std::uint64_t next() {
    state_ += 0x9E3779B97F4A7C15ull;
    std::uint64_t z = state_;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }

 private:
  std::uint64_t state_;
};

// A stored value as bytes: flags, length, magnitude.
using Stored = std::vector<std::uint8_t>;

// Patterns 0 to 3 give random bytes, 4 to 6 fixed shapes and 7 the value zero, which ignores the
// requested length. The pattern and the sign are drawn first in every case, and only the random
// patterns draw further.
Stored DrawOperand(SplitMix& rng, int length) {
  const std::uint64_t pattern = rng.next() % 8;
  const bool negative = (rng.next() & 1) != 0;
  if (pattern == 7) return {0, 1, 0};
  // Two header bytes precede the magnitude. The zero fill lets patterns 5 and 6 write only their
  // nonzero bytes.
  Stored x(static_cast<std::size_t>(length) + 2, 0);
  x[1] = static_cast<std::uint8_t>(length);
  std::uint8_t* m = x.data() + 2;
  if (pattern == 4) {
    std::memset(m, 0xFF, static_cast<std::size_t>(length));
  } else if (pattern == 5) {
    // The magnitude is stored lowest byte first, so this sets the top bit alone: length 8 gives
    // 2^63, length 9 gives 2^71.
    m[length - 1] = 0x80;
  } else if (pattern == 6) {
    // Length 9 gives 2^64 + 1, a one in each of two limbs. At length 1 both writes hit the same
    // byte and the value is 1.
    m[0] = 1;
    m[length - 1] = 1;
  } else {
    for (int i = 0; i < length; ++i) m[i] = static_cast<std::uint8_t>(rng.next());
    // A zero top byte would break the normal form, in which the length is minimal.
    if (m[length - 1] == 0) m[length - 1] = 1;
  }
  // The magnitude is nonzero in every pattern that gets here, so the sign can't produce a negative
  // zero.
  x[0] = negative ? kBigSignBit : 0;
  return x;
}

// Random bytes, unsigned; top -1 sets the top byte's two high bits, else
// the top byte is drawn on its own as 1..255.
Stored DrawMagnitude(SplitMix& rng, int length, int top) {
  Stored x(static_cast<std::size_t>(length) + 2, 0);
  x[1] = static_cast<std::uint8_t>(length);
  for (int i = 0; i < length; ++i) x[2 + i] = static_cast<std::uint8_t>(rng.next());
  if (top < 0) {
    // Index 1 + length is the top magnitude byte, since the magnitude starts at index 2. Setting
    // 0xC0 leaves it in 0xC0..0xFF.
    x[1 + length] |= 0xC0;
  } else {
    // This replaces the byte drawn in the loop, so the branch uses length + 1 draws. The range
    // leaves out 0 to keep the length minimal.
    x[1 + length] = static_cast<std::uint8_t>(rng.next() % 255 + 1);
  }
  return x;
}

// The vector must hold exactly x[1] + 2 bytes, as both draw functions ensure, because the copy
// covers flags, length and magnitude in one go. Each operation consumes its operands, so every
// case makes its own blocks.
BigInt* Make(const Stored& x) {
  BigInt* b = BigNew(x[1]);
  std::memcpy(BigBytes(b), x.data(), x.size());
  return b;
}

void HashBytes(std::uint64_t& h, const std::uint8_t* data, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    // XOR comes before the multiplication, as in 64-bit FNV-1a; swapping the two steps would
    // change every recorded hash.
    h ^= data[i];
    h *= 0x100000001B3ull;
  }
}

// Hashes a result's meaningful bytes and frees it.
void HashResult(std::uint64_t& h, BigInt* x) {
  // A special kind is identified by its flag byte alone, so the bytes after it are left out. A
  // plain zero hashes three bytes: 0, 1, 0.
  const std::size_t n = BigIsSpecial(x) ? 1 : BigLength(x) + 2u;
  HashBytes(h, BigBytes(x), n);
  CasFree(x);
}

// SetUp loads the vectors into a map keyed by operation and index, Check compares one case and
// counts it, and the test finally compares that count with the map's size, so a vector that no
// case asks for also fails.
class BigIntBytes : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    std::ifstream in(ROMWRIGHT_SOURCE_DIR "/backup/algebra/kernel/tests/data/big_int_bytes_vectors.txt");
    // A fatal failure in SetUp keeps the test body from running, so a missing file gives one
    // message instead of thousands.
    ASSERT_TRUE(in) << "vectors missing";
    std::string op, result;
    int index = 0;
    while (in >> op >> index >> result) expected_[op + " " + std::to_string(index)] = result;
    ASSERT_GT(expected_.size(), 4000u);
  }

  // Runs one case: `work` returns the result bytes' hash; a raised error
  // gives "E<code>" (the pool is reset: the case's blocks are lost).
  template <class Work>
  void Check(const char* op, int index, Work&& work) {
    // The key has the form SetUp builds, for example "add 2".
    const std::string key = std::string(op) + " " + std::to_string(index);
    std::uint64_t h = 0xCBF29CE484222325ull;
    // When an error is raised, h may hold a partly built hash; it is then ignored and only the
    // code is compared.
    const CasErrorCode code = Raised([&] { work(h); });
    std::string got;
    if (code != kCasOk) {
      got = "E" + std::to_string(static_cast<int>(code));
      CasResetPool();
    } else {
      // Sixteen hex digits and the terminator. The zero padding matters because the comparison is
      // between strings.
      char text[17];
      std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
      got = text;
      ASSERT_EQ(cas::PoolBytesInUse(), 0u) << key << ": blocks left behind";
    }
    // Looking up with find leaves the map unchanged; operator[] would insert missing keys and
    // distort the final count.
    const auto it = expected_.find(key);
    ASSERT_NE(it, expected_.end()) << key << " has no vector";
    EXPECT_EQ(got, it->second) << key;
    ++checked_;
  }

  std::map<std::string, std::string> expected_;
  std::size_t checked_ = 0;
};

TEST_F(BigIntBytes, EveryOperationMatchesTheRecordedBytes) {
  // One generator serves all the loops below, so their order is as much a part of the vectors as
  // the seed.
  SplitMix rng(20261214);
  for (int length = 1; length <= 254; ++length) {
    for (int variant = 0; variant < 2; ++variant) {
      // Indices run from 2 to 509 without repeats: length 1 takes 2 and 3, length 254 takes 508
      // and 509.
      const int index = 2 * length + variant;
      const Stored a = DrawOperand(rng, length);
      const std::uint64_t addChoice = rng.next() % 2;
      // The length is drawn only when the choice is 1, so the number of draws depends on the
      // choice. Equal lengths let carries and borrows run through both operands.
      const int addLength = addChoice == 0 ? length : static_cast<int>(rng.next() % 254) + 1;
      const Stored b = DrawOperand(rng, addLength);
      // The blocks are made inside the lambda, so an error raised while making them is caught by
      // Check as well.
      Check("add", index, [&](std::uint64_t& h) { HashResult(h, BigAdd(Make(a), Make(b))); });
      Check("sub", index, [&](std::uint64_t& h) { HashResult(h, BigSub(Make(a), Make(b))); });
      const auto addend = static_cast<std::uint8_t>(rng.next());
      Check("addbyte", index, [&](std::uint64_t& h) { HashResult(h, BigAddByte(Make(a), addend)); });
      Check("subbyte", index, [&](std::uint64_t& h) { HashResult(h, BigSubByte(Make(a), addend)); });

      const std::uint64_t mulChoice = rng.next() % 3;
      // Nonzero operands of m and n bytes have a product of m + n - 1 or m + n bytes. With length
      // 100, 155 bytes give 254 or 255, on both sides of the limit, and 156 bytes give 255 or 256,
      // beyond it.
      int mulLength = mulChoice == 0 ? 255 - length : 256 - length;
      if (mulChoice == 2) mulLength = static_cast<int>(rng.next() % 254) + 1;
      // Without the clamp, length 1 would ask for a 255-byte operand under choice 1.
      mulLength = std::min(254, std::max(1, mulLength));
      const Stored c = DrawOperand(rng, mulLength);
      Check("mul", index, [&](std::uint64_t& h) { HashResult(h, BigMul(Make(a), Make(c))); });
      const auto factor = static_cast<std::uint8_t>(rng.next());
      Check("mulbyte", index, [&](std::uint64_t& h) { HashResult(h, BigMulByte(Make(a), factor)); });

      const std::uint64_t divChoice = rng.next() % 8;
      const std::uint64_t divDraw = rng.next();
      // One case in eight may have a divisor longer than the dividend; the others stay within
      // 1..length. Both draws are taken before the choice is used.
      const int divLength = static_cast<int>(divChoice == 0 ? divDraw % 254 + 1 : divDraw % static_cast<unsigned>(length) + 1);
      const Stored d = DrawOperand(rng, divLength);
      // The divisor can be zero through pattern 7. Whatever comes of it, error code or bytes, is
      // compared like any other outcome. The quotient must be hashed before the remainder to match
      // the vector.
      Check("div", index, [&](std::uint64_t& h) {
        BigInt* remainder = nullptr;
        BigInt* quotient = BigDivMod(Make(a), Make(d), &remainder);
        HashResult(h, quotient);
        HashResult(h, remainder);
      });
      const auto divisor = static_cast<std::uint8_t>(rng.next());
      Check("divbyte", index, [&](std::uint64_t& h) {
        // A preset value keeps the hash defined even if the call leaves r unwritten.
        std::uint8_t r = 0xEE;
        HashResult(h, BigDivModByte(Make(a), divisor, &r));
        HashBytes(h, &r, 1);
      });
    }
    const Stored base = DrawOperand(rng, length % 8 + 1);
    const std::uint64_t powChoice = rng.next() % 3;
    const std::uint64_t powDraw = rng.next();
    // One case in three takes an exponent of 256..1200, which needs the big-integer form; the
    // others take 0..255, which fits the byte form.
    const int e = static_cast<int>(powChoice == 0 ? powDraw % 945 + 256 : powDraw & 0xFF);
    Check("pow", length, [&](std::uint64_t& h) {
      BigInt* power = e > 255 ? BigPow(Make(base), BigFromShort(static_cast<std::int16_t>(e)))
                              : BigPowByte(Make(base), static_cast<std::uint8_t>(e));
      HashResult(h, power);
    });
  }
  // 254-byte operands with a high top byte: sums and byte products reach
  // 255 bytes; divisors with a top byte below 0x80 make the scaling raise 15.
  for (int index = 0; index < 96; ++index) {
    const Stored a = DrawMagnitude(rng, 254, -1);
    const bool negativeA = (rng.next() & 1) != 0;
    const Stored b = DrawMagnitude(rng, 254, -1);
    const bool negativeB = (rng.next() & 1) != 0;
    // The operand is taken by value, so a and b keep their unsigned form. No check for zero is
    // needed, as these magnitudes have a nonzero top byte.
    const auto withSign = [](Stored x, bool negative) {
      x[0] = negative ? kBigSignBit : 0;
      return x;
    };
    // With b and its negation both added to a, one of the two sums adds the magnitudes, 0xC0 +
    // 0xC0 carrying into byte 255, and the other cancels them.
    const Stored sa = withSign(a, negativeA), sb = withSign(b, negativeB), minusB = withSign(b, !negativeB);
    Check("limitadd", index, [&](std::uint64_t& h) { HashResult(h, BigAdd(Make(sa), Make(sb))); });
    Check("limitsub", index, [&](std::uint64_t& h) { HashResult(h, BigAdd(Make(sa), Make(minusB))); });
    const auto n = static_cast<std::uint8_t>(rng.next());
    Check("limitaddbyte", index, [&](std::uint64_t& h) { HashResult(h, BigAddByte(Make(sa), n)); });
    Check("limitsubbyte", index, [&](std::uint64_t& h) { HashResult(h, BigSubByte(Make(sa), n)); });
    Check("limitmulbyte", index, [&](std::uint64_t& h) { HashResult(h, BigMulByte(Make(sa), n)); });
    // Lengths 2..254, so the one-byte divisor stays with the byte division above.
    const int divisorLength = static_cast<int>(rng.next() % 253) + 2;
    const Stored d = withSign(DrawMagnitude(rng, divisorLength, 1), negativeB);
    Check("limitdiv", index, [&](std::uint64_t& h) {
      BigInt* remainder = nullptr;
      BigInt* quotient = BigDivMod(Make(sa), Make(d), &remainder);
      HashResult(h, quotient);
      HashResult(h, remainder);
    });
  }
  // Equal lengths differing in one byte (or none): every position of the
  // word-wise comparison decides once.
  for (int index = 0; index < 508; ++index) {
    const int length = index / 2 + 1;
    const Stored a = DrawOperand(rng, length);
    Stored b = a;
    // The bound is b's own length byte, not length, because a zero operand has one byte whatever
    // length was asked for.
    const int position = static_cast<int>(rng.next() % b[1]);
    b[2 + position] = static_cast<std::uint8_t>(rng.next());
    // The new byte may have cleared the top one. A single zero byte is left alone, as that is how
    // 0 is stored.
    if (b[1] > 1 && b[1 + b[1]] == 0) b[1 + b[1]] = 1;
    const bool bIsZero = b[1] == 1 && b[2] == 0;
    const bool negativeB = (rng.next() & 1) != 0;
    b[0] = negativeB && !bIsZero ? kBigSignBit : 0;
    Check("compare", index, [&](std::uint64_t& h) {
      BigInt* x = Make(a);
      BigInt* y = Make(b);
      const std::uint8_t answers[2] = {static_cast<std::uint8_t>(BigCompare(x, y)),
                                       static_cast<std::uint8_t>(BigCompareAbs(x, y))};
      HashBytes(h, answers, 2);
      // Comparing does not consume its operands, so they are freed here; otherwise the pool check
      // would fail.
      CasFree(x);
      CasFree(y);
    });
  }
  for (int n = 0; n <= 300; ++n) {
    Check("fact", n, [&](std::uint64_t& h) { HashResult(h, BigFactorial(BigFromShort(static_cast<std::int16_t>(n)))); });
  }
  for (int index = 0; index < 256; ++index) {
    const int length = index % 8 + 1;
    const Stored base = DrawOperand(rng, length);
    // The bound keeps the power within 128 bits: one-byte bases go up to exponent 16, three-byte
    // bases up to 5 and eight-byte bases up to 2.
    const auto e = static_cast<std::uint8_t>(1 + rng.next() % static_cast<unsigned>(130 / (8 * length)));
    Check("wordpow", index, [&](std::uint64_t& h) { HashResult(h, BigPowByte(Make(base), e)); });
  }
  for (int index = 0; index < 512; ++index) {
    const Stored a = DrawOperand(rng, index % 16 + 1);
    // The two indices together run through all 256 pairs of lengths 1..16, twice over.
    const Stored b = DrawOperand(rng, index / 16 % 16 + 1);
    Check("smallmul", index, [&](std::uint64_t& h) { HashResult(h, BigMul(Make(a), Make(b))); });
  }
  for (int index = 0; index < 64; ++index) {
    const Stored a = DrawOperand(rng, index % 16 + 1);
    Check("smallsquare", index, [&](std::uint64_t& h) {
      BigInt* x = Make(a);
      // One block serves as both operands and must be released only once.
      HashResult(h, BigMul(x, x));
    });
  }
  // The loops above make 6535 checks: 4318 in the first, 576 at the limit, 508 comparisons, 301
  // factorials, 256 word powers, 512 small products and 64 squares.
  EXPECT_EQ(checked_, expected_.size()) << "every vector is checked";
}

}  // namespace
