/*
 * Checks that a screen ignores writes outside its 160 by 240 pixels and that a PNG written from it
 * holds the same palette indices. The PNG is read back with libpng rather than the screen's own
 * code, one byte per pixel, and compared with the pixel array.
 */
#include "backup/widgets/calc_screen.h"

#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <vector>

namespace {

// The file is opened and closed by the caller: a close inside the function
// that calls setjmp confuses the compiler's use-after-free analysis.
std::vector<std::uint8_t> ReadPngFile(std::FILE* f, int* width, int* height) {
  std::vector<std::uint8_t> out;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // A libpng error jumps back to here; the caller then gets an empty vector and still closes the
  // file.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return {};
  }
  png_init_io(png, f);
  png_read_info(png, info);
  *width = static_cast<int>(png_get_image_width(png, info));
  *height = static_cast<int>(png_get_image_height(png, info));
  EXPECT_EQ(png_get_color_type(png, info), PNG_COLOR_TYPE_PALETTE);
  out.resize(static_cast<size_t>(*width) * static_cast<size_t>(*height));
  for (int y = 0; y < *height; ++y) png_read_row(png, out.data() + static_cast<size_t>(y) * *width, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return out;
}

std::vector<std::uint8_t> ReadPngIndices(const std::string& path, int* width, int* height) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return {};
  std::vector<std::uint8_t> out = ReadPngFile(f, width, height);
  std::fclose(f);
  return out;
}

TEST(CalcScreen, PixelsOutsideAreIgnoredAndReadWhite) {
  CalcScreen screen;
  screen.Set(0, 0, CalcScreen::kBlack);
  screen.Set(159, 239, CalcScreen::kBlack);
  screen.Set(160, 0, CalcScreen::kBlack);
  screen.Set(-1, 5, CalcScreen::kBlack);
  screen.Set(0, 240, CalcScreen::kBlack);
  EXPECT_EQ(screen.At(0, 0), CalcScreen::kBlack);
  EXPECT_EQ(screen.At(159, 239), CalcScreen::kBlack);
  EXPECT_EQ(screen.At(160, 0), CalcScreen::kWhite);
  // Counting over the whole array catches a write that wrapped: (160,0) landing at (0,1) would
  // make a third black pixel.
  size_t black = 0;
  for (auto p : screen.Pixels()) black += p == CalcScreen::kBlack;
  EXPECT_EQ(black, 2u);
}

TEST(CalcScreen, PngHoldsThePaletteIndicesExactly) {
  // The process id keeps test runs at the same time out of each other's directory.
  const auto dir = std::filesystem::temp_directory_path() / ("calc_screen_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  CalcScreen screen;
  for (int i = 0; i < 160; ++i) screen.Set(i, i, CalcScreen::kBlack);
  // An index other than black or white shows that the number itself is stored.
  screen.Set(3, 200, 7);
  const std::string path = (dir / "screen.png").string();
  std::string error;
  ASSERT_TRUE(screen.WritePng(path, &error)) << error;
  int w = 0, h = 0;
  const auto read = ReadPngIndices(path, &w, &h);
  EXPECT_EQ(w, 160);
  EXPECT_EQ(h, 240);
  // Must stop the test on a mismatch, because std::equal below checks the end of the first range
  // only.
  ASSERT_EQ(read.size(), screen.Pixels().size());
  EXPECT_TRUE(std::equal(read.begin(), read.end(), screen.Pixels().begin()));

  // The directory doesn't exist, so opening the file fails and the error text is filled in.
  EXPECT_FALSE(screen.WritePng((dir / "missing" / "x.png").string(), &error));
  EXPECT_NE(error.find("Cannot create"), std::string::npos);
  std::filesystem::remove_all(dir);
}

}  // namespace
