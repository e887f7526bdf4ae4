// The French, German, Portuguese and Spanish message tables: complete,
// faithful to the English marks (line breaks, calculator characters, key
// names, numbers), well-formed calculator text, in step with their UTF-8
// sources, and chosen by the current language.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "backup/memstore/text/calc_text.h"
#include "backup/memstore/text/calc_unicode.h"
#include "backup/memstore/messages/language.h"
#include "backup/memstore/messages/message_table.h"

namespace {

// One translation under test. The number is what SysSetLanguage takes, and the code is also the
// spelling used in the language lists of kSameAsEnglish, so the two places have to agree.
struct Language {
  int number;
  const char* code;  // also the name of its source file
  const MessageTable& (*table)();
};

// English, number 1, is not listed because it is the reference the others are compared with. A
// language added here goes through every table test and needs a source file named after its code.
const Language kTranslations[] = {
    {2, "fr", memstore::MessageTableFrench},
    {3, "de", memstore::MessageTableGerman},
    {4, "pt", memstore::MessageTablePortuguese},
    {5, "es", memstore::MessageTableSpanish},
};

const MessageTable& English() { return memstore::MessageTableEnglish(); }

// Labels a failure, for example "fr message 40", since the loops below run through thousands of
// texts under one test name.
std::string Trace(const Language& language, int number) {
  return std::string(language.code) + " message " + std::to_string(number);
}

// Characters of calculator text by the general rule: a byte 0x80 to 0xFE
// takes the next byte with it.
std::vector<std::string> Chars(const std::string& text) {
  // Splits into one-byte and two-byte strings: "a\xED\x1F" "b" gives three elements. The cast to
  // unsigned matters because a plain char may be signed, and then no byte would compare as 0x80 or
  // more. A lead byte at the very end stays a single element, so no byte is lost and
  // ExpectWellFormed can report it.
  std::vector<std::string> chars;
  for (size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    const size_t width = (b >= 0x80 && b <= 0xFE && i + 1 < text.size()) ? 2 : 1;
    chars.push_back(text.substr(i, width));
    i += width;
  }
  return chars;
}

// The text with every two-byte character replaced by one byte 0x01, so that
// ASCII marks can be searched for without matching a trail byte.
std::string OneByteView(const std::string& text) {
  // The view has one byte for each character, so positions in it count characters, not bytes. It
  // must be built from Chars: a trail byte such as 0x30 would otherwise pass for the digit 0 in
  // Marks.
  std::string view;
  for (const std::string& c : Chars(text)) view += c.size() == 2 ? '\x01' : c[0];
  return view;
}

// Starts with one empty line, so a text without a break gives one line and "A\r\rB" gives "A", ""
// and "B". Splitting by characters keeps a trail byte 0x0D from counting as a break.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines(1);
  for (const std::string& c : Chars(text)) {
    if (c == "\r") {
      lines.emplace_back();
    } else {
      lines.back() += c;
    }
  }
  return lines;
}

// A multiset, because repeats matter: two arrows in the English text ask for two in the
// translation.
std::multiset<std::string> TwoByteChars(const std::string& text) {
  std::multiset<std::string> set;
  for (const std::string& c : Chars(text)) {
    if (c.size() == 2) set.insert(c);
  }
  return set;
}

// Tokens of a one-byte view: runs of digits, [key] names, {}, "quoted"
// names, %-conversions.
std::vector<std::string> Marks(const std::string& view) {
  // Scans from left to right and jumps behind each mark it takes, so digits inside a bracket or
  // quotes belong to that mark and are not listed again. From "[F1] 20 {}" it returns "[F1]", "20"
  // and "{}". The view must come from OneByteView, or trail bytes could look like marks.
  std::vector<std::string> marks;
  for (size_t i = 0; i < view.size(); ++i) {
    const char c = view[i];
    size_t end = std::string::npos;
    if (c >= '0' && c <= '9') {
      // Takes the whole run of digits, so 120 is one mark and cannot be matched by a 12 or a 20. A
      // run that reaches the end of the text has no following character, hence the replacement of
      // npos.
      end = view.find_first_not_of("0123456789", i);
      if (end == std::string::npos) end = view.size();
      marks.push_back(view.substr(i, end - i));
      // One short of the end, because the loop's own ++i makes the last step.
      i = end - 1;
    } else if (c == '[' || c == '"') {
      // The search starts at i + 1 so that an opening quote does not find itself. Without a
      // closing partner the single character becomes the mark, and the scan goes on right behind
      // it.
      end = view.find(c == '[' ? ']' : '"', i + 1);
      if (end != std::string::npos) {
        marks.push_back(view.substr(i, end - i + 1));
        i = end;
      } else {
        marks.push_back(std::string(1, c));
      }
    } else if (c == '{' && i + 1 < view.size() && view[i + 1] == '}') {
      marks.push_back("{}");
      ++i;
    } else if (c == '%') {
      // Skips flags, width and precision and includes the conversion letter: "%5.2f" is one mark.
      // If nothing follows, the end is set to the last character, so a lone % at the end of a text
      // is still recorded.
      end = view.find_first_not_of("-+ 0#.123456789", i + 1);
      if (end == std::string::npos) end = view.size() - 1;
      marks.push_back(view.substr(i, end - i + 1));
      i = end;
    }
  }
  return marks;
}

