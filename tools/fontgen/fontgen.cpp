// fontgen: writes the two calculator font files (normal and bold face) from
// a bitmap font in the .hex format (one line per code point: four to six
// hexadecimal digits, a colon, then 32 or 64 hexadecimal digits for a
// 16-row glyph 8 or 16 pixels wide). Each calculator character gets the
// glyph of its Unicode form (a base letter with combining marks is drawn
// as their overlay); characters with no Unicode form, controls and code
// points the font lacks get no glyph. A character whose Unicode form is
// two spacing characters gets them side by side. The bold face is the normal glyph
// emboldened by one pixel to the right.
//
// Characters the calculator has but Unicode has not still get a glyph
// when a key, menu, label or icon shows them: the variable letters are
// their plain letter emboldened, marks with a close Unicode look-alike
// (superscript digits, primes, small arrows) borrow its glyph, and the
// icons are the pixel pictures of kPictures below.
//
// The dialogs draw text in a band 11 pixels high, so the 16-row cells are
// brought down to 11 rows with a common baseline: the three rows from the
// baseline down (descenders) stay as they are, the empty rows above the
// ascenders go, and two rows of the letter body between the x-height and
// the baseline go (rows that repeat the one above or are empty where the
// glyph has them), so that every small letter keeps one x-height. Marks
// that reach higher than the ascenders cost further rows above the body.
//
// Usage: fontgen --hex FILE --out-dir DIR

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "backup/link/fonts/font_resource_format.h"
#include "backup/link/fonts/glyph_key.h"
#include "backup/memstore/text/calc_unicode.h"

using linkfonts::GlyphBitmap;
using linkfonts::NamedBitmap;

namespace {

constexpr int kHexGlyphRows = 16;
constexpr int kBandRows = 11;
// Rows of the 16-row cell: ascenders start at row 3, capitals at 4, small
// letters at 6; the baseline is below row 13, descenders reach row 15.
constexpr int kAscenderRow = 3;
constexpr int kBodyFirstRow = 7;  // the row after the x-height's top
constexpr int kBaselineRow = 13;

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// One line of the .hex file; false when it is malformed.
bool parseLine(const std::string& line, char32_t* codePoint, GlyphBitmap* glyph) {
  const std::size_t colon = line.find(':');
  if (colon < 4 || colon > 6 || colon == std::string::npos) return false;
  char32_t cp = 0;
  for (std::size_t i = 0; i < colon; ++i) {
    const int d = hexDigit(line[i]);
    if (d < 0) return false;
    cp = cp * 16 + d;
  }
  std::string bits = line.substr(colon + 1);
  while (!bits.empty() && (bits.back() == '\r' || bits.back() == ' ')) bits.pop_back();
  if (bits.size() != 32 && bits.size() != 64) return false;
  const int width = bits.size() == 32 ? 8 : 16;
  const int rowDigits = width / 4;
  glyph->width = width;
  glyph->height = kHexGlyphRows;
  glyph->ink.assign(static_cast<std::size_t>(width) * kHexGlyphRows, 0);
  for (int y = 0; y < kHexGlyphRows; ++y) {
    for (int d = 0; d < rowDigits; ++d) {
      const int value = hexDigit(bits[y * rowDigits + d]);
      if (value < 0) return false;
      for (int b = 0; b < 4; ++b) {
        if (value & (8 >> b)) glyph->ink[static_cast<std::size_t>(y) * width + d * 4 + b] = 1;
      }
    }
  }
  *codePoint = cp;
  return true;
}

// Code points of UTF-8 text (already well-formed: it comes from the table).
std::vector<char32_t> codePoints(const std::string& utf8) {
  std::vector<char32_t> out;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    int length = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    char32_t cp = length == 1 ? b : b & (0x3F >> (length - 1));
    for (int k = 1; k < length && i + k < utf8.size(); ++k) cp = cp << 6 | (utf8[i + k] & 0x3F);
    out.push_back(cp);
    i += length;
  }
  return out;
}

