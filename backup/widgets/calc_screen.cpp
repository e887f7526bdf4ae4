#include "backup/widgets/calc_screen.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

void CalcScreen::Set(int x, int y, std::uint8_t index) {
  if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) return;
  pixels_[static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)] = index;
}

std::uint8_t CalcScreen::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) return kWhite;
  return pixels_[static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)];
}

namespace {

bool WriteRows(std::FILE* file, const std::uint8_t* pixels) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, CalcScreen::kWidth, CalcScreen::kHeight, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_color palette[256];
  palette[0] = {255, 255, 255};
  palette[1] = {0, 0, 0};
  for (int i = 2; i < 256; ++i) {
    const auto grey = static_cast<png_byte>(255 - i);
    palette[i] = {grey, grey, grey};
  }
  png_set_PLTE(png, info, palette, 256);
  png_write_info(png, info);
  for (int y = 0; y < CalcScreen::kHeight; ++y) {
    png_write_row(png, pixels + static_cast<size_t>(y) * CalcScreen::kWidth);
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool CalcScreen::WritePng(const std::string& path, std::string* error) const {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    if (error != nullptr) *error = "Cannot create " + path + ": " + std::strerror(errno) + ".";
    return false;
  }
  const bool written = WriteRows(file, pixels_.data());
  const bool closed = std::fclose(file) == 0;
  if (!written || !closed) {
    std::remove(path.c_str());
    if (error != nullptr) *error = "Cannot write the image " + path + ".";
    return false;
  }
  return true;
}
