// Big integers: layout, normal form, signs, the overflow kind, misuse, and
// the conversions to and from text and decimal reals.

#include "backup/algebra/kernel/bigint/big_int.h"

#include <random>
#include <string>
#include <vector>

#include "backup/algebra/kernel/decimal/bcd_add.h"
#include "backup/algebra/kernel/decimal/bcd_convert.h"
#include "backup/algebra/kernel/decimal/bcd_mul.h"
#include "backup/algebra/kernel/decimal/bcd_sign.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/algebra/kernel/tests/engine_fixture.h"
#include "testing/decimal_real.h"

namespace {

using BigInts = EngineTest;

// Copies the two header bytes as well as the magnitude: flags, length, then the bytes from lowest
// to highest. 300 gives {0, 2, 44, 1}, since 300 = 1 x 256 + 44. Comparing the result therefore
// checks sign, kind and length too.
std::vector<int> MagnitudeBytes(const BigInt* x) {
  return std::vector<int>(BigBytes(x), BigBytes(x) + 2 + BigLength(x));
}

// The count is reset first because the counted append raises an error once the output limit is
// passed, and earlier calls would add up. The string is taken from the range out..end, so it does
// not depend on a terminator.
std::string Decimal(BigInt* x) {
  char* out = CasOutputBuffer();
  CasSetOutputCount(0);
  char* end = BigAppendDecimal(x, out);
  return std::string(out, end);
}

// The minus is stripped before parsing because the decimal parser does not check its characters
// and would take it for a digit.
BigInt* Value(const char* text) {
  if (text[0] != '-') return BigFromDecimalText(text);
  return BigNegate(BigFromDecimalText(text + 1));
}

// d0.d1d2... x 10^exponent.
BcdReal Real(const char* digits, int exponent, bool negative) {
  // The exponent belongs to the first digit, not the last: "12345" with 4 is 12345, and "37" with
  // 0 is 3.7.
  return testsupport::DecimalReal<BcdReal>(digits, exponent, negative);
}

// Zero is flags 0, length 1 and a single zero byte. A result that cancels, a product with a
// negative operand and a halved -1 must all drop the sign and the spare bytes, or comparing blocks
// byte for byte would see several zeros.
TEST_F(BigInts, ZeroHasOneFormWhateverMadeIt) {
  ASSERT_EQ(Raised([] {
              const std::vector<int> zero{0, 1, 0};
              EXPECT_EQ(MagnitudeBytes(BigFromShort(0)), zero);
              EXPECT_EQ(MagnitudeBytes(BigAdd(BigFromShort(5), BigFromShort(-5))), zero);
              EXPECT_EQ(MagnitudeBytes(BigMul(BigFromShort(-3), BigFromShort(0))), zero);
              EXPECT_EQ(MagnitudeBytes(BigNegate(BigFromShort(0))), zero);
              EXPECT_EQ(MagnitudeBytes(BigShiftRight1(BigFromShort(-1))), zero);
              EXPECT_EQ(MagnitudeBytes(BigSub(BigFromShort(1234), BigFromShort(1234))), zero);
              BigInt* x = BigFromInt32(99999);
              EXPECT_EQ(MagnitudeBytes(BigSub(x, x)), zero) << "the same block on both sides";
            }),
            kCasOk);
}

TEST_F(BigInts, ConstructorsWriteTheExpectedBytes) {
  ASSERT_EQ(Raised([] {
              // The magnitude 32768 does not fit a short, so negating in 16 bits would not do. It
              // is stored low byte first as 00 80, with the sign in the flags.
              EXPECT_EQ(MagnitudeBytes(BigFromShort(-32768)), (std::vector<int>{1, 2, 0x00, 0x80}));
              // Written as a subtraction because 2147483648 is not an int literal where int has 32
              // bits.
              EXPECT_EQ(MagnitudeBytes(BigFromInt32(-2147483647 - 1)), (std::vector<int>{1, 4, 0, 0, 0, 0x80}));
              // 65536 takes three bytes, not four: the zero byte at the top is dropped.
              EXPECT_EQ(MagnitudeBytes(BigFromInt32(65536)), (std::vector<int>{0, 3, 0, 0, 1}));
              EXPECT_EQ(MagnitudeBytes(BigFromByte(200)), (std::vector<int>{0, 1, 200}));
              EXPECT_EQ(BigToShort(BigFromShort(-32767)), -32767);
            }),
            kCasOk);
  // The accepted range is symmetric: -32767 converts above, while -32768 raises although a short
  // could hold it. Each failing call has its own Raised, since a raise abandons the rest of the
  // lambda.
  EXPECT_EQ(Raised([] { BigToShort(BigFromShort(-32768)); }), kCasErrInternal);
  EXPECT_EQ(Raised([] { BigToShort(BigFromInt32(40000)); }), kCasErrInternal);
}

// Division works on the magnitudes, so the quotient truncates toward zero. A nonzero remainder is
// negative when the operand signs differ, whatever the sign of the dividend: 7 / -2 gives -3 and
// -1, and -7 / -2 gives 3 and 1. Callers cannot assume a = q x b + r for a negative divisor. Zero
// results carry no sign, as in 6 / -3.
TEST_F(BigInts, DivisionSignTable) {
  const struct {
    const char* a;
    const char* b;
    const char* q;
    const char* r;
  } rows[] = {
      {"7", "2", "3", "1"},       {"-7", "2", "-3", "-1"},    {"7", "-2", "-3", "-1"},
      {"-7", "-2", "3", "1"},     {"3", "1000", "0", "3"},    {"-3", "1000", "0", "-3"},
      {"1", "-2", "0", "-1"},     {"6", "-3", "-2", "0"},
      {"-100000000000000000000", "7", "-14285714285714285714", "-2"},
      {"100000000000000000000", "-3000000000", "-33333333333", "-1000000000"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.a) + " / " + row.b);
    ASSERT_EQ(Raised([&] {
                BigInt* remainder = nullptr;
                BigInt* q = BigDivMod(Value(row.a), Value(row.b), &remainder);
                EXPECT_EQ(Decimal(q), row.q);
                EXPECT_EQ(Decimal(remainder), row.r);
              }),
              kCasOk);
  }
}

