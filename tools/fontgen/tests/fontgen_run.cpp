// fontgen on small .hex fonts: which calculator characters get which
// glyphs, the bold face, and malformed input refused without output.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "backup/link/fonts/font_resource_file.h"
#include "backup/link/fonts/font_resource_format.h"
#include "platform/tests/temp_dir.h"

using linkfonts::FontResourceFile;

namespace {

class FontgenRun : public ::testing::Test {
 protected:
  int run(const std::string& hexText) {
    const auto hex = dir_.path() / "font.hex";
    std::ofstream(hex) << hexText;
    const std::string command = std::string(ROMWRIGHT_BIN_DIR) + "/fontgen --hex " + hex.string() + " --out-dir " +
                                dir_.path().string() + " >/dev/null 2>&1";
    return std::system(command.c_str());
  }
  std::optional<FontResourceFile> load(const char* name) { return FontResourceFile::Load(dir_.path() / name); }

  platform::testing::TempDir dir_;
};

// 'A' as a frame, 'x' blank, U+0304 a bar on the top row, U+03C0 a
// full block 16 wide, U+0001 a control picture.
const char* kSmallFont =
    "0041:FF8181818181818181818181818181FF\n"
    "0078:00000000000000000000000000000000\n"
    "0304:FF000000000000000000000000000000\n"
    "03C0:FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF\n"
    "0001:FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF\n";

TEST_F(FontgenRun, CharactersGetTheGlyphsOfTheirUnicodeForms) {
  ASSERT_EQ(run(kSmallFont), 0);
  auto basic = load(linkfonts::kBasicFontFile);
  auto bold = load(linkfonts::kBoldFontFile);
  ASSERT_TRUE(basic && bold);

  auto a = basic->FindBitmap("IDB_0X41");
  ASSERT_TRUE(a);
  EXPECT_EQ(a->width, 8);
  EXPECT_EQ(a->height, 16);
  EXPECT_TRUE(a->Ink(0, 0) && a->Ink(7, 0) && a->Ink(0, 1) && !a->Ink(1, 1));

  auto pi = basic->FindBitmap("IDB_0XEE04");  // pi of the symbol page
  ASSERT_TRUE(pi);
  EXPECT_EQ(pi->width, 16);

  auto mean = basic->FindBitmap("IDB_0XEE0C");  // x with the bar over it
  ASSERT_TRUE(mean);
  EXPECT_TRUE(mean->Ink(0, 0));
  EXPECT_FALSE(mean->Ink(0, 1));

  EXPECT_FALSE(basic->FindBitmap("IDB_0X01"));   // controls get none
  EXPECT_FALSE(basic->FindBitmap("IDB_0X42"));   // the font has no B
  EXPECT_EQ(basic->Count(), 4u);  // A, x, pi and x with the bar

  auto boldA = bold->FindBitmap("IDB_0X41");
  ASSERT_TRUE(boldA);
  EXPECT_EQ(boldA->width, 9);
  EXPECT_TRUE(boldA->Ink(1, 1));  // the left edge doubled
  EXPECT_TRUE(boldA->Ink(8, 5));  // and the right edge
}

TEST_F(FontgenRun, MalformedLinesAreRefusedAndNothingIsWritten) {
  const char* cases[] = {
      "0041:FF\n",                                    // too few digits
      "41:00000000000000000000000000000000\n",        // code too short
      "0041 00000000000000000000000000000000\n",      // no colon
      "0041:0000000000000000000000000000000G\n",      // not hexadecimal
  };
  for (const char* c : cases) {
    SCOPED_TRACE(c);
    EXPECT_NE(run(c), 0);
    EXPECT_FALSE(std::filesystem::exists(dir_.path() / linkfonts::kBasicFontFile));
    EXPECT_FALSE(std::filesystem::exists(dir_.path() / linkfonts::kBoldFontFile));
  }
  const std::string missing = std::string(ROMWRIGHT_BIN_DIR) + "/fontgen --hex " + (dir_.path() / "none").string() +
                              " --out-dir " + dir_.path().string() + " >/dev/null 2>&1";
  EXPECT_NE(std::system(missing.c_str()), 0);
  EXPECT_NE(std::system((std::string(ROMWRIGHT_BIN_DIR) + "/fontgen >/dev/null 2>&1").c_str()), 0);
}

}  // namespace
