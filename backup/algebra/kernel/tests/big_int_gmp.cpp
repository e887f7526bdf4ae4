// Big integers against GMP on random operands up to 254 bytes: every plain
// result must have the same value (and so, in normal form, the same bytes);
// results of 255 bytes or more must be the overflow kind with the sign of
// the true result.

#include <gmp.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "backup/algebra/kernel/bigint/big_int.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/algebra/kernel/tests/engine_fixture.h"

namespace {

// Owns one GMP integer, initialised to 0 and cleared on leaving scope. The binomial test relies on
// that initial 0 as its expected value when k exceeds n.
class Mpz {
 public:
  Mpz() { mpz_init(z_); }
  ~Mpz() { mpz_clear(z_); }
  // A copied mpz_t would share its limbs with the original, and both destructors would clear them.
  Mpz(const Mpz&) = delete;
  Mpz& operator=(const Mpz&) = delete;
  mpz_ptr get() { return z_; }
  mpz_srcptr get() const { return z_; }

 private:
  mpz_t z_;
};

// Reads a plain value only, since the length and magnitude are taken as they stand. The bytes are
// imported lowest first. Import yields a non-negative number, so the sign is applied afterwards.
void ToMpz(const BigInt* x, Mpz& out) {
  mpz_import(out.get(), BigLength(x), -1, 1, 0, 0, BigMagnitude(x));
  if (BigIsNegative(x)) mpz_neg(out.get(), out.get());
}

BigInt* FromMpz(const Mpz& value) {
  // The bit count is rounded up to bytes: 256^254 - 1 has 2032 bits and takes 254 bytes, while 0
  // is reported as one bit and takes one byte.
  const std::size_t bytes = std::max<std::size_t>(1, (mpz_sizeinbase(value.get(), 2) + 7) / 8);
  BigInt* x = BigNew(static_cast<unsigned>(bytes));
  // Exporting 0 writes nothing, so the zero fill supplies its single byte.
  std::vector<std::uint8_t> buffer(bytes, 0);
  std::size_t written = 0;
  mpz_export(buffer.data(), &written, -1, 1, 0, 0, value.get());
  std::memcpy(BigMagnitude(x), buffer.data(), bytes);
  // Export drops the sign, so it is set here from the GMP value; 0 comes out unsigned.
  BigBytes(x)[0] = mpz_sgn(value.get()) < 0 ? kBigSignBit : 0;
  return x;
}

std::string Text(const Mpz& value) {
  // Room for a minus sign and the terminator. The digit count may be one too high, which does no
  // harm because the string ends at the terminator.
  std::vector<char> buffer(mpz_sizeinbase(value.get(), 10) + 2);
  mpz_get_str(buffer.data(), 10, value.get());
  return buffer.data();
}

// Checks x against the expected value; consumes x. A power's overflow
// keeps the sign of the squaring or product step at which it arose, so
// only its kind is checked.
void ExpectValue(BigInt* x, const Mpz& expected, const std::string& what, bool overflowSignKnown = true) {
  SCOPED_TRACE(what);
  // Base 256 digits are bytes: 256^254 has 255 of them and overflows, 256^254 - 1 has 254 and is
  // plain.
  const bool overflows = mpz_sizeinbase(expected.get(), 256) >= 255 && mpz_sgn(expected.get()) != 0;
  if (overflows) {
    // When the sign is not known, the result's own sign bit goes into the expected flags, so the
    // comparison tests the kind only.
    const int sign = overflowSignKnown ? (mpz_sgn(expected.get()) < 0 ? kBigSignBit : 0) : (BigFlags(x) & kBigSignBit);
    EXPECT_EQ(BigFlags(x), kBigKindOverflow | sign)
        << "expected the overflow kind for " << Text(expected).size() << " digits";
  } else {
    // The kind has to be settled before ToMpz, which would read a special value's length and
    // magnitude as if it were plain.
    ASSERT_EQ(BigKind(x), 0u) << "unexpected special kind";
    Mpz got;
    ToMpz(x, got);
    EXPECT_EQ(mpz_cmp(got.get(), expected.get()), 0) << "got " << Text(got) << "\nwant " << Text(expected);
    // Normal form: no leading zero byte, and 0 unsigned with one byte.
    EXPECT_TRUE(BigLength(x) == 1 || BigMagnitude(x)[BigLength(x) - 1] != 0);
    if (BigLength(x) == 1 && BigMagnitude(x)[0] == 0) {
      EXPECT_EQ(BigFlags(x), 0);
    }
  }
  CasFree(x);
}

// GoogleTest builds a new fixture for each test, so each starts from the same seed and draws the
// same operands whichever other tests run.
class BigIntAgainstGmp : public EngineTest {
 protected:
  // A random plain value of 1..maxBytes bytes with a random sign.
  BigInt* Random(int maxBytes) {
    std::uniform_int_distribution<int> lengths(1, maxBytes);
    std::uniform_int_distribution<int> bytes(0, 255);
    const int length = lengths(rng_);
    BigInt* x = BigNew(static_cast<unsigned>(length));
    for (int i = 0; i < length; ++i) BigMagnitude(x)[i] = static_cast<std::uint8_t>(bytes(rng_));
    // Keeps the length minimal. A single byte may stay 0, which is the normal form of zero.
    if (length > 1 && BigMagnitude(x)[length - 1] == 0) BigMagnitude(x)[length - 1] = 1;
    // The sign draw is taken even for zero, which then stays unsigned, since a negative zero is
    // not in normal form.
    if (bytes(rng_) & 1 && !(length == 1 && BigMagnitude(x)[0] == 0)) BigBytes(x)[0] = kBigSignBit;
    return x;
  }
  // Both ends are included.
  int RandomInt(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng_); }

