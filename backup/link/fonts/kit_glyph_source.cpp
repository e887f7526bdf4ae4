/*
 * Answers the widget kit's glyph requests from two loaded font files. Installing loads both faces
 * into shared state and registers a callback; the callback turns a character code into a resource
 * name, decodes that bitmap and lends its pixels to the kit.
 */
#include "backup/link/fonts/kit_glyph_source.h"

#include <memory>
#include <optional>

#include "backup/link/fonts/font_resource_file.h"
#include "backup/link/fonts/font_resource_format.h"
#include "backup/link/fonts/glyph_key.h"
#include "backup/widgets/text_mixin.h"

namespace linkfonts {
namespace {

struct Faces {
  FontResourceFile normal;
  FontResourceFile bold;
  GlyphBitmap last;  // the glyph handed out last; the kit copies it at once
};

std::unique_ptr<Faces> faces;

bool Source(std::uint16_t code, bool bold, GuiGlyph* glyph) {
  if (faces == nullptr) return false;
  GlyphKey key;
  if (code < 0x100) {
    key.row = 0;
    key.byte = static_cast<std::uint8_t>(code);
  } else {
    // Code 0xEE03 becomes row 3, byte 0x03. A high byte that is no symbol lead has no glyph.
    key.row = GlyphRowOfLead(static_cast<std::uint8_t>(code >> 8));
    key.byte = static_cast<std::uint8_t>(code & 0xFF);
    if (key.row == 0) return false;
  }
  std::optional<GlyphBitmap> found = (bold ? faces->bold : faces->normal).FindBitmap(GlyphResourceName(key));
  if (!found || found->width <= 0 || found->height <= 0) return false;
  // The pointer given out below must outlive this call, so the pixels move into shared state; the
  // next successful lookup replaces them.
  faces->last = std::move(*found);
  glyph->width = faces->last.width;
  glyph->height = faces->last.height;
  glyph->ink = faces->last.ink.data();
  return true;
}

}  // namespace

bool InstallKitGlyphSource(const std::filesystem::path& folder, std::string* error) {
  std::optional<FontResourceFile> normal = FontResourceFile::Load(folder / kBasicFontFile, error);
  if (!normal) return false;
  std::optional<FontResourceFile> bold = FontResourceFile::Load(folder / kBoldFontFile, error);
  if (!bold) return false;
  // Set only once both files have loaded, and before registering, because the callback refuses
  // every request while there are no faces.
  faces = std::make_unique<Faces>(Faces{std::move(*normal), std::move(*bold), {}});
  GuiSetGlyphSource(&Source);
  return true;
}

void RemoveKitGlyphSource() {
  GuiSetGlyphSource(nullptr);
  faces.reset();
}

}  // namespace linkfonts
