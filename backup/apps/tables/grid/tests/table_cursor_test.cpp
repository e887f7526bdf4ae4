// Cursor moves of the table grid: rows scroll at the view's edges and stop
// at the table's ends; left and right walk the value columns, step on and
// off the variable column and wrap to the neighbouring row.
#include "backup/apps/tables/grid/table_cursor.h"

#include <gtest/gtest.h>

namespace {

// (first row, cursor row, first column, cursor column, on variable column)
struct Cursor {
  // The row and column numbers count from 1 within the view, so the table row under the cursor is
  // r + w - 1: {6, 5, ...} stands on row 10.
  int r, w, f, c;
  bool v;
  bool operator==(const Cursor&) const = default;
};

// The move cases rely on these default view sizes. The state's own rows and columns stay 0,
// because TableMoveCursor takes the table's size as arguments.
TableGridState Grid(const Cursor& at, int visibleRows = 5, int visibleColumns = 3) {
  TableGridState g;
  g.visibleRows = visibleRows;
  g.visibleColumns = visibleColumns;
  g.firstRow = at.r;
  g.cursorRow = at.w;
  g.firstColumn = at.f;
  g.cursorColumn = at.c;
  g.onVariableColumn = at.v;
  return g;
}

// Reads back the five fields that Grid sets. The initialisation is positional, so the order here
// must match the declaration in Cursor; two swapped ints would still compile.
Cursor Of(const TableGridState& g) {
  return {g.firstRow, g.cursorRow, g.firstColumn, g.cursorColumn, g.onVariableColumn};
}

// The columns count includes the variable column, so 2 means a table with a single value column.
struct MoveCase {
  const char* name;
  Cursor from;
  int key, rows, columns;
  Cursor to;
};

// With three visible columns, first column 1 and cursor column 3 stand on matrix column 1 + 3 - 1
// = 3. In a table of 5 columns a right key then scrolls to first column 2. From first column 2 in
// a table of 4 the cursor is already on the last column, so the key wraps to the next row and sets
// the first column back to 1.
TEST(TableCursor, KeysMoveScrollWrapAndStopAtTheEnds) {
  const MoveCase cases[] = {
      {"down inside the view", {1, 1, 1, 1, true}, kTableKeyDown, 10, 2, {1, 2, 1, 1, true}},
      {"down at the view's bottom scrolls", {1, 5, 1, 1, true}, kTableKeyDown, 10, 2, {2, 5, 1, 1, true}},
      {"down on the last row stays", {6, 5, 1, 1, true}, kTableKeyDown, 10, 2, {6, 5, 1, 1, true}},
      {"down on a short table's last row stays", {1, 3, 1, 1, true}, kTableKeyDown, 3, 2, {1, 3, 1, 1, true}},
      {"up at the view's top scrolls", {4, 1, 1, 1, true}, kTableKeyUp, 10, 2, {3, 1, 1, 1, true}},
      {"up on the first row stays", {1, 1, 1, 1, true}, kTableKeyUp, 10, 2, {1, 1, 1, 1, true}},
      {"right leaves the variable column", {1, 2, 1, 1, true}, kTableKeyRight, 10, 4, {1, 2, 1, 2, false}},
      {"right inside the value columns", {1, 2, 1, 2, false}, kTableKeyRight, 10, 4, {1, 2, 1, 3, false}},
      {"right at the view's edge scrolls the columns", {1, 2, 1, 3, false}, kTableKeyRight, 10, 5, {1, 2, 2, 3, false}},
      {"right on the last column wraps to the next row", {1, 2, 2, 3, false}, kTableKeyRight, 10, 4, {1, 3, 1, 1, true}},
      {"right on a narrow table's last column wraps", {1, 2, 1, 2, false}, kTableKeyRight, 10, 2, {1, 3, 1, 1, true}},
      {"right at the view's last row wraps with a scroll", {1, 5, 1, 2, false}, kTableKeyRight, 10, 2, {2, 5, 1, 1, true}},
      {"right on the table's last cell stays", {6, 5, 1, 2, false}, kTableKeyRight, 10, 2, {6, 5, 1, 2, false}},
      {"left back onto the variable column", {1, 2, 1, 2, false}, kTableKeyLeft, 10, 4, {1, 2, 1, 1, true}},
      {"left scrolls the columns back", {1, 2, 2, 2, false}, kTableKeyLeft, 10, 5, {1, 2, 1, 2, false}},
      {"left from the variable column wraps to the row above", {1, 3, 1, 1, true}, kTableKeyLeft, 10, 2, {1, 2, 1, 2, false}},
      {"left wraps to a wide table's last columns", {1, 3, 1, 1, true}, kTableKeyLeft, 10, 5, {1, 2, 3, 3, false}},
      {"left on the table's first cell stays", {1, 1, 1, 1, true}, kTableKeyLeft, 10, 4, {1, 1, 1, 1, true}},
  };
  for (const MoveCase& c : cases) {
    // Each case starts from a fresh state, so no move depends on the one before it.
    TableGridState g = Grid(c.from);
    TableMoveCursor(g, c.key, c.rows, c.columns);
    const Cursor got = Of(g);
    // Comparing all five fields also catches a move that changes something it should leave alone,
    // such as the first column on an up or down key.
    EXPECT_TRUE(got == c.to) << c.name << ": got R" << got.r << " W" << got.w << " F" << got.f << " C" << got.c
                             << " V" << got.v;
  }
}

TEST(TableCursor, MatrixColumnUnderTheCursor) {
  // The flag wins over the position: without it, first column 3 and cursor column 2 would give 4.
  EXPECT_EQ(TableCursorMatrixColumn(Grid({1, 1, 3, 2, true})), 1);
  EXPECT_EQ(TableCursorMatrixColumn(Grid({1, 1, 1, 2, false})), 2);
  EXPECT_EQ(TableCursorMatrixColumn(Grid({1, 1, 3, 3, false})), 5);
}

}  // namespace