// The two-byte characters a translation may add to those of the English text. Small letters run up
// to trail 0x1F and capitals up to 0x1E, because sharp s has no capital in these pages. A new
// accented letter outside these ranges fails the marks test until it is added here.
bool IsAddedLetter(const std::string& c) {
  if (c.size() != 2) return false;
  const auto lead = static_cast<unsigned char>(c[0]);
  const auto trail = static_cast<unsigned char>(c[1]);
  return (lead == 0xEC && trail >= 0x01 && trail <= 0x1E) ||  // capitals with accents
         (lead == 0xED && trail >= 0x01 && trail <= 0x1F) ||  // small letters with accents, sharp s
         (lead == 0xEE && (trail == 0x30 || trail == 0x31));  // Spanish opening marks
}

// Whether the table maps a two-byte character, rather than giving it the
// reversible private-use form of unmapped codes.
bool HasUnicodeForm(const std::string& c) {
  // Converts the character and looks at the result. Anything but a single four-byte UTF-8 sequence
  // counts as mapped; a four-byte one is decoded and compared with the start of the range for
  // unmapped codes.
  const std::string utf8 = memstore::CalcTextToUtf8(c.c_str());
  const auto b = [&](size_t i) { return static_cast<unsigned char>(utf8[i]); };
  if (utf8.size() != 4 || (b(0) & 0xF8) != 0xF0) return true;
  // Joins three bits of the first byte with six from each of the others. The bytes F3 B0 80 80
  // give 3 << 18 plus 0x30 << 12, which is 0xF0000.
  const char32_t point = (b(0) & 0x07) << 18 | (b(1) & 0x3F) << 12 | (b(2) & 0x3F) << 6 | (b(3) & 0x3F);
  return point < memstore::kUnmappedCodeBase;
}

// Reads a translation source as a second, independent converter: \r, \\ and
// \xHH escapes, everything else UTF-8 through the character table.
std::map<int, std::string> ReadSource(const std::string& path) {
  // Returns the messages by number. The checks are EXPECT and ADD_FAILURE because ASSERT needs a
  // function without a return value, so reading goes on behind a bad line and one run reports
  // several mistakes.
  std::map<int, std::string> messages;
  // Binary mode hands the bytes over as they are. A carriage return before the newline would be
  // taken as part of the message, so the sources need plain newlines.
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in.good()) << "cannot read " << path;
  std::string line;
  int lineNumber = 0;
  while (std::getline(in, line)) {
    ++lineNumber;
    SCOPED_TRACE(path + ":" + std::to_string(lineNumber));
    if (line.empty() || line[0] == '#') continue;
    const size_t tab = line.find('\t');
    // The first character that is not a digit must be the tab, and the tab must not come first:
    // "40", tab, "Close" passes, while "4x", tab and a line without a tab are reported. After this
    // check the text passed to stoi consists of digits.
    if (tab == std::string::npos || tab == 0 || line.find_first_not_of("0123456789") != tab) {
      ADD_FAILURE() << "expected number, tab, text";
      continue;
    }
    const int number = std::stoi(line.substr(0, tab));
    std::string text;
    std::string plain;
    // Converts the ordinary text collected so far and appends it. Escapes add calculator bytes
    // directly to text, so the text before them has to be flushed first or the order would change.
    // With nothing collected it appends nothing, as between two escapes in a row.
    const auto flush = [&] {
      std::string converted;
      size_t offset = 0;
      EXPECT_TRUE(memstore::Utf8ToCalcText(plain, &converted, &offset))
          << "no calculator form at byte " << offset << " of \"" << plain << "\"";
      text += converted;
      plain.clear();
    };
    for (size_t i = tab + 1; i < line.size(); ++i) {
      if (line[i] != '\\') {
        plain += line[i];
        continue;
      }
      flush();
      // The zero stands for a backslash that ends the line; it matches no known escape and is
      // reported below.
      const char kind = i + 1 < line.size() ? line[i + 1] : '\0';
      if (kind == 'r') {
        text += '\r';
        ++i;
      } else if (kind == '\\') {
        text += '\\';
        ++i;
      } else if (kind == 'x' && i + 3 < line.size()) {
        // The two hexadecimal digits stand at i + 2 and i + 3, which is why i + 3 must lie inside
        // the line. The byte bypasses the character table, so \xED\x1F becomes the two bytes ED
        // 1F.
        text += static_cast<char>(std::stoi(line.substr(i + 2, 2), nullptr, 16));
        // Together with the loop's ++i this passes the four characters of the escape.
        i += 3;
      } else {
        ADD_FAILURE() << "unknown escape at column " << i;
      }
    }
    // Converts what follows the last escape; a line without escapes is converted here as a whole.
    flush();
    // emplace keeps the first entry and reports false for a repeated number, so a duplicate is
    // found instead of silently replacing the earlier text.
    EXPECT_TRUE(messages.emplace(number, text).second) << "message " << number << " given twice";
  }
  return messages;
}

