#pragma once
// ChoiceBox: a small drop-down selector whose entries are pictures (line
// styles, plot markers), each with a command value. Closed it is 32 x 16
// pixels: a display cell with the current picture and an arrow cell.
// Opened, a ChoiceGrid hangs below it on the GUI root and shows every
// picture; a pick reaches the box's parent as a clicked signal whose id is
// the chosen entry's value (or the table's own signal id), so a parent
// handles a choice like a click on a command button.
//
// Tables are constant data, ended by a record with a null picture. Every
// walk over a table stops at its terminator and at 256 entries, so an
// empty table (no entries) or an over-long one is never read past its
// end: an empty table's box shows nothing and never opens. A line length
// of 0 counts as 1. One thread (the GUI thread).
#include <cstdint>

#include "backup/widgets/buttons.h"
#include "backup/widgets/widget.h"

struct ChoiceRecord {
  const GuiBitmap* picture;  // null ends the table
  std::int16_t value;        // the terminator's: the box's signal id (0: the entry's value)
};

namespace choice {
inline constexpr std::uint8_t kBoxType = 83;
inline constexpr std::uint8_t kCellType = 84;
inline constexpr std::uint8_t kGridType = 85;
inline constexpr std::uint16_t kArrowId = 2000;
inline constexpr std::uint16_t kGridId = 2001;
inline constexpr std::uint16_t kDisplayId = 2002;
inline constexpr std::uint8_t kRowByRow = 0x01;  // flags: n columns (else n rows)
inline constexpr int kMaxEntries = 256;
inline constexpr std::uint16_t kRepaintSeparator = 3855;
}  // namespace choice

class ChoiceGrid;

class ChoiceCell : public BitmapButton {
 public:
  static constexpr std::uint8_t kHeld = 0x01;
  static constexpr std::uint8_t kRightShadow = 0x02;

  ChoiceCell(const Rect& bounds, const GuiBitmap* picture, std::uint16_t id);
  std::uint16_t Message(GuiMessage& message) override;
  void Draw() override;

  void ShowPressed(bool on);
  void SetHeld(bool on);
  void SetRightShadow(bool on);
  bool ShowsPressed() const { return IsPressed(); }
  std::uint8_t CellFlags() const { return cellFlags_; }

 private:
  std::uint8_t cellFlags_ = kRightShadow;
};

class ChoiceBox : public BitmapButton {
 public:
  // `bounds` receives the box's final 32 x 16 bounds.
  ChoiceBox(Rect* bounds, const ChoiceRecord* table, std::uint8_t lineLength, std::uint8_t unused,
            std::uint8_t flags, std::uint16_t style);
  ~ChoiceBox() override;

  std::uint16_t Message(GuiMessage& message) override;
  void Draw() override;
  void SendSignal(int n) override;
  void SpareHook1(void*) override {}

  void Select(int index);
  int CurrentIndex() const { return current_; }
  // Entries - 1 as an 8-bit value; 0xFF when the table is empty or holds
  // more than 256 entries.
  std::uint8_t LastIndex() const;
  int IndexOfValue(int value) const;
  void OpenPopup();
  void ClosePopup();
  int TryChild(GuiMessage& message, Widget* child, bool isArrow);
  void RoutePointer(GuiMessage& message);

  // Entries before the terminator, at most 256 (257 meaning more).
  int EntryCount() const;
  const ChoiceRecord* Table() const { return table_; }
  ChoiceGrid* Grid() const { return grid_; }
  // The grid tells its box when it goes first (its parent, the GUI root,
  // may delete it).
  void ForgetGrid(const ChoiceGrid* grid);
  ChoiceCell* DisplayCell() const { return display_; }
  ChoiceCell* ArrowCell() const { return arrow_; }
  std::uint8_t LineLength() const { return lineLength_; }
  std::uint8_t Flags() const { return flags_; }

 private:
  void EndRouting();
  const GuiBitmap* PictureAt(int index) const;
  int ValueAt(int index) const;
  int TerminatorValue() const;

  const ChoiceRecord* table_;
  Widget* pressed_ = nullptr;
  ChoiceGrid* grid_ = nullptr;
  ChoiceCell* display_ = nullptr;
  ChoiceCell* arrow_ = nullptr;
  std::uint8_t current_ = 0;
  std::uint8_t lineLength_ = 1;
  std::uint8_t flags_ = 0;
};

class ChoiceGrid : public Widget {
 public:
  ChoiceGrid(ChoiceBox* owner, const Rect& cellRect, std::uint16_t id, std::uint16_t style);
  ~ChoiceGrid() override;
  void ForgetOwner() { owner_ = nullptr; }

  std::uint16_t Message(GuiMessage& message) override;
  void Draw() override;
  void DrawChildren() override;  // the cells
  void SendSignal(int n) override;
  void SpareHook1(void*) override {}

  void SelectCell(int index);
  int HitTest(int x, int y) const;
  void MoveVertical(int step);
  void MoveHorizontal(int step);
  void DrawGrid(bool fill);
  void DrawCellBitmap(const Rect& cell, const GuiBitmap* picture, bool highlight);
  Rect CellRect(int index) const;

  int Highlight() const { return highlight_; }
  int Rows() const { return rows_; }
  int Columns() const { return columns_; }
  int LastIndex() const { return last_; }
  int CellWidth() const { return w_; }
  int CellHeight() const { return h_; }

 private:
  void Step(int dRow, int dColumn);

  ChoiceBox* owner_;
  Rect cell_{};
  std::int16_t highlight_ = -1;
  std::uint8_t last_ = 0;
  std::uint8_t rows_ = 1;
  std::uint8_t columns_ = 1;
  std::uint8_t flags_ = 0;
  int w_ = 1;
  int h_ = 1;
  int entries_ = 0;
};

const GuiBitmap& ChoiceArrowBitmap();
