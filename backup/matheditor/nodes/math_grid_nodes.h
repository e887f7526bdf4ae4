#pragma once
// Matrices: MathGridNode holds the grid logic (layout table, drawing,
// linear text, caret geometry, hit tests, moves between cells and the
// editing pass-down) over CellAt and SetCellAt; MathMatrixNode owns its
// cells; MathSubMatrixNode is a rectangular block of another matrix's
// cells (a selection over several cells), which stores itself as the
// matrix of its cells. At its own level a grid offers one cursor position
// per column boundary. Deleting rows or columns makes a new matrix.
#include <vector>

#include "backup/framework/editor_interface.h"

class MathGridNode : public MathNode {
 public:
  MathGridNode(int rows, int columns) : rows_(static_cast<std::int16_t>(rows)), columns_(static_cast<std::int16_t>(columns)) {
    SetLength(columns);
  }

  std::int32_t TypeId() const override { return 16; }
  void MoveTo(MathPoint p) override;
  std::int16_t Descent() const override { return descent_; }
  void Layout(EditControl* edit) override;
  void Draw(EditControl* edit, std::int16_t from) override;
  void WriteLinearPart(MathLinearWriter& writer, std::int16_t, std::int16_t) override { WriteLinear(writer, nullptr); }
  void WriteLinear(MathLinearWriter& writer, const MathRange* selection) override {
    WriteCells(writer, selection, true);
  }
  MathPoint CaretPoint(std::int16_t position) const override;
  MathSegment CaretLine(std::int16_t position) const override;
  MathBounds RangeBounds(std::int16_t start, std::int16_t end) const override;
  std::int16_t NearestPosition(MathPoint p) const override;
  std::int16_t PositionUnder(MathPoint p) const override;
  std::int16_t PositionAfter(MathPoint p) const override;
  MathCursor CursorAt(MathPoint p) override;
  int MoveCursor(MathCursor& cursor, int direction, bool enter) override;
  int ResolveSelection(MathCursor& a, MathCursor& b, MathRange& out) override;
  void CopyRange(std::int32_t span, MathNodeHandle& out) override;
  void LocateNode(MathNodeHandle& out, const MathNodeHandle& target, int direction, MathCursor& cursor,
                  int& code) override;
  void DeleteSelection(MathNodeHandle& out, const MathRange& range, MathCursor& caret) override;
  void DeleteSpan(MathNodeHandle& out, std::int32_t span) override;
  void InsertNodeAtCursor(MathNodeHandle& out, MathCursor& cursor, const MathNodeHandle& node) override;
  void InsertNodeAt(MathNodeHandle& out, const MathNodeHandle&, std::int16_t, MathCursor&) override {
    out.Assign(MathNodeHandle(this));
  }
  void InsertTextAtCursor(MathNodeHandle& out, MathCursor& cursor, const CalcString& text) override;
  void InsertTextAt(MathNodeHandle& out, const CalcString&, std::int16_t, MathCursor&) override {
    out.Assign(MathNodeHandle(this));
  }
  MathNode* Grid() override { return this; }
  int Accept(MathNodeVisitor& visitor) override;
  void CountNodes(MathSizeCount& count) const override;

  // Own operations.
  virtual MathNodeHandle CellAt(int row, int column) const = 0;
  virtual void SetCellAt(int row, int column, const MathNodeHandle& cell) = 0;

  std::int16_t Rows() const { return rows_; }
  std::int16_t Columns() const { return columns_; }
  // The cells row by row, each row in brackets or (the flat form of an
  // equation system) all separated by commas.
  void WriteCells(MathLinearWriter& writer, const MathRange* selection, bool rowBrackets);
  // From the grid's own level into the first row's cells.
  int EnterCell(MathCursor& cursor, int direction);
  // New matrices without the rows or columns (null when memory is short).
  MathNode* DeleteRows(int start, int count) const;
  MathNode* DeleteColumns(int start, int count) const;
  // Bottom of row r and right edge of column c after layout (the grid's
  // top or left before it).
  std::int16_t RowValue(int r) const {
    return r >= 0 && static_cast<std::size_t>(r) < rowValue_.size() ? rowValue_[static_cast<std::size_t>(r)] : Top();
  }
  std::int16_t ColumnValue(int c) const {
    return c >= 0 && static_cast<std::size_t>(c) < columnValue_.size() ? columnValue_[static_cast<std::size_t>(c)]
                                                                       : Left();
  }

 protected:
  // Fills the layout table from the cells' sizes at the grid's top-left;
  // answers the grid's width and height.
  MathPoint ComputeTable();
  std::int16_t X(int k) const { return k < 1 ? Left() : ColumnValue(k - 1); }

  std::int16_t rows_;
  std::int16_t columns_;
  std::int16_t descent_ = 0;
  std::vector<std::int16_t> rowValue_;
  std::vector<std::int16_t> columnValue_;
  std::vector<MathPoint> cellAt_;
};

class MathMatrixNode : public MathGridNode {
 public:
  static constexpr std::int32_t kTypeId = 16;
  // A matrix of empty placeholder cells; null when the counts are not
  // positive or memory is short.
  static MathMatrixNode* Make(int rows, int columns);
  // Takes over a prepared row-major array of rows x columns handles.
  static MathMatrixNode* Make(std::vector<MathNodeHandle> cells, int rows, int columns);
  // Of the given size, with clones of other's cells where it has them.
  static MathMatrixNode* MakeGrown(const MathGridNode& other, int rows, int columns);

  std::int32_t TypeId() const override { return kTypeId; }
  MathNode* Clone() const override;
  void WriteContents(McsStream& stream) const override;
  MathNodeHandle CellAt(int row, int column) const override;
  void SetCellAt(int row, int column, const MathNodeHandle& cell) override;

 private:
  MathMatrixNode(std::vector<MathNodeHandle> cells, int rows, int columns)
      : MathGridNode(rows, columns), cells_(std::move(cells)) {}
  std::vector<MathNodeHandle> cells_;
};

class MathSubMatrixNode : public MathGridNode {
 public:
  static constexpr std::int32_t kTypeId = 17;
  MathSubMatrixNode(const MathNodeHandle& matrix, int firstRow, int firstColumn, int lastRow, int lastColumn);

  std::int32_t TypeId() const override { return kTypeId; }
  // Stored as the matrix of the cells it shows (a view has no image of its own).
  std::int32_t StoredTypeId() const override { return MathMatrixNode::kTypeId; }
  void WriteContents(McsStream& stream) const override;
  MathNode* Clone() const override;
  MathNode* SourceGrid() override;
  bool ViewsNode(const MathNode* node) const override { return matrix_.RefersTo(node); }
  MathBounds RangeBounds(std::int16_t start, std::int16_t end) const override;
  MathNodeHandle CellAt(int row, int column) const override;
  void SetCellAt(int row, int column, const MathNodeHandle& cell) override;

  std::int16_t FirstRow() const { return firstRow_; }
  std::int16_t FirstColumn() const { return firstColumn_; }
  bool SpansAllColumns() const;
  bool SpansAllRows() const;
  const MathNodeHandle& Matrix() const { return matrix_; }

 private:
  MathGridNode* Source() const;
  MathNodeHandle matrix_;
  std::int16_t firstRow_;
  std::int16_t firstColumn_;
};

// Writes the cells of a grid to the stream (counts, then row by row).
void MathWriteGridImage(const MathGridNode& grid, McsStream& stream);
