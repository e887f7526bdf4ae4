// Every calculator character a screen shows through a table of the code
// has a glyph in the generated fonts, so that no key, menu, label or icon
// draws the kit's box for a missing glyph. The tables are walked where the
// code builds them (key tables, key signs, the message texts of every
// language) and read from the sources for the menus, icons and labels
// that are string literals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "backup/framework/keyboard/key_buttons.h"
#include "backup/framework/keyboard/key_tables.h"
#include "backup/framework/keyboard/soft_key_bar.h"
#include "backup/link/fonts/font_resource_file.h"
#include "backup/link/fonts/font_resource_format.h"
#include "backup/link/fonts/glyph_key.h"
#include "backup/link/fonts/kit_glyph_source.h"
#include "backup/memstore/messages/language.h"
#include "backup/memstore/text/calc_text.h"
#include "backup/widgets/draw/screen.h"
#include "backup/widgets/text_mixin.h"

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

// Every key of every symbol page, in both cases: with the CAPS key down a
// letter key shows its capital (a symbol stays as it is). A key without a
// glyph fails unless it is one of the exceptions below, and an exception
// that has since got a glyph fails too, so that the list stays the truth.
struct KeyException {
  std::uint16_t first, last;
  const char *why;
};
constexpr KeyException kKeysWithoutAGlyph[] = {
    // Letter pages 2 and 3 and their capitals: letters of the character set
    // whose alphabet no table names (the runs match no known alphabet's
    // length, so any shape would be a guess).
    {0xEC21, 0xEC66, "letters of no known alphabet (capitals)"},
    {0xEC7F, 0xECA0, "letters of no known alphabet (capitals)"},
    {0xED21, 0xED66, "letters of no known alphabet"},
    {0xED7F, 0xEDA0, "letters of no known alphabet"},
    // MATH and SMBL pages: marks no table gives a meaning for.
    {0xECE0, 0xECE9, "marks without a known meaning"},
    {0xECFC, 0xECFD, "marks without a known meaning"},
    {0xEDE4, 0xEDEA, "marks without a known meaning"},
    {0xEDFE, 0xEDFE, "marks without a known meaning"},
    {0xEE08, 0xEE08, "marks without a known meaning"},
    {0xEE0A, 0xEE0A, "marks without a known meaning"},
    {0xEE14, 0xEE14, "marks without a known meaning"},
    {0xEE16, 0xEE2F, "marks without a known meaning"},
    {0xEE40, 0xEE41, "marks without a known meaning"},
    {0xEE43, 0xEE49, "marks without a known meaning"},
    {0xEE4B, 0xEE4F, "marks without a known meaning"},
    {0xEE54, 0xEE58, "marks without a known meaning"},
    {0xEE5A, 0xEE64, "marks without a known meaning"},
    {0xEE66, 0xEE69, "marks without a known meaning"},
    {0xEE6C, 0xEE6F, "marks without a known meaning"},
    {0xEE71, 0xEE77, "marks without a known meaning"},
    {0xEE79, 0xEE7A, "marks without a known meaning"},
    {0xEE7C, 0xEE82, "marks without a known meaning"},
    {0xEE84, 0xEE84, "marks without a known meaning"},
    {0xEE89, 0xEE8E, "marks without a known meaning"},
    {0xEE90, 0xEE91, "marks without a known meaning"},
    // The code the text reader gives a token it does not know: it is shown
    // as the missing-glyph box on purpose.
    {0xEE93, 0xEE93, "the unknown-token code"},
    {0xEE9F, 0xEE9F, "marks without a known meaning"},
    {0xEEA2, 0xEEA3, "marks without a known meaning"},
    {0xEEA5, 0xEEAD, "marks without a known meaning"},
};

const KeyException *ExceptionFor(std::uint16_t code) {
  for (const KeyException &e : kKeysWithoutAGlyph) {
    if (code >= e.first && code <= e.last)
      return &e;
  }
  return nullptr;
}