// Dividend and divisor are the same pointer, so the division must not spoil one while it still
// reads the other. The three texts need one, three and thirteen magnitude bytes, to reach both the
// short and the long division.
TEST_F(BigInts, DivisionOfABlockByItself) {
  ASSERT_EQ(Raised([] {
              for (const char* text : {"5", "-70000", "123456789012345678901234567890"}) {
                BigInt* x = Value(text);
                BigInt* remainder = nullptr;
                EXPECT_EQ(Decimal(BigDivMod(x, x, &remainder)), "1");
                EXPECT_EQ(Decimal(remainder), "0");
              }
            }),
            kCasOk);
}

TEST_F(BigInts, ScaledDividendThatNeedsAByteMoreRaisesOverflow) {
  EXPECT_EQ(Raised([] {
              // 254 bytes is the longest plain magnitude. Long division scales both operands until
              // the divisor's top byte has its high bit set; here the factor is 128, and 254 bytes
              // of 0xFF times 128 need a 255th byte. This is a raised error, not a result of the
              // overflow kind as in multiplication.
              BigInt* a = BigNew(254);
              std::memset(BigMagnitude(a), 0xFF, 254);
              BigInt* b = BigFromShort(0x1FF);  // top byte 1: scaled by 128
              BigInt* remainder = nullptr;
              BigDivMod(a, b, &remainder);
            }),
            kCasErrOverflow);
}

// Each bad call is wrapped separately, because the first raise would skip whatever followed it in
// the same lambda.
TEST_F(BigInts, MisuseRaisesInternalError) {
  EXPECT_EQ(Raised([] {
              BigInt* remainder = nullptr;
              BigDivMod(BigFromShort(5), BigFromShort(0), &remainder);
            }),
            kCasErrInternal);
  EXPECT_EQ(Raised([] { BigCopy(nullptr); }), kCasErrInternal);
  EXPECT_EQ(Raised([] { BigFree(nullptr); }), kCasErrInternal);
  EXPECT_EQ(Raised([] { BigDigitStringFree(nullptr); }), kCasErrInternal);
  // 300 occupies two bytes, so its bits are numbered 0 to 15 and 16 is the first one outside. Bit
  // 15 is allowed and reads 0, as checked below.
  EXPECT_EQ(Raised([] { BigTestBit(BigFromShort(300), 16); }), kCasErrInternal);
  EXPECT_EQ(Raised([] { BigDivModByte(BigFromShort(5), 0, nullptr); }), kCasErrInternal);
  // 40000 raises, whereas the four-byte argument 1 << 24 in the factorial test yields the overflow
  // kind.
  EXPECT_EQ(Raised([] { BigFactorial(BigFromInt32(40000)); }), kCasErrInternal);
  EXPECT_EQ(Raised([] { BigNew(0); }), kCasErrInternal);
  ASSERT_EQ(Raised([] {
              BigInt* x = BigFromShort(300);
              // 300 is 1 0010 1100 in binary, so bits 8 and 3 are set.
              EXPECT_EQ(BigTestBit(x, 15), 0);
              EXPECT_EQ(BigTestBit(x, 8), 1);
              EXPECT_EQ(BigTestBit(x, 3), 1);
            }),
            kCasOk);
}

