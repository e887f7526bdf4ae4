// The random number generator: fixed seeds against the vectors of
// tools/oracles/random_oracle.py, its argument checks and its items.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "backup/algebra/kernel/decimal/bcd_compare.h"
#include "backup/algebra/kernel/decimal/bcd_convert.h"
#include "backup/algebra/kernel/numeric/num_random.h"
#include "backup/algebra/kernel/number_text/txt_number_parse.h"
#include "backup/memstore/tests/store_fixture.h"
#include "platform/manual_clock.h"
#include "testing/hex.h"

namespace {

// The default of 12 bytes is one packed real and gives 24 hex digits; stored items pass their own
// length instead.
std::string Hex(const uint8_t* bytes, std::size_t n = 12) { return testsupport::PackedHex({bytes, n}); }

BcdReal Real(const char* text) {
  BcdReal v;
  TxtParseReal(text, v);
  return v;
}

class RandomTest : public storetest::StoreTest {
 protected:
  // Converts the whole stored item, so an item of the wrong length fails the comparison as well as
  // one with wrong digits.
  std::string Item(const char* name) {
    const std::vector<uint8_t> bytes = Read("system", name);
    return Hex(bytes.data(), bytes.size());
  }
  BcdReal none_{};
};

TEST_F(RandomTest, FixedSeedsGiveTheModelsSequence) {
  std::ifstream file(ROMWRIGHT_SOURCE_DIR "/backup/algebra/kernel/tests/data/random_vectors.txt");
  ASSERT_TRUE(file.is_open());
  std::string line;
  // Zero stands for no seed set yet, so the first row of the vectors must carry a nonzero seed.
  int lastSeed = 0;
  int draws = 0;
  while (std::getline(file, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream in(line);
    int seed = 0, n = 0;
    std::string value, state;
    in >> seed >> n >> value >> state;
    // Seeds only where the seed column changes. The rows after that continue the same sequence, so
    // their order in the vector file matters.
    if (seed != lastSeed) {
      BcdReal s{};
      BcdFromInt16(static_cast<int16_t>(seed), s);
      ASSERT_EQ(NumRandSeed(s), 0);
      lastSeed = seed;
    }
    BcdReal out{};
    ASSERT_EQ(NumRandom(0, none_, none_, out), 0) << line;
    EXPECT_EQ(Hex(out.bytes), value) << line;
    // The state column is the state after the draw, so it is compared once NumRandom has advanced
    // it.
    EXPECT_EQ(Item(kRandomStateName), state) << line;
    ++draws;
  }
  // Guards against a shortened vector file, with which the loop would simply pass on fewer rows:
  // 225 draws must have been compared.
  EXPECT_EQ(draws, 9 * 25);
}

TEST_F(RandomTest, SeedingWritesBothItems) {
  BcdReal s = Real("3");
  ASSERT_EQ(NumRandSeed(s), 0);
  EXPECT_EQ(Item(kRandomSeedName), "030000000000000000000010");
  EXPECT_EQ(Item(kRandomStateName), "010000000000000000000060");  // -1
  // Starts at 0 so that a lookup that finds nothing cannot pass the check for type 1.
  uint8_t type = 0;
  McsFindItem("system", kRandomStateName, &type, nullptr, nullptr, nullptr);
  EXPECT_EQ(type, 1);
  // A reset leaves the same starting state as a seeding; only the seed item, now 0, tells the two
  // apart.
  ASSERT_EQ(NumResetRandom(), 0);
  EXPECT_EQ(Item(kRandomSeedName), "000000000000000000000000");
  EXPECT_EQ(Item(kRandomStateName), "010000000000000000000060");
}

TEST_F(RandomTest, BadSeedsGiveErrorEight) {
  for (const char* text : {"10", "-1", "2.5", "\xE4\x01", "\xE4\x08"}) {
    SCOPED_TRACE(text);
    // Built anew on each pass because NumRandSeed writes the error into its argument.
    BcdReal s = Real(text);
    EXPECT_EQ(NumRandSeed(s), kRandomBadArgument);
    EXPECT_EQ(BcdErrorCode(s), kRandomBadArgument);
  }
  // A refused seed must not reach the store: after all the bad seeds the item still reads as
  // empty.
  EXPECT_TRUE(Read("system", kRandomSeedName).empty());
}

TEST_F(RandomTest, IntegersStayInTheirRange) {
  BcdReal s = Real("7");
  ASSERT_EQ(NumRandSeed(s), 0);
  struct Row {
    const char* low;
    const char* high;
  } rows[] = {{"1", "6"}, {"-5", "-1"}, {"0", "1"}, {"-9999999999", "9999999999"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.low) + ".." + row.high);
    const BcdReal low = Real(row.low);
    const BcdReal high = Real(row.high);
    // The draws of all the ranges form one sequence from seed 7, so a failure can be repeated.
    // Both bounds are inclusive: 1 and 6 are valid results of the first range.
    for (int i = 0; i < 50; ++i) {
      BcdReal out{};
      ASSERT_EQ(NumRandom(1, low, high, out), 0);
      EXPECT_FALSE(BcdIsNonInteger(out));
      BcdReal a = out;
      BcdReal b = out;
      EXPECT_NE(BcdCompare(a, low), BcdLess);
      EXPECT_NE(BcdCompare(b, high), BcdGreater);
    }
  }
  struct Bad {
    const char* low;
    // Equal bounds such as 1 and 1 are refused too: the low bound must lie strictly below the high
    // one.
    const char* high;
  } bad[] = {{"6", "1"}, {"1", "1"}, {"1.5", "3"}, {"1", "1\xEE\x03" "10"}, {"\xE4\x01", "1"}, {"1", "\xE4\x08"}};
  for (const Bad& row : bad) {
    SCOPED_TRACE(std::string(row.low) + ".." + row.high);
    BcdReal out{};
    EXPECT_EQ(NumRandom(1, Real(row.low), Real(row.high), out), kRandomBadArgument);
    EXPECT_EQ(BcdErrorCode(out), kRandomBadArgument);
  }
}

TEST_F(RandomTest, MissingItemsGiveErrorFour) {
  BcdReal out{};
  // Nothing has been seeded here, and the draw must report the store failure instead of creating
  // the items itself.
  EXPECT_EQ(NumRandom(0, none_, none_, out), kRandomStoreFailed);
  EXPECT_EQ(BcdErrorCode(out), kRandomStoreFailed);
  storetest::Check();
}

TEST_F(RandomTest, AfterAResetTheValuesFollowTheClock) {
  platform::ManualClock clock(0, 1704067200000);  // 2024-01-01 00:00:00
  platform::ScopedClock scoped(clock);
  // The lambda returns a string, so it uses EXPECT: the ASSERT macros return without a value and
  // would not compile here.
  auto firstAfterReset = [&] {
    EXPECT_EQ(NumResetRandom(), 0);
    BcdReal out{};
    EXPECT_EQ(NumRandom(0, none_, none_, out), 0);
    return Hex(out.bytes);
  };
  clock.SetUtcMs(1704067200000 + 3723000);  // 01:02:03
  const std::string a = firstAfterReset();
  // With the clock standing still, a second reset must repeat the value, which shows that nothing
  // of the earlier draw survives the reset.
  EXPECT_EQ(firstAfterReset(), a);
  clock.SetUtcMs(1704067200000 + 7384000);  // 02:03:04
  EXPECT_NE(firstAfterReset(), a);
  // Drawing again moves the state on, and the seed stays 0.
  BcdReal out{};
  ASSERT_EQ(NumRandom(0, none_, none_, out), 0);
  EXPECT_EQ(Item(kRandomSeedName), "000000000000000000000000");
  EXPECT_NE(Item(kRandomStateName), "010000000000000000000060");
}

}  // namespace
