#pragma once
// The font resource file: our container of named monochrome glyph bitmaps,
// the data a calculator font draws with. The build writes two of them
// beside libBackup.so, "TLBasicFont" (normal face) and "TLBoldFont" (bold
// face), one bitmap per calculator character under the names of
// glyph_key.h ("IDB_0X41", "IDB_0XEE03").
//
// Layout (all numbers little-endian):
//   0   8 bytes  magic "RWFONTRS"
//   8   u32      format version, 1
//   12  u32      resource count N (at most kMaxFontResources)
//   16  N directory entries of 32 bytes, sorted by name (byte order):
//         0  16 bytes  name, ASCII, NUL-padded (at least one NUL)
//         16 u32       offset of the bitmap from the start of the file
//         20 u32       size of the bitmap in bytes
//         24 8 bytes   zero
//   ... bitmaps, each:
//         0  u16  width in pixels (1 to kMaxGlyphSide)
//         2  u16  height in pixels (1 to kMaxGlyphSide)
//         4  u16  bits per pixel, 1
//         6  u16  zero
//         8  rows top to bottom, each (width + 7) / 8 bytes, the leftmost
//            pixel in the most significant bit, 1 = ink; size must be
//            exactly 8 + height * row bytes.
//
// The reader (font_resource_file.h) checks all of this; a file that breaks
// any rule is refused whole, a bitmap that breaks one is not found.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "backup/link/fonts/glyph_bitmap.h"

namespace linkfonts {

inline constexpr char kFontFileMagic[8] = {'R', 'W', 'F', 'O', 'N', 'T', 'R', 'S'};
inline constexpr std::uint32_t kFontFileVersion = 1;
inline constexpr std::size_t kFontFileHeaderBytes = 16;
inline constexpr std::size_t kFontDirEntryBytes = 32;
inline constexpr std::size_t kFontNameBytes = 16;
inline constexpr std::size_t kBitmapHeaderBytes = 8;
inline constexpr std::uint32_t kMaxFontResources = 4096;
inline constexpr int kMaxGlyphSide = 64;

// The file names of the two faces, looked up beside the library.
inline constexpr const char* kBasicFontFile = "TLBasicFont";
inline constexpr const char* kBoldFontFile = "TLBoldFont";

struct NamedBitmap {
  std::string name;  // at most kFontNameBytes - 1 ASCII bytes
  GlyphBitmap bitmap;
};

// The bytes of a font resource file holding `resources` (sorted by name on
// the way). Returns false, writing nothing, for a bad name, a duplicate
// name, a bitmap outside the size limits or too many resources.
bool EncodeFontResources(std::vector<NamedBitmap> resources, std::vector<std::uint8_t>* out);

}  // namespace linkfonts
