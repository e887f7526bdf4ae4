#pragma once
// A calculator font: draws calculator text from the glyph bitmaps of a
// font resource file (font_resource_format.h). Glyphs are loaded on demand
// and counted by the texts that use them: a text's glyphs are taken into
// use with AddText and loaded with LoadGlyphsInUse; RemoveText gives them
// up and ReleaseUnused frees the bitmaps nobody uses.
//
// A missing font file or glyph never fails an operation: a character
// without a bitmap is drawn as nothing and takes no room.
//
// Used on one thread at a time (the user-interface thread).

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "backup/link/fonts/font_resource_file.h"
#include "backup/link/fonts/glyph_bitmap.h"
#include "backup/link/fonts/glyph_key.h"
#include "backup/link/fonts/pixel_surface.h"

struct GlyphEntry {
  std::int32_t useCount = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::unique_ptr<linkfonts::GlyphBitmap> bitmap;  // none until loaded
};

struct CalcTextSize {
  int width = 0;
  int height = 0;
  bool operator==(const CalcTextSize&) const = default;
};

class CalcFont {
 public:
  static constexpr int kRows = 16;
  static constexpr int kColumns = 256;

  // No library; every entry empty except "." (used by the ellipsis).
  CalcFont();
  ~CalcFont();
  CalcFont(const CalcFont&) = delete;
  CalcFont& operator=(const CalcFont&) = delete;

  // Reads the font resource file `fileName` (a bare or relative name is
  // taken from the folder of the library that holds this code) and makes
  // it the font's library; every glyph that has a bitmap is loaded again
  // from it (and loses its bitmap when the new file has none). 1 on
  // success; 0 when the file cannot be read or is not a sound font file,
  // and the previous library stays.
  int SetLibrary(const std::string& fileName);
  bool HasLibrary() const { return library_ != nullptr; }

  // Adds one use to, or removes one from, the entry of every character of
  // the NUL-terminated text (null: nothing). A count never drops below 0.
  void AddText(const char* text);
  void RemoveText(const char* text);
  // Loads every entry in use that has no bitmap (no library: nothing).
  void LoadGlyphsInUse();
  // Frees the bitmap of every entry not in use.
  void ReleaseUnused();

  // Width: the sum of (glyph width + 1) over the characters that have a
  // bitmap; height: the tallest of them (0 for none).
  CalcTextSize Measure(const char* text) const;
  // Draws the text left-aligned at the rectangle's top, advancing the
  // rectangle's left edge. A text wider than the rectangle ends with three
  // "." glyphs and no character is cut; nothing is drawn outside the
  // rectangle (glyphs taller than it lose their rows below its bottom).
  void Draw(const char* text, linkfonts::PixelSurface& target, linkfonts::CalcRect& rect) const;

  const GlyphEntry& Entry(linkfonts::GlyphKey key) const { return table_[index(key)]; }

 private:
  static std::size_t index(linkfonts::GlyphKey key) { return static_cast<std::size_t>(key.row) * kColumns + key.byte; }
  GlyphEntry& entry(linkfonts::GlyphKey key) { return table_[index(key)]; }
  // Loads one entry's bitmap from the library; a missing or broken
  // resource leaves the entry without bitmap.
  void loadGlyph(linkfonts::GlyphKey key);

  std::unique_ptr<linkfonts::FontResourceFile> library_;
  std::array<GlyphEntry, kRows * kColumns> table_;
};
