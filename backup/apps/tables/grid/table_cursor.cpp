// Cursor moves of the table grid.

#include "backup/apps/tables/grid/table_cursor.h"

#include <algorithm>

namespace {

// Steps one table column left. View column 1 is kept for the variable column, so at view column 2
// the cursor stays put and firstColumn scrolls down to 1 first.
void MoveLeft(TableGridState& g, int columns) {
  int& c = g.cursorColumn;
  if (c == 2) {
    if (g.firstColumn == 1) {
      c = 1;
      g.onVariableColumn = true;
    } else {
      --g.firstColumn;
    }
  } else if (c > 2) {
    --c;
  } else if (c == 1 && g.onVariableColumn) {
    // Wrap to the end of the previous row; none before the table's first.
    if (g.cursorRow == 1 && g.firstRow == 1) return;
    if (columns < g.visibleColumns) {
      c = columns;
    } else {
      c = g.visibleColumns;
      // Puts the last column at the right edge: 6 columns with 4 visible give firstColumn 3, and 3
      // + 4 - 1 = 6.
      g.firstColumn = columns - g.visibleColumns + 1;
    }
    if (g.cursorRow == 1) {
      --g.firstRow;
    } else {
      --g.cursorRow;
    }
    g.onVariableColumn = false;
  } else if (c == 1) {
    // Handled apart because the 0 below would be clamped back to table column 2, never reaching
    // the variable column.
    if (g.firstColumn == 2) {
      g.firstColumn = 1;
      g.onVariableColumn = true;
    } else {
      // Left of the view for the moment: the end of TableMoveCursor turns firstColumn 5, cursor 0
      // into 3 and 2, table column 4.
      c = 0;
    }
  }
}

void MoveRight(TableGridState& g, int rows, int columns) {
  int& c = g.cursorColumn;
  const int vr = g.visibleRows;
  if (c == g.visibleColumns || c == columns) {
    // In a table narrower than the view the first comparison is with 0 or less, so c == columns
    // finds the end.
    if (g.firstColumn == columns - g.visibleColumns + 1 || c == columns) {
      // Wrap to the variable column of the next row; none after the last.
      const bool lastRow = (g.cursorRow == vr && g.firstRow + vr == rows + 1) ||
                           (g.cursorRow < vr && rows - g.firstRow + 1 == g.cursorRow);
      if (lastRow) return;
      if (g.cursorRow == vr) {
        ++g.firstRow;
      } else {
        ++g.cursorRow;
      }
      c = 1;
      g.firstColumn = 1;
      g.onVariableColumn = true;
    } else {
      ++g.firstColumn;
    }
  } else {
    if (c == 1) g.onVariableColumn = false;
    ++c;
  }
}

}  // namespace

void TableMoveCursor(TableGridState& g, int key, int rows, int columns) {
  switch (key) {
    case kTableKeyUp:
      if (g.cursorRow == 1 && g.firstRow > 1) {
        --g.firstRow;
      } else if (g.cursorRow > 1) {
        --g.cursorRow;
      }
      break;
    case kTableKeyDown:
      // Already on the last row, e.g. 10 rows, firstRow 7, cursorRow 4.
      if (rows - g.firstRow + 1 == g.cursorRow) break;
      if (g.cursorRow < g.visibleRows) {
        ++g.cursorRow;
      } else if (g.firstRow + g.visibleRows != rows + 1) {
        ++g.firstRow;
      }
      break;
    case kTableKeyLeft:
      MoveLeft(g, columns);
      break;
    case kTableKeyRight:
      MoveRight(g, rows, columns);
      break;
    default:
      break;
  }
  // Bring the cursor back into the view.
  if (g.cursorRow > g.visibleRows) {
    // Moving the excess into firstRow keeps the table row: firstRow 2, cursorRow 6 with 4 visible
    // become 4 and 4, still row 7.
    g.firstRow += g.cursorRow - g.visibleRows;
    g.cursorRow = g.visibleRows;
  }
  if (g.cursorRow < 1) {
    g.firstRow = std::max(1, g.firstRow + g.cursorRow - 1);
    g.cursorRow = 1;
  }
  if (g.cursorColumn > g.visibleColumns) {
    g.firstColumn += g.cursorColumn - g.visibleColumns;
    g.cursorColumn = g.visibleColumns;
  }
  if (g.cursorColumn < 2 && !g.onVariableColumn) {
    g.firstColumn = std::max(1, g.firstColumn + g.cursorColumn - 2);
    g.cursorColumn = 2;
  }
}

// The variable column is 1 whatever firstColumn holds.
int TableCursorMatrixColumn(const TableGridState& g) {
  return g.onVariableColumn ? 1 : g.firstColumn + g.cursorColumn - 1;
}