// Calculator characters drawn as the glyph of a look-alike code point
// (their text form stays unmapped).
struct DrawnAs {
  std::uint16_t code;
  const char* utf8;
};
constexpr DrawnAs kDrawnAs[] = {
    {0xEDE1, "\u2032"}, {0xEDE2, "\u2033"}, {0xEDE3, "\u2034"},  // primes: f', f'', f'''
    {0xEDF1, "\u00B9"}, {0xEDF5, "\u2075"},  // superscript digits beside 2, 3, 4 (0 is drawn below)
    {0xEDF6, "\u2076"}, {0xEDF7, "\u2077"}, {0xEDF8, "\u2078"}, {0xEDF9, "\u2079"},
    {0xEDFD, "\u02E3"},                                           // superscript x of the e^x key
    {0xEE42, "\u2194"},                                           // both ways, as in Prod<->Sum
    {0xEE59, "^"},                                                 // the caret key of the US layout
    {0xEE70, "\u00A7"},                                           // section sign of the layouts
    {0xEE85, "\u25B4"}, {0xEE86, "\u25B8"},                       // small triangles: up, right,
    {0xEE87, "\u25BE"}, {0xEE88, "\u25C2"},                       // down, left
    {0xEE9E, "\u21A9"},                                           // the selected mode key: back
    // The letter page's accented run follows Latin-1 order; the small y
    // with diaeresis is the one Latin-1 letter left after sharp s, and the
    // CAPS keys show the capitals of the last two.
    {0xED20, "\u00FF"}, {0xEC20, "\u0178"}, {0xEC1F, "\u1E9E"},
};

