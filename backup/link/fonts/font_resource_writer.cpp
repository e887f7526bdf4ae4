/*
 * Serialises a set of named glyph bitmaps into one byte buffer. The list is sorted and checked in
 * full before any byte is produced. The header and the whole directory are then laid out as zeros,
 * and the bitmaps are appended one after another, each directory entry being filled in once its
 * bitmap's position is known. The caller's vector is replaced only at the very end.
 */
#include <algorithm>
#include <cstring>

#include "backup/link/fonts/font_resource_format.h"

namespace linkfonts {

namespace {

// Stores the low 16 bits, low byte first. Both bytes must already exist, as nothing here grows the
// buffer.
void put16(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v) {
  out[at] = static_cast<std::uint8_t>(v);
  out[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

void put32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v) {
  put16(out, at, v & 0xFFFF);
  put16(out, at + 2, v >> 16);
}

bool validName(const std::string& name) {
  if (name.empty() || name.size() >= kFontNameBytes) return false;
  return std::all_of(name.begin(), name.end(), [](char c) { return c > 0x20 && c < 0x7F; });
}

bool validBitmap(const GlyphBitmap& b) {
  return b.width >= 1 && b.width <= kMaxGlyphSide && b.height >= 1 && b.height <= kMaxGlyphSide &&
         b.ink.size() == static_cast<std::size_t>(b.width) * b.height;
}

}  // namespace

bool EncodeFontResources(std::vector<NamedBitmap> resources, std::vector<std::uint8_t>* out) {
  if (resources.size() > kMaxFontResources) return false;
  std::sort(resources.begin(), resources.end(),
            [](const NamedBitmap& a, const NamedBitmap& b) { return a.name < b.name; });
  for (std::size_t i = 0; i < resources.size(); ++i) {
    if (!validName(resources[i].name) || !validBitmap(resources[i].bitmap)) return false;
    // Sorting has put equal names side by side, so looking at the previous one is enough.
    if (i > 0 && resources[i].name == resources[i - 1].name) return false;
  }

  std::vector<std::uint8_t> bytes(kFontFileHeaderBytes + resources.size() * kFontDirEntryBytes, 0);
  std::memcpy(bytes.data(), kFontFileMagic, sizeof kFontFileMagic);
  put32(bytes, 8, kFontFileVersion);
  put32(bytes, 12, static_cast<std::uint32_t>(resources.size()));
  for (std::size_t i = 0; i < resources.size(); ++i) {
    const GlyphBitmap& b = resources[i].bitmap;
    const std::size_t rowBytes = (static_cast<std::size_t>(b.width) + 7) / 8;
    // A glyph 10 wide and 11 high has 2 bytes per row and takes 8 + 2 * 11 = 30 bytes.
    const std::size_t size = kBitmapHeaderBytes + rowBytes * b.height;
    const std::size_t entry = kFontFileHeaderBytes + i * kFontDirEntryBytes;
    const std::size_t at = bytes.size();
    std::memcpy(bytes.data() + entry, resources[i].name.data(), resources[i].name.size());
    put32(bytes, entry + 16, static_cast<std::uint32_t>(at));
    put32(bytes, entry + 20, static_cast<std::uint32_t>(size));
    // Growing may move the buffer, so positions are held as offsets. The zero fill also supplies
    // the reserved field and the background bits.
    bytes.resize(at + size, 0);
    put16(bytes, at, b.width);
    put16(bytes, at + 2, b.height);
    put16(bytes, at + 4, 1);
    for (int y = 0; y < b.height; ++y) {
      for (int x = 0; x < b.width; ++x) {
        // Pixel x = 10 is bit 0x80 >> 2 = 0x20 of the row's byte 1.
        if (b.Ink(x, y)) bytes[at + kBitmapHeaderBytes + y * rowBytes + x / 8] |= 0x80 >> (x % 8);
      }
    }
  }
  *out = std::move(bytes);
  return true;
}

}  // namespace linkfonts
