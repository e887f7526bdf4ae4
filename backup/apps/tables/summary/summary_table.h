#pragma once
// The summary table of one y=f(x) function: the matrix item "summary" of
// folder "system", one table column per summary point and one per interval
// between them, with the rows x, f'(x), f''(x) (when shown) and f(x). A
// table cell is an element pair: its text (a stored-expression element,
// the text and at least one NUL) and its value (a real; the error value 3
// when the cell has none). A point column holds the values at the point;
// an interval column the signs of f' and f'' at a sample inside it and an
// arrow for the direction and bending of f.

#include <string>

#include "backup/algebra/kernel/decimal/bcd_real.h"

inline constexpr char kSummaryItem[] = "summary";

struct SummaryBuildResult {
  std::string first;   // f' from the analysis
  std::string second;  // f''
  int automaticLayout = 0;  // 1: the table starts and ends with an interval
  int points = 0;
};

// Builds the table of f (display text): 0, or 1 (a break), 4 (the item
// cannot be written), 9, 27, 81 (a fixed View Window whose xmax is not
// above xmin), 84 or the y fit's code. With an automatic View Window, or
// x values from a list under an automatic one, the view window follows the
// table's range. A failure leaves no summary item.
int SummaryBuildTable(const std::string& f, bool withSecond, SummaryBuildResult* result);

// The table's rows and table columns (matrix columns / 2): 0, or 4 without
// the item (then 4 or 3 rows by withSecond and one column).
int SummaryTableSize(bool withSecond, int* rows, int* columns);

// One cell read within its element sizes: the text up to its first NUL or
// the element's end (cut to whole characters), and the value (the error
// value 3 unless the element is a 12-byte real). False when the cell does
// not exist.
bool SummaryReadCell(int row, int column, std::string* text, BcdReal* value);

// Writes one cell pair (an empty text when none); 0 or 4.
int SummaryWriteCellPair(int row, int column, const std::string& text, const BcdReal* value);

// Hands the table's x values to the number table (G-Plot): FResult gets one
// row per point of the table, evaluated for the selected functions of the
// table type. 0, 49 (no summary table or no function), 43 (a list-valued
// source or one with "|"), 4, or an evaluation error (FResult deleted).
int SummaryPointsToTable(bool automaticLayout);

// The arrow of an interval: the combined sign code (16 x f' code + f''
// code, or the f' code alone without the f'' row; 1 negative, 2 positive,
// 3 zero or undefined), whether the f'' row is shown, whether the f' text
// is "0", and whether the second sample was taken. Empty when none.
std::string SummaryArrowFor(int code, bool withSecond, bool firstIsZeroText, bool secondSample);
