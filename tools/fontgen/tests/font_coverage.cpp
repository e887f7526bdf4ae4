// Every calculator character a screen shows through a table of the code
// has a glyph in the generated fonts, so that no key, menu, label or icon
// draws the kit's box for a missing glyph. The tables are walked where the
// code builds them (key tables, key signs, the message texts of every
// language) and read from the sources for the menus, icons and labels
// that are string literals.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "backup/framework/keyboard/key_buttons.h"
#include "backup/framework/keyboard/key_tables.h"
#include "backup/framework/keyboard/soft_key_bar.h"
#include "backup/link/fonts/font_resource_file.h"
#include "backup/link/fonts/font_resource_format.h"
#include "backup/link/fonts/glyph_key.h"
#include "backup/memstore/messages/language.h"

using linkfonts::FontResourceFile;

namespace {

// Where each two-byte character was met, for the failure message.
using Uses = std::map<std::uint16_t, std::string>;

void AddText(Uses *uses, const std::string &text, const std::string &where) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0xEC || lead > 0xEE || i + 1 >= text.size())
      continue;
    const auto code = static_cast<std::uint16_t>(
        lead << 8 | static_cast<unsigned char>(text[i + 1]));
    uses->emplace(code, where);
    ++i;
  }
}

void AddList(Uses *uses, const char *const *texts, const std::string &where) {
  for (int i = 0; texts[i] != nullptr; ++i)
    AddText(uses, texts[i], where);
}

// The soft keyboard: letter layouts, math page tables, the top rows and
// the signs of its modifier, mode and delete keys.
Uses KeyboardUses() {
  Uses uses;
  for (unsigned layout : {1u, 2u, 3u}) {
    for (int slot = 0; slot < 4; ++slot)
      AddText(&uses, key_tables::LetterLayout(layout, slot), "letter layout");
  }
  AddList(&uses, key_tables::kLogLabels, "log keys");
  AddList(&uses, key_tables::kCalcLabels, "CALC keys");
  AddList(&uses, key_tables::kTrigLabels, "trig keys");
  AddList(&uses, key_tables::kHyperbolicLabels, "hyperbolic keys");
  AddList(&uses, key_tables::kOptionLabels, "OPTN keys");
  AddList(&uses, key_tables::kOption2Labels, "OPTN keys");
  for (const std::string &keys :
       {key_tables::TopRowKeys(), key_tables::ShortTopRowKeys(),
        key_tables::OperatorLabels(), key_tables::NumberKeys(),
        key_tables::TrigExtraKeys(), key_tables::VariableKeys(),
        key_tables::VariableKeys2()}) {
    AddText(&uses, keys, "math page keys");
  }
  for (const char *sign : {kShiftSign, kAlphaSign, kModeMarker})
    AddText(&uses, sign, "key sign");
  return uses;
}

// The keyboard's symbol pages (Greek and letter, MATH and SMBL modes).
Uses SymbolPageUses() {
  Uses uses;
  for (int mode : {2252, 2253, 2254}) {
    for (int page = 0; page < key_tables::SymbolPageCount(mode); ++page) {
      for (int row = 0; row < 5; ++row)
        AddText(&uses, key_tables::SymbolRow(mode, page, row), "symbol page");
    }
  }
  return uses;
}

// Captions, menu items and labels that come from the message tables, in
// each of the five languages.
Uses MessageUses() {
  Uses uses;
  const int saved = SysGetLanguage();
  for (int language = 1; language <= 5; ++language) {
    SysSetLanguage(language, 1);
    for (int number = 0; number <= 1485; ++number) {
      const char *text = SysMessageText(number);
      if (text != nullptr)
        AddText(&uses, text, "message " + std::to_string(number));
    }
  }
  SysSetLanguage(saved, 1);
  return uses;
}

// Two-byte characters written as escapes in the string literals of the
// screens' sources (applications, framework, widget kit): menu titles,
// icons, button captions, row labels.
Uses SourceLiteralUses() {
  Uses uses;
  const std::regex escape(R"(\\x(E[CDE])\\x([0-9A-Fa-f]{2}))");
  for (const char *folder :
       {"/backup/apps", "/backup/framework", "/backup/widgets"}) {
    for (const auto &entry : std::filesystem::recursive_directory_iterator(
             std::string(ROMWRIGHT_SOURCE_DIR) + folder)) {
      const std::filesystem::path &path = entry.path();
      if (!entry.is_regular_file() ||
          (path.extension() != ".cpp" && path.extension() != ".h"))
        continue;
      if (path.string().find("/tests/") != std::string::npos)
        continue;
      std::ifstream in(path);
      std::stringstream text;
      text << in.rdbuf();
      const std::string source = text.str();
      for (std::sregex_iterator it(source.begin(), source.end(), escape), end;
           it != end; ++it) {
        const auto code = static_cast<std::uint16_t>(
            std::stoi((*it)[1].str() + (*it)[2].str(), nullptr, 16));
        uses.emplace(code, path.filename().string());
      }
    }
  }
  return uses;
}

