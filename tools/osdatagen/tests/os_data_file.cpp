// The trailer of the OS data file: check parts, flags and versions where the
// wizard reads them.
#include "tools/osdatagen/os_data_file.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(OsDataFile, TrailerCarriesTheSumFlagsAndVersions) {
  Bytes payload(3001);
  // The cast keeps the low byte: the bytes begin 5, 42, 79, and i = 7 gives 264, stored as 8.
  for (std::size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<std::uint8_t>(i * 37 + 5);
  osdatagen::TrailerSpec spec{0x61, "ABCDEFGH", "02119999"};
  Bytes file = osdatagen::BuildOsDataFile(payload, spec);
  // This must stop the test on a mismatch, because the span below reads 80 bytes behind the
  // payload.
  ASSERT_EQ(file.size(), payload.size() + 80);
  EXPECT_TRUE(std::equal(payload.begin(), payload.end(), file.begin()));
  std::span<const std::uint8_t> trailer(file.data() + payload.size(), 80);
  std::uint32_t sum = 0;
  for (auto b : payload) sum += b;
  std::uint32_t a = osdatagen::GetLe32(trailer, 0x20), b = osdatagen::GetLe32(trailer, 0x24);
  EXPECT_EQ(a + b, sum);
  EXPECT_NE(a, sum) << "the sum is split over both parts";
  EXPECT_EQ(trailer[0x1D], 0x61);
  EXPECT_EQ(trailer[0x1E], 0);
  EXPECT_EQ(std::string(trailer.begin() + 0x30, trailer.begin() + 0x38), "ABCDEFGH");
  EXPECT_EQ(std::string(trailer.begin() + 0x38, trailer.begin() + 0x40), "02119999");
}

TEST(OsDataFile, SumWrapsModulo32Bits) {
  // 0x1010102 bytes of 0xFF add up past 2^32.
  Bytes payload(0x1010102, 0xFF);
  Bytes file = osdatagen::BuildOsDataFile(payload, {});
  std::span<const std::uint8_t> trailer(file.data() + payload.size(), 80);
  // The ull suffix makes the product 64 bits wide: it is 0x1000000FE, and the cast leaves 0xFE,
  // the sum modulo 2^32.
  std::uint32_t expected = static_cast<std::uint32_t>(0x1010102ull * 0xFF);
  // The two parts are added as 32-bit values, so their own sum may wrap as well and still match.
  EXPECT_EQ(static_cast<std::uint32_t>(osdatagen::GetLe32(trailer, 0x20) + osdatagen::GetLe32(trailer, 0x24)), expected);
}

TEST(OsDataFile, RefusesVersionsOfOtherLengths) {
  // Each call has one version of the wrong length beside one of eight characters, first five and
  // then nine, so both fields are tested separately.
  EXPECT_THROW(osdatagen::BuildOsDataFile({}, {0, "SHORT", "02100000"}), std::invalid_argument);
  EXPECT_THROW(osdatagen::BuildOsDataFile({}, {0, "TSLN0001", "021000000"}), std::invalid_argument);
}

}  // namespace
