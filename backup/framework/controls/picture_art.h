#pragma once
// Built-in pictures written as rows of text ('#' ink, anything else empty),
// so that the arrows and marks of the controls read as what they show.
// A picture is built once (static storage) and never freed.
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "backup/widgets/draw/screen.h"

class PictureArt {
 public:
  // 1 bit a pixel: ink is index 1, the rest index 0 (drawn).
  static PictureArt OneBit(std::initializer_list<const char*> rows);
  // 8 bits a pixel, flags 0x10: ink is colour 1, the rest colour 255
  // (transparent, not drawn).
  static PictureArt Transparent(std::initializer_list<const char*> rows);

  const GuiBitmap& Bitmap() const { return bitmap_; }

  PictureArt(const PictureArt& other) : pixels_(other.pixels_), bitmap_(other.bitmap_) {
    bitmap_.pixels = pixels_.data();
  }
  PictureArt& operator=(const PictureArt&) = delete;

 private:
  PictureArt() = default;
  std::vector<std::uint8_t> pixels_;
  GuiBitmap bitmap_{};
};