  std::mt19937_64 rng_{20261212};
};

TEST_F(BigIntAgainstGmp, AddAndSubtract) {
  for (int i = 0; i < 2000; ++i) {
    ASSERT_EQ(Raised([&] {
                // The size is an upper bound that Random draws within, not the length itself.
                // Every fourth round allows both operands the full 254 bytes, where a sum can
                // carry into byte 255.
                const int size = i % 4 == 0 ? 254 : RandomInt(1, 254);
                BigInt* a = Random(size);
                BigInt* b = Random(size);
                Mpz ma, mb, sum, difference;
                ToMpz(a, ma);
                ToMpz(b, mb);
                mpz_add(sum.get(), ma.get(), mb.get());
                mpz_sub(difference.get(), ma.get(), mb.get());
                // The GMP values are taken before any arithmetic, because the operations consume
                // their operands. The sum works on copies so that the difference can use up the
                // originals.
                ExpectValue(BigAdd(BigCopy(a), BigCopy(b)), sum, "add " + Text(ma) + " " + Text(mb));
                ExpectValue(BigSub(a, b), difference, "sub " + Text(ma) + " " + Text(mb));
              }),
              kCasOk);
    ASSERT_EQ(cas::PoolBytesInUse(), 0u) << "operands consumed, results freed";
  }
}

TEST_F(BigIntAgainstGmp, AddAndSubtractAByte) {
  // Short values cross zero and change sign; long ones carry into a new
  // byte, up to the overflow kind at 255 bytes.
  for (int i = 0; i < 3000; ++i) {
    ASSERT_EQ(Raised([&] {
                // Every fiftieth value is 256^254 - 1, where adding 1 or more overflows. Other
                // even rounds use a single byte, so that 5 - 9 = -4 and similar sign changes come
                // up often.
                BigInt* a = i % 50 == 0 ? BigNew(254) : Random(i % 2 == 0 ? 1 : RandomInt(1, 254));
                if (i % 50 == 0) std::memset(BigMagnitude(a), 0xFF, 254);
                const auto n = static_cast<std::uint8_t>(RandomInt(0, 255));
                Mpz ma, sum, difference;
                ToMpz(a, ma);
                mpz_add_ui(sum.get(), ma.get(), n);
                mpz_sub_ui(difference.get(), ma.get(), n);
                const std::string what = Text(ma) + " and " + std::to_string(n);
                ExpectValue(BigAddByte(BigCopy(a), n), sum, "add " + what);
                ExpectValue(BigSubByte(a, n), difference, "sub " + what);
              }),
              kCasOk);
    ASSERT_EQ(cas::PoolBytesInUse(), 0u);
  }
}