// Guards against editing a source without rebuilding its table. Comparing goes both ways: the
// first loop finds texts that differ or are absent from the source, the second finds source
// numbers outside the table, which the first loop would not reach.
TEST(MessageTranslations, CompiledTablesMatchTheirSources) {
  for (const Language& language : kTranslations) {
    const std::string path =
        std::string(ROMWRIGHT_SOURCE_DIR "/backup/memstore/messages/") + language.code + ".txt";
    const std::map<int, std::string> source = ReadSource(path);
    for (int n = 0; n < kMessageCount; ++n) {
      SCOPED_TRACE(Trace(language, n));
      const auto found = source.find(n);
      // A number the source leaves out must be an empty text in the compiled table, not a null
      // pointer, since std::string is built from it.
      const std::string expected = found == source.end() ? "" : found->second;
      EXPECT_EQ(std::string(language.table()[n]), expected)
          << "run tools/messages/make_message_tables.py after editing the source";
    }
    for (const auto& [number, text] : source) {
      EXPECT_TRUE(number >= 0 && number < kMessageCount) << language.code << " source holds number " << number;
    }
  }
}

TEST(MessageTranslations, ExactlyTheEnglishMessagesAreTranslated) {
  for (const Language& language : kTranslations) {
    for (int n = 0; n < kMessageCount; ++n) {
      SCOPED_TRACE(Trace(language, n));
      const char* translation = language.table()[n];
      // Must be an ASSERT: the next check reads the first character through this pointer.
      ASSERT_NE(translation, nullptr);
      // Compares emptiness on both sides, so it finds an English text without a translation as
      // well as a translation for a number that English leaves empty.
      EXPECT_EQ(*English()[n] == '\0', *translation == '\0')
          << "English \"" << English()[n] << "\", translation \"" << translation << "\"";
    }
  }
}

// Messages whose translation is byte for byte the English text, and why.
struct SameAsEnglish {
  // The number is the message, the languages are codes separated by blanks, and the reason appears
  // in the failure text when a listed message turns out to be translated after all.
  int number;
  const char* languages;
  const char* reason;
};

