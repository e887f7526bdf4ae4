// Matrices and their block views: layout table, cursor, selection, editing.
#include "backup/matheditor/nodes/math_grid_nodes.h"

#include <algorithm>
#include <new>
#include <utility>

#include "backup/framework/containers/bounds_list.h"
#include "backup/matheditor/nodes/math_text_node.h"
#include "backup/memstore/files/mcs_stream.h"

// MathGridNode: the layout table.

MathPoint MathGridNode::ComputeTable() {
  // Negative counts are raised to 0 before the cast, as they would otherwise become huge sizes.
  const std::size_t r = static_cast<std::size_t>(std::max<int>(rows_, 0));
  const std::size_t c = static_cast<std::size_t>(std::max<int>(columns_, 0));
  rowValue_.assign(r, Top());
  columnValue_.assign(c, Left());
  cellAt_.assign(r * c, MathPoint{});
  std::vector<MathCellBounds> table(r * c);
  // Cells are numbered row by row: with 3 columns, k = 5 is row 1, column 2. The cells must have
  // been laid out, since their metrics are copied here. With no columns the loop does not run, so
  // there is no division by zero.
  for (std::size_t k = 0; k < r * c; ++k) {
    table[k] = CellAt(static_cast<int>(k / c), static_cast<int>(k % c))->Metrics();
  }
  // Rows: each on one alignment line, 3 pixels apart.
  int y = Top();
  // The lists hold pointers into table, so placing a row changes the entries themselves and table
  // must not be resized meanwhile. A row ending at y = 14 puts the next one at 17.
  for (std::size_t i = 0; i < r; ++i) {
    BoundsList row;
    for (std::size_t j = 0; j < c; ++j) row.Append(&table[i * c + j]);
    const MathCellBounds placed = row.PlaceOnBaseline(MathPoint::Make(Left(), y));
    rowValue_[i] = placed.bottom;
    y = placed.bottom + 3;
  }
  // Columns: cells left-aligned (their rows kept), 7 pixels apart.
  int x = Left();
  // Runs after the rows, because it works on the vertical positions they set. A column ending at x
  // = 20 puts the next one at 27.
  for (std::size_t j = 0; j < c; ++j) {
    BoundsList column;
    for (std::size_t i = 0; i < r; ++i) column.Append(&table[i * c + j]);
    const MathBounds placed = column.StackColumn(MathPoint::Make(x, Top()), 0, false);
    columnValue_[j] = placed.right;
    x = placed.right + 7;
  }
  for (std::size_t k = 0; k < r * c; ++k) cellAt_[k] = table[k].TopLeft();
  // Returns before the last edges are read, since c - 1 or r - 1 would wrap around for an empty
  // grid.
  if (r == 0 || c == 0) return MathPoint{};
  return MathPoint::Make(columnValue_[c - 1] - Left(), rowValue_[r - 1] - Top());
}

// Cells come first because the table is built from their metrics. The baseline lies about 4 pixels
// below the middle: a height of 31 gives a descent of 16 - 4 = 12.
void MathGridNode::Layout(EditControl* edit) {
  for (int r = 0; r < rows_; ++r) {
    for (int c = 0; c < columns_; ++c) CellAt(r, c)->Layout(edit);
  }
  const MathPoint size = ComputeTable();
  SetSize(size.x, size.y);
  descent_ = static_cast<std::int16_t>((size.y + 1) / 2 - 4);
}

// The table holds absolute coordinates starting at Left() and Top(). It is therefore rebuilt after
// the base class has moved the box and before the cells are sent to their places; the hit tests
// read the same edges.
void MathGridNode::MoveTo(MathPoint p) {
  MathNode::MoveTo(p);
  ComputeTable();
  for (int r = 0; r < rows_; ++r) {
    for (int c = 0; c < columns_; ++c) CellAt(r, c)->MoveTo(cellAt_[static_cast<std::size_t>(r * columns_ + c)]);
  }
}

// from is a first column and applies to each row: 1 in a grid of three columns draws columns 1 and
// 2 throughout.
void MathGridNode::Draw(EditControl* edit, std::int16_t from) {
  for (int r = 0; r < rows_; ++r) {
    for (int c = std::max<int>(from, 0); c < columns_; ++c) CellAt(r, c)->Draw(edit, 0);
  }
}

// Own-level geometry.