TEST_F(BigIntAgainstGmp, MultiplyAndDivideByAByte) {
  // In place: the product may grow by one byte (or become the overflow kind
  // at 255 bytes), the quotient keeps the dividend's sign unless it is 0.
  for (int i = 0; i < 3000; ++i) {
    ASSERT_EQ(Raised([&] {
                // Every fortieth dividend is 256^254 - 1, for which any factor of 2 or more gives
                // 255 bytes.
                BigInt* a = i % 40 == 0 ? BigNew(254) : Random(RandomInt(1, 254));
                if (i % 40 == 0) std::memset(BigMagnitude(a), 0xFF, 254);
                const auto n = static_cast<std::uint8_t>(RandomInt(0, 255));
                // The divisor starts at 1 because GMP cannot divide by 0; the factor may be 0, and
                // the product must then be an unsigned zero.
                const auto d = static_cast<std::uint8_t>(RandomInt(1, 255));
                Mpz ma, product, quotient;
                ToMpz(a, ma);
                mpz_mul_ui(product.get(), ma.get(), n);
                // GMP returns the absolute value of the remainder here, which matches the unsigned
                // byte the division stores in r.
                const unsigned long expectedRemainder = mpz_tdiv_q_ui(quotient.get(), ma.get(), d);
                const std::string what = Text(ma) + " and " + std::to_string(n) + ", " + std::to_string(d);
                ExpectValue(BigMulByte(BigCopy(a), n), product, "mul " + what);
                std::uint8_t r = 0xAA;
                ExpectValue(BigDivModByte(a, d, &r), quotient, "div " + what);
                // Read in a statement of its own, after the division has written r.
                EXPECT_EQ(r, expectedRemainder) << what;
              }),
              kCasOk);
    ASSERT_EQ(cas::PoolBytesInUse(), 0u);
  }
}

TEST_F(BigIntAgainstGmp, Multiply) {
  for (int i = 0; i < 2000; ++i) {
    ASSERT_EQ(Raised([&] {
                BigInt* a = Random(254);
                // With a bound of 254 many products go far past the limit; the bound of 130 leaves
                // more of them plain or close to it.
                BigInt* b = Random(i % 3 == 0 ? 254 : 130);
                Mpz ma, mb, product;
                ToMpz(a, ma);
                ToMpz(b, mb);
                mpz_mul(product.get(), ma.get(), mb.get());
                ExpectValue(BigMul(a, b), product, "mul " + Text(ma) + " " + Text(mb));
              }),
              kCasOk);
    ASSERT_EQ(cas::PoolBytesInUse(), 0u) << "operands consumed, result freed";
  }
}

TEST_F(BigIntAgainstGmp, SmallValuesMultiplyAndDivideWithoutLeavingBlocks) {
  // One to four 64-bit limbs: results land in an operand's block when it
  // has room, or in a new one; either way nothing else stays behind.
  for (int i = 0; i < 3000; ++i) {
    ASSERT_EQ(Raised([&] {
                BigInt* a = Random(RandomInt(1, 32));
                BigInt* b = Random(RandomInt(1, 32));
                // Only a one-byte operand can be zero. It is replaced before ToMpz, so both sides
                // divide by the same 7.
                if (BigLength(b) == 1 && BigMagnitude(b)[0] == 0) BigMagnitude(b)[0] = 7;
                Mpz ma, mb, product, q, r;
                ToMpz(a, ma);
                ToMpz(b, mb);
                mpz_mul(product.get(), ma.get(), mb.get());
                mpz_tdiv_qr(q.get(), r.get(), ma.get(), mb.get());
                // GMP gives the remainder the dividend's sign, the engine the quotient's: for 7 /
                // -2 GMP has remainder 1 and the expected one is -1, for -7 / -2 GMP has -1 and
                // the expected one is 1.
                mpz_abs(r.get(), r.get());
                // The sign comes from the operands, not from q, which may be 0: 1 / -2 has
                // quotient 0 but an expected remainder of -1.
                if (mpz_sgn(ma.get()) * mpz_sgn(mb.get()) < 0) mpz_neg(r.get(), r.get());
                const std::string what = Text(ma) + " " + Text(mb);
                ExpectValue(BigMul(BigCopy(a), BigCopy(b)), product, "mul " + what);
                BigInt* remainder = nullptr;
                ExpectValue(BigDivMod(a, b, &remainder), q, "div " + what + " quotient");
                // The remainder is a separate block that the division hands over; ExpectValue
                // frees it, as it does the quotient.
                ExpectValue(remainder, r, "div " + what + " remainder");
              }),
              kCasOk);
    ASSERT_EQ(cas::PoolBytesInUse(), 0u);
  }
}