// A value whose result needs a look at its block's size must be a pool
// block: one from elsewhere raises 156 before anything is freed or written.
TEST_F(BigInts, ValueOutsideThePoolRaisesWhereItsBlockIsAsked) {
  alignas(8) static std::uint8_t outsideA[8];
  // Larger than outsideA because the last case claims nine magnitude bytes, which with the two
  // header bytes reach index 10.
  alignas(8) static std::uint8_t outsideB[16];
  // Writes a complete one-byte number over the start of the array, so each case begins from known
  // bytes whatever the previous one left there.
  const auto fresh = [](std::uint8_t* bytes, std::uint8_t value) {
    bytes[0] = 0;
    bytes[1] = 1;
    bytes[2] = value;
    return reinterpret_cast<BigInt*>(bytes);
  };
  // 200 x 201 = 40200 needs two magnitude bytes where each operand has one, so the multiplication
  // has to ask how large the blocks are.
  EXPECT_EQ(Raised([&] { BigMul(fresh(outsideA, 200), fresh(outsideB, 201)); }), kCasErrInternal);
  // A pool block on the left does not help: the foreign operand on the right still raises.
  EXPECT_EQ(Raised([&] { BigMul(BigFromShort(30000), fresh(outsideB, 250)); }), kCasErrInternal);
  EXPECT_EQ(Raised([&] { BigPowByte(fresh(outsideA, 3), 200); }), kCasErrInternal);
  EXPECT_EQ(Raised([&] {
              BigInt* remainder = nullptr;
              // A divisor of nine bytes takes the long division.
              BigInt* divisor = fresh(outsideB, 7);
              // Length 9 puts the top byte at index 10. It is set to 1 so that the number has no
              // leading zero byte; the bytes between are still zero from static storage, which
              // makes the divisor 256^8 + 7.
              outsideB[1] = 9;
              outsideB[10] = 1;
              BigDivMod(Value("1000000000000000000000000000000000000000"), divisor, &remainder);
            }),
            kCasErrInternal);
  // Index 2 is the magnitude byte. The last case to use outsideA was the power, which set it to 3
  // beforehand, so the check covers that call.
  EXPECT_EQ(outsideA[2], 3);  // nothing was written into it
}

TEST_F(BigInts, OverflowKindTravelsThroughArithmetic) {
  ASSERT_EQ(Raised([] {
              BigInt* big = BigNew(128);
              std::memset(BigMagnitude(big), 0x01, 128);
              BigInt* product = BigMul(big, BigCopy(big));  // 128 + 128 > 255: no multiplication
              EXPECT_EQ(BigFlags(product), kBigKindOverflow);
              // The operand's own block comes back, so the pointer itself is compared. The -7 does
              // not turn the sign.
              BigInt* same = BigMul(product, BigFromShort(-7));
              EXPECT_EQ(same, product) << "an overflow operand is the result";
              // BigCopy gives the call a block of its own, which leaves product usable on the next
              // line.
              EXPECT_EQ(BigFlags(BigAdd(BigFromShort(1), BigCopy(product))), kBigKindOverflow);
              EXPECT_EQ(BigFlags(BigMulByte(BigCopy(product), 3)), kBigKindOverflow);

              // Lengths 127 and 128 add up to 255, which passes the early length test, so the
              // product really is computed. (256^127 - 1) x (256^128 - 1) fills all 255 bytes, one
              // more than a plain number may have. The sign bit is kept beside the overflow kind.
              BigInt* a = BigNew(127);
              std::memset(BigMagnitude(a), 0xFF, 127);
              BigInt* b = BigNew(128);
              std::memset(BigMagnitude(b), 0xFF, 128);
              EXPECT_EQ(BigFlags(BigMul(a, BigNegate(b))), kBigKindOverflow | kBigSignBit)
                  << "a product that normalises to 255 bytes";

              // The same lengths as above, but multiplying by 256^127 just moves 127 bytes up by
              // 127 places, giving 254. The length sum alone therefore cannot decide overflow; the
              // normalised length does.
              BigInt* fits = BigNew(127);
              std::memset(BigMagnitude(fits), 0xFF, 127);
              BigInt* small = BigNew(128);  // 256^127
              std::memset(BigMagnitude(small), 0x00, 128);
              BigMagnitude(small)[127] = 0x01;
              EXPECT_EQ(BigLength(BigMul(fits, small)), 254) << "254 bytes is still plain";
            }),
            kCasOk);
}