class FontCoverage : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    basic_ = FontResourceFile::Load(std::filesystem::path(ROMWRIGHT_BIN_DIR) /
                                    linkfonts::kBasicFontFile);
    bold_ = FontResourceFile::Load(std::filesystem::path(ROMWRIGHT_BIN_DIR) /
                                   linkfonts::kBoldFontFile);
  }
  static void TearDownTestSuite() {
    basic_.reset();
    bold_.reset();
  }

  // A glyph with ink in both faces; a blank or absent one draws the box.
  static bool Drawn(std::uint16_t code) {
    const linkfonts::GlyphKey key{
        linkfonts::GlyphRowOfLead(static_cast<std::uint8_t>(code >> 8)),
        static_cast<std::uint8_t>(code & 0xFF)};
    for (const auto *face : {&basic_, &bold_}) {
      const auto glyph = (*face)->FindBitmap(linkfonts::GlyphResourceName(key));
      if (!glyph)
        return false;
      bool inked = false;
      for (std::uint8_t pixel : glyph->ink)
        inked = inked || pixel != 0;
      if (!inked)
        return false;
    }
    return true;
  }

  static std::string Missing(const Uses &uses) {
    std::string out;
    char code[8];
    for (const auto &[c, where] : uses) {
      if (Drawn(c))
        continue;
      std::snprintf(code, sizeof code, "%04X", c);
      out += std::string(out.empty() ? "" : ", ") + code + " (" + where + ")";
    }
    return out;
  }

  static std::optional<FontResourceFile> basic_;
  static std::optional<FontResourceFile> bold_;
};

std::optional<FontResourceFile> FontCoverage::basic_;
std::optional<FontResourceFile> FontCoverage::bold_;

TEST_F(FontCoverage, EveryKeyOfTheSoftKeyboardHasAGlyph) {
  ASSERT_TRUE(basic_ && bold_)
      << "the font files are built beside the programs";
  const Uses uses = KeyboardUses();
  ASSERT_TRUE(
      uses.count(0xEDB8) &&
      uses.count(0xEE9D)); // the walk reaches the x key and the shift sign
  EXPECT_EQ(Missing(uses), "");
}

TEST_F(FontCoverage, EveryMessageTextHasItsGlyphs) {
  ASSERT_TRUE(basic_ && bold_);
  const Uses uses = MessageUses();
  ASSERT_TRUE(uses.count(0xEE83) &&
              uses.count(0xEEA0)); // the more-menu title and the main menu icon
  EXPECT_EQ(Missing(uses), "");
}

TEST_F(FontCoverage, EveryCharacterOfAMenuIconOrLabelLiteralHasAGlyph) {
  ASSERT_TRUE(basic_ && bold_);
  const Uses uses = SourceLiteralUses();
  ASSERT_TRUE(uses.count(0xEE88) &&
              uses.count(0xEEA1)); // the controller's arrows and the delete key
  EXPECT_EQ(Missing(uses), "");
}

// The symbol pages name whole runs of the character set, among them
// characters no table gives a meaning or a shape for; they are what is
// left without a glyph, as runs of codes. A new gap or a filled one fails
// here, so that the list stays the truth.
TEST_F(FontCoverage, TheSymbolPagesMissOnlyTheCharactersWithoutAKnownShape) {
  ASSERT_TRUE(basic_ && bold_);
  std::string missing;
  int first = -1, last = -1;
  auto flush = [&] {
    if (first < 0)
      return;
    char run[16];
    if (first == last) {
      std::snprintf(run, sizeof run, "%04X ", first);
    } else {
      std::snprintf(run, sizeof run, "%04X-%04X ", first, last);
    }
    missing += run;
  };
  for (const auto &[c, where] : SymbolPageUses()) {
    if (Drawn(c))
      continue;
    if (c != last + 1) {
      flush();
      first = c;
    }
    last = c;
  }
  flush();
  EXPECT_EQ(missing, "ECE0-ECE9 ECFC-ECFD ED20-ED66 ED7F-EDA0 EDE4-EDEA EDFE "
                     "EE08 EE0A EE14 EE16-EE2F EE40-EE41 "
                     "EE43-EE49 EE4B-EE4F EE54-EE58 EE5A-EE64 EE66-EE69 "
                     "EE6C-EE6F EE71-EE77 EE79-EE7A EE7C-EE82 "
                     "EE84 EE89-EE8E EE90-EE91 EE93 EE9F EEA2-EEA3 EEA5-EEAD ");
}

} // namespace