TEST_F(BigIntAgainstGmp, SquareOfTheSameBlock) {
  for (int i = 0; i < 200; ++i) {
    ASSERT_EQ(Raised([&] {
                // An n-byte number has a square of 2n - 1 or 2n bytes, so bases up to 127 bytes
                // stay plain and bases from 128 bytes overflow. A bound of 140 covers both sides.
                BigInt* a = Random(140);
                Mpz ma, square;
                ToMpz(a, ma);
                mpz_mul(square.get(), ma.get(), ma.get());
                // Both arguments are the same block, so it must be consumed once; freeing it twice
                // or not at all is what this case is after.
                ExpectValue(BigMul(a, a), square, "square " + Text(ma));
              }),
              kCasOk);
    ASSERT_EQ(cas::PoolBytesInUse(), 0u);
  }
}

TEST_F(BigIntAgainstGmp, DivideTruncatesAndTheRemainderTakesTheQuotientsSign) {
  for (int i = 0; i < 3000; ++i) {
    ASSERT_EQ(Raised([&] {
                // One byte below the limit leaves room for the extra byte that scaling the
                // dividend may need when the divisor's top byte is below 0x80.
                BigInt* a = Random(253);
                // Every fifth divisor is a single byte. The others may be longer than the
                // dividend, and then the quotient is 0 and the remainder has the dividend's
                // magnitude.
                BigInt* b = Random(i % 5 == 0 ? 1 : RandomInt(1, 253));
                if (BigLength(b) == 1 && BigMagnitude(b)[0] == 0) BigMagnitude(b)[0] = 3;
                Mpz ma, mb, q, r;
                ToMpz(a, ma);
                ToMpz(b, mb);
                mpz_tdiv_qr(q.get(), r.get(), ma.get(), mb.get());
                mpz_abs(r.get(), r.get());
                if (mpz_sgn(ma.get()) * mpz_sgn(mb.get()) < 0) mpz_neg(r.get(), r.get());
                BigInt* remainder = nullptr;
                const std::string what = "div " + Text(ma) + " " + Text(mb);
                ExpectValue(BigDivMod(a, b, &remainder), q, what + " quotient");
                ExpectValue(remainder, r, what + " remainder");
              }),
              kCasOk);
    ASSERT_EQ(cas::PoolBytesInUse(), 0u);
  }
}