TEST_F(BigInts, FactorialBinomialAndPowerEdges) {
  ASSERT_EQ(Raised([] {
              EXPECT_EQ(Decimal(BigFactorial(BigFromShort(0))), "1");
              EXPECT_EQ(Decimal(BigFactorial(BigFromShort(1))), "1");
              // 298! is about 10^609.5 and still fits 254 bytes; 299! is about 10^612 and passes
              // 256^254, roughly 10^611.7. These are the last plain factorial and the first
              // overflowing one.
              BigInt* f298 = BigFactorial(BigFromShort(298));
              EXPECT_EQ(BigFlags(f298), 0);
              EXPECT_EQ(BigLength(f298), 254);
              EXPECT_EQ(BigFlags(BigFactorial(BigFromShort(299))), kBigKindOverflow);
              EXPECT_EQ(BigFlags(BigFactorial(BigFromInt32(1 << 24))), kBigKindOverflow);
              // Choosing more than there are gives 0, not an error.
              EXPECT_EQ(Decimal(BigBinomial(BigFromShort(5), BigFromShort(7))), "0");
              // Equal to 1000 over 2, that is 1000 x 999 / 2 = 499500.
              EXPECT_EQ(Decimal(BigBinomial(BigFromShort(1000), BigFromShort(998))), "499500");
              EXPECT_EQ(Decimal(BigBinomialBytes(10, 3)), "120");
              EXPECT_EQ(Decimal(BigPowByte(BigFromShort(0), 0)), "1");
              EXPECT_EQ(Decimal(BigPowByte(BigFromShort(-2), 3)), "-8");
              // An exponent longer than one byte: every bit of it is used.
              EXPECT_EQ(Decimal(BigPow(BigFromShort(-1), BigFromShort(257))), "-1");
              // 300 is 0x12C, so using the low byte alone would give 2^44.
              EXPECT_EQ(Decimal(BigPow(BigFromShort(2), BigFromShort(300))),
                        "2037035976334486086268445688409378161051468393665936250636140449354381299763336706183397376");
              // The low byte of 256 is 0, so an exponent cut to one byte would give 1.
              EXPECT_EQ(Decimal(BigPow(BigFromShort(3), BigFromShort(256))),
                        "139008452377144732764939786789661303114218850808529137991604824430036072629766435941001769154109609521811665540548899435521");
            }),
            kCasOk);
}

TEST_F(BigInts, ShiftsDoubleAndHalve) {
  ASSERT_EQ(Raised([] {
              EXPECT_EQ(Decimal(BigShiftLeft1(BigFromShort(-128))), "-256");
              // Halving works on the magnitude and so rounds toward zero; an arithmetic shift of a
              // two's complement -7 would give -4.
              EXPECT_EQ(Decimal(BigShiftRight1(BigFromShort(-7))), "-3");
              // The top bit of the 254th byte is set, so doubling needs a 255th byte and the
              // result becomes the overflow kind.
              BigInt* top = BigNew(254);
              std::memset(BigMagnitude(top), 0, 254);
              BigMagnitude(top)[253] = 0x80;
              EXPECT_EQ(BigFlags(BigShiftLeft1(top)), kBigKindOverflow);
            }),
            kCasOk);
}