// A row speaks for the languages it names and no others: {75, "fr pt es"} also means that the
// German text of 75 must differ from the English. A number may stand in two rows with different
// languages, as 1219 does for fr and es, but the same number and language twice is reported. When
// a translation changes to or from the English wording, its row has to change with it.
const SameAsEnglish kSameAsEnglish[] = {
    {0, "fr de pt es", "name of the system (Worklore)"},
    {1, "fr de pt es", "application name"},
    {2, "fr de pt es", "application name"},
    {3, "fr de pt es", "application name"},
    {4, "fr de pt es", "application name"},
    {5, "fr de pt es", "application name"},
    {6, "fr de pt es", "application name"},
    {7, "fr de pt es", "application name"},
    {8, "fr de pt es", "application name"},
    {9, "fr de pt es", "application name"},
    {10, "fr de pt es", "application name"},
    {11, "fr de pt es", "application name"},
    {12, "fr de pt es", "application name"},
    {13, "fr de pt es", "application name"},
    {1140, "fr de pt es", "application name with a page number"},
    {1141, "fr de pt es", "application name with a page number"},
    {39, "fr de pt es", "a calculator symbol"},
    {110, "fr de pt es", "a calculator symbol"},
    {321, "fr de pt es", "a calculator symbol"},
    {335, "fr de pt es", "Greek letters (key of the letter page)"},
    {667, "fr de pt es", "formula"},
    {668, "fr de pt es", "formula"},
    {855, "fr de pt es", "formula label"},
    {856, "fr de pt es", "formula label"},
    {857, "fr de pt es", "formula label"},
    {67, "fr de pt es", "angle unit mark of the status bar"},
    {68, "fr de pt es", "angle unit mark of the status bar"},
    {73, "fr de pt es", "mode mark of the status bar"},
    {93, "fr de pt es", "button label used in every language"},
    {95, "fr de pt es", "key label"},
    {96, "fr de pt es", "key label"},
    {318, "fr de pt es", "soft-keyboard key label"},
    {319, "fr de pt es", "soft-keyboard key label"},
    {320, "fr de pt es", "soft-keyboard key label"},
    {322, "fr de pt es", "soft-keyboard key label"},
    {323, "fr de pt es", "soft-keyboard key label"},
    {324, "fr de pt es", "soft-keyboard key label"},
    {327, "fr de pt es", "soft-keyboard key label"},
    {328, "fr de pt es", "soft-keyboard key label"},
    {329, "fr de pt es", "soft-keyboard key label"},
    {334, "fr de pt es", "soft-keyboard key label"},
    {114, "fr de pt es", "the same word in every language (Auto)"},
    {678, "fr de pt es", "the same word in every language (Original)"},
    {682, "fr de pt es", "the same word in every language (Zoom)"},
    {1079, "fr de pt es", "a calculator symbol and the same word (Normal)"},
    {235, "fr de pt es", "display format name"},
    {236, "fr de pt es", "display format name"},
    {237, "fr de pt es", "display format name"},
    {238, "fr de pt es", "display format name"},
    {239, "fr de pt es", "display format name"},
    {240, "fr de pt es", "display format name"},
    {241, "fr de pt es", "display format name"},
    {242, "fr de pt es", "display format name"},
    {243, "fr de pt es", "display format name"},
    {244, "fr de pt es", "display format name"},
    {245, "fr de pt es", "display format name"},
    {246, "fr de pt es", "display format name"},
    {247, "fr de pt es", "display format name"},
    {248, "fr de pt es", "display format name"},
    {249, "fr de pt es", "display format name"},
    {250, "fr de pt es", "display format name"},
    {251, "fr de pt es", "display format name"},
    {252, "fr de pt es", "display format name"},
    {253, "fr de pt es", "display format name"},
    {254, "fr de pt es", "display format name"},
    {255, "fr de pt es", "display format name"},
    {256, "fr de pt es", "display format name"},
    {203, "fr de pt es", "axis setting named after the log function"},
    {204, "fr de pt es", "axis setting named after the log function"},
    {208, "fr de pt es", "view-window variable name"},
    {210, "fr de pt es", "view-window variable name"},
    {211, "fr de pt es", "view-window variable name"},
    {817, "fr de pt es", "view-window variable name"},
    {1387, "fr de pt es", "view-window variable name"},
    {1388, "fr de pt es", "view-window variable name"},
    {1389, "fr de pt es", "view-window field named like xmin and xmax"},
    {654, "fr de pt es", "system variable name"},
    {655, "fr de pt es", "system variable name"},
    {273, "fr de pt es", "name of the system"},
    {706, "fr de pt es", "name of the system"},
    {792, "fr de pt es", "name of the system"},
    {793, "fr de pt es", "name of the system"},
    {765, "fr de pt es", "name of the system"},
    {666, "fr de pt es", "name of the system"},
    {570, "fr de pt es", "name of the system"},
    {573, "fr de pt es", "name of the list editor's formula row"},
    {556, "fr de pt es", "name of the system (stat graph number)"},
    {557, "fr de pt es", "name of the system (stat graph number)"},
    {558, "fr de pt es", "name of the system (stat graph number)"},
    {559, "fr de pt es", "name of the system (stat graph number)"},
    {560, "fr de pt es", "name of the system (stat graph number)"},
    {561, "fr de pt es", "name of the system (stat graph number)"},
    {562, "fr de pt es", "name of the system (stat graph number)"},
    {563, "fr de pt es", "name of the system (stat graph number)"},
    {564, "fr de pt es", "name of the system (stat graph number)"},
    {281, "fr de pt es", "command keyword"},
    {569, "fr de pt es", "command keyword"},
    {630, "fr de pt es", "command keyword"},
    {631, "fr de pt es", "command keyword"},
    {632, "fr de pt es", "command keyword"},
    {633, "fr de pt es", "command keyword"},
    {634, "fr de pt es", "command keyword"},
    {635, "fr de pt es", "command keyword"},
    {636, "fr de pt es", "command keyword"},
    {637, "fr de pt es", "command keyword"},
    {638, "fr de pt es", "command keyword"},
    {639, "fr de pt es", "command keyword"},
    {640, "fr de pt es", "command keyword"},
    {641, "fr de pt es", "command keyword"},
    {642, "fr de pt es", "command keyword"},
    {643, "fr de pt es", "command keyword"},
    {644, "fr de pt es", "command keyword"},
    {645, "fr de pt es", "command keyword"},
    {646, "fr de pt es", "command keyword"},
    {647, "fr de pt es", "command keyword"},
    {648, "fr de pt es", "command keyword"},
    {649, "fr de pt es", "command keyword"},
    {650, "fr de pt es", "command keyword"},
    {651, "fr de pt es", "command keyword"},
    {652, "fr de pt es", "command keyword"},
    {694, "fr de pt es", "command keyword"},
    {789, "fr de pt es", "command keyword"},
    {790, "fr de pt es", "command keyword"},
    {1318, "fr de pt es", "command keyword"},
    {1320, "fr de pt es", "command keyword"},
    {504, "fr de pt es", "hardware model name"},
    {505, "fr de pt es", "hardware model name"},
    {296, "fr de pt es", "transfer rate"},
    {297, "fr de pt es", "transfer rate"},
    {298, "fr de pt es", "transfer rate"},
    {967, "fr de pt es", "time in minutes (unit symbol)"},
    {968, "fr de pt es", "time in minutes (unit symbol)"},
    {969, "fr de pt es", "time in minutes (unit symbol)"},
    {970, "fr de pt es", "time in minutes (unit symbol)"},
    {1026, "fr de pt es", "unit prefix"},
    {1027, "fr de pt es", "unit prefix"},
    {1068, "fr de pt es", "one-letter mark"},
    {1069, "fr de pt es", "one-letter mark"},
    {1070, "fr de pt es", "one-letter mark"},
    {74, "fr de pt", "mode mark, the same abbreviation (Assist)"},
    {75, "fr pt es", "mode mark, the same abbreviation (Cplx)"},
    {1036, "fr pt es", "the same key abbreviation (Ctrl)"},
    {183, "fr pt es", "the same abbreviation (Vars)"},
    {331, "fr pt es", "the same abbreviation (Cmd)"},
    {332, "fr de", "the same abbreviation (Sys)"},
    {330, "pt es", "the same abbreviation (Func)"},
    {69, "fr de", "the same word (Standard)"},
    {207, "fr de", "the same word (Standard)"},
    {201, "fr de", "the same abbreviation (max)"},
    {708, "fr de", "the same abbreviation (Max)"},
    {710, "fr de", "the same abbreviation (Min)"},
    {799, "fr de", "the same abbreviation (quotient)"},
    {496, "fr de", "the same word (Version)"},
    {488, "fr pt", "the same word (MENU)"},
    {153, "fr de es", "the same word (Variable)"},
    {594, "fr de es", "the same word (Variable)"},
    {1268, "fr de es", "the same word (Variable)"},
    {1167, "fr de", "the same word (Ellipse)"},
    {1269, "fr de", "the same word (Minute)"},
    {283, "de pt es", "the same word (Polar)"},
    {506, "de pt es", "the same word (Hardware)"},
    {70, "pt es", "the same word (Decimal)"},
    {76, "pt es", "the same word (Real)"},
    {134, "pt es", "the same word (Manual)"},
    {695, "pt es", "the same word (Horizontal)"},
    {699, "pt es", "the same word (Normal)"},
    {703, "pt es", "the same word (Vertical)"},
    {1185, "pt es", "the same word (Perpendicular)"},
    {1136, "de pt", "the same word (String)"},
    {152, "fr", "the same word in French"},
    {205, "fr", "the same word in French"},
    {226, "fr", "the same word in French"},
    {230, "fr", "the same word in French"},
    {234, "fr", "the same word in French"},
    {257, "fr", "the same word in French"},
    {674, "fr", "the same word in French"},
    {705, "fr", "the same word in French"},
    {719, "fr", "the same word in French"},
    {819, "fr", "the same word in French"},
    {820, "fr", "the same word in French"},
    {842, "fr", "the same word in French"},
    {848, "fr", "the same word in French"},
    {888, "fr", "the same word in French"},
    {975, "fr", "the same word in French"},
    {1186, "fr", "the same word in French"},
    {1188, "fr", "the same word in French"},
    {1192, "fr", "the same word in French"},
    {1200, "fr", "the same word in French"},
    {1202, "fr", "the same word in French"},
    {1219, "fr", "the same word in French"},
    {1231, "fr", "the same word in French"},
    {1232, "fr", "the same word in French"},
    {1234, "fr", "the same word in French"},
    {1243, "fr", "the same word in French"},
    {1245, "fr", "the same word in French"},
    {1253, "fr", "the same word in French"},
    {1267, "fr", "the same word in French"},
    {1276, "fr", "the same word in French"},
    {1277, "fr", "the same word in French"},
    {1284, "fr", "the same word in French"},
    {1309, "fr", "the same word in French"},
    {1362, "fr", "the same word in French"},
    {1369, "fr", "the same word in French"},
    {1391, "fr", "the same word in French"},
    {1392, "fr", "the same word in French"},
    {58, "de", "the same word in German (Setup)"},
    {1137, "de", "the same word in German (Setup)"},
    {1138, "de", "the same word in German (Setup)"},
    {1139, "de", "the same word in German (Setup)"},
    {130, "de", "the same word in German"},
    {150, "de", "the same word in German"},
    {162, "de", "the same word in German"},
    {717, "de", "the same word in German"},
    {841, "de", "the same word in German"},
    {906, "de", "the same word in German"},
    {907, "de", "the same word in German"},
    {1023, "de", "the same words in German"},
    {1024, "de", "the same words in German"},
    {1065, "de", "the same word in German"},
    {1080, "de", "a calculator symbol and the same word in German"},
    {1260, "de", "the same word in German"},
    {1279, "de", "the same word in German"},
    {1292, "de", "the same word in German"},
    {1360, "de", "the same word in German"},
    {589, "pt", "the same abbreviation in Portuguese (frequency)"},
    {1290, "pt", "the same abbreviation in Portuguese (frequency)"},
    {99, "es", "the same word in Spanish"},
    {282, "es", "the same word in Spanish"},
    {341, "es", "the same word in Spanish (the error prefix)"},
    {675, "es", "the same word in Spanish"},
    {773, "es", "the same word in Spanish"},
    {887, "es", "the same word in Spanish and a key label"},
    {1093, "es", "the same word in Spanish"},
    {1203, "es", "the same word in Spanish"},
    {1219, "es", "the same word in Spanish"},
    {1303, "es", "the same word in Spanish"},
};

