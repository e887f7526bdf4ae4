#pragma once
// What the soft keyboard's keys show and type: the key tables of the math
// page, the letter layouts chosen by the keyboard-layout word, the symbol
// rows of the letter page, the template codes and the captions of the bars.
#include <string>

#include "backup/framework/keyboard/soft_key_grid.h"

namespace key_tables {

// Null-terminated label and text tables (the same index in both).
extern const char* const kLogLabels[];
extern const char* const kLogTexts[];
extern const char* const kCalcLabels[];
extern const char* const kCalcTexts[];
extern const char* const kTrigLabels[];
extern const char* const kTrigTexts[];
extern const char* const kHyperbolicLabels[];
extern const char* const kHyperbolicTexts[];
extern const char* const kOptionLabels[];
extern const char* const kOptionTexts[];
extern const char* const kOption2Labels[];
extern const char* const kOption2Texts[];

// The template sets A and B: 9 codes each.
extern const KeyCodeRecord kTemplateSetA[9];
extern const KeyCodeRecord kTemplateSetB[9];

// The 42 characters of key set `slot` of a letter layout (rows of 10, 11,
// 11 and 10), or "" when the layout has no such set. Layouts other than 2
// and 3 are the default layout.
std::string LetterLayout(unsigned layout, int slot);
// Row `row` (0 to 4) of page `page` of a symbol mode (2252, 2253, 2254);
// "" for an empty row. SymbolPageCount: 3, 3, 2 (0 for another id).
std::string SymbolRow(int mode, int page, int row);
int SymbolPageCount(int mode);

// The top row of the mode pages (12 keys), its short form (4 keys), the
// operator keys (labels and texts) and the number keys.
std::string TopRowKeys();
std::string ShortTopRowKeys();
std::string OperatorLabels();
std::string OperatorTexts();
std::string NumberKeys();
std::string TrigExtraKeys();
std::string VariableKeys();
std::string VariableKeys2();

// A calculator character as text.
std::string CharText(int code);
// The caption of message number, or the English fallback when the message
// table has none.
const char* Caption(int number, const char* english);

}  // namespace key_tables
