/*
 * Compares a rendered picture of palette indices with a golden PNG and leaves images of a mismatch
 * on disk. MatchesGolden reads the golden through ReadPalettePng, or rewrites it when the
 * environment asks for that, and on failure writes the actual picture and, where sizes agree, a
 * difference picture. Pixels are compared as raw indices; the palette in a file serves just for
 * viewing. ReadRows and WriteRows hold the libpng work, while the functions calling them own the
 * FILE and produce the error text.
 */
#include "testing/screen_golden.h"

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace testsupport {
namespace {

// The file is opened and closed by the callers: a close inside a function
// that calls setjmp confuses the compiler's use-after-free analysis.
bool ReadRows(std::FILE* file, PaletteImage* image) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  // libpng reports an error by jumping back to this setjmp, which then returns non-zero, so a
  // failure further down, such as a truncated file, ends in this cleanup.
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_init_io(png, file);
  png_read_info(png, info);
  // The row reads below rely on one byte per pixel; other formats are refused rather than
  // converted.
  if (png_get_color_type(png, info) != PNG_COLOR_TYPE_PALETTE || png_get_bit_depth(png, info) != 8) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  image->width = static_cast<int>(png_get_image_width(png, info));
  image->height = static_cast<int>(png_get_image_height(png, info));
  image->pixels.assign(static_cast<std::size_t>(image->width) * static_cast<std::size_t>(image->height), 0);
  for (int y = 0; y < image->height; ++y) {
    png_read_row(png, image->pixels.data() + static_cast<std::size_t>(y) * image->width, nullptr);
  }
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

// Needs image.pixels to hold width times height bytes, since rows are passed to libpng by address
// without a size.
bool WriteRows(std::FILE* file, const PaletteImage& image, bool differencePalette) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
               PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_color palette[256];
  // Index i becomes grey 255 - i, so 2 gives 253 and 255 gives 0. Indices 0 and 1 are then set to
  // plain white and black, since 254 would hardly differ from white.
  for (int i = 0; i < 256; ++i) {
    const auto grey = static_cast<png_byte>(255 - i);
    palette[i] = {grey, grey, grey};
  }
  palette[0] = {255, 255, 255};
  palette[1] = {0, 0, 0};
  if (differencePalette) {
    palette[1] = {190, 190, 190};
    palette[2] = {230, 0, 0};
  }
  png_set_PLTE(png, info, palette, 256);
  png_write_info(png, info);
  for (int y = 0; y < image.height; ++y) {
    png_write_row(png, image.pixels.data() + static_cast<std::size_t>(y) * image.width);
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool ReadPalettePng(const std::string& path, PaletteImage* image, std::string* error) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    *error = "cannot open " + path + ": " + std::strerror(errno);
    return false;
  }
  const bool read = ReadRows(file, image);
  std::fclose(file);
  if (!read) *error = path + " is not an 8-bit palette PNG";
  return read;
}

bool WritePalettePng(const std::string& path, const PaletteImage& image, bool differencePalette,
                     std::string* error) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    *error = "cannot create " + path + ": " + std::strerror(errno);
    return false;
  }
  const bool written = WriteRows(file, image, differencePalette);
  // Buffered data may reach the file as late as fclose, so its result counts as well. A file not
  // fully written is removed rather than left as a broken golden.
  const bool closed = std::fclose(file) == 0;
  if (!written || !closed) {
    std::remove(path.c_str());
    *error = "cannot write " + path;
    return false;
  }
  return true;
}

std::string GoldenMismatchFolder() {
  const std::string folder = std::string(ROMWRIGHT_BIN_DIR "/../golden-mismatch");
  std::error_code ignored;
  // With an error_code this does not throw on a file system error; a missing folder shows up later
  // as a failed write.
  std::filesystem::create_directories(folder, ignored);
  return folder;
}

testing::AssertionResult MatchesGolden(const PaletteImage& actual, const std::string& goldenPath,
                                       const std::string& name) {
  std::string error;
  const char* update = std::getenv("ROMWRIGHT_UPDATE_GOLDENS");
  // Just the exact value 1 rewrites; the result is then a success without a comparison.
  if (update != nullptr && std::strcmp(update, "1") == 0) {
    if (!WritePalettePng(goldenPath, actual, false, &error)) return testing::AssertionFailure() << error;
    return testing::AssertionSuccess() << "rewrote " << goldenPath;
  }
  PaletteImage golden;
  std::string why;
  // Stays 0 when the golden cannot be read or has another size, which later skips the difference
  // picture, as the two pixel arrays do not correspond then.
  int differing = 0;
  int firstX = -1, firstY = -1;
  if (!ReadPalettePng(goldenPath, &golden, &error)) {
    why = error;
  } else if (golden.width != actual.width || golden.height != actual.height) {
    why = "the golden is " + std::to_string(golden.width) + " x " + std::to_string(golden.height) +
          ", the picture " + std::to_string(actual.width) + " x " + std::to_string(actual.height);
  } else {
    for (std::size_t i = 0; i < actual.pixels.size(); ++i) {
      if (actual.pixels[i] == golden.pixels[i]) continue;
      // Rows lie one after another, so with a width of 160, index 325 is x 5, y 2.
      if (differing++ == 0) {
        firstX = static_cast<int>(i % static_cast<std::size_t>(actual.width));
        firstY = static_cast<int>(i / static_cast<std::size_t>(actual.width));
      }
    }
    if (differing == 0) return testing::AssertionSuccess();
    const std::size_t first = static_cast<std::size_t>(firstY) * actual.width + firstX;
    why = std::to_string(differing) + " pixels differ, the first at (" + std::to_string(firstX) + ", " +
          std::to_string(firstY) + "): golden " + std::to_string(golden.pixels[first]) + ", actual " +
          std::to_string(actual.pixels[first]);
  }
  const std::string folder = GoldenMismatchFolder();
  const std::string actualPath = folder + "/" + name + ".actual.png";
  WritePalettePng(actualPath, actual, false, &error);
  std::string written = actualPath;
  if (differing > 0) {
    PaletteImage diff = actual;
    for (std::size_t i = 0; i < diff.pixels.size(); ++i) {
      // 2 marks a mismatch (red), 1 an equal non-zero pixel (light grey), 0 an equal zero pixel
      // (white).
      diff.pixels[i] = actual.pixels[i] != golden.pixels[i] ? 2 : actual.pixels[i] != 0 ? 1 : 0;
    }
    const std::string diffPath = folder + "/" + name + ".diff.png";
    if (WritePalettePng(diffPath, diff, true, &error)) written += " and " + diffPath;
  }
  return testing::AssertionFailure() << goldenPath << ": " << why << "; wrote " << written
                                     << " (ROMWRIGHT_UPDATE_GOLDENS=1 rewrites the golden after review)";
}

}  // namespace testsupport