// The answer is 0 for equal, 1 when the first operand is greater and 2 when the second is; there
// is no negative result, so a test such as "< 0" would never hold. The comparisons leave their
// operands intact, which is why the same blocks serve many calls here.
TEST_F(BigInts, ComparisonRules) {
  ASSERT_EQ(Raised([] {
              BigInt* minus5 = BigFromShort(-5);
              BigInt* minus3 = BigFromShort(-3);
              BigInt* two = BigFromShort(2);
              BigInt* big = BigFromInt32(70000);
              EXPECT_EQ(BigCompare(minus5, minus3), 2);
              EXPECT_EQ(BigCompare(minus3, minus5), 1);
              EXPECT_EQ(BigCompare(two, minus5), 1);
              EXPECT_EQ(BigCompare(two, BigFromShort(2)), 0);
              // By magnitude 5 is above 3, the reverse of the signed answer for the same pair.
              EXPECT_EQ(BigCompareAbs(minus5, minus3), 1);
              EXPECT_EQ(BigCompareByte(minus3, 0), 2);
              EXPECT_EQ(BigCompareByte(two, 2), 0);
              EXPECT_EQ(BigCompareShort(minus5, -3), 2);
              EXPECT_EQ(BigCompareShort(minus3, -5), 1);
              EXPECT_EQ(BigCompareShort(big, 32767), 1);
              EXPECT_EQ(BigCompareShort(two, -1), 1);
              EXPECT_EQ(BigCompareAbsUShort(BigFromShort(300), 300), 0);
              EXPECT_EQ(BigCompareAbsUShort(BigFromShort(300), 301), 2);
              EXPECT_EQ(BigCompareAbsUShort(two, 300), 2);
              // The flag byte is changed by hand to get an overflow value whose magnitude is just
              // 1. It still ranks above 70000 and 255, which shows that the kind is looked at
              // before the magnitude.
              BigInt* overflow = BigFromShort(1);
              BigBytes(overflow)[0] = kBigKindOverflow;
              EXPECT_EQ(BigCompare(overflow, big), 1);
              EXPECT_EQ(BigCompare(big, overflow), 2);
              EXPECT_EQ(BigCompareByte(overflow, 255), 1);
            }),
            kCasOk);
}

TEST_F(BigInts, DecimalText) {
  ASSERT_EQ(Raised([] {
              // Leading zeros vanish and an empty text reads as 0. In "1:" the colon follows '9'
              // in the character set and counts as 10, so the pair is 1 x 10 + 10 = 20.
              const struct {
                const char* text;
                const char* printed;
              } rows[] = {{"000", "0"}, {"", "0"}, {"00012", "12"}, {"100", "100"}, {"5", "5"},
                            {"12345678901234567890123456789012345678901", "12345678901234567890123456789012345678901"},
                            {"1:", "20"}};  // unchecked characters pair as their bytes give
              for (const auto& row : rows) {
                SCOPED_TRACE(row.text);
                EXPECT_EQ(Decimal(BigFromDecimalText(row.text)), row.printed);
              }
              EXPECT_EQ(Decimal(BigFromShort(-10)), "-10");
              BigInt* minus10 = BigFromShort(-10);
              // The minus sign is counted: "-10" has three characters. Zero still takes one.
              EXPECT_EQ(BigDecimalLength(minus10), 3);
              EXPECT_EQ(BigDecimalLength(BigFromShort(0)), 1);
            }),
            kCasOk);
}

// digits x 10^zeros is the value of the digits' text with the zeros
// written out, the overflow kind included.
TEST_F(BigInts, ScaledDecimalIsItsText) {
  // The rows sit on the edges: 10^19 fits an unsigned 64-bit integer and 10^20 does not,
  // 18446744073709551615 is the largest such integer, and 10^611 is below 256^254 while 10^612 is
  // above it and overflows.
  const struct {
    std::uint64_t digits;
    int zeros;
  } rows[] = {{0, 0}, {0, 40}, {7, 0}, {1, 1}, {1, 19}, {1, 20}, {123456789012345, 38},
              {18446744073709551615ull, 0}, {18446744073709551615ull, 573}, {1, 611}, {1, 612}, {99, 700}};
  for (const auto& row : rows) {
    const std::string text = std::to_string(row.digits) + std::string(static_cast<std::size_t>(row.zeros), '0');
    SCOPED_TRACE(text.size());
    ASSERT_EQ(Raised([&] {
                BigInt* scaled = BigFromScaledDecimal(row.digits, row.zeros);
                BigInt* fromText = BigFromDecimalText(text.c_str());
                EXPECT_EQ(MagnitudeBytes(scaled), MagnitudeBytes(fromText));
                // Freed by hand so that the pool check after the loop can demand zero bytes in
                // use.
                BigFree(scaled);
                BigFree(fromText);
              }),
              kCasOk);
  }
  EXPECT_EQ(Raised([] { BigFromScaledDecimal(1, -1); }), kCasErrInternal);
  EXPECT_EQ(cas::PoolBytesInUse(), 0u);
}