MathPoint MathGridNode::CaretPoint(std::int16_t k) const {
  // Position k lies behind k columns, so it maps to the right edge of column k - 1, and 0 to the
  // left edge of the grid. Larger values are held at the last column.
  return MathPoint::Make(k < 1 || columnValue_.empty() ? Left() : ColumnValue(std::min<int>(k, columns_) - 1),
                         (Top() + Bottom()) / 2);
}

// The 3 extra pixels put the line in the middle of the 7 pixel gap between columns.
MathSegment MathGridNode::CaretLine(std::int16_t k) const {
  const int x = k < 1 || columnValue_.empty() ? Left() : ColumnValue(std::min<int>(k, columns_) - 1) + 3;
  return MathSegment{MathPoint::Make(x, Top()), MathPoint::Make(x, Bottom())};
}

MathBounds MathGridNode::RangeBounds(std::int16_t s, std::int16_t e) const {
  if (columnValue_.empty()) return Bounds();
  return MathBounds(X(std::min<int>(s, columns_)), Top(), X(std::min<int>(e, columns_)), Bottom());
}

// Counts the gap behind a column towards the next one: with right edges 20 and 47, x = 22 gives 1.
// A point beyond the last edge gives columns_.
std::int16_t MathGridNode::PositionUnder(MathPoint p) const {
  for (std::size_t c = 0; c < columnValue_.size(); ++c) {
    if (p.x < columnValue_[c]) return static_cast<std::int16_t>(c);
  }
  return columns_;
}

// Gives the position behind the column hit: with right edges 20 and 47, x = 10 gives 1 and x = 22
// gives 2. Left of the grid it is 0.
std::int16_t MathGridNode::PositionAfter(MathPoint p) const {
  if (p.x < Left()) return 0;
  for (std::size_t c = 0; c < columnValue_.size(); ++c) {
    if (p.x < columnValue_[c]) return static_cast<std::int16_t>(c + 1);
  }
  return columns_;
}

std::int16_t MathGridNode::NearestPosition(MathPoint p) const {
  for (std::size_t c = 0; c + 1 < columnValue_.size(); ++c) {
    if (p.x < (columnValue_[c] + columnValue_[c + 1]) / 2) return static_cast<std::int16_t>(c);
  }
  return columns_;
}

MathCursor MathGridNode::CursorAt(MathPoint p) {
  if (p.x < Left() || rowValue_.empty()) return MathCursor(this, 0);
  // The last row is the default, so points below the grid land there. The 3 pixel gap under a row
  // counts towards the row below it.
  int row = rows_ - 1;
  for (int r = 0; r + 1 < rows_; ++r) {
    if (p.y < RowValue(r)) {
      row = r;
      break;
    }
  }
  for (int c = 0; c < columns_; ++c) {
    // Splits the column gap: with a right edge of 20, x = 22 still belongs to this column and x =
    // 23 to the next. Beyond the last column the cursor stays on the grid's own level.
    if (p.x < ColumnValue(c) + 3) return CellAt(row, c)->CursorAt(p);
  }
  return MathCursor(this, columns_);
}

// Cursor movement.

int MathGridNode::EnterCell(MathCursor& cursor, int dir) {
  const int pos = cursor.Position();
  // A grid position names no row, so the cell is taken from the first one. Going left enters the
  // column before the position at its end, going right the column behind it at its start.
  if (dir == 2 && pos > 0 && rows_ > 0) {
    MathNodeHandle cell = CellAt(0, pos - 1);
    cursor = MathCursor(cell, cell->Length());
    return 0;
  }
  if (dir == 3 && pos < columns_ && rows_ > 0) {
    cursor = MathCursor(CellAt(0, pos), 0);
    return 0;
  }
  return 1;
}