// Catches forgotten translations. Each text either differs from the English or is listed with a
// reason, and a listed text has to be identical, so stale rows fail as well.
TEST(MessageTranslations, SameAsEnglishOnlyWhereListed) {
  for (const Language& language : kTranslations) {
    // Built anew for each language from the rows that name its code. The stream extraction splits
    // the list at blanks, and a code that equals none in kTranslations has no effect.
    std::map<int, const char*> listed;
    for (const SameAsEnglish& row : kSameAsEnglish) {
      std::istringstream codes(row.languages);
      for (std::string code; codes >> code;) {
        if (code == language.code) {
          EXPECT_TRUE(listed.emplace(row.number, row.reason).second) << "listed twice: " << row.number;
        }
      }
    }
    for (int n = 0; n < kMessageCount; ++n) {
      // Empty numbers would count as identical; ExactlyTheEnglishMessagesAreTranslated deals with
      // them.
      if (*English()[n] == '\0') continue;
      SCOPED_TRACE(Trace(language, n));
      // Compares bytes, so a difference in one accent or blank already counts as translated.
      const bool same = std::string(English()[n]) == language.table()[n];
      const auto entry = listed.find(n);
      if (same) {
        EXPECT_NE(entry, listed.end()) << "untranslated: \"" << English()[n] << "\"";
      } else if (entry != listed.end()) {
        // Keeps the list honest: a listed number must still be identical.
        ADD_FAILURE() << "listed as identical (" << entry->second << ") but translated as \""
                      << language.table()[n] << "\"";
      }
    }
  }
}