TEST_F(BigInts, UncountedAppendRestoresTheCount) {
  // The count is set independently of where out points; the text goes to the start of the buffer
  // while the count stays at 3000.
  CasSetOutputCount(3000);
  char* out = CasOutputBuffer();
  ASSERT_EQ(Raised([&] { BigAppendDecimalUncounted(BigFromInt32(-1234567), out); }), kCasOk);
  EXPECT_STREQ(out, "-1234567");
  EXPECT_EQ(CasOutputCount(), 3000u);
  // Six more characters would bring the count to 3074.
  CasSetOutputCount(3068);
  EXPECT_EQ(Raised([&] { BigAppendDecimal(BigFromInt32(123456), out); }), kCasErrMemory)
      << "the counted append stops past 3070";
}

// The fraction is cut off, not rounded or floored: -3.7 gives -3 and -0.5 gives 0.
TEST_F(BigInts, FromRealTruncatesTowardZero) {
  const struct {
    const char* what;
    BcdReal value;
    const char* expected;
  } rows[] = {
      {"-0.5", Real("5", -1, true), "0"},
      {"-3.7", Real("37", 0, true), "-3"},
      {"1", Real("1", 0, false), "1"},
      {"65536", Real("65536", 4, false), "65536"},
      {"1.2345E20", Real("12345", 20, false), "123450000000000000000"},
      {"0", BcdReal{}, "0"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    ASSERT_EQ(Raised([&] {
                BigInt* x = BigFromBcd(row.value);
                // 65536 = 256^2 is the smallest number of three bytes, so a size estimated one too
                // low or too high shows here.
                if (std::string(row.what) == "65536") {
                  EXPECT_EQ(BigLength(x), 3);
                }
                EXPECT_EQ(Decimal(x), row.expected);
              }),
              kCasOk);
  }
  // Reads the flag byte itself instead of relying on the printed text.
  ASSERT_EQ(Raised([] { EXPECT_EQ(BigFlags(BigFromBcd(Real("5", -1, true))), 0) << "unsigned 0"; }), kCasOk);
}

TEST_F(BigInts, FromRealIsSizedExactlyNearPowersOf256) {
  // 256^6 - 1 and 256^6 are exact 15-digit reals; a logarithm of 13 digits
  // cannot tell them apart.
  ASSERT_EQ(Raised([] {
              BigInt* below = BigFromBcd(Real("281474976710655", 14, false));
              EXPECT_EQ(MagnitudeBytes(below), (std::vector<int>{0, 6, 255, 255, 255, 255, 255, 255}));
              BigInt* at = BigFromBcd(Real("281474976710656", 14, false));
              EXPECT_EQ(MagnitudeBytes(at), (std::vector<int>{0, 7, 0, 0, 0, 0, 0, 0, 1}));
              BigInt* negative = BigFromBcd(Real("281474976710655", 14, true));
              EXPECT_EQ(MagnitudeBytes(negative), (std::vector<int>{1, 6, 255, 255, 255, 255, 255, 255}));
            }),
            kCasOk);
  // 2^256 = 1.15792089237316195...E77: the 15-digit value just below it
  // needs 32 bytes, the one just above 33.
  ASSERT_EQ(Raised([] {
              BigInt* below = BigFromBcd(Real("115792089237316", 77, false));
              EXPECT_EQ(BigLength(below), 32);
              // Fifteen digits with the first at 10^77 put the last one at 10^63, so the same
              // value can be built exactly from integers and compared.
              BigInt* expected = BigMul(BigFromDecimalText("115792089237316"), BigPowByte(BigFromShort(10), 63));
              EXPECT_EQ(BigCompare(below, expected), 0);
              BigInt* above = BigFromBcd(Real("115792089237317", 77, false));
              EXPECT_EQ(BigLength(above), 33);
              // Just above 2^256 the 33rd byte holds a 1; a zero there would mean an oversized
              // block.
              EXPECT_EQ(BigMagnitude(above)[32], 1);
            }),
            kCasOk);
  // 256^254 = 1.0(...)E611: at and above it the value is the overflow kind,
  // not a block of 255 or more bytes.
  ASSERT_EQ(Raised([] {
              EXPECT_EQ(BigLength(BigFromBcd(Real("1", 611, false))), 254);
              EXPECT_EQ(BigFlags(BigFromBcd(Real("99", 612, false))), kBigKindOverflow);
              // The sign survives the overflow.
              EXPECT_EQ(BigFlags(BigFromBcd(Real("99", 999, true))), kBigKindOverflow | kBigSignBit);
            }),
            kCasOk);
}

// The three reals are put together by hand from the kind byte and the exponent word. Infinity and
// undefined raise the overflow error, while an error value raises the domain error.
TEST_F(BigInts, FromRealRaisesForValuesThatAreNotFinite) {
  BcdReal infinity{};
  infinity.bytes[0] = 0x40;
  BcdSetExponentWord(infinity, 0x1000);
  BcdReal undefined{};
  undefined.bytes[0] = 0x80;
  BcdReal error{};
  error.bytes[0] = 0xF0;
  BcdSetExponentWord(error, 16);
  EXPECT_EQ(Raised([&] { BigFromBcd(infinity); }), kCasErrOverflow);
  EXPECT_EQ(Raised([&] { BigFromBcd(undefined); }), kCasErrOverflow);
  EXPECT_EQ(Raised([&] { BigFromBcd(error); }), kCasErrDomain);
}

TEST_F(BigInts, ToRealSumsBase100Digits) {
  const struct {
    const char* value;
    BcdReal expected;
  } rows[] = {
      {"0", BcdReal{}},
      {"1", Real("1", 0, false)},
      {"12345", Real("12345", 4, false)},
      {"-10", Real("1", 1, true)},
      {"1234567890123", Real("1234567890123", 12, false)},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.value);
    ASSERT_EQ(Raised([&] {
                // Starts at a value that is not a result, so the check below proves that the call
                // writes the code on success too.
                CasErrorCode error = 99;
                const BcdReal got = BigToBcd(Value(row.value), &error);
                EXPECT_EQ(error, kCasOk);
                // Compares the 12 bytes rather than the numeric value, so sign, exponent and digit
                // placement must all agree.
                EXPECT_EQ(std::vector<int>(got.bytes, got.bytes + 12),
                          std::vector<int>(row.expected.bytes, row.expected.bytes + 12));
              }),
              kCasOk);
  }
  ASSERT_EQ(Raised([] {
              BigInt* huge = BigNew(254);  // about 10^611: past the range of the decimal arithmetic
              std::memset(BigMagnitude(huge), 0x77, 254);
              // Here the overflow is reported through the out parameter and nothing is raised, so
              // the guard around the call still sees kCasOk.
              CasErrorCode error = 0;
              BigToBcd(huge, &error);
              EXPECT_EQ(error, kCasErrOverflow);
            }),
            kCasOk);
  EXPECT_EQ(cas::PoolBytesInUse(), 0u) << "the argument was consumed";
}

