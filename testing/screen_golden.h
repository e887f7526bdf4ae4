#pragma once
// Whole-screen golden images for tests: palette PNG files compared index
// by index. On a mismatch the actual image and a difference image (white:
// equal and empty, grey: equal ink, red: differs) are written to
// build/golden-mismatch/ and the failure names the first differing pixel
// and the count. Goldens are rewritten only on request: with the
// environment variable ROMWRIGHT_UPDATE_GOLDENS=1 a test writes its
// picture as the new golden (review it before committing it) and passes.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

struct PaletteImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // width * height indices, rows from the top
};

// Reads an 8-bit palette PNG; false with a sentence in error otherwise.
bool ReadPalettePng(const std::string& path, PaletteImage* image, std::string* error);
// Writes indices as an 8-bit palette PNG in the calculator screen's
// palette (0 white, 1 black, n grey 255 - n), or in the difference
// palette; false with a sentence in error.
bool WritePalettePng(const std::string& path, const PaletteImage& image, bool differencePalette,
                     std::string* error);

// The folder mismatch images go to (created when needed).
std::string GoldenMismatchFolder();

// Compares the image with the golden file; `name` names the mismatch
// images (name.actual.png, name.diff.png).
testing::AssertionResult MatchesGolden(const PaletteImage& actual, const std::string& goldenPath,
                                       const std::string& name);

}  // namespace testsupport