TEST_F(BigIntAgainstGmp, DivisionAtLimbEdges) {
  // Magnitudes of all-ones, a lone top bit and a lone low bit, at lengths
  // on both sides of 64-bit limb boundaries: the quotient estimates hit
  // their corrections and the divisor's top limb takes extreme values.
  struct Pattern {
    const char* name;
    // The fill goes in first, then low into byte 0 and top into the last byte. Every top is
    // nonzero, which keeps the length minimal and the divisor away from 0.
    std::uint8_t fill, top, low;
  };
  // At 8 bytes "ones" is 2^64 - 1; at 9 bytes "top bit" is 2^71 and "top and low" is 2^64 + 1.
  const Pattern patterns[] = {{"ones", 0xFF, 0xFF, 0xFF}, {"top bit", 0x00, 0x80, 0x00},
                              {"top and low", 0x00, 0x01, 0x01}, {"alternating", 0xAA, 0xFF, 0x55}};
  const int lengths[] = {1, 7, 8, 9, 16, 17, 24, 32, 33, 64, 127, 200, 253};
  auto make = [](const Pattern& p, int length) {
    BigInt* x = BigNew(static_cast<unsigned>(length));
    std::memset(BigMagnitude(x), p.fill, static_cast<std::size_t>(length));
    BigMagnitude(x)[0] = p.low;
    BigMagnitude(x)[length - 1] = p.top;
    // With one byte, low and top share a position, and top must win: a low of 0x00 would make the
    // divisor zero.
    if (length == 1) BigMagnitude(x)[0] = p.top;
    return x;
  };
  for (const Pattern& pa : patterns) {
    for (const Pattern& pb : patterns) {
      for (int la : lengths) {
        for (int lb : lengths) {
          // Skips quotients that are 0 by length alone. That leaves 91 length pairs for each of
          // the 16 pattern pairs, 1456 divisions in all.
          if (lb > la) continue;
          const std::string what = std::string(pa.name) + "/" + std::to_string(la) + " by " + pb.name + "/" +
                                   std::to_string(lb);
          ASSERT_EQ(Raised([&] {
                      BigInt* a = make(pa, la);
                      BigInt* b = make(pb, lb);
                      Mpz ma, mb, q, r;
                      ToMpz(a, ma);
                      ToMpz(b, mb);
                      // The patterns are unsigned, so GMP's remainder already has the expected
                      // sign.
                      mpz_tdiv_qr(q.get(), r.get(), ma.get(), mb.get());
                      BigInt* remainder = nullptr;
                      ExpectValue(BigDivMod(a, b, &remainder), q, what + " quotient");
                      ExpectValue(remainder, r, what + " remainder");
                    }),
                    kCasOk)
              << what;
          ASSERT_EQ(cas::PoolBytesInUse(), 0u);
        }
      }
    }
  }
}

TEST_F(BigIntAgainstGmp, DivideA254ByteDividendThatNeedsNoExtraByte) {
  for (int i = 0; i < 300; ++i) {
    ASSERT_EQ(Raised([&] {
                BigInt* a = Random(254);
                BigInt* b = Random(RandomInt(2, 254));
                // A top byte of at least 0x80 in the divisor means no scaling.
                BigMagnitude(b)[BigLength(b) - 1] |= 0x80;
                Mpz ma, mb, q, r;
                ToMpz(a, ma);
                ToMpz(b, mb);
                mpz_tdiv_qr(q.get(), r.get(), ma.get(), mb.get());
                mpz_abs(r.get(), r.get());
                if (mpz_sgn(ma.get()) * mpz_sgn(mb.get()) < 0) mpz_neg(r.get(), r.get());
                BigInt* remainder = nullptr;
                ExpectValue(BigDivMod(a, b, &remainder), q, "quotient");
                ExpectValue(remainder, r, "remainder");
              }),
              kCasOk);
  }
}

TEST_F(BigIntAgainstGmp, PowersFactorialsAndBinomials) {
  for (int i = 0; i < 300; ++i) {
    ASSERT_EQ(Raised([&] {
                BigInt* a = Random(RandomInt(1, 8));
                const int e = RandomInt(0, 255);
                Mpz ma, power;
                ToMpz(a, ma);
                mpz_pow_ui(power.get(), ma.get(), static_cast<unsigned long>(e));
                // The false drops the sign check: a negative base with an odd exponent can
                // overflow at a squaring, whose result is unsigned, although the true power is
                // negative.
                ExpectValue(BigPowByte(a, static_cast<std::uint8_t>(e)), power,
                            "pow " + Text(ma) + "^" + std::to_string(e), false);
              }),
              kCasOk);
  }
  // The range crosses the limit: 298! has 2025 bits and fits 254 bytes, 299! needs more than 2032
  // bits and overflows.
  for (unsigned n = 0; n <= 300; n += 1) {
    ASSERT_EQ(Raised([&] {
                Mpz factorial;
                mpz_fac_ui(factorial.get(), n);
                ExpectValue(BigFactorial(BigFromShort(static_cast<std::int16_t>(n))), factorial,
                            std::to_string(n) + "!");
              }),
              kCasOk);
  }
  for (int i = 0; i < 300; ++i) {
    // Values of k up to n + 5 include some above n, where the binomial is 0.
    const int n = RandomInt(0, 1200), k = RandomInt(0, n + 5);
    ASSERT_EQ(Raised([&] {
                Mpz binomial;
                // For k above n the expected value stays at the 0 it was initialised with.
                if (k <= n) mpz_bin_uiui(binomial.get(), static_cast<unsigned long>(n), static_cast<unsigned long>(k));
                ExpectValue(BigBinomial(BigFromShort(static_cast<std::int16_t>(n)),
                                        BigFromShort(static_cast<std::int16_t>(k))),
                            binomial, "C(" + std::to_string(n) + "," + std::to_string(k) + ")");
              }),
              kCasOk);
  }
}