// On the grid's own level a step passes one whole column, or enters a cell if enter is set; up and
// down are left to the caller with 1. Otherwise the cells are asked in turn: 0 ends the search,
// and 1 means the cursor wants to leave that cell, which is then noted in er and ec.
int MathGridNode::MoveCursor(MathCursor& cursor, int dir, bool enter) {
  if (cursor.IsIn(this)) {
    const int pos = cursor.Position();
    if (dir == 2) {
      if (pos == 0) return 1;
      if (enter) return EnterCell(cursor, 2);
      cursor.Retreat(1);
      return 0;
    }
    if (dir == 3) {
      if (pos >= columns_) return 1;
      if (enter) return EnterCell(cursor, 3);
      cursor.Advance(1);
      return 0;
    }
    return 1;
  }
  int last = 2, er = -1, ec = -1;
  for (int r = 0; r < rows_ && er < 0; ++r) {
    for (int c = 0; c < columns_; ++c) {
      const int a = CellAt(r, c)->MoveCursor(cursor, dir, enter);
      if (a == 0) return 0;
      if (a == 1) {
        er = r;
        ec = c;
        break;
      }
      last = a;
    }
  }
  if (er < 0) return last;
  // Read while the cursor is still in the old cell, so that a vertical move can aim at the same x
  // in the new one.
  const MathPoint q = cursor.CaretPoint();
  int tr = er, tc = ec;
  // A neighbour outside the grid gives 1, which passes the move on to the caller. Going right from
  // cell (0, 0) of a 2 by 2 grid leads to the start of (0, 1), and from (0, 1) out of the grid.
  if (dir == 0) {
    if (er < 1) return 1;
    tr = er - 1;
  } else if (dir == 1) {
    if (er >= rows_ - 1) return 1;
    tr = er + 1;
  } else if (dir == 2) {
    if (ec < 1) return 1;
    tc = ec - 1;
  } else {
    if (ec >= columns_ - 1) return 1;
    tc = ec + 1;
  }
  MathNodeHandle target = CellAt(tr, tc);
  if (dir == 2) {
    cursor = MathCursor(target, target->Length());
  } else if (dir == 3) {
    cursor = MathCursor(target, 0);
  } else {
    cursor = target->CursorAt(q);
  }
  return 0;
}

int MathGridNode::ResolveSelection(MathCursor& a, MathCursor& b, MathRange& out) {
  int colA = -1, colB = -1, rowA = -1, rowB = -1;
  const int r0 = MathNode::ResolveSelection(a, b, out);
  if (r0 == 3) return 3;
  // An end on the grid's own level supplies a column but no row; an end inside a cell supplies
  // both.
  if (r0 == 1) colA = a.Position();
  if (r0 == 2) colB = b.Position();
  for (int r = 0; r < rows_; ++r) {
    for (int c = 0; c < columns_; ++c) {
      const int rc = CellAt(r, c)->ResolveSelection(a, b, out);
      if (rc == 3) return 3;
      if (rc == 1) rowA = r, colA = c;
      if (rc == 2) rowB = r, colB = c;
    }
  }
  // Rows and columns are sorted separately, because the ends can lie on either diagonal. Ends in
  // cells (1, 0) and (0, 2) give rows 0 to 1 and columns 0 to 2, and a range of 0 to 3 on the
  // view.
  if (rowA >= 0 && rowB >= 0 && rowA > rowB) std::swap(rowA, rowB);
  if (colA >= 0 && colB >= 0) {
    if (colA > colB) std::swap(colA, colB);
    // Without a row for both ends there is no block, so the range covers columns over the full
    // height.
    if (rowA < 0 || rowB < 0) {
      out = MathRange(this, colA, colB);
    } else {
      MathNodeHandle view(new (std::nothrow) MathSubMatrixNode(MathNodeHandle(this), rowA, colA, rowB, colB));
      out = MathRange(view, 0, colB - colA + 1);
    }
    return 3;
  }
  // Just one end lies in this grid. It is lifted to the grid's own level, and the code tells the
  // caller which end it was.
  if (colA >= 0) {
    a = MathCursor(this, colA);
    return 1;
  }
  if (colB >= 0) {
    b = MathCursor(this, colB);
    return 2;
  }
  return 0;
}

// Editing.

void MathGridNode::CopyRange(std::int32_t span, MathNodeHandle& out) {
  // The full span hands out this grid itself, not a copy. An empty or invalid span gives an empty
  // text node. Otherwise the result is a view whose last row and column are inclusive, hence e -
  // 1: span 1 to 3 of a grid with two rows covers cells (0, 1) to (1, 2).
  const int s = MathRange::SpanStart(span), e = MathRange::SpanEnd(span);
  if (s == 0 && e == columns_) {
    out.Assign(MathNodeHandle(this));
    return;
  }
  if (s >= e || s < 0 || e > columns_) {
    out.Assign(MathNodeHandle(MathNewEmptyText(0)));
    return;
  }
  out.Assign(MathNodeHandle(new (std::nothrow) MathSubMatrixNode(MathNodeHandle(this), 0, s, rows_ - 1, e - 1)));
}