// Fails (for the caller's message) where the translation loses a mark of
// the English text.
void ExpectTheMarksOfTheEnglish(const std::string& english, const std::string& translation) {
  // Line breaks in the same places: the same number of lines, and the
  // empty lines of "\r\r" where the English has them.
  const auto englishLines = Lines(english);
  const auto translatedLines = Lines(translation);
  // An ASSERT, because the loop below indexes both lists with the same i. It returns from this
  // helper alone, and the caller goes on with the next message.
  ASSERT_EQ(englishLines.size(), translatedLines.size()) << "line breaks";
  for (size_t i = 0; i < englishLines.size(); ++i) {
    EXPECT_EQ(englishLines[i].empty(), translatedLines[i].empty()) << "line " << i;
  }

  // The English two-byte characters (ellipsis, theta, subscripts,
  // arrows ...) all stay; any other is an accented letter or a Spanish
  // opening mark.
  std::multiset<std::string> kept = TwoByteChars(translation);
  // Each English character uses up one equal character of the translation; what is left in kept
  // afterwards was added by the translation and is judged by the next loop.
  for (const std::string& c : TwoByteChars(english)) {
    const auto found = kept.find(c);
    if (found == kept.end()) {
      ADD_FAILURE() << "lost the calculator character " << memstore::CalcTextToUtf8(c.c_str());
    } else {
      // Erasing by iterator removes a single element. Erasing by value would remove every equal
      // one, and a second arrow in the English text would then be reported as lost.
      kept.erase(found);
    }
  }
  for (const std::string& c : kept) {
    // With German "Schlie\xED\x1F" "en" for "Close", the English has no two-byte character, so ED
    // 1F is left over and is accepted as sharp s.
    EXPECT_TRUE(IsAddedLetter(c)) << "new calculator character " << memstore::CalcTextToUtf8(c.c_str());
  }

  // Numbers, [key] names, "quoted" names, {} and %-conversions of the
  // English all appear in the translation (a translation may add
  // numbers, as in "2nd list").
  const std::string englishView = OneByteView(english);
  const std::string translatedView = OneByteView(translation);
  // Works like the character check above: the marks of the translation are collected, those of the
  // English are taken out one at a time, and the rest must be allowed additions. Order is not
  // compared, because word order may change between languages.
  std::multiset<std::string> marks;
  for (const std::string& mark : Marks(translatedView)) marks.insert(mark);
  for (const std::string& mark : Marks(englishView)) {
    const auto found = marks.find(mark);
    if (found == marks.end()) {
      ADD_FAILURE() << "lost \"" << mark << "\"";
    } else {
      marks.erase(found);
    }
  }
  for (const std::string& mark : marks) {
    // Judged by the first character: a leftover "2" is fine, while a leftover "[OK]", "{}" or "%d"
    // is not in the English and fails.
    EXPECT_TRUE(mark[0] >= '0' && mark[0] <= '9') << "new mark \"" << mark << "\"";
  }

  // Leading blanks (texts appended to a variable name) and the closing
  // mark of a field label, a question or a text that goes on.
  EXPECT_EQ(englishView.find_first_not_of(' '), translatedView.find_first_not_of(' ')) << "leading blanks";
  // Compares whole characters and not the last byte, since the trail byte of a two-byte character
  // could equal a colon or a question mark. The English text must not be empty here, which the
  // caller ensures.
  const std::vector<std::string> englishChars = Chars(english);
  const std::vector<std::string> translatedChars = Chars(translation);
  for (const char* end : {":", "=", "?", "\xEE\x8F"}) {
    // The rule runs one way: a translation may end in one of these marks where the English does
    // not, but it may not drop one.
    if (englishChars.back() == end) {
      EXPECT_EQ(translatedChars.back(), end) << "closing mark";
    }
  }
}

