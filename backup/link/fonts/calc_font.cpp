/*
 * Keeps a table of glyph entries with use counts and draws text from those that have a bitmap.
 * Texts raise the counts, loading fills the counted entries from the library, and Measure and Draw
 * only read the table. They load nothing themselves, so glyphs must be loaded before drawing.
 */
#include "backup/link/fonts/calc_font.h"

#include <system_error>

#include "platform/known_folders.h"

using linkfonts::CalcRect;
using linkfonts::GlyphKey;

namespace {

constexpr GlyphKey kDotKey{0, '.'};

std::filesystem::path resolve(const std::string& fileName) {
  std::filesystem::path path(fileName);
  if (path.is_absolute()) return path;
  std::error_code ec;
  // The function's own address tells the platform which module's folder is wanted. If that fails,
  // the name is used as given, relative to the working directory.
  const std::filesystem::path folder = platform::ModuleDirectory(reinterpret_cast<const void*>(&resolve), ec);
  return ec ? path : folder / path;
}

}  // namespace

CalcFont::CalcFont() {
  // This use belongs to the ellipsis, so the dot is loaded even when no text contains one.
  entry(kDotKey).useCount = 1;
  LoadGlyphsInUse();
}

CalcFont::~CalcFont() = default;

int CalcFont::SetLibrary(const std::string& fileName) {
  if (fileName.empty()) return 0;
  auto file = linkfonts::FontResourceFile::Load(resolve(fileName));
  if (!file) return 0;
  library_ = std::make_unique<linkfonts::FontResourceFile>(std::move(*file));
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kColumns; ++column) {
      const GlyphKey key{row, static_cast<std::uint8_t>(column)};
      GlyphEntry& e = entry(key);
      if (!e.bitmap) continue;
      // Cleared first because loadGlyph leaves the entry alone when the new file lacks the glyph;
      // the old bitmap and size would otherwise remain.
      e.bitmap.reset();
      e.width = e.height = 0;
      loadGlyph(key);
    }
  }
  return 1;
}

void CalcFont::loadGlyph(GlyphKey key) {
  if (!library_) return;
  auto bitmap = library_->FindBitmap(linkfonts::GlyphResourceName(key));
  if (!bitmap) return;
  GlyphEntry& e = entry(key);
  e.width = bitmap->width;
  e.height = bitmap->height;
  e.bitmap = std::make_unique<linkfonts::GlyphBitmap>(std::move(*bitmap));
}

void CalcFont::AddText(const char* text) {
  if (!text) return;
  GlyphKey key;
  // Every occurrence counts: "AAB" adds two uses to A and one to B, so RemoveText needs the same
  // text to balance it.
  for (std::size_t pos = 0; linkfonts::NextGlyphKey(text, &pos, &key);) ++entry(key).useCount;
}

void CalcFont::RemoveText(const char* text) {
  if (!text) return;
  GlyphKey key;
  for (std::size_t pos = 0; linkfonts::NextGlyphKey(text, &pos, &key);) {
    // Removing a text that was never added must not leave a count below
    // zero, which would stop a later use from loading the glyph.
    if (entry(key).useCount > 0) --entry(key).useCount;
  }
}

void CalcFont::LoadGlyphsInUse() {
  if (!library_) return;
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kColumns; ++column) {
      const GlyphKey key{row, static_cast<std::uint8_t>(column)};
      if (entry(key).useCount > 0 && !entry(key).bitmap) loadGlyph(key);
    }
  }
}

void CalcFont::ReleaseUnused() {
  for (GlyphEntry& e : table_) {
    // Width and height stay behind, so the bitmap, not the size, tells whether a glyph can be
    // drawn.
    if (e.useCount == 0) e.bitmap.reset();
  }
}

CalcTextSize CalcFont::Measure(const char* text) const {
  CalcTextSize size;
  if (!text) return size;
  GlyphKey key;
  for (std::size_t pos = 0; linkfonts::NextGlyphKey(text, &pos, &key);) {
    const GlyphEntry& e = Entry(key);
    if (!e.bitmap) continue;
    // The extra pixel is the gap after each glyph, the last included: widths 5 and 3 give 6 + 4 =
    // 10.
    size.width += e.width + 1;
    if (e.height > size.height) size.height = e.height;
  }
  return size;
}

void CalcFont::Draw(const char* text, linkfonts::PixelSurface& target, CalcRect& rect) const {
  if (!text) return;
  const CalcTextSize size = Measure(text);
  // Glyphs taller than the rectangle (or a rectangle at the surface's
  // edge) must not paint over whatever lies beside the text's band.
  const CalcRect clip = rect;
  int usableRight = rect.right;
  const GlyphEntry& dot = Entry(kDotKey);
  const bool ellipsis = size.width > rect.Width();
  // Room for the dots is set aside first. With a rectangle from 0 to 20, a dot 1 wide and four
  // glyphs 5 wide (24 in all), text must end by 14: two glyphs bring left to 12, and the dots go
  // to 12, 14 and 16.
  if (ellipsis) usableRight -= 3 * ((dot.bitmap ? dot.width : 0) + 1);

  GlyphKey key;
  for (std::size_t pos = 0; rect.left < usableRight && linkfonts::NextGlyphKey(text, &pos, &key);) {
    const GlyphEntry& e = Entry(key);
    if (!e.bitmap) continue;
    // Stops rather than skips, so a narrower later character cannot appear after a dropped one.
    if (e.width > usableRight - rect.left) break;
    target.CopyBitmap(*e.bitmap, rect.left, rect.top, clip);
    rect.left += e.width + 1;
  }
  if (!ellipsis || !dot.bitmap) return;
  for (int i = 0; i < 3; ++i) {
    target.CopyBitmap(*dot.bitmap, rect.left, rect.top, clip);
    rect.left += dot.width + 1;
  }
}
