#pragma once
// The small helpers every graph and table window shares: one value from
// the text of a value box, an element of a list written as text, token
// form to and from display text, expression arithmetic through the
// engine, and memory-store item checks.

#include <cstdint>
#include <string>

#include "backup/algebra/kernel/decimal/bcd_real.h"
#include "backup/algebra/kernel/decimal_math/bcd_complex.h"
#include "backup/apps/graph/settings/graph_store_items.h"
#include "backup/framework/bridge/expression_handle.h"

class CalcString;

// The text's value: 0 with *value; 2 (no token form), the evaluation's
// code, 32 (no number, or not finite when a real is required), 17 (not
// real) or 15 (a number beyond the real range). *value is the error value 3
// unless the result is 0.
int GraphParseValueText(const char* text, BcdReal* value, bool realRequired);
// The same in two steps: the text's value as the engine gives it (0, 2 or
// the evaluation's code, 32 when no number), then its real part when it is
// a real number (0, 17, 15 or 32 as above).
int GraphParseComplexText(const char* text, BcdComplex* number);
int GraphRealOfComplex(const BcdComplex& number, BcdReal* value, bool realRequired);
// A view-window value typed into a row: a real as above, where a number
// past the real range (1E998) is a value out of the view window's range
// (84), as it would be on a device whose numbers reach that far.
int GraphParseViewValue(const char* text, BcdReal* value);

// Element index (from 0) of a list written as text in braces; the
// dimension's text for a negative index; empty when the list does not
// evaluate or the index is not below its dimension. Commas inside
// parentheses, brackets, braces or strings belong to their element.
std::string GraphListElementText(const std::string& listText, int index);

// The token form of a display text (empty on failure, *status the
// conversion's code), and back (empty on failure).
CalcString& TokStringToTokenForm(CalcString& out, const CalcString& text, int* status = nullptr);
CalcString& TokStringFromTokenForm(CalcString& out, const char* tokenText);

// One engine operation on handles.
ExpressionHandle ExprAdd(const ExpressionHandle& left, const ExpressionHandle& right);
ExpressionHandle ExprSubtract(const ExpressionHandle& left, const ExpressionHandle& right);
ExpressionHandle ExprMultiply(const ExpressionHandle& left, const ExpressionHandle& right);
ExpressionHandle ExprDivide(const ExpressionHandle& left, const ExpressionHandle& right);
ExpressionHandle ExprPower(const ExpressionHandle& left, const ExpressionHandle& right);
ExpressionHandle ExprSqrt(const ExpressionHandle& operand);

// 1 after showing 47 when the item exists and is locked or of a type with
// bit 0x40 (programs, functions, pictures, graph memories); else 0.
int GraphRefuseLockedItem(const char* folder, const char* name);
// Element (row, column), counted from 1: 0 with its real (undefined when
// the element is not a real); 4 when it cannot be located.
int GraphReadMatrixReal(const char* folder, const char* name, int row, int column, BcdReal* value);
// Sheet names still reading oldBase followed by 1..5 take the current
// language's word (message 774) instead; user names stay.
void GraphRenameDefaultSheets(const char* oldBase);

// The sheet names of the editors, kept as 16-byte elements of a list item
// of folder "system" ("Sheet", "Sheet3D").
// Element `sheet` of the list item (16 bytes, possibly without a NUL);
// the default name when it cannot be read.
std::string GraphSheetNameIn(const char* item, int sheet);
// Writes a name (cut to 16 bytes) as element `sheet` of the list item.
void GraphStoreSheetNameIn(const char* item, int sheet, const char* name);