// Builds a new matrix from cloned cells and leaves this one unchanged. Removing all rows gives a
// fresh 1 by 1 matrix, so the result does not end up without cells. start + count must not exceed
// rows_, because the new row count is taken from count and not from the rows skipped.
MathNode* MathGridNode::DeleteRows(int start, int count) const {
  if (count >= rows_) return MathMatrixNode::Make(1, 1);
  std::vector<MathNodeHandle> cells;
  for (int r = 0; r < rows_; ++r) {
    if (r >= start && r < start + count) continue;
    for (int c = 0; c < columns_; ++c) {
      MathNodeHandle cell = CellAt(r, c);
      cells.emplace_back(cell->Clone());
    }
  }
  return MathMatrixNode::Make(std::move(cells), rows_ - count, columns_);
}

MathNode* MathGridNode::DeleteColumns(int start, int count) const {
  if (count >= columns_) return MathMatrixNode::Make(1, 1);
  std::vector<MathNodeHandle> cells;
  for (int r = 0; r < rows_; ++r) {
    for (int c = 0; c < columns_; ++c) {
      if (c >= start && c < start + count) continue;
      MathNodeHandle cell = CellAt(r, c);
      cells.emplace_back(cell->Clone());
    }
  }
  return MathMatrixNode::Make(std::move(cells), rows_, columns_ - count);
}

void MathGridNode::LocateNode(MathNodeHandle& out, const MathNodeHandle& target, int dir, MathCursor& cursor,
                              int& code) {
  MathNodeHandle self(this);
  if (target.RefersTo(this)) {
    code = 1;
    out.Assign(self);
    return;
  }
  // In a grid of one column, locating a cell removes its whole row. The cursor goes into the new
  // matrix because its cells are clones and the old ones are not part of it. If the smaller matrix
  // can't be made, the normal search below runs.
  if (columns_ == 1 && target.IsSet()) {
    for (int r = 0; r < rows_; ++r) {
      if (!CellAt(r, 0).SameNode(target)) continue;
      MathNodeHandle smaller(DeleteRows(r, 1));
      if (!smaller.IsSet()) break;
      code = 0;
      cursor = MathCursor(static_cast<MathGridNode*>(smaller.Get())->CellAt(0, 0), 0);
      out.Assign(smaller);
      return;
    }
  }
  // Runs while code is 2, that is, until a cell has dealt with the target. Each answer goes back
  // into its cell, as it may be a different node.
  for (int r = 0; r < rows_ && code == 2; ++r) {
    for (int c = 0; c < columns_ && code == 2; ++c) {
      MathNodeHandle answer;
      CellAt(r, c)->LocateNode(answer, target, dir, cursor, code);
      SetCellAt(r, c, answer);
    }
  }
  out.Assign(self);
}

void MathGridNode::DeleteSelection(MathNodeHandle& out, const MathRange& range, MathCursor& caret) {
  MathNodeHandle self(this);
  MathNode* rangeNode = range.Node().NodeOrNull();
  // The selection is a block view of this grid. The cast below relies on ViewsNode() being true
  // for block views.
  if (rangeNode != nullptr && rangeNode != this && rangeNode->ViewsNode(this)) {
    auto* view = static_cast<MathSubMatrixNode*>(rangeNode);
    MathNodeHandle smaller;
    // Rows can be removed if the block is as wide as the grid, columns if it is as high. Any other
    // block would leave a hole, so the grid is returned unchanged.
    if (view->SpansAllColumns()) {
      smaller = MathNodeHandle(DeleteRows(view->FirstRow(), view->Rows()));
      if (auto* g = static_cast<MathGridNode*>(smaller.Get())) {
        // The caret takes the row that moved up into the gap, or the last row: after deleting rows
        // 1 and 2 of three, min(1, 0) gives row 0.
        caret = MathCursor(g->CellAt(std::min<int>(view->FirstRow(), g->Rows() - 1), 0), 0);
      }
    } else if (view->SpansAllRows()) {
      smaller = MathNodeHandle(DeleteColumns(view->FirstColumn(), view->Columns()));
      if (auto* g = static_cast<MathGridNode*>(smaller.Get())) {
        caret = MathCursor(g->CellAt(0, std::min<int>(view->FirstColumn(), g->Columns() - 1)), 0);
      }
    }
    out.Assign(smaller.IsSet() ? smaller : self);
    return;
  }
  if (range.Node().RefersTo(this)) {
    MathNode::DeleteSelection(out, range, caret);
    return;
  }
  for (int r = 0; r < rows_; ++r) {
    for (int c = 0; c < columns_; ++c) {
      MathNodeHandle answer;
      CellAt(r, c)->DeleteSelection(answer, range, caret);
      SetCellAt(r, c, answer);
    }
  }
  out.Assign(self);
}

