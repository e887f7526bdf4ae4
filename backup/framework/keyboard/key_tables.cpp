// The soft keyboard's key tables.
#include "backup/framework/keyboard/key_tables.h"

#include "backup/memstore/messages/language.h"

namespace key_tables {

// Codes from 0x100 up give two bytes, high byte first: 0xED0A becomes ED 0A, while 9 stays the
// single byte 09. CharCodeAt in the key grid reads the same form back.
std::string CharText(int code) {
  std::string s;
  if (code >= 0x100) s += static_cast<char>(code >> 8);
  s += static_cast<char>(code & 0xFF);
  return s;
}

namespace {

// Both ends belong to the run. A last code below the first gives "", which is how the symbol
// tables write an empty row.
std::string Run(int first, int last) {
  std::string s;
  for (int c = first; c <= last; ++c) s += CharText(c);
  return s;
}

// For keys whose codes do not follow one another; the order given is the order of the keys.
std::string Codes(std::initializer_list<int> codes) {
  std::string s;
  for (int c : codes) s += CharText(c);
  return s;
}

}  // namespace

// A message that is null or empty falls back to the English text. No copy is made: the result is
// one of the two pointers as it stands.
const char* Caption(int number, const char* english) {
  const char* text = SysMessageText(number);
  return text != nullptr && text[0] != '\0' ? text : english;
}

// Math page tables.
const char* const kLogLabels[] = {"log", "ln", "\xEE\x50", "x\xED\xF2", "\xEE\x02\xED\xFD", "x\xED\xFC",
                                  "{",   "}",  "|x|",      "[",         "]",               "(-)", nullptr};
// Entries pair with kLogLabels by index, so an insertion must go into both tables at the same
// place. Key 8 shows "|x|" and types "abs(", and key 11 shows "(-)" and types "-".
const char* const kLogTexts[] = {"log(", "ln(", "\xEE\x50(", "^2", "\xEE\x02^(", "^(-1)",
                                 "{",    "}",   "abs(",      "[",  "]",          "-",     nullptr};
// Some captions are shortened to fit: keys 9 and 10 show "solv" and "dSlv" but type "solve(" and
// "dSolve(".
const char* const kCalcLabels[] = {"\xEE\x51", "\xEE\x52", "lim", "diff", "\xEE\x53", "int",
                                   "!",        "nPr",      "nCr", "solv", "dSlv",     "'",   nullptr};
// Names that take arguments end in an open parenthesis so the user can go on typing them; "!" and
// "'" are typed bare.
const char* const kCalcTexts[] = {"\xEE\x51(", "\xEE\x52(", "lim(", "diff(",   "\xEE\x53(", "int(",
                                  "!",         "nPr(",      "nCr(", "solve(", "dSolve(",   "'",    nullptr};
const char* const kTrigLabels[] = {"sin", "sin\xED\xFC", "cos", "cos\xED\xFC", "tan", "tan\xED\xFC", nullptr};
// A hex escape takes in every hex digit that follows it, so a digit or a letter from a to f right
// after "\xFC" would have to start a new literal. The parenthesis here ends the escape.
const char* const kTrigTexts[] = {"sin(", "sin\xED\xFC(", "cos(", "cos\xED\xFC(", "tan(", "tan\xED\xFC(", nullptr};
const char* const kHyperbolicLabels[] = {"sinh", "sinh\xED\xFC", "cosh", "cosh\xED\xFC",
                                         "tanh", "tanh\xED\xFC", nullptr};
const char* const kHyperbolicTexts[] = {"sinh(", "sinh\xED\xFC(", "cosh(", "cosh\xED\xFC(",
                                        "tanh(", "tanh\xED\xFC(", nullptr};
const char* const kOptionLabels[] = {"\xEE\x11", "<", ">", "\xEE\x12", "\xEE\x13", "\xED\xFA",
                                     "\"",       "#", "|", "\xEE\x0B", "n",        "\xED\xFB", nullptr};
// Differs from the labels only at index 9, where a parenthesis is added.
const char* const kOptionTexts[] = {"\xEE\x11", "<", ">", "\xEE\x12",  "\xEE\x13", "\xED\xFA",
                                    "\"",       "#", "|", "\xEE\x0B(", "n",        "\xED\xFB", nullptr};
const char* const kOption2Labels[] = {"a\xEC\xFE", "b\xEC\xFE", "c\xEC\xFE", "\xEC\xFA\xEC\xF1",
                                      "\xEC\xFA\xEC\xF2", "rSlv", nullptr};
// Only the last key types something other than its label: "rSlv" gives "rSolve(".
const char* const kOption2Texts[] = {"a\xEC\xFE", "b\xEC\xFE", "c\xEC\xFE", "\xEC\xFA\xEC\xF1",
                                     "\xEC\xFA\xEC\xF2", "rSolve(", nullptr};

// Each record holds the character drawn on the key and the code sent when it is pressed; the
// character itself is never typed. The key showing '$' sends 3863. Sets A and B together use each
// code from 3862 to 3879 once.
const KeyCodeRecord kTemplateSetA[9] = {{'$', 3863}, {'0', 3875}, {',', 3873}, {'*', 3871}, {'%', 3862},
                                        {'(', 3878}, {'!', 3870}, {')', 3869}, {'2', 3879}};
const KeyCodeRecord kTemplateSetB[9] = {{'"', 3877}, {'-', 3868}, {'/', 3867}, {'.', 3874}, {'1', 3876},
                                        {'+', 3872}, {'\'', 3866}, {'#', 3864}, {'&', 3865}};

// Slots are those of SoftKeyGrid: 0 plain, 1 shift, 2 alpha, 3 both. A "" result means the slot
// should stay null in the grid: a set built from "" still counts as a set and would keep alpha
// from falling back to the case swap of slot 0 or 1.
std::string LetterLayout(unsigned layout, int slot) {
  const std::string q = "\"";
  // Lengths count characters, not bytes. Slot 0 of this layout has 42 characters in 47 bytes, as
  // five of them take two bytes each. In slot 2 the digits and capitals of slot 1 meet the
  // punctuation of slot 0, and slot 3 is the reverse, so a plain case swap could not produce them.
  if (layout == 2) {
    switch (slot) {
      case 0:
        return "&" + CharText(0xED0A) + q + "'(-" + Codes({0xED09, 0xED08, 0xED01}) + ")azertyuiop_qsdfghjklm" +
               CharText(0xED19) + "wxcvbn,;:!";
      case 1: return "1234567890AZERTYUIOP\\QSDFGHJKLM%WXCVBN?./" + CharText(0xEE70);
      case 2: return "1234567890AZERTYUIOP_QSDFGHJKLM" + CharText(0xED19) + "WXCVBN,;:!";
      case 3:
        return "&" + CharText(0xED0A) + q + "'(-" + Codes({0xED09, 0xED08, 0xED01}) +
               ")azertyuiop\\qsdfghjklm%wxcvbn?./" + CharText(0xEE70);
      default: return "";
    }
  }
  // Slots 2 and 3 repeat slots 0 and 1 with only the letters changed in case. The two-byte letters
  // change their high byte, as 0xED1C to 0xEC1C, and the digits and punctuation stay.
  if (layout == 3) {
    switch (slot) {
      case 0:
        return "1234567890qwertzuiop" + CharText(0xED1C) + "asdfghjkl" + Codes({0xED17, 0xED05}) + "yxcvbnm,." +
               CharText(0xED1F);
      case 1:
        return "!" + q + CharText(0xEE70) + "'%&/()\\QWERTZUIOP" + CharText(0xEC1C) + "ASDFGHJKL" +
               Codes({0xEC17, 0xEC05}) + "YXCVBNM;:?";
      case 2:
        return "1234567890QWERTZUIOP" + CharText(0xEC1C) + "ASDFGHJKL" + Codes({0xEC17, 0xEC05}) + "YXCVBNM,." +
               CharText(0xED1F);
      case 3:
        return "!" + q + CharText(0xEE70) + "'%&/()\\qwertzuiop" + CharText(0xED1C) + "asdfghjkl" +
               Codes({0xED17, 0xED05}) + "yxcvbnm;:?";
      default: return "";
    }
  }
  // Only the plain and shift sets exist here; for alpha the grid swaps the case of these two.
  switch (slot) {
    case 0: return "1234567890qwertyuiop-asdfghjkl;\\zxcvbnm,./";
    case 1: return "!@#$%" + CharText(0xEE59) + "&*()QWERTYUIOP_ASDFGHJKL:" + q + "ZXCVBNM<>?";
    default: return "";
  }
}

// Other modes report 0 pages, which makes the range test in SymbolRow turn down every page for
// them.
int SymbolPageCount(int mode) {
  switch (mode) {
    case 2252:
    case 2253: return 3;
    case 2254: return 2;
    default: return 0;
  }
}

std::string SymbolRow(int mode, int page, int row) {
  // This test also keeps the lookup in kRuns inside its 3 pages of 5 rows.
  if (page < 0 || page >= SymbolPageCount(mode) || row < 0 || row > 4) return "";
  const std::string tab(1, '\t');
  if (mode == 2252) {
    // First and last code of each row, both included: 0xED67 to 0xED72 is 12 keys. The three pages
    // together cover 0xED01 to 0xEDA0 once each, with page 2 taking what the others leave out, and
    // {1, 0} is an empty row.
    static const int kRuns[3][5][2] = {
        {{0xED67, 0xED72}, {0xED73, 0xED7E}, {0xED01, 0xED0C}, {0xED0D, 0xED18}, {0xED19, 0xED20}},
        {{0xED21, 0xED2C}, {0xED2D, 0xED38}, {0xED39, 0xED44}, {0xED45, 0xED50}, {0xED51, 0xED5C}},
        {{0xED5D, 0xED66}, {0xED7F, 0xED8A}, {0xED8B, 0xED96}, {0xED97, 0xEDA0}, {1, 0}},
    };
    return Run(kRuns[page][row][0], kRuns[page][row][1]);
  }
  if (mode == 2253) {
    // Page and row fold into one number, five rows a page: page 1, row 3 is case 8. The last page
    // ends at case 11, so its rows 2 to 4 come out empty.
    switch (page * 5 + row) {
      case 0: return "+-" + CharText(0xEE10) + "/^" + CharText(0xEE15) + "=" + CharText(0xEE11) + "<>" +
                     Codes({0xEE12, 0xEE13});
      case 1: return Codes({0xEE14, 0xEE40, 0xEE16, 0xEE41, 0xEE17, 0xEE18}) + Run(0xEE01, 0xEE05) + CharText(0xEC69);
      case 2: return Run(0xEE50, 0xEE56) + Codes({0xEDE4, 0xEDE5}) + Run(0xEDFC, 0xEDFE);
      case 3: return Run(0xEDF0, 0xEDFB);
      case 4: return Run(0xECF0, 0xECFB);
      case 5: return Run(0xECE0, 0xECEB);
      case 6: return Codes({0xECFC}) + Run(0xEDE8, 0xEDEA) + Codes({0xECFD, 0xECFE, 0xEDE6, 0xEDE7}) +
                     Run(0xEEA9, 0xEEAC);
      case 7: return Codes({0xEE0C, 0xEE0D, 0xEEA8, 0xEE0E, 0xEE5F, 0xEE91, 0xEE0B}) + Run(0xEE06, 0xEE08) +
                     Codes({0xEE0A, 0xEE19});
      case 8: return Run(0xEE1A, 0xEE20) + Codes({0xEE44, 0xEE47, 0xEE46, 0xEE49, 0xEE45});
      case 9: return Codes({0xEE48, 0xEC18, 0xEE42, 0xEE43}) + Run(0xEE21, 0xEE24) + Run(0xEEA2, 0xEEA5);
      case 10: return Codes({0xEE25, 0xEE26, 0xEE4E, 0xEE4D}) + "~" +
                      Codes({0xEE4C, 0xEE4B, 0xEE4F, 0xEE74, 0xEEA6, 0xEEA7, 0xEE27});
      case 11: return Codes({0xEE28, 0xEE29, 0xEE7D, 0xEE84, 0xEE89, 0xEE2A, 0xEE2B}) + Run(0xEDE1, 0xEDE3);
      default: return "";
    }
  }
  // Same numbering as above, with two pages: the last filled row is case 8, and case 9 is empty.
  switch (page * 5 + row) {
    case 0: return "!\"#$%&'()*,.";
    case 1: return ";:?@[\\]_`{|}";
    case 2: return "~" + CharText(0xEE0F) + Run(0xEE2A, 0xEE2F) + Run(0xEE57, 0xEE5A);
    case 3: return Run(0xEE5B, 0xEE66);
    case 4: return Run(0xEE67, 0xEE72);
    case 5: return Run(0xEE73, 0xEE7E);
    case 6: return Run(0xEE7F, 0xEE8A);
    case 7: return Run(0xEE8B, 0xEE96);
    // A tab is the grid's join code: its cell becomes the left half of the key to its right. The
    // tabs at cells 3, 5 and 7 therefore make the keys at 4, 6 and 8 two cells wide.
    case 8: return Codes({0xEE97, 0xEE9C, 0xEE9D}) + tab + CharText(0xEE9E) + tab + CharText(0xEE9F) + tab +
                   Codes({0xEEA0, 0xEEA1, 0xEEAD});
    default: return "";
  }
}

std::string TopRowKeys() {
  return Codes({0xEE04, 0xED6E, 0xEE01, 0xEE05}) + "()," + CharText(0xEE0F) + Run(0xEDB8, 0xEDBA) + CharText(0xEDB4);
}
// The same four keys stand at positions 4 to 7 of the full row.
std::string ShortTopRowKeys() { return "()," + CharText(0xEE0F); }
std::string OperatorLabels() { return "^=" + Codes({0xEE10, 0xEE15}) + "+-"; }
// Must have as many characters as OperatorLabels, since key and text are matched by character
// position. Key 3 shows 0xEE15 and types "/"; the other five type what they show.
std::string OperatorTexts() { return "^=" + CharText(0xEE10) + "/+-"; }
// Twelve keys in reading order; three to a row they give 789, 456, 123 and a last row starting
// with 0.
std::string NumberKeys() { return "7894561230." + CharText(0xEE03); }
std::string TrigExtraKeys() { return Codes({0xEE06, 0xEE07}); }
// Twenty keys; VariableKeys2 continues with the next six codes, from 0xEDB5.
std::string VariableKeys() { return Run(0xEDA1, 0xEDB4); }
std::string VariableKeys2() { return Run(0xEDB5, 0xEDBA); }

}  // namespace key_tables