// Icons drawn here: rows of the band from its top, '#' for ink; an icon
// stands on the same rows as a capital letter (row 0 stays blank), and
// rows left out are blank. The screen keeps nine of the band's rows: it
// drops one of rows 1 to 3 (the one least different from the row above,
// the lower one on a tie, never the top row of ink) and one of the two last rows, so a picture that
// must keep every stroke repeats or blanks the row it gives up there.
constexpr int kPictureRows = 11;
struct Picture {
  std::uint16_t code;
  const char* rows[kPictureRows];
};
constexpr Picture kPictures[] = {
    {0xEE7B, {"", "..###..", ".#...#.", ".#...#.", "#######", "###.###", "###.###", "#######", ""}},  // lock
    {0xEE83, {"", "#######", "", "#######", ".#####.", "..###..", "...#...", "", ""}},  // the more menu
    {0xEE9C, {"", "...#...", "..#.#..", ".#...#.", "###.###", "..#.#..", "..###..", "", "..###.."}},  // caps lock
    {0xEE9D, {"", "...#...", "..#.#..", ".#...#.", "###.###", "..#.#..", "..#.#..", "..###..", ""}},  // shift
    {0xEEA0, {"", "#######", "#######", "", "#######", "#######", "", "#######", "#######"}},  // main menu
    {0xEEA1, {"", "...######", "..#.....#", ".#..#.#.#", "#....#..#", ".#..#.#.#", "..#.....#", "...######", ""}},  // delete
    {0xEEA4, {"", "", ".#####.", ".#####.", ".#####.", ".#####.", ".#####.", "", ""}},  // stop
    // The inverse mark: superscript minus and one in a single narrow cell
    // (the two Unicode glyphs side by side are wider than a key).
    {0xEDFC, {".....#..", "....##..", ".....#..", "###..#..", ".....#..", ".....#..", "....###.", "", ""}},
    // Summary arrows whose Unicode glyphs are wider than a key: constant,
    // increasing bending up, decreasing bending down.
    {0xEE65, {"", "", "......#...", ".......#..", "#########.", ".......#..", "......#...", "", ""}},
    {0xEE97, {".....#....", "....###...", "...#.#.#..", ".....#....", ".....#....", "....#.....", "####......", "", ""}},
    {0xEE95, {"", "####......", "....#.....", ".....#....", ".....#....", "...#.#.#..", "....###...", ".....#....", ""}},
    // Characters whose look-alikes lose what tells them apart when their
    // 16 rows become the band: the bars of the not-equal sign (else it reads
    // as a slash), the gap of the exclamation mark (else a bar), the round
    // superscript and subscript zero (else diamonds) and the middle stroke
    // of the subscript three. Drawn on the rows of =, of a capital, of the
    // superscript one and of the subscript one and two.
    {0xEE11, {"", "", "", "....#.", "######", "...#..", "..#...", "######", ".#....", "", ""}},
    {0x0021, {"", "#", "#", "#", "#", "#", "#", "", "#", "", ""}},
    {0xEDF0, {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###.", "", "", "", ""}},
    {0xECF0, {"", "", "", "", ".###.", "#...#", "#...#", "#...#", "#...#", ".###.", ""}},
    {0xECF3, {"", "", "", "", ".###.", "#...#", "..##.", "....#", "#...#", ".###.", ""}},
    // The capital A with circumflex, whose squeezed accent meets the apex
    // of the A and reads as the ring of the next letter: the accent stands
    // apart over a shorter A.
    {0xEC03, {"..##..", ".#..#.", "", "", "..##..", ".#..#.", "#....#", "######", "#....#", "", ""}},
    // The letter pi leans, as its italic form does, so that it never reads
    // as the constant pi beside it.
    {0xED76, {"", "", "", ".#####", "..#..#", "..#..#", ".#..#.", ".#..#.", "#...#.", "", ""}},
    // O and U with a grave or acute accent: squeezed, the accent takes the
    // top of the O and it reads as the U (ATENCIÓN as ATENCIÚN). The accent
    // stands apart over a shorter letter, as over the A with circumflex.
    {0xEC13, {".##...", "..##..", "", "", ".####.", "#....#", "#....#", "#....#", ".####.", "", ""}},
    {0xEC14, {"...##.", "..##..", "", "", ".####.", "#....#", "#....#", "#....#", ".####.", "", ""}},
    {0xEC19, {".##...", "..##..", "", "", "#....#", "#....#", "#....#", "#....#", ".####.", "", ""}},
    {0xEC1A, {"...##.", "..##..", "", "", "#....#", "#....#", "#....#", "#....#", ".####.", "", ""}},
    // The Greek capitals drawn as a Latin letter are a column wider than
    // it, so that the fixed cells of the Latin letters never make the two
    // alike (the bold face fills a Latin cell with the same ink). The top
    // row repeats: it is the one the screen drops.
    {0xEC70, {"", "#.....#", "#.....#", "#....#.", "#..##..", "###....", "#..##..", "#....#.", "#.....#", "", ""}},
    {0xEC72, {"", "#.....#", "#.....#", "##...##", "#.#.#.#", "#..#..#", "#.....#", "#.....#", "#.....#", "", ""}},
    {0xEC7C, {"", "#.....#", "#.....#", ".#...#.", "..#.#..", "...#...", "..#.#..", ".#...#.", "#.....#", "", ""}},
    // The small q: its bowl closes above the baseline and its stem goes on
    // down, since the screen keeps one descender row (else it reads as o).
    {0x0071, {"", "", "", ".####", "#...#", "#...#", "#...#", ".####", "....#", "....#", "....#"}},
};

bool isControl(char32_t cp) { return cp < 0x20 || (cp >= 0x7F && cp < 0xA0); }
bool isCombining(char32_t cp) { return cp >= 0x300 && cp < 0x370; }

std::optional<GlyphBitmap> glyphFor(const std::string& utf8, const std::map<char32_t, GlyphBitmap>& font) {
  const std::vector<char32_t> cps = codePoints(utf8);
  if (cps.empty() || isControl(cps[0]) || isCombining(cps[0])) return std::nullopt;
  auto base = font.find(cps[0]);
  if (base == font.end()) return std::nullopt;
  GlyphBitmap glyph = base->second;
  for (std::size_t i = 1; i < cps.size(); ++i) {
    auto next = font.find(cps[i]);
    if (next == font.end() || isControl(cps[i])) return std::nullopt;
    const GlyphBitmap& part = next->second;
    if (isCombining(cps[i])) {
      // A mark goes over the rightmost cell of what is there.
      if (part.width > glyph.width) return std::nullopt;
      const int left = glyph.width - part.width;
      for (int y = 0; y < part.height; ++y) {
        for (int x = 0; x < part.width; ++x) {
          if (part.Ink(x, y)) glyph.ink[static_cast<std::size_t>(y) * glyph.width + left + x] = 1;
        }
      }
      continue;
    }
    // A second spacing character (the inverse mark is two) goes beside.
    if (glyph.width + part.width > linkfonts::kMaxGlyphSide) return std::nullopt;
    GlyphBitmap wider;
    wider.width = glyph.width + part.width;
    wider.height = glyph.height;
    wider.ink.assign(static_cast<std::size_t>(wider.width) * wider.height, 0);
    for (int y = 0; y < wider.height; ++y) {
      for (int x = 0; x < wider.width; ++x) {
        wider.ink[static_cast<std::size_t>(y) * wider.width + x] =
            x < glyph.width ? glyph.Ink(x, y) : part.Ink(x - glyph.width, y);
      }
    }
    glyph = std::move(wider);
  }
  return glyph;
}

// The 16-row glyph in kBandRows rows (see the top of the file).
GlyphBitmap fitToBand(const GlyphBitmap& glyph) {
  if (glyph.height != kHexGlyphRows) return glyph;
  auto rowBlank = [&](int y) {
    for (int x = 0; x < glyph.width; ++x)
      if (glyph.Ink(x, y)) return false;
    return true;
  };
  auto rowRepeats = [&](int y) {
    if (y == 0) return false;
    for (int x = 0; x < glyph.width; ++x)
      if (glyph.Ink(x, y) != glyph.Ink(x, y - 1)) return false;
    return true;
  };
  int top = kAscenderRow;
  for (int y = 0; y < kAscenderRow; ++y) {
    if (!rowBlank(y)) {
      top = y;
      break;
    }
  }
  int drops = (kHexGlyphRows - top) - kBandRows;
  std::vector<bool> dropped(kHexGlyphRows, false);
  auto dropFrom = [&](int count, int first, int last, std::initializer_list<int> fallback) {
    int done = 0;
    for (int y = last; y >= first && done < count; --y) {
      if (!dropped[y] && (rowBlank(y) || rowRepeats(y))) dropped[y] = true, ++done;
    }
    for (int y : fallback) {
      if (done == count) break;
      if (y >= first && y <= last && !dropped[y]) dropped[y] = true, ++done;
    }
    for (int y = last; y >= first && done < count; --y) {
      if (!dropped[y]) dropped[y] = true, ++done;
    }
    return done;
  };
  drops -= dropFrom(std::min(drops, 2), kBodyFirstRow, kBaselineRow - 1, {11, 8, 10, 9});
  if (drops > 0) dropFrom(drops, top, kBodyFirstRow - 1, {});

  GlyphBitmap out;
  out.width = glyph.width;
  out.height = kBandRows;
  out.ink.reserve(static_cast<std::size_t>(out.width) * out.height);
  for (int y = top; y < kHexGlyphRows; ++y) {
    if (dropped[y]) continue;
    for (int x = 0; x < glyph.width; ++x) out.ink.push_back(glyph.Ink(x, y) ? 1 : 0);
  }
  return out;
}

GlyphBitmap pictureGlyph(const Picture& picture) {
  GlyphBitmap glyph;
  for (const char* row : picture.rows) {
    if (row != nullptr) glyph.width = std::max(glyph.width, static_cast<int>(std::strlen(row)));
  }
  glyph.height = kBandRows;
  glyph.ink.assign(static_cast<std::size_t>(glyph.width) * glyph.height, 0);
  for (int y = 0; y < kPictureRows && y < kBandRows; ++y) {
    if (picture.rows[y] == nullptr) continue;
    for (int x = 0; picture.rows[y][x] != '\0'; ++x) {
      if (picture.rows[y][x] == '#') glyph.ink[static_cast<std::size_t>(y) * glyph.width + x] = 1;
    }
  }
  return glyph;
}

// A glyph of a double-width cell keeps only its ink and one blank column
// on each side, as the single-width glyphs have: most such glyphs (the
// italic i and e of the imaginary unit and the constant) are narrow marks
// that would not fit a 12-pixel key in their whole cell.
GlyphBitmap trimToInk(const GlyphBitmap& glyph) {
  constexpr int kSingleWidth = 8;
  if (glyph.width <= kSingleWidth) return glyph;
  int first = glyph.width, last = -1;
  for (int y = 0; y < glyph.height; ++y) {
    for (int x = 0; x < glyph.width; ++x) {
      if (glyph.Ink(x, y)) first = std::min(first, x), last = std::max(last, x);
    }
  }
  if (last < 0) return glyph;
  const int from = std::max(0, first - 1);
  const int to = std::min(glyph.width - 1, last + 1);
  GlyphBitmap out;
  out.width = to - from + 1;
  out.height = glyph.height;
  out.ink.reserve(static_cast<std::size_t>(out.width) * out.height);
  for (int y = 0; y < glyph.height; ++y) {
    for (int x = from; x <= to; ++x) out.ink.push_back(glyph.Ink(x, y) ? 1 : 0);
  }
  return out;
}

// The variable letters 0xECA1..0xECBA and 0xEDA1..0xEDBA ("A".."Z",
// "a".."z"): the letter they name.
std::optional<char> variableLetter(std::uint16_t code) {
  const int trail = code & 0xFF;
  if (trail < 0xA1 || trail > 0xBA) return std::nullopt;
  if (code >> 8 == 0xEC) return static_cast<char>('A' + trail - 0xA1);
  if (code >> 8 == 0xED) return static_cast<char>('a' + trail - 0xA1);
  return std::nullopt;
}

GlyphBitmap embolden(const GlyphBitmap& glyph) {
  GlyphBitmap bold;
  bold.width = glyph.width + 1;
  bold.height = glyph.height;
  bold.ink.assign(static_cast<std::size_t>(bold.width) * bold.height, 0);
  for (int y = 0; y < glyph.height; ++y) {
    for (int x = 0; x < glyph.width; ++x) {
      if (!glyph.Ink(x, y)) continue;
      bold.ink[static_cast<std::size_t>(y) * bold.width + x] = 1;
      bold.ink[static_cast<std::size_t>(y) * bold.width + x + 1] = 1;
    }
  }
  return bold;
}

bool writeFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  const std::filesystem::path temp = path.string() + ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) return false;
  }
  std::error_code ec;
  std::filesystem::rename(temp, path, ec);
  return !ec;
}

}  // namespace