void MathGridNode::DeleteSpan(MathNodeHandle& out, std::int32_t span) {
  // The span is limited to the existing columns, and a full one leaves a fresh 1 by 1 matrix.
  // Unlike in DeleteColumns(), the remaining cells are passed on without cloning.
  const int s = std::max<int>(MathRange::SpanStart(span), 0), e = std::min<int>(MathRange::SpanEnd(span), columns_);
  if (s == 0 && e == columns_) {
    out.Assign(MathNodeHandle(MathMatrixNode::Make(1, 1)));
    return;
  }
  std::vector<MathNodeHandle> cells;
  for (int r = 0; r < rows_; ++r) {
    for (int c = 0; c < columns_; ++c) {
      if (c < s || c >= e) cells.push_back(CellAt(r, c));
    }
  }
  // A reversed span removes nothing; max() keeps the column count in step with the cells
  // collected. Should the new matrix fail, the grid itself is the answer.
  MathNodeHandle result(MathMatrixNode::Make(std::move(cells), rows_, columns_ - std::max(e - s, 0)));
  out.Assign(result.IsSet() ? result : MathNodeHandle(this));
}

// With the cursor on the grid's own level nothing is inserted, since a node needs a cell to go
// into. Otherwise the cells are offered the node in turn and their answers stored back.
void MathGridNode::InsertNodeAtCursor(MathNodeHandle& out, MathCursor& cursor, const MathNodeHandle& node) {
  MathNodeHandle self(this);
  if (!cursor.IsIn(this)) {
    for (int r = 0; r < rows_; ++r) {
      for (int c = 0; c < columns_; ++c) {
        MathNodeHandle answer;
        CellAt(r, c)->InsertNodeAtCursor(answer, cursor, node);
        SetCellAt(r, c, answer);
      }
    }
  }
  out.Assign(self);
}

void MathGridNode::InsertTextAtCursor(MathNodeHandle& out, MathCursor& cursor, const CalcString& text) {
  MathNodeHandle self(this);
  if (!cursor.IsIn(this)) {
    for (int r = 0; r < rows_; ++r) {
      for (int c = 0; c < columns_; ++c) {
        MathNodeHandle answer;
        CellAt(r, c)->InsertTextAtCursor(answer, cursor, text);
        SetCellAt(r, c, answer);
      }
    }
  }
  out.Assign(self);
}

int MathGridNode::Accept(MathNodeVisitor& v) {
  for (int r = 0; r < rows_; ++r) {
    for (int c = 0; c < columns_; ++c) {
      const int found = v.Visit(CellAt(r, c).NodeOrNull());
      if (found != 0) return found;
    }
  }
  return 0;
}

void MathGridNode::CountNodes(MathSizeCount& count) const {
  ++count.nodes;
  for (int r = 0; r < rows_; ++r) {
    for (int c = 0; c < columns_; ++c) CellAt(r, c)->CountNodes(count);
  }
}

void MathGridNode::WriteCells(MathLinearWriter& w, const MathRange* sel, bool rowBrackets) {
  if (sel != nullptr && sel->Node().RefersTo(this)) {
    WriteSelected(w, sel->Start(), sel->End());
    return;
  }
  // Holds the end of the last cell written, so that commas and closing brackets belong to it. A 2
  // by 2 grid is written as [a,b],[c,d] with row brackets and as a,b,c,d without them. Row
  // brackets need at least one column, because cell (r, 0) is read.
  MathCursor lastEnd;
  for (int r = 0; r < rows_; ++r) {
    if (r > 0) w.WriteAtom(lastEnd, ",");
    if (rowBrackets) w.WriteAtom(MathCursor(CellAt(r, 0), 0), "[");
    for (int c = 0; c < columns_; ++c) {
      MathNodeHandle cell = CellAt(r, c);
      cell->WriteLinear(w, sel);
      lastEnd = MathCursor(cell, cell->Length());
      if (c < columns_ - 1) w.WriteAtom(lastEnd, ",");
    }
    if (rowBrackets) w.WriteAtom(lastEnd, "]");
  }
}

// Both counts come before the cells, as 16-bit values, so that a reader knows how many cells
// follow and where each row ends.
void MathWriteGridImage(const MathGridNode& grid, McsStream& stream) {
  stream.WriteU16(static_cast<std::uint16_t>(grid.Rows()));
  stream.WriteU16(static_cast<std::uint16_t>(grid.Columns()));
  for (int r = 0; r < grid.Rows(); ++r) {
    for (int c = 0; c < grid.Columns(); ++c) grid.CellAt(r, c)->Save(stream);
  }
}