TEST(MessageTranslations, TranslationsKeepTheMarksOfTheEnglish) {
  for (const Language& language : kTranslations) {
    for (int n = 0; n < kMessageCount; ++n) {
      const std::string english = English()[n];
      const std::string translation = language.table()[n];
      // An empty text has no marks and no last character, so it must not reach the helper.
      if (english.empty()) continue;
      SCOPED_TRACE(Trace(language, n) + ": \"" + english + "\" / \"" + translation + "\"");
      ExpectTheMarksOfTheEnglish(english, translation);
    }
  }
}

// Fails where a text is not well-formed calculator text or holds a new
// character that has no Unicode form.
void ExpectWellFormed(const std::string& text, const std::string& english) {
  // Walks over bytes, not over Chars, because Chars accepts a lone lead byte as a character and
  // would hide the error looked for here.
  for (size_t i = 0; i < text.size(); ++i) {
    const auto b = static_cast<unsigned char>(text[i]);
    // 0xFF is neither a lead byte nor a character; the ASSERT ends the check of this text.
    ASSERT_NE(b, 0xFF);
    if (b >= 0x80 && b <= 0xFE) {
      // Must come before the step over the trail byte, which would otherwise move past the end.
      // The trail byte itself may have any value, so ED 1F passes although 0x1F alone would be a
      // control byte.
      ASSERT_LT(i + 1, text.size()) << "lead byte without trail at the end";
      ++i;
    } else {
      // Of the single bytes below 0x20, 0x0D alone is allowed, as the line break.
      EXPECT_TRUE(b >= 0x20 || b == 0x0D) << "control byte " << int{b};
    }
  }
  // Every character outside the English text has a Unicode form, so the
  // terminal and the font generator can show it.
  for (const std::string& c : Chars(text)) {
    // Two-byte characters that the English text has as well are exempt; the check is about what a
    // translation brings in.
    if (c.size() == 2 && english.find(c) == std::string::npos) {
      EXPECT_TRUE(HasUnicodeForm(c)) << "no Unicode form for " << memstore::CalcTextToUtf8(c.c_str());
    }
  }
}

TEST(MessageTranslations, EveryTextIsWellFormedCalculatorText) {
  for (const Language& language : kTranslations) {
    for (int n = 0; n < kMessageCount; ++n) {
      SCOPED_TRACE(Trace(language, n));
      ExpectWellFormed(language.table()[n], English()[n]);
    }
  }
}