int main(int argc, char** argv) {
  std::string hexPath;
  std::string outDir;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--hex") == 0) {
      hexPath = argv[i + 1];
    } else if (std::strcmp(argv[i], "--out-dir") == 0) {
      outDir = argv[i + 1];
    }
  }
  if (hexPath.empty() || outDir.empty() || argc != 5) {
    std::fprintf(stderr, "usage: fontgen --hex FILE --out-dir DIR\n");
    return 2;
  }

  std::ifstream in(hexPath);
  if (!in) {
    std::fprintf(stderr, "fontgen: cannot open %s\n", hexPath.c_str());
    return 1;
  }
  std::map<char32_t, GlyphBitmap> font;
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    if (line.empty() || line[0] == '#') continue;
    char32_t cp = 0;
    GlyphBitmap glyph;
    if (!parseLine(line, &cp, &glyph)) {
      std::fprintf(stderr, "fontgen: %s:%d: not a glyph line\n", hexPath.c_str(), number);
      return 1;
    }
    font[cp] = std::move(glyph);
  }

  std::vector<NamedBitmap> normal;
  std::vector<NamedBitmap> bold;
  auto add = [&](linkfonts::GlyphKey key, std::uint16_t code) {
    std::optional<GlyphBitmap> glyph;
    const auto picture = std::find_if(std::begin(kPictures), std::end(kPictures),
                                      [&](const Picture& p) { return p.code == code; });
    const auto drawnAs = std::find_if(std::begin(kDrawnAs), std::end(kDrawnAs),
                                      [&](const DrawnAs& d) { return d.code == code; });
    if (picture != std::end(kPictures)) {
      glyph = pictureGlyph(*picture);
    } else if (const std::optional<char> letter = variableLetter(code)) {
      glyph = glyphFor(std::string(1, *letter), font);
      if (glyph) glyph = embolden(fitToBand(*glyph));
    } else {
      glyph = glyphFor(drawnAs != std::end(kDrawnAs) ? drawnAs->utf8 : memstore::CalcCharToUtf8(code), font);
      if (glyph) glyph = trimToInk(fitToBand(*glyph));
    }
    if (!glyph) return;
    const std::string name = linkfonts::GlyphResourceName(key);
    bold.push_back({name, embolden(*glyph)});
    normal.push_back({name, std::move(*glyph)});
  };
  for (int byte = 1; byte < 256; ++byte) {
    if (linkfonts::GlyphRowOfLead(static_cast<std::uint8_t>(byte)) == 0) {
      add({0, static_cast<std::uint8_t>(byte)}, static_cast<std::uint16_t>(byte));
    }
  }
  for (int lead = 0xEC; lead <= 0xEE; ++lead) {
    for (int trail = 1; trail < 256; ++trail) {
      add({linkfonts::GlyphRowOfLead(static_cast<std::uint8_t>(lead)), static_cast<std::uint8_t>(trail)},
          static_cast<std::uint16_t>(lead << 8 | trail));
    }
  }

  const std::filesystem::path dir(outDir);
  for (auto& [file, glyphs] : {std::pair{linkfonts::kBasicFontFile, &normal}, std::pair{linkfonts::kBoldFontFile, &bold}}) {
    std::vector<std::uint8_t> bytes;
    if (!linkfonts::EncodeFontResources(*glyphs, &bytes) || !writeFile(dir / file, bytes)) {
      std::fprintf(stderr, "fontgen: cannot write %s\n", (dir / file).string().c_str());
      return 1;
    }
  }
  std::printf("fontgen: %zu glyphs per face\n", normal.size());
  return 0;
}