// The conversion's meaning, step by step: the base-100 digits of the text,
// lowest first, each times its power of 100 and added with the decimal
// arithmetic (which rounds every sum through doubles to 13 digits).
std::vector<int> DecimalAddsOf(const std::string& text) {
  const bool negative = text[0] == '-';
  const std::string magnitude = negative ? text.substr(1) : text;
  BcdReal hundred{}, power{}, sum{};
  BcdFromInt16(100, hundred);
  BcdFromInt16(1, power);
  // Walks from the end in pairs; an odd count leaves a single digit for the last step. "12345"
  // gives 45, 23 and 1, and end then becomes 0.
  for (std::size_t end = magnitude.size(); end > 0; end = end >= 2 ? end - 2 : 0) {
    const std::size_t begin = end >= 2 ? end - 2 : 0;
    BcdReal term = power, digit{};
    BcdFromInt16(static_cast<std::int16_t>(std::stoi(magnitude.substr(begin, end - begin))), digit);
    // BcdMul overwrites its first operand, which is why term starts as a copy of power.
    BcdMul(term, digit);
    BcdAdd(sum, term);
    BcdMul(power, hundred);
  }
  // The sign is applied last, so the sums and their roundings are done on the magnitude.
  if (negative) BcdNegate(sum);
  return std::vector<int>(sum.bytes, sum.bytes + 12);
}

