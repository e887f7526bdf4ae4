// What the generator compresses, the platform's expander gives back.
#include "tools/osdatagen/lz_compress.h"

#include <gtest/gtest.h>

#include <random>

#include "platform/lz_expand.h"
#include "tools/osdatagen/os_image_builder.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Each case makes the round trip on its own. The ASSERT on the signature leaves the whole test, so
// later cases do not run once it fails.
TEST(LzCompress, ExpandsBackToTheInput) {
  std::mt19937 gen(3);
  Bytes random(50000);
  for (auto& b : random) b = static_cast<std::uint8_t>(gen());
  Bytes runs;
  // Run lengths cycle from 0 to 39: i = 40 inserts nothing, and i = 41 inserts one byte of value
  // 41.
  for (int i = 0; i < 3000; ++i) runs.insert(runs.end(), static_cast<std::size_t>(i % 40), static_cast<std::uint8_t>(i));
  Bytes far;  // repeats just inside and just outside the window
  Bytes chunk(100);
  for (auto& b : chunk) b = static_cast<std::uint8_t>(gen());
  far = chunk;
  // The filler brings far to 4095 bytes, so the second chunk lies 4095 after the first. The next
  // filler ends at 8295, which puts the third chunk 4200 after the second.
  far.resize(4095 - 100 + far.size(), 0x11);
  far.insert(far.end(), chunk.begin(), chunk.end());
  far.resize(far.size() + 4100, 0x22);
  far.insert(far.end(), chunk.begin(), chunk.end());
  struct Case {
    const char* name;
    Bytes plain;
  };
  const Case cases[] = {
      {"empty", {}},
      {"one byte", {7}},
      {"two bytes", {7, 7}},
      {"blanks", Bytes(1000, ' ')},
      {"random", random},
      {"runs", runs},
      {"far repeats", far},
      {"OS image", osdatagen::BuildOsImage({})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes packed = osdatagen::LzCompress(c.plain);
    ASSERT_TRUE(platform::LzHasSignature(packed));
    Bytes out;
    EXPECT_EQ(platform::LzExpandBytes(packed, out), static_cast<long long>(c.plain.size()));
    EXPECT_TRUE(out == c.plain);
  }
}

TEST(LzCompress, ShrinksRepetitiveData) {
  Bytes zeros(100000, 0);
  // 100000 / 7 is 14285 in integer division, so the packed form may take at most 14284 bytes.
  EXPECT_LT(osdatagen::LzCompress(zeros).size(), zeros.size() / 7);
}

}  // namespace