// The keys of the symbol pages as the keyboard shows them, lower case and
// with CAPS down: one-byte symbols as well as two-byte characters (a tab
// only joins two cells into one key).
Uses SymbolKeyUses() {
  Uses uses;
  for (int mode : {2252, 2253, 2254}) {
    for (int page = 0; page < key_tables::SymbolPageCount(mode); ++page) {
      for (int row = 0; row < 5; ++row) {
        const std::string keys = key_tables::SymbolRow(mode, page, row);
        const std::string where = "mode " + std::to_string(mode) + " page " +
                                  std::to_string(page + 1) + " row " +
                                  std::to_string(row + 1);
        for (std::size_t i = 0; i < keys.size();) {
          const auto lead = static_cast<unsigned char>(keys[i]);
          const bool pair = lead >= 0xEC && lead <= 0xEE && i + 1 < keys.size();
          char bytes[3] = {keys[i], pair ? keys[i + 1] : '\0', '\0'};
          i += pair ? 2 : 1;
          if (lead == '\t')
            continue;
          for (bool caps : {false, true}) {
            if (caps)
              TxtUpperChar(bytes);
            const auto b0 = static_cast<unsigned char>(bytes[0]);
            const auto b1 = static_cast<unsigned char>(bytes[1]);
            uses.emplace(static_cast<std::uint16_t>(pair ? b0 << 8 | b1 : b0),
                         where + (caps ? " (CAPS)" : ""));
          }
        }
      }
    }
  }
  return uses;
}

TEST_F(FontCoverage, EverySymbolPageKeyInBothCasesHasAGlyphOrIsAListedException) {
  ASSERT_TRUE(basic_ && bold_);
  const Uses uses = SymbolKeyUses();
  // The walk reaches a capital that only CAPS shows and a symbol of the
  // last SMBL row.
  ASSERT_TRUE(uses.count(0xEC20) && uses.count(0xEC7E) && uses.count(0xEEAD));
  std::string missing;
  std::string filled;
  char code[8];
  for (const auto &[c, where] : uses) {
    std::snprintf(code, sizeof code, "%04X", c);
    const bool drawn = Drawn(c);
    const KeyException *exception = ExceptionFor(c);
    if (!drawn && exception == nullptr)
      missing += std::string(code) + " (" + where + ") ";
    if (drawn && exception != nullptr)
      filled += std::string(code) + " (" + exception->why + ") ";
  }
  EXPECT_EQ(missing, "") << "keys that draw the missing-glyph box";
  EXPECT_EQ(filled, "") << "exceptions that have a glyph now";
  // Every exception names keys the pages still offer.
  for (const KeyException &e : kKeysWithoutAGlyph) {
    bool offered = false;
    for (unsigned c = e.first; c <= e.last && !offered; ++c)
      offered = uses.count(static_cast<std::uint16_t>(c)) != 0;
    EXPECT_TRUE(offered) << std::hex << e.first << " is on no page";
  }
}

// A key draws its label only when the label fits inside the key's face, so
// a glyph wider than the face leaves the key blank. The symbol keys are 12
// pixels wide with a one-pixel frame on each side.
TEST_F(FontCoverage, EverySymbolPageGlyphFitsItsKey) {
  ASSERT_TRUE(basic_ && bold_);
  constexpr int kFaceWidth = 12 - 2;
  std::string tooWide;
  char entry[32];
  for (const auto &[c, where] : SymbolKeyUses()) {
    const linkfonts::GlyphKey key{
        linkfonts::GlyphRowOfLead(static_cast<std::uint8_t>(c >> 8)),
        static_cast<std::uint8_t>(c & 0xFF)};
    const auto glyph = basic_->FindBitmap(linkfonts::GlyphResourceName(key));
    if (glyph && glyph->width - 1 > kFaceWidth) {
      std::snprintf(entry, sizeof entry, "%04X (%d px) ", c, glyph->width);
      tooWide += entry;
    }
  }
  EXPECT_EQ(tooWide, "");
}

// What the screen draws for a character: the kit's cell (its nine rows and
// its width, the blank last column included) in a face (the normal one
// unless given), read from the font records the kit built from the font files.
std::string ScreenCell(std::uint16_t code, const GuiFont *face = GuiDefaultFont()) {
  for (const GuiFont *f = face; f != nullptr; f = f->next) {
    if (code < f->firstCode || code > f->lastCode)
      continue;
    const int i = code - f->firstCode;
    std::string cell;
    for (int y = 0; y < f->lineHeight; ++y) {
      for (int c = f->columns[i]; c < f->columns[i + 1]; ++c) {
        const bool ink = (f->strip[y * f->rowBytes + c / 8] & (0x80 >> (c % 8))) != 0;
        cell += ink ? '#' : '.';
      }
      cell += '\n';
    }
    return cell;
  }
  return "";
}