// Square-and-multiply as a chain of block multiplications, the steps the
// powers are defined by: every step's sign and overflow show in the result.
BigInt* PowerByMultiplyChain(BigInt* a, const std::vector<int>& bits) {
  // No bits means exponent 0. The base is still consumed, as on the other path, and the result is
  // 1, for a zero base too.
  if (bits.empty()) {
    CasFree(a);
    return BigFromByte(1);
  }
  // The copy accounts for the leading 1 bit, so the loop starts at the second. Exponent 5, bits 1
  // 0 1, goes a, a^2, a^4, a^5.
  BigInt* result = BigCopy(a);
  for (std::size_t i = 1; i < bits.size(); ++i) {
    // The loop does not stop at an overflow: later steps multiply the special value too, and what
    // BigMul makes of it is part of the expected result.
    result = BigMul(result, result);
    // The product consumes its operands, so it gets a copy and a stays available for later bits.
    if (bits[i]) result = BigMul(result, BigCopy(a));
  }
  CasFree(a);
  return result;
}

TEST_F(BigIntAgainstGmp, PowersFollowTheStepsOfTheMultiplyChain) {
  // Bases up to 40 bytes with either sign reach the overflow kind at a
  // squaring (unsigned) or at a product (the XOR of the signs); the result
  // must carry the sign of that step and the same bytes otherwise.
  for (int i = 0; i < 600; ++i) {
    ASSERT_EQ(Raised([&] {
                // Every tenth base is a single byte, so some powers stay plain even with long
                // exponents: 3^1200 has 1902 bits.
                BigInt* a = Random(i % 10 == 0 ? 1 : RandomInt(1, 40));
                const bool longExponent = i % 3 == 0;
                // The two ranges match the two entry points, a big-integer exponent above 255 and
                // a byte exponent up to 255.
                const int e = longExponent ? RandomInt(256, 1200) : RandomInt(0, 255);
                std::vector<int> bits;  // from the leading 1 down
                for (int bit = 15; bit >= 0; --bit) {
                  // Leading zeros are skipped until the first 1, so 6 gives 1 1 0 and 0 gives no
                  // bits at all.
                  if (!bits.empty() || ((e >> bit) & 1)) bits.push_back((e >> bit) & 1);
                }
                // Built before the powers run, because the second one consumes a.
                const std::string what = "pow of " + std::to_string(BigLength(a)) + " bytes, sign " +
                                         std::to_string(BigFlags(a)) + ", ^" + std::to_string(e);
                BigInt* expected = PowerByMultiplyChain(BigCopy(a), bits);
                BigInt* got = longExponent ? BigPow(a, BigFromShort(static_cast<std::int16_t>(e)))
                                           : BigPowByte(a, static_cast<std::uint8_t>(e));
                EXPECT_EQ(BigFlags(got), BigFlags(expected)) << what;
                // For a special value only the flags are compared; its length and magnitude carry
                // no meaning.
                if (!BigIsSpecial(expected)) {
                  // The lengths must agree before memcmp, which reads that many bytes from both
                  // blocks.
                  ASSERT_EQ(BigLength(got), BigLength(expected)) << what;
                  EXPECT_EQ(std::memcmp(BigMagnitude(got), BigMagnitude(expected), BigLength(got)), 0) << what;
                }
                CasFree(got);
                CasFree(expected);
              }),
              kCasOk);
    ASSERT_EQ(cas::PoolBytesInUse(), 0u);
  }
}

