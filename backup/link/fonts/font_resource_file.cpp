/*
 * Loads a font resource file into memory and decodes glyph bitmaps from it by name. Load reads the
 * bytes and Parse accepts them only if the header and the whole directory pass checkDirectory.
 * FindBitmap relies on those checks for sorted names and ranges inside the file. The bitmaps
 * themselves are checked at lookup, so a broken one costs only that glyph.
 */
#include "backup/link/fonts/font_resource_file.h"

#include <cstring>
#include <cstdio>

#include "backup/link/fonts/font_resource_format.h"

namespace linkfonts {

namespace {

// Low byte first, whatever the host's byte order: 0x34, 0x12 gives 0x1234. The caller must make
// sure that both bytes exist.
std::uint32_t get16(const std::vector<std::uint8_t>& b, std::size_t at) {
  return b[at] | static_cast<std::uint32_t>(b[at + 1]) << 8;
}

std::uint32_t get32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return get16(b, at) | get16(b, at + 2) << 16;
}

// The name of directory entry i; empty when it has no NUL.
std::string_view entryName(const std::vector<std::uint8_t>& b, std::size_t i) {
  const char* name = reinterpret_cast<const char*>(b.data() + kFontFileHeaderBytes + i * kFontDirEntryBytes);
  const void* nul = std::memchr(name, 0, kFontNameBytes);
  if (!nul) return {};
  return std::string_view(name, static_cast<const char*>(nul) - name);
}

bool fail(std::string* error, const char* reason) {
  if (error) *error = reason;
  return false;
}

bool checkDirectory(const std::vector<std::uint8_t>& b, std::size_t* count, std::string* error) {
  // Comes first because the header reads and the subtraction below need at least this many bytes.
  if (b.size() < kFontFileHeaderBytes) return fail(error, "file shorter than its header");
  if (std::memcmp(b.data(), kFontFileMagic, sizeof kFontFileMagic) != 0) return fail(error, "not a font resource file");
  if (get32(b, 8) != kFontFileVersion) return fail(error, "unknown format version");
  const std::uint32_t n = get32(b, 12);
  if (n > kMaxFontResources) return fail(error, "too many resources");
  if (b.size() - kFontFileHeaderBytes < static_cast<std::size_t>(n) * kFontDirEntryBytes) {
    return fail(error, "directory runs past the end of the file");
  }
  std::string_view previous;
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t entry = kFontFileHeaderBytes + i * kFontDirEntryBytes;
    const std::string_view name = entryName(b, i);
    if (name.empty()) return fail(error, "resource without a name");
    // Strictly rising names rule out duplicates and are what the bisection in FindBitmap depends
    // on.
    if (i > 0 && name <= previous) return fail(error, "resource names not sorted or not unique");
    previous = name;
    // Held in 64 bits so the sum cannot wrap: 0xFFFFFFFF + 2 would be 1 in 32 bits and pass the
    // check.
    const std::uint64_t offset = get32(b, entry + 16);
    const std::uint64_t size = get32(b, entry + 20);
    if (offset + size > b.size()) return fail(error, "resource runs past the end of the file");
  }
  *count = n;
  return true;
}

}  // namespace

std::optional<FontResourceFile> FontResourceFile::Parse(std::vector<std::uint8_t> bytes, std::string* error) {
  FontResourceFile file;
  if (!checkDirectory(bytes, &file.count_, error)) return std::nullopt;
  file.bytes_ = std::move(bytes);
  return file;
}

std::optional<FontResourceFile> FontResourceFile::Load(const std::filesystem::path& path, std::string* error) {
  std::error_code ec;
  // Opening a directory for reading can succeed on some systems, so anything but a regular file is
  // refused here.
  if (!std::filesystem::is_regular_file(path, ec)) {
    if (error) *error = "cannot open " + path.string();
    return std::nullopt;
  }
  std::FILE* in = std::fopen(path.c_str(), "rb");
  if (!in) {
    if (error) *error = "cannot open " + path.string();
    return std::nullopt;
  }
  std::vector<std::uint8_t> bytes;
  std::uint8_t block[16384];
  for (std::size_t got; (got = std::fread(block, 1, sizeof block, in)) > 0;) bytes.insert(bytes.end(), block, block + got);
  // A read of 0 bytes means either the end or an error; the stream has to be asked before it is
  // closed.
  const bool failed = std::ferror(in) != 0;
  std::fclose(in);
  if (failed) {
    if (error) *error = "cannot read " + path.string();
    return std::nullopt;
  }
  return Parse(std::move(bytes), error);
}

std::optional<GlyphBitmap> FontResourceFile::FindBitmap(std::string_view name) const {
  // The directory is sorted: bisect it.
  std::size_t low = 0;
  std::size_t high = count_;
  while (low < high) {
    const std::size_t mid = low + (high - low) / 2;
    const std::string_view here = entryName(bytes_, mid);
    if (here == name) {
      low = mid;
      // Leaves low below high as the sign of a hit. A search without one ends with both equal, and
      // low may then be one past the last entry, so the test below compares them before reading a
      // name.
      high = mid + 1;
      break;
    }
    if (here < name) {
      low = mid + 1;
    } else {
      high = mid;
    }
  }
  if (low >= high || entryName(bytes_, low) != name) return std::nullopt;

  const std::size_t entry = kFontFileHeaderBytes + low * kFontDirEntryBytes;
  const std::size_t offset = get32(bytes_, entry + 16);
  const std::size_t size = get32(bytes_, entry + 20);
  if (size < kBitmapHeaderBytes) return std::nullopt;
  const int width = static_cast<int>(get16(bytes_, offset));
  const int height = static_cast<int>(get16(bytes_, offset + 2));
  if (width < 1 || width > kMaxGlyphSide || height < 1 || height > kMaxGlyphSide) return std::nullopt;
  if (get16(bytes_, offset + 4) != 1) return std::nullopt;
  // Each row is padded to whole bytes: a width of 9 takes (9 + 7) / 8 = 2.
  const std::size_t rowBytes = (static_cast<std::size_t>(width) + 7) / 8;
  // The exact match keeps the loops below inside the resource: 9 by 3 pixels need 6 bytes after
  // the header.
  if (size != kBitmapHeaderBytes + rowBytes * height) return std::nullopt;

  GlyphBitmap bitmap;
  bitmap.width = width;
  bitmap.height = height;
  bitmap.ink.resize(static_cast<std::size_t>(width) * height);
  const std::uint8_t* rows = bytes_.data() + offset + kBitmapHeaderBytes;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // The leftmost pixel is the highest bit: x = 10 is in byte 1 of its row, shifted right by 7
      // - 2 = 5. Each pixel becomes its own 0 or 1 in ink.
      bitmap.ink[static_cast<std::size_t>(y) * width + x] = (rows[y * rowBytes + x / 8] >> (7 - x % 8)) & 1;
    }
  }
  return bitmap;
}

}  // namespace linkfonts
