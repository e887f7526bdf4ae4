#pragma once
// The cell cursor of the table windows moved by the cursor keys: up and
// down scroll the rows at the view's edges, left and right walk the value
// columns, step onto the variable column and wrap to the neighbouring
// row's end or start. The screen's first column always shows the variable
// column; the others show the value columns from the first column on.
#include "backup/apps/tables/grid/table_grid_owner.h"

inline constexpr int kTableKeyUp = 606;
inline constexpr int kTableKeyDown = 607;
inline constexpr int kTableKeyLeft = 608;
inline constexpr int kTableKeyRight = 609;

// Moves the cursor for one key over a table of `rows` rows and `columns`
// matrix columns (the variable column included).
void TableMoveCursor(TableGridState& g, int key, int rows, int columns);

// The matrix column (from 1) under the cursor: 1 on the variable column,
// else first column + cursor column - 1.
int TableCursorMatrixColumn(const TableGridState& g);
