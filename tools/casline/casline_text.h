#pragma once
// Text between people and the calculator: a UTF-8 input line to calculator
// text (Unicode for calculator characters, plus ASCII spellings where they
// are unambiguous), and calculator text back to UTF-8 or to escaped bytes.

#include <cstddef>
#include <string>
#include <vector>

namespace casline {

// The ASCII spellings of a line rewritten as the Unicode characters they
// stand for, outside double-quoted strings: "->" store arrow, "<=", ">=",
// "<>" and "!=", "sqrt(" square root and "pi" where they continue no name
// (a number may stand right before them: 2pi, 2sqrt(2)), and the
// underscore words "_i", "_e", "_inf", "_E" (exponent mark), "_int(",
// "_sum(" and "_prod(" where no letter or underscore comes right before.
// The statistics result names are spelled "_xbar", "_Sx2", "_xsn1" and so
// on (StatisticsSpellings lists them). The sums Σx, Σx², Σy, Σy² and Σxy
// typed with either sigma (U+03A3 or U+2211) and followed by neither "("
// nor a name character are the statistics results, not the sum sign.
std::string ReplaceAsciiSpellings(const std::string& line);

// One statistics result name: its ASCII spelling, its UTF-8 form and the
// number of characters that form shows.
struct StatisticsSpelling {
  const char* ascii;
  std::string utf8;
  std::size_t shownWidth;
};
const std::vector<StatisticsSpelling>& StatisticsSpellings();

// A UTF-8 line as calculator text. False for malformed UTF-8 or a character
// without a calculator form; *error then says which and where.
bool LineToCalcText(const std::string& line, std::string* calcText, std::string* error);

// Calculator text (to its NUL) as UTF-8 through the character table, a
// line break (0x0D) shown as a space so that the text keeps to one line.
std::string CalcTextToDisplay(const std::string& calcText);

// Calculator text with every byte outside printable ASCII as \xNN and the
// backslash as \\.
std::string CalcTextToRaw(const std::string& calcText);

}  // namespace casline
