#pragma once
// Reading a font resource file (format in font_resource_format.h): the
// whole file is read and its header and directory checked once; bitmaps
// are decoded and checked when asked for. No state beyond the bytes; safe
// to use from one thread at a time.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "backup/link/fonts/glyph_bitmap.h"

namespace linkfonts {

class FontResourceFile {
 public:
  // A file whose header and directory are sound (magic, version, count,
  // names NUL-terminated, sorted and unique, every bitmap inside the
  // file); nothing otherwise, with the reason in `error` when given.
  static std::optional<FontResourceFile> Parse(std::vector<std::uint8_t> bytes, std::string* error = nullptr);
  // Reads and parses the file; nothing when it cannot be read or fails.
  static std::optional<FontResourceFile> Load(const std::filesystem::path& path, std::string* error = nullptr);

  std::size_t Count() const { return count_; }
  // The bitmap of the resource, or nothing when there is none by that name
  // or its bitmap breaks the format.
  std::optional<GlyphBitmap> FindBitmap(std::string_view name) const;

 private:
  std::vector<std::uint8_t> bytes_;
  std::size_t count_ = 0;
};

}  // namespace linkfonts
