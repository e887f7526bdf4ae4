#pragma once
// ListBox: a scrolling, single-selection list of text rows that stores no
// rows: it asks a ListSource for the count and for the text of row i, and
// fetches only the rows it shows. Scrolling by less than a page moves the
// pixels already on the screen and draws only the rows that come into
// view. The parent gets the clicked signal (8) on a tap, or with flag bit 0
// on a second tap of the same row, and on Enter.
//
// The list box owns a clone of its source, never the caller's object.
// One thread (the GUI thread).
#include <cstdint>

#include "backup/widgets/window.h"

class ListSource {
 public:
  ListSource() = default;
  virtual ~ListSource();
  virtual std::uint16_t Count() = 0;
  // The calculator text of a row, or null (any index, in range or not).
  virtual const char* ItemText(std::uint16_t index) = 0;
  // A new heap copy of this source; null when memory is short.
  virtual ListSource* Clone() = 0;

  std::uint16_t spare0 = 0;
  std::uint16_t spare1 = 0;

 protected:
  ListSource(const ListSource&) = default;
  ListSource& operator=(const ListSource&) = default;
};

// Rows from a null-terminated array of texts (not owned). Rows at or past
// the count have no text: the array is never read past its terminator.
class StringArraySource : public ListSource {
 public:
  explicit StringArraySource(const char* const* texts);
  std::uint16_t Count() override { return count_; }
  const char* ItemText(std::uint16_t index) override;
  ListSource* Clone() override;

 private:
  StringArraySource(const char* const* texts, std::uint16_t count) : texts_(texts), count_(count) {}
  const char* const* texts_;
  std::uint16_t count_;
};

namespace listbox {
inline constexpr std::uint8_t kTypeCode = 154;
inline constexpr std::uint16_t kSecondTap = 0x0001;
inline constexpr std::uint16_t kAlignRight = 0x0020;
inline constexpr std::uint16_t kAlignCentre = 0x0080;
}  // namespace listbox

class ListBox : public Window {
 public:
  ListBox(const Rect& bounds, ListSource* source, std::uint16_t id, std::uint16_t style);
  ~ListBox() override;

  std::uint16_t Message(GuiMessage& message) override;
  void Draw() override;
  void Resize(const Rect& bounds) override;
  void SetScrollMode(std::uint8_t mode) override;
  void VerticalScrollInfo(ScrollInfo* info) override;
  void HorizontalScrollInfo(ScrollInfo* info) override;
  virtual void DrawItem(int index, GuiPoint point, bool highlight);

  // The list keeps a clone of the source (null: no rows).
  void SetSource(ListSource* source);
  ListSource* Source() const { return source_; }
  void SetSelected(int row) { selected_ = static_cast<std::int16_t>(row); }
  int Selected() const { return selected_; }
  const char* SelectedText();
  void ScrollTo(int row);
  void ScrollToEnd() { ScrollTo(count_); }
  void MoveSelection(int delta);
  int RowAt(int x, int y) const;
  void StepDown();
  void StepUp();
  void Recount();

  void SetFlags(std::uint16_t flags) { flags_ = flags; }
  int Count() const { return count_; }
  int VisibleRows() const { return visible_; }
  int TopRow() const { return top_; }
  int RowHeight() const { return rowHeight_; }
  int LastTapped() const { return lastTapped_; }
  int Widest() const { return widest_; }
  Rect Inner() const;

 private:
  void HoldClip();
  void ReleaseClip();
  void UpdateBarsIfAsked();
  void MeasureWidest();
  void ScrollRowsTo(int newTop);
  void ShiftChildren(int dx, int dy);
  bool ClipListHoldsClient() const;
  void Refresh();

  const GuiFont* font_ = nullptr;
  std::int16_t rowHeight_ = 0;
  std::int16_t count_ = 0;
  std::int16_t visible_ = 0;
  std::int16_t top_ = 0;
  std::int16_t offset_ = 0;
  std::int16_t widest_ = 0;
  std::int16_t selected_ = -1;
  std::int16_t lastTapped_ = -1;
  std::uint16_t flags_ = 0;
  std::int16_t clipHolds_ = 0;
  Rect savedClip_{};
  ListSource* source_ = nullptr;
};