TEST_F(BigIntAgainstGmp, BinomialsNearTheLargestPlainValue) {
  // C(2028, 1014) fits 254 bytes although its last product before the
  // division does not; C(2038, 1019) and beyond are the overflow kind.
  struct Row {
    int n, k;
  };
  // The limit is 2032 bits. C(2028, 1014) has 2023 bits, C(2038, 1000) just fits with 2032 and
  // C(2038, 1019) needs 2033. C(32767, 32765) equals C(32767, 2) = 536821761, a small result from
  // a k close to n, and 32767 is the largest n a 16-bit short can carry.
  for (const Row& row : {Row{2028, 1014}, Row{2028, 1000}, Row{2038, 1019}, Row{2038, 1000}, Row{32767, 16383},
                         Row{32767, 40}, Row{32767, 32765}}) {
    SCOPED_TRACE("C(" + std::to_string(row.n) + "," + std::to_string(row.k) + ")");
    ASSERT_EQ(Raised([&] {
                Mpz binomial;
                mpz_bin_uiui(binomial.get(), static_cast<unsigned long>(row.n), static_cast<unsigned long>(row.k));
                ExpectValue(BigBinomial(BigFromShort(static_cast<std::int16_t>(row.n)),
                                        BigFromShort(static_cast<std::int16_t>(row.k))),
                            binomial, "binomial");
              }),
              kCasOk);
    ASSERT_EQ(cas::PoolBytesInUse(), 0u);
  }
}

TEST_F(BigIntAgainstGmp, DecimalTextRoundTrips) {
  for (int i = 0; i < 500; ++i) {
    ASSERT_EQ(Raised([&] {
                BigInt* a = Random(254);
                Mpz ma;
                ToMpz(a, ma);
                const std::string expected = Text(ma);
                // The decimal length counts the minus sign. Measuring does not consume a, which is
                // freed at the end of the round.
                EXPECT_EQ(BigDecimalLength(a), static_cast<int>(expected.size()));
                char* out = CasOutputBuffer();
                CasSetOutputCount(0);
                char* end = BigAppendDecimal(BigCopy(a), out);
                // The text is bounded by the returned end pointer, so no terminator is relied on.
                EXPECT_EQ(std::string(out, end), expected);
                // The parser is given digits only, so the expected value loses its sign as well.
                const std::string digits = expected[0] == '-' ? expected.substr(1) : expected;
                BigInt* parsed = BigFromDecimalText(digits.c_str());
                mpz_abs(ma.get(), ma.get());
                ExpectValue(parsed, ma, "parse " + digits);
                CasFree(a);
              }),
              kCasOk);
  }
}

TEST_F(BigIntAgainstGmp, OverflowAtTwoHundredFiftyFiveBytes) {
  ASSERT_EQ(Raised([&] {
              Mpz limit;  // 256^254: the first value needing 255 bytes
              mpz_ui_pow_ui(limit.get(), 256, 254);
              Mpz largest;
              mpz_sub_ui(largest.get(), limit.get(), 1);
              // The carry runs through all 254 bytes of 0xFF before it reaches byte 255.
              ExpectValue(BigAddByte(FromMpz(largest), 1), limit, "largest plus one");
              // Negated in place, so the next FromMpz builds -(256^254 - 1). The positive value is
              // computed afresh below for the text case.
              mpz_neg(largest.get(), largest.get());
              Mpz negativeLimit;
              mpz_neg(negativeLimit.get(), limit.get());
              ExpectValue(BigSubByte(FromMpz(largest), 1), negativeLimit, "negative largest minus one");
              // Decimal input has to meet the same limit as arithmetic: 256^254 overflows and the
              // number one below it stays plain.
              ExpectValue(BigFromDecimalText(Text(limit).c_str()), limit, "decimal text of 256^254");
              Mpz below;
              mpz_sub_ui(below.get(), limit.get(), 1);
              ExpectValue(BigFromDecimalText(Text(below).c_str()), below, "decimal text of 256^254 - 1");
            }),
            kCasOk);
}

}  // namespace
