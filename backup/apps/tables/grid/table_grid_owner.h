#pragma once
// What the table grid panel reads of the table window that owns it: the
// scroll state of the cells, the size of the table last read, and two
// operations. The number, sequence and summary tables implement it.
#include <cstdint>

struct GuiMessage;

struct TableGridState {
  int rowHeight = 9;
  int firstRow = 1;
  int firstColumn = 1;
  int visibleRows = 5;
  int visibleColumns = 2;
  int columnWidth = 44;
  int rows = 0;     // of the table as last read
  int columns = 0;  // of the table as last read
  int cursorRow = 1;
  int cursorColumn = 1;
  bool onVariableColumn = false;
};

class TableGridOwner {
 public:
  virtual ~TableGridOwner() = default;
  TableGridState& GridState() { return grid_; }
  const TableGridState& GridState() const { return grid_; }
  // Reads the table's size into the state and answers it.
  virtual void TableSize(int* rows, int* columns) = 0;
  // Rebuilds the cell texts from the state's first row and column.
  virtual void RefreshCells() = 0;
  // A press on the grid: the owner takes the input focus unless it is the
  // main window's current window already.
  virtual void FocusFromGrid() = 0;
  // Cell clicks and pointer releases, passed on unchanged.
  virtual std::uint16_t GridMessage(GuiMessage& message) = 0;

 protected:
  TableGridState grid_;
};
