// The character walk of the fonts and the resource names of the glyphs.
#include "backup/link/fonts/glyph_key.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using linkfonts::GlyphKey;

namespace {

struct WalkCase {
  const char* label;
  std::string text;
  std::vector<GlyphKey> keys;
  std::vector<std::string> names;
};

// Collects the keys up to the terminator. The loop has no step of its own: NextGlyphKey moves pos
// past what it used and ends the loop by returning false.
std::vector<GlyphKey> walk(const std::string& text) {
  std::vector<GlyphKey> keys;
  GlyphKey key;
  for (std::size_t pos = 0; linkfonts::NextGlyphKey(text.c_str(), &pos, &key);) keys.push_back(key);
  return keys;
}

TEST(GlyphKey, WalkSelectsEntriesAndNamesTheirResources) {
  // Leads 0xEC, 0xED and 0xEE select pages 1, 2 and 3 and take the next byte as the code; other
  // bytes stand alone on page 0. So 0xEE 0x03 gives {3, 0x03} and "IDB_0XEE03", while 0xE5 0x41
  // gives two keys. Codes are written with two digits, as in "IDB_0X0A".
  const std::vector<WalkCase> cases = {
      {"letter and symbol page", "A\xEE\x03", {{0, 0x41}, {3, 0x03}}, {"IDB_0X41", "IDB_0XEE03"}},
      {"upper and lower letter pages", "\xEC\x80\xED\xFF", {{1, 0x80}, {2, 0xFF}}, {"IDB_0XEC80", "IDB_0XEDFF"}},
      {"other lead is two one-byte glyphs", "\xE5\x41", {{0, 0xE5}, {0, 0x41}}, {"IDB_0XE5", "IDB_0X41"}},
      {"lead 0xEB is not a font page", "\xEB\x0A", {{0, 0xEB}, {0, 0x0A}}, {"IDB_0XEB", "IDB_0X0A"}},
      {"high single bytes", "\xFF\x80", {{0, 0xFF}, {0, 0x80}}, {"IDB_0XFF", "IDB_0X80"}},
      {"lead cut off by the terminator", std::string("B\xEE"), {{0, 0x42}}, {"IDB_0X42"}},
      {"empty", "", {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const auto keys = walk(c.text);
    EXPECT_EQ(keys, c.keys);
    std::vector<std::string> names;
    for (const auto& k : keys) names.push_back(linkfonts::GlyphResourceName(k));
    EXPECT_EQ(names, c.names);
  }
}

TEST(GlyphKey, WalkStopsAtTheTerminatorAfterALeadByte) {
  // The bytes after the NUL must never be looked at.
  const char text[] = {'\xED', '\0', 'Z', 'Z', '\0'};
  std::size_t pos = 0;
  GlyphKey key;
  EXPECT_FALSE(linkfonts::NextGlyphKey(text, &pos, &key));
  // The position stays on the lead byte; moving on by two would put it at the first 'Z', beyond
  // the terminator.
  EXPECT_EQ(pos, 0u);
}

}  // namespace