// Every character the calculator draws (the keys, texts and literals walked
// above and the printable ASCII range), with a glyph in the font files.
std::set<std::uint16_t> DrawnCharacters(bool (*drawn)(std::uint16_t)) {
  std::set<std::uint16_t> codes;
  for (const Uses &uses : {KeyboardUses(), MessageUses(), SourceLiteralUses(), SymbolKeyUses()}) {
    for (const auto &[c, where] : uses) {
      if (drawn(c))
        codes.insert(c);
    }
  }
  for (std::uint16_t c = 0x21; c <= 0x7E; ++c)
    codes.insert(c);
  return codes;
}

class ScreenGlyphs : public FontCoverage {
protected:
  void SetUp() override {
    ASSERT_TRUE(basic_ && bold_);
    std::string error;
    ASSERT_TRUE(linkfonts::InstallKitGlyphSource(ROMWRIGHT_BIN_DIR, &error)) << error;
  }
  void TearDown() override { linkfonts::RemoveKitGlyphSource(); }
  static bool IsDrawn(std::uint16_t code) { return Drawn(code); }
};

// Two characters that the screen draws alike read alike: x≠2 as x/2, 5! as
// 5|, ATENCIÓN in a title bar as ATENCIÚN. Letters that are one shape in
// every alphabet are the exception. Both faces: the bold one is the normal
// one emboldened, and its nine rows are kept apart from it.
TEST_F(ScreenGlyphs, NoTwoCharactersTheCalculatorDrawsShareOneBitmap) {
  const std::set<std::uint16_t> codes = DrawnCharacters(&ScreenGlyphs::IsDrawn);
  ASSERT_TRUE(codes.count(0xEE11) && codes.count('/') && codes.count('!'));
  ASSERT_TRUE(codes.count(0xEC14) && codes.count(0xEC1A));
  ASSERT_TRUE(codes.count('0') && codes.count('U') && codes.count('V'));
  // A Latin capital and the Greek capital of the same shape.
  const std::set<std::vector<std::uint16_t>> oneShape = {{'N', 0xEC73}, {'O', 0xEC75}};
  const struct {
    const char *name;
    const GuiFont *face;
  } faces[] = {{"normal", GuiDefaultFont()}, {"bold", GuiBoldFont()}};
  for (const auto &face : faces) {
    ASSERT_NE(face.face, nullptr) << face.name;
    std::map<std::string, std::vector<std::uint16_t>> byCell;
    for (std::uint16_t c : codes)
      byCell[ScreenCell(c, face.face)].push_back(c);
    std::string shared;
    char code[8];
    for (const auto &[cell, group] : byCell) {
      if (group.size() < 2 || oneShape.count(group) != 0)
        continue;
      for (std::uint16_t c : group) {
        std::snprintf(code, sizeof code, "%04X ", c);
        shared += code;
      }
      shared += "draw\n" + cell;
    }
    EXPECT_EQ(shared, "") << face.name << " face";
  }
}