// Sample texts written out byte by byte, independent of the converter and of
// the character table: the accented letters are the codes the French and
// German soft keyboards type, and switching the language switches the text.
TEST(MessageTranslations, SwitchingTheLanguageSwitchesTheTexts) {
  // Gives the language to switch to, the message to fetch and the exact bytes expected.
  struct Row {
    int language;
    int number;
    std::string text;
  };
  // Some strings are split in two because a hexadecimal escape takes every hex digit that follows:
  // "\x1Fen" would swallow the e, while "\x04o" needs no split since o is not one. The rows change
  // language back and forth and repeat numbers such as 40, 144 and 341, so a text kept from the
  // previous language would show. The last two rows expect an empty text, not a null pointer.
  const Row rows[] = {
      {1, 40, "Close"},
      {2, 40, "Fermer"},
      {3, 40, "Schlie\xED\x1F" "en"},
      {4, 40, "Fechar"},
      {5, 40, "Cerrar"},
      {2, 1017, "Fran\xED\x08" "ais"},
      {2, 43, "R\xED\x0A" "tablir"},
      {2, 144, "\xEC\x0A" "craser?"},
      {2, 1237, "Aimanter \xED\x01 la droite"},
      {2, 1374, "P\xED\x0A" "rim\xED\x09tre"},
      {2, 1023, "Version(Logiciel)"},
      {3, 143, "\xEC\x17" "ffnen"},
      {3, 144, "\xEC\x1C" "berschreiben?"},
      {3, 41, "Bearbeiten"},
      {3, 1163, "Winkelhalbierende"},
      {3, 1018, "Portugiesisch"},
      {4, 99, "N\xED\x04o"},
      {4, 58, "Configura\xED\x08\xED\x04o"},
      {4, 230, "\xEC\x03ngulo"},
      {5, 144, "\xEE\x31Sobrescribir?"},
      {5, 120, "\xEE\x30" "Completado!"},
      {5, 111, "A\xED\x12" "adir"},
      {5, 1015, "Espa\xED\x12ol"},
      {0, 341, "ERROR :"},
      {2, 341, "ERREUR :"},
      {3, 341, "FEHLER :"},
      {4, 341, "ERRO :"},
      {5, 341, "ERROR :"},
      {3, 14, ""},
      {5, 1485, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("language " + std::to_string(row.language) + " message " + std::to_string(row.number));
    // Without a successful switch the text would come from the previous row's language and the
    // comparison would mislead, so a failure ends the test.
    ASSERT_EQ(SysSetLanguage(row.language, 1), 1);
    const char* text = SysMessageText(row.number);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::string(text), row.text);
  }
  // The language is a setting of the whole process. Going back to English keeps it from leaking
  // into later tests, and the check after it shows that the switch also works in this direction.
  ASSERT_EQ(SysSetLanguage(1, 1), 1);
  EXPECT_STREQ(SysMessageText(40), "Close");
}

// The letters with accents fold between the two letter pages like A to Z:
// a capital and its small letter share the trail byte.
TEST(MessageTranslations, AccentedCapitalsFoldOntoTheirSmallLetters) {
  // Stops at 0x1E because trail 0x1F exists as a small letter alone; the line after the loop
  // covers it. Starting at 1 also keeps the zero byte, which would end the C strings below, out of
  // the range.
  for (int trail = 0x01; trail <= 0x1E; ++trail) {
    SCOPED_TRACE(trail);
    const std::string capital = memstore::CalcCharToUtf8(static_cast<uint16_t>(0xEC00 | trail));
    const std::string small = memstore::CalcCharToUtf8(static_cast<uint16_t>(0xED00 | trail));
    // Latin-1 letters: two UTF-8 bytes, the small one 0x20 above the capital.
    ASSERT_EQ(capital.size(), 2u);
    ASSERT_EQ(small.size(), 2u);
    // Joins five bits of the first UTF-8 byte with six of the second: C3 89 gives 0xC9 and C3 A9
    // gives 0xE9, which are 0x20 apart.
    const int capitalPoint = (static_cast<unsigned char>(capital[0]) & 0x1F) << 6 | (static_cast<unsigned char>(capital[1]) & 0x3F);
    const int smallPoint = (static_cast<unsigned char>(small[0]) & 0x1F) << 6 | (static_cast<unsigned char>(small[1]) & 0x3F);
    EXPECT_EQ(smallPoint, capitalPoint + 0x20);
    const char upper[3] = {'\xEC', static_cast<char>(trail), '\0'};
    // Not const, because TxtUpperChar changes the character in place: ED 09 has to become EC 09,
    // with the lead byte replaced and the trail byte kept.
    char lower[3] = {'\xED', static_cast<char>(trail), '\0'};
    EXPECT_EQ(TxtCompareNoCase(upper, lower), 0);
    TxtUpperChar(lower);
    EXPECT_STREQ(lower, upper);
  }
  EXPECT_EQ(memstore::CalcCharToUtf8(0xED1F), "\u00DF");  // sharp s, small only
}

}  // namespace