// Reports with EXPECT because an ASSERT cannot be used in a function that returns a value. If the
// conversion raises, bytes stays empty and the caller's comparison with 12 bytes fails as well.
std::vector<int> ConvertedBytes(const std::string& text) {
  std::vector<int> bytes;
  CasErrorCode error = 99;
  EXPECT_EQ(cas::RunGuarded([&] {
              const BcdReal got = BigToBcd(Value(text.c_str()), &error);
              bytes.assign(got.bytes, got.bytes + 12);
            }),
            kCasOk);
  EXPECT_EQ(error, kCasOk) << text;
  return bytes;
}

// Every rounding of the step-by-step sum is kept, ties and double rounding
// included: sums whose dropped digits are exactly half, just under or over
// it, runs of 9s that carry into a new digit, long runs of zeros between
// digits, and both sides of 10^300, where the exact steps hand over to the
// decimal adds.
TEST_F(BigInts, ToRealKeepsEveryRoundingOfTheDecimalAdds) {
  const std::string nines300(300, '9');
  const char* rows[] = {
      "123456789012350",     // a 15-digit sum ending in a tie
      "123456789012349",     "123456789012351", "-123456789012350",
      "1234567890123450",    // the tie one digit lower
      "12345678901234450",   // rounded to ...45 first, then a tie
      "12345678901234449",   "99999999999995",  "999999999999950", "9999999999999499",
      "100000000000000000000000000000000000000000000000000000000050",
      "1000000000000000000000000000000000000000000000000000000000000000000000001",
      "4999999999999500000000000000000000000000000000000000000000000000000000001",
      "12300000000000000000000000000000000000000000000000000045",
      "9007199254740993",    // 2^53 + 1: not a double
      "18446744073709551615",
  };
  for (const char* row : rows) {
    SCOPED_TRACE(row);
    EXPECT_EQ(ConvertedBytes(row), DecimalAddsOf(row));
  }
  // The first two texts are below 10^300 and the third is exactly 10^300. The fourth has 301
  // digits and a sign, and the last has 300 digits and ends in 50. The trace shows lengths because
  // the texts are long.
  for (const std::string& text : {nines300, "1" + std::string(299, '0'), "1" + std::string(300, '0'),
                                  "-" + nines300 + "5", std::string(298, '5') + "50"}) {
    SCOPED_TRACE(text.size());
    EXPECT_EQ(ConvertedBytes(text), DecimalAddsOf(text));
  }
  // Many sums of every length, from digits that make ties and runs often.
  std::mt19937 rng(35);
  const char alphabet[] = "0459";
  for (int i = 0; i < 1500; ++i) {
    // Lengths run from 1 to 305, so some texts cross 10^300.
    const int length = 1 + static_cast<int>(rng() % 305);
    // The first digit is never 0, so the text has exactly the intended number of significant
    // places.
    std::string text(1, "123456789"[rng() % 9]);
    // Every third text draws from all ten digits; the others use just 0, 4, 5 and 9, which produce
    // ties, near ties, carries and zero runs far more often.
    for (int k = 1; k < length; ++k) text.push_back(i % 3 == 0 ? "0123456789"[rng() % 10] : alphabet[rng() % 4]);
    if (i % 5 == 0) text.insert(0, "-");
    SCOPED_TRACE(text);
    // Stops at the first mismatch, whose text the trace shows, instead of repeating it up to 1500
    // times.
    ASSERT_EQ(ConvertedBytes(text), DecimalAddsOf(text));
  }
  // No conversion above frees its argument explicitly, so zero bytes in use shows that BigToBcd
  // released each one.
  EXPECT_EQ(cas::PoolBytesInUse(), 0u);
}

}  // namespace