// The rows of a screen cell, and the ink runs of one row (their lengths).
std::vector<std::string> CellRows(std::uint16_t code) {
  std::vector<std::string> rows;
  std::stringstream in(ScreenCell(code));
  for (std::string row; std::getline(in, row);)
    rows.push_back(row);
  return rows;
}
std::vector<int> Runs(const std::string &row) {
  std::vector<int> runs;
  for (std::size_t x = 0; x < row.size(); ++x) {
    if (row[x] != '#')
      continue;
    if (x == 0 || row[x - 1] != '#')
      runs.push_back(0);
    ++runs.back();
  }
  return runs;
}
int InkedRows(const std::vector<std::string> &rows) {
  int n = 0;
  for (const std::string &r : rows)
    n += Runs(r).empty() ? 0 : 1;
  return n;
}
int FirstInkedRow(const std::vector<std::string> &rows) {
  for (std::size_t y = 0; y < rows.size(); ++y) {
    if (!Runs(rows[y]).empty())
      return static_cast<int>(y);
  }
  return -1;
}
// Rows whose one run is at least `length` long: the bars of a sign.
int Bars(const std::vector<std::string> &rows, int length) {
  int n = 0;
  for (const std::string &r : rows) {
    const std::vector<int> runs = Runs(r);
    n += runs.size() == 1 && runs[0] >= length ? 1 : 0;
  }
  return n;
}
// A blank row between inked rows.
bool HasGap(const std::vector<std::string> &rows) {
  const int first = FirstInkedRow(rows);
  bool blankSeen = false;
  for (std::size_t y = static_cast<std::size_t>(std::max(first, 0)); y < rows.size(); ++y) {
    if (Runs(rows[y]).empty())
      blankSeen = true;
    else if (blankSeen)
      return true;
  }
  return false;
}
// A round zero: upright sides, three rows alike with two strokes each (the
// sides of a diamond change every row, those of a squeezed ring every
// second row).
bool IsRound(const std::vector<std::string> &rows) {
  for (std::size_t y = 2; y < rows.size(); ++y) {
    if (rows[y] == rows[y - 1] && rows[y] == rows[y - 2] && Runs(rows[y]).size() == 2)
      return true;
  }
  return false;
}

// A digit whose first and last inked rows are single strokes (a top and a
// bottom, not the two sides of a U) on the rows where the 1 begins and ends.
bool IsClosedDigit(const std::vector<std::string> &rows) {
  const std::vector<std::string> one = CellRows('1');
  int last = -1, lastOfOne = -1;
  for (int y = 0; y < static_cast<int>(rows.size()); ++y) {
    if (!Runs(rows[static_cast<std::size_t>(y)]).empty())
      last = y;
    if (y < static_cast<int>(one.size()) && !Runs(one[static_cast<std::size_t>(y)]).empty())
      lastOfOne = y;
  }
  const int first = FirstInkedRow(rows);
  return first >= 0 && first == FirstInkedRow(one) && last == lastOfOne &&
         Runs(rows[static_cast<std::size_t>(first)]).size() == 1 &&
         Runs(rows[static_cast<std::size_t>(last)]).size() == 1;
}

// The marks that tell these characters from their look-alikes survive the
// screen's nine rows: the bars of ≠ (else x≠2 reads x/2), the gap of ! (else
// 5! reads 5|), round superscript and subscript zeros (else a◇), and the
// middle stroke of the subscript three; the top of the 0 (else 0.00 reads U.UU).
TEST_F(ScreenGlyphs, DistinguishingMarksSurviveTheRowReduction) {
  struct Case {
    std::uint16_t code;
    const char *what;
    bool (*holds)(const std::vector<std::string> &);
  } cases[] = {
      {0xEE11, "two bars crossed by a stroke",
       [](const std::vector<std::string> &r) { return Bars(r, 4) == 2 && InkedRows(r) >= 5; }},
      {'!', "a bar, a gap, a dot", [](const std::vector<std::string> &r) { return HasGap(r) && InkedRows(r) >= 4; }},
      {0xEDF0, "a round zero", [](const std::vector<std::string> &r) { return IsRound(r); }},
      {0xECF0, "a round zero", [](const std::vector<std::string> &r) { return IsRound(r); }},
      {'0', "a closed top and bottom on the rows of the 1",
       [](const std::vector<std::string> &r) { return IsClosedDigit(r); }},
      {0xECF3, "three strokes",
       [](const std::vector<std::string> &r) {
         int strokes = 0;
         for (const std::string &row : r) {
           const std::vector<int> runs = Runs(row);
           strokes += !runs.empty() && runs.back() >= 2 ? 1 : 0;
         }
         return strokes >= 3;
       }},
  };
  for (const Case &c : cases) {
    const std::vector<std::string> rows = CellRows(c.code);
    std::string picture;
    for (const std::string &r : rows)
      picture += r + "\n";
    EXPECT_TRUE(c.holds(rows)) << std::hex << c.code << " should show " << c.what << ":\n" << picture;
  }
  // A superscript stands above the subscript of the same digit.
  EXPECT_LT(FirstInkedRow(CellRows(0xEDF0)), FirstInkedRow(CellRows(0xECF0)));
}


} // namespace
