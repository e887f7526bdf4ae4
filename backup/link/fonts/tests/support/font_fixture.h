#pragma once
// Test helpers: glyph bitmaps of a chosen size and font files made of them
// in a fresh folder.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "backup/link/fonts/font_resource_format.h"
#include "platform/tests/temp_dir.h"

namespace fonttest {

// A glyph whose left column is ink and the rest background, so that where
// it was drawn shows on a surface; `full` fills the whole glyph instead.
inline linkfonts::GlyphBitmap Glyph(int width, int height, bool full = false) {
  linkfonts::GlyphBitmap g;
  g.width = width;
  g.height = height;
  g.ink.assign(static_cast<std::size_t>(width) * height, full ? 1 : 0);
  for (int y = 0; y < height; ++y) g.ink[static_cast<std::size_t>(y) * width] = 1;
  return g;
}

inline std::vector<std::uint8_t> Encode(std::vector<linkfonts::NamedBitmap> resources) {
  std::vector<std::uint8_t> bytes;
  EXPECT_TRUE(linkfonts::EncodeFontResources(std::move(resources), &bytes));
  return bytes;
}

inline void WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A folder of font files for one test.
class FontFolder {
 public:
  std::string Write(const std::string& name, std::vector<linkfonts::NamedBitmap> resources) {
    const auto path = dir_.path() / name;
    WriteBytes(path, Encode(std::move(resources)));
    return path.string();
  }
  std::string WriteRaw(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    const auto path = dir_.path() / name;
    WriteBytes(path, bytes);
    return path.string();
  }
  std::filesystem::path Path(const std::string& name) const { return dir_.path() / name; }

 private:
  platform::testing::TempDir dir_;
};

}  // namespace fonttest
