// Choice box, its cells and its grid (see choice_box.h).
#include "backup/framework/controls/choice_box.h"

#include <new>

#include "backup/framework/controls/picture_art.h"
#include "backup/widgets/draw/screen.h"
#include "backup/widgets/gui_root.h"
#include "backup/widgets/widget_geometry.h"

namespace {

// Built on the first call and kept for the rest of the program, so the arrow cell can hold a
// pointer to its bitmap.
const PictureArt& ArrowArt() {
  static const PictureArt art = PictureArt::OneBit({
      "............",
      "..########..",
      "...######...",
      "....####....",
      ".....##.....",
      "............",
  });
  return art;
}

constexpr std::uint16_t kPickType = GuiMessage::SignalType(choice::kGridId, gui_signal::kClicked);
constexpr std::uint16_t kArrowClicked = GuiMessage::SignalType(choice::kArrowId, gui_signal::kClicked);
constexpr std::uint16_t kDisplayClicked = GuiMessage::SignalType(choice::kDisplayId, gui_signal::kClicked);

// Works on a copy, so RoutePointer can offer the same message to several children and the original
// keeps its type and target.
void Deliver(Widget* w, std::uint16_t type, const GuiMessage& like) {
  GuiMessage m = like;
  m.type = type;
  m.target = w;
  w->Message(m);
}

// An odd pixel left over goes to the right or bottom: 21 outside and 12 inside give an offset of
// 4, with 5 on the far side.
int Centre(int outer, int inner) { return (outer - inner) / 2; }

}  // namespace

const GuiBitmap& ChoiceArrowBitmap() { return ArrowArt().Bitmap(); }

// ChoiceCell.

ChoiceCell::ChoiceCell(const Rect& b, const GuiBitmap* picture, std::uint16_t cellId)
    : BitmapButton(b, picture, cellId, 0x4001, gui_type::kBitmapButton, 1) {
  // The box hands pointer messages to its cells itself, through RoutePointer, so the cell gives up
  // these two abilities after the base constructor has run.
  status &= static_cast<std::uint16_t>(~(gui_status::kSelectable | gui_status::kPointerInput));
  typeCode = choice::kCellType;
}

void ChoiceCell::ShowPressed(bool on) {
  // A held cell stays pressed whatever the pointer does, so a pen-up or pointer-left message
  // cannot release it.
  if ((cellFlags_ & kHeld) != 0) on = true;
  if (on == IsPressed()) return;
  SetPressedBit(on);
  if (HasStatus(gui_status::kVisible)) {
    InvalidateClip();
    Draw();
  }
}

void ChoiceCell::SetHeld(bool on) {
  // The flag must change before ShowPressed runs: with the old flag still set, ShowPressed would
  // turn a release back into a press.
  cellFlags_ = static_cast<std::uint8_t>(on ? (cellFlags_ | kHeld) : (cellFlags_ & ~kHeld));
  ShowPressed(on);
}

void ChoiceCell::SetRightShadow(bool on) {
  cellFlags_ = static_cast<std::uint8_t>(on ? (cellFlags_ | kRightShadow) : (cellFlags_ & ~kRightShadow));
}

std::uint16_t ChoiceCell::Message(GuiMessage& m) {
  switch (m.type) {
    case GuiMessage::kPenMove:
    case GuiMessage::kPenDown:
    case GuiMessage::kPointerEntered:
      ShowPressed(true);
      return 0;
    case GuiMessage::kPenUp:
      ShowPressed(false);
      // The click reaches the box as kArrowClicked or kDisplayClicked, depending on the id the
      // cell was built with.
      NotifyParent(gui_signal::kClicked);
      return 0;
    case GuiMessage::kPointerLeft:
      ShowPressed(false);
      return 0;
    default:
      return BitmapButton::Message(m);
  }
}

void ChoiceCell::Draw() {
  if (!HasStatus(gui_status::kVisible)) return;
  const bool pressed = IsPressed();
  const bool shadow = (cellFlags_ & kRightShadow) != 0;
  BeginDraw();
  const Rect saved = clip;
  clip = geo::Intersect(clip, client);
  DrawRect(client, ColorSet(1, pressed ? 1 : 0, ColorSet::kFilled), 1);
  if (bitmap_ != nullptr) {
    const Rect pictureClip = clip;
    // Keeps the picture off the bottom row, where the cell's lower line is drawn.
    clip.bottom = static_cast<std::int16_t>(clip.bottom - 1);
    // The right shadow takes one column, so the picture moves one pixel left to make up for it.
    const int x = client.left + Centre(geo::Width(client), bitmap_->width) - (shadow ? 1 : 0);
    const int y = client.top + Centre(geo::Height(client), bitmap_->height);
    DrawBitmap(x, y, bitmap_, pressed ? 2 : 0);
    clip = pictureClip;
  }
  const ColorSet ink(1, 1, 0);
  if (shadow) DrawLine(client.right - 1, client.top + 2, client.right - 1, client.bottom, ink);
  DrawLine(client.left, client.bottom - 1, client.right, client.bottom - 1, ink);
  // As the box lays out its cells, only the display cell shares the box's left edge, since the
  // arrow begins 20 pixels further right. The pixel is drawn only if the box also lines up with
  // its own parent.
  if (parent != nullptr && parent->parent != nullptr && bounds.left == parent->bounds.left &&
      parent->bounds.left == parent->parent->bounds.left) {
    DrawPixel(client.left, client.bottom, pressed ? 1 : colors[0]);
  }
  clip = saved;
  EndDraw();
}

// ChoiceBox.

ChoiceBox::ChoiceBox(Rect* b, const ChoiceRecord* table, std::uint8_t lineLength, std::uint8_t, std::uint8_t flags,
                     std::uint16_t boxStyle)
    : BitmapButton(b != nullptr ? *b : geo::Make(0, 0, 31, 15),
                   table != nullptr ? table[0].picture : nullptr,
                   static_cast<std::uint16_t>(table != nullptr ? table[0].value : 0), boxStyle,
                   gui_type::kBitmapButton, 1),
      table_(table),
      lineLength_(lineLength == 0 ? 1 : lineLength),
      flags_(flags) {
  typeCode = choice::kBoxType;
  // The box is 31 by 15 whatever rectangle was passed in; only the top left corner is taken from
  // it. With left at 10 the box runs from 10 to 41, the display cell from 10 to 30 and the arrow
  // cell from 30 to 41.
  Rect r = bounds;
  r.right = static_cast<std::int16_t>(r.left + 31);
  r.bottom = static_cast<std::int16_t>(r.top + 15);
  Resize(r);
  status |= gui_status::kNonActivating | gui_status::kSelectable;
  Rect displayRect = bounds;
  displayRect.right = static_cast<std::int16_t>(displayRect.right - 11);
  display_ = new (std::nothrow) ChoiceCell(displayRect, PictureAt(0), choice::kDisplayId);
  if (display_ != nullptr) {
    display_->SetRightShadow(false);
    Add(display_, 0);
  }
  arrow_ = new (std::nothrow)
      ChoiceCell(geo::Make(bounds.left + 20, bounds.top, bounds.right, bounds.bottom), &ChoiceArrowBitmap(),
                 choice::kArrowId);
  if (arrow_ != nullptr) Add(arrow_, 0);
  // Gives the caller the size actually used, for example to place the next control.
  if (b != nullptr) *b = bounds;
}

ChoiceBox::~ChoiceBox() {
  // The grid hangs on the GUI root, not under the box.
  if (grid_ != nullptr) {
    // grid_ is cleared before the grid is removed, so a message arriving during the removal finds
    // no open grid and cannot close it a second time.
    ChoiceGrid* grid = grid_;
    grid_ = nullptr;
    grid->ForgetOwner();
    if (grid->Parent() != nullptr) grid->Parent()->Remove(grid, 0);
    delete grid;
  }
}

// Called from the grid's destructor, so that a grid deleted from elsewhere leaves no dangling
// pointer here. Both members are compared first, because they may already refer to something else.
void ChoiceBox::ForgetGrid(const ChoiceGrid* grid) {
  if (grid_ == grid) grid_ = nullptr;
  if (pressed_ == static_cast<const Widget*>(grid)) pressed_ = nullptr;
}

// The table ends at the first entry without a picture: pictures in entries 0 to 2 and none in
// entry 3 give 3. The scan stops after entry kMaxEntries, so a result of kMaxEntries + 1 means
// that no end was found, and callers must cap or reject it.
int ChoiceBox::EntryCount() const {
  if (table_ == nullptr) return 0;
  int n = 0;
  while (n <= choice::kMaxEntries && table_[n].picture != nullptr) ++n;
  return n;
}

// 0xFF stands for no last entry, both for an empty table and for one whose end was not found.
std::uint8_t ChoiceBox::LastIndex() const {
  const int n = EntryCount();
  if (n == 0 || n > choice::kMaxEntries) return 0xFF;
  return static_cast<std::uint8_t>(n - 1);
}

const GuiBitmap* ChoiceBox::PictureAt(int index) const {
  // The second upper limit matters when the table has no end in reach, as EntryCount then exceeds
  // kMaxEntries.
  if (index < 0 || index >= EntryCount() || index >= choice::kMaxEntries) return nullptr;
  return table_[index].picture;
}

int ChoiceBox::ValueAt(int index) const {
  if (index < 0 || index >= EntryCount() || index >= choice::kMaxEntries) return TerminatorValue();
  return table_[index].value;
}

// The entry that ends the table carries a value of its own, which SendSignal uses as the id for
// the whole box. Without a table, or without an end in reach, the answer is 0.
int ChoiceBox::TerminatorValue() const {
  const int n = EntryCount();
  if (table_ == nullptr || n > choice::kMaxEntries) return 0;
  return table_[n].value;
}

// With duplicate values the lowest index wins.
int ChoiceBox::IndexOfValue(int value) const {
  const int n = std::min(EntryCount(), choice::kMaxEntries);
  for (int i = 0; i < n; ++i) {
    if (table_[i].value == value) return i;
  }
  return -1;
}

void ChoiceBox::Select(int index) {
  const int n = std::min(EntryCount(), choice::kMaxEntries);
  // An index out of range, such as the -1 of a pick outside the cells, leaves the current choice
  // standing.
  if (index < 0 || index >= n) return;
  current_ = static_cast<std::uint8_t>(index);
  if (display_ != nullptr) display_->SetBitmap(PictureAt(index));
  if (HasStatus(gui_status::kVisible)) {
    InvalidateClient();
    Draw();
  }
}

void ChoiceBox::SendSignal(int n) {
  const int terminator = TerminatorValue();
  // A nonzero value in the closing entry is the signal id for all choices; otherwise the chosen
  // entry's own value is the id. Choosing value 7 with a closing value of 40 sends id 40 with code
  // 7; with a closing value of 0 it sends id 7 with code 7.
  const int signalId = terminator != 0 ? terminator : ValueAt(current_);
  if (parent == nullptr || signalId <= 0 || !GuiMessage::SignalIdAllowed(static_cast<std::uint16_t>(signalId)) ||
      n < 0 || n > 15) {
    return;
  }
  GuiMessage m(GuiMessage::SignalType(static_cast<std::uint16_t>(signalId), n), parent);
  m.code = static_cast<std::uint16_t>(ValueAt(current_));
  m.source = this;
  GuiPost(m);
}

void ChoiceBox::OpenPopup() {
  // An empty table has nothing to choose from.
  if (grid_ != nullptr || EntryCount() == 0 || display_ == nullptr) return;
  // The grid takes over the pointer from here on, so the cell under the pen is released first.
  // Doing this after the arrow is shown pressed could pop the arrow up again.
  if (pressed_ != nullptr) {
    GuiMessage left(GuiMessage::kPointerLeft, pressed_);
    pressed_->Message(left);
    pressed_ = nullptr;
  }
  grid_ = new (std::nothrow) ChoiceGrid(this, display_->bounds, 0, 1);
  if (grid_ == nullptr) return;
  if (GuiRoot* root = GuiGetRoot()) root->Add(grid_, 1);
  // SelectCell does nothing on a grid that is not visible, so the highlight has to wait until the
  // grid has been added to the root.
  grid_->SelectCell(current_);
  if (arrow_ != nullptr) arrow_->ShowPressed(true);
  // The hold timer may be what brought us here; stopping it keeps it from firing again.
  KillTimer(1);
}

void ChoiceBox::ClosePopup() {
  if (grid_ != nullptr) {
    ChoiceGrid* grid = grid_;
    // Cleared before Remove, because a focus-lost message during the removal would otherwise enter
    // ClosePopup again and delete the grid twice.
    grid_ = nullptr;
    if (grid->Parent() != nullptr) grid->Parent()->Remove(grid, 1);
    if (pressed_ == grid) pressed_ = nullptr;
    grid->ForgetOwner();
    delete grid;
  }
  if (arrow_ != nullptr) arrow_->ShowPressed(false);
  pressed_ = nullptr;
  if (HasStatus(gui_status::kVisible)) {
    InvalidateClient();
    Draw();
  }
}

// Offers a pointer message to one child and returns 1 if the point lies on it. The child gets the
// message itself first; if the pointer has just come to it, the previous child is then told of the
// leaving and this one of the entering.
int ChoiceBox::TryChild(GuiMessage& m, Widget* child, bool isArrow) {
  if (child == nullptr) return 0;
  Rect hit = child->bounds;
  // A pressed arrow gets a hit area 4 pixels larger, so a slight slip of the pen does not release
  // it. RoutePointer tries the arrow first, so the added strip wins over the display cell.
  if (isArrow && arrow_ != nullptr && arrow_->ShowsPressed()) hit = geo::Inflate(hit, 4);
  if (!geo::ContainsXY(hit, m.X(), m.Y())) return 0;
  Deliver(child, m.type, m);
  if (pressed_ != child) {
    if (pressed_ != nullptr) Deliver(pressed_, GuiMessage::kPointerLeft, m);
    Deliver(child, GuiMessage::kPointerEntered, m);
    pressed_ = child;
  }
  return 1;
}

void ChoiceBox::RoutePointer(GuiMessage& m) {
  int taken = 0;
  // While the grid is open it alone receives routed messages, and the two cells are left out.
  if (grid_ != nullptr) {
    taken = TryChild(m, grid_, false);
  } else {
    taken = TryChild(m, arrow_, true);
    if (taken == 0) taken = TryChild(m, display_, false);
  }
  // The pointer is on no child, so the one it was on is released and forgotten.
  if (taken == 0 && pressed_ != nullptr) {
    Deliver(pressed_, GuiMessage::kPointerLeft, m);
    pressed_ = nullptr;
  }
}

void ChoiceBox::EndRouting() {
  // Ending the temporary routing takes the focus from the box, which
  // closes the grid; a box that was not routed closes it here.
  if (GuiRoot* root = GuiGetRoot()) root->EndTemporaryRouting();
  if (grid_ != nullptr) ClosePopup();
}

std::uint16_t ChoiceBox::Message(GuiMessage& m) {
  switch (m.type) {
    case GuiMessage::kHide:
      KillTimer(1);
      return Widget::Message(m);
    case GuiMessage::kPenMove:
      // After a long press has opened the grid, the box still holds the capture. Moves then reach
      // the grid through RoutePointer, so a choice can be made by holding, dragging and lifting in
      // one gesture.
      if (HasStatus(gui_status::kCaptured)) RoutePointer(m);
      return 0;
    case GuiMessage::kPenDown:
      // A press on the box with the grid open only closes it; going on to the routing could start
      // a new press that opens it again.
      if (grid_ != nullptr) {
        EndRouting();
        return 0;
      }
      CapturePointer();
      RoutePointer(m);
      // Holding the display cell down opens the grid too.
      if (pressed_ == display_) SetTimer(1, gui_button::kRepeatFirst, 0);
      return 0;
    case GuiMessage::kPenUp:
      // A press that merely closed the grid took no capture, so its release ends here and does not
      // click a cell.
      if (!HasStatus(gui_status::kCaptured)) return 0;
      KillTimer(1);
      RoutePointer(m);
      ReleasePointer();
      pressed_ = nullptr;
      return 0;
    case GuiMessage::kFocusLost:
      if (grid_ != nullptr) ClosePopup();
      return BitmapButton::Message(m);
    case GuiMessage::kPointerLeft:
      // Leaving the box cancels the pending hold, so the grid does not open after the pen has
      // gone.
      KillTimer(1);
      if (pressed_ != nullptr) {
        Deliver(pressed_, GuiMessage::kPointerLeft, m);
        pressed_ = nullptr;
      }
      return 0;
    case GuiMessage::kTimer:
      OpenPopup();
      return 0;
    case GuiMessage::kKey:
      if (grid_ == nullptr) return 0;
      if (m.code == gui_key::kEnter) {
        // The highlight must be read before EndRouting, which deletes the grid. Without a
        // highlighted cell Select changes nothing, and the signal carries the choice that already
        // stood.
        Select(grid_->Highlight());
        SendSignal(gui_signal::kClicked);
        EndRouting();
      } else if (m.code == gui_key::kEsc) {
        EndRouting();
      } else {
        Deliver(grid_, m.type, m);
      }
      return 0;
    case choice::kRepaintSeparator:
      InvalidateClient();
      if (display_ != nullptr) {
        BeginDraw();
        DrawPixel(display_->client.right, display_->client.top + 1, 0);
        EndDraw();
      }
      return BitmapButton::Message(m);
    default:
      break;
  }
  if (m.type == kArrowClicked) {
    if (grid_ == nullptr) {
      OpenPopup();
    } else {
      EndRouting();
    }
    return 0;
  }
  if (m.type == kPickType) {
    // The grid sends its highlight as an unsigned 16-bit code, so no cell arrives as 0xFFFF; the
    // signed cast turns it back into -1, for which the grid closes and no signal is sent.
    const int index = static_cast<std::int16_t>(m.code);
    Select(index);
    EndRouting();
    if (index >= 0) SendSignal(gui_signal::kClicked);
    return 0;
  }
  // A short click on the display cell sends the current choice again without opening the grid.
  if (m.type == kDisplayClicked) {
    EndRouting();
    SendSignal(gui_signal::kClicked);
    return 0;
  }
  return BitmapButton::Message(m);
}

void ChoiceBox::Draw() {
  if (!HasStatus(gui_status::kVisible)) return;
  BeginDraw();
  DrawChildren();
  EndDraw();
}

// ChoiceGrid.

ChoiceGrid::ChoiceGrid(ChoiceBox* owner, const Rect& cellRect, std::uint16_t gridId, std::uint16_t gridStyle)
    : Widget(gridId, gridStyle), owner_(owner), cell_(cellRect) {
  status |= 0x8038 | 0x6000;
  status &= static_cast<std::uint16_t>(~gui_status::kSelectable);
  typeCode = choice::kGridType;
  // Neighbouring cells share a border line, so the distance between cells is one less than the
  // display cell's size: 20 by 15 gives 19 by 14. The minimum of 1 protects the divisions in
  // HitTest and lets the loops in DrawGrid advance.
  w_ = std::max(1, geo::Width(cellRect) - 1);
  h_ = std::max(1, geo::Height(cellRect) - 1);
  if (owner_ == nullptr) return;
  flags_ = owner_->Flags() & choice::kRowByRow;
  entries_ = std::min(owner_->EntryCount(), choice::kMaxEntries);
  // Zero also for an empty table, so last_ alone does not show that there is an entry;
  // DrawChildren checks entries_ as well.
  last_ = static_cast<std::uint8_t>(entries_ > 0 ? entries_ - 1 : 0);
  const int n = owner_->LineLength() == 0 ? 1 : owner_->LineLength();
  // The line length fixes the columns or the rows, and the other count is rounded up. Five entries
  // with length 2 give 4 / 2 + 1 = 3 lines, so one of the six cells stays empty. The flag sets
  // only the shape: entries are numbered along the rows either way.
  if ((flags_ & choice::kRowByRow) != 0) {
    columns_ = static_cast<std::uint8_t>(n);
    rows_ = static_cast<std::uint8_t>(last_ / n + 1);
  } else {
    rows_ = static_cast<std::uint8_t>(n);
    columns_ = static_cast<std::uint8_t>(last_ / n + 1);
  }
  const int left = owner_->bounds.left;
  const int top = owner_->bounds.bottom + 1;
  // The extra pixel holds the closing border line: 3 columns of 19 are 58 wide, and 2 rows of 14
  // are 29 high.
  bounds = geo::Make(left, top, left + columns_ * w_ + 1, top + rows_ * h_ + 1);
  if (Screen* screen = GuiGetScreen()) {
    // Moves the grid sideways until its right edge meets the screen's: on a screen 160 wide, a
    // right edge at 170 moves 10 to the left.
    if (bounds.right >= screen->Width() - 2) bounds = geo::Offset(bounds, screen->Width() - bounds.right, 0);
  }
  client = bounds;
  clip = bounds;
}

ChoiceGrid::~ChoiceGrid() {
  if (owner_ != nullptr) owner_->ForgetGrid(this);
}

// With 3 columns, index 4 is row 1, column 1, both counted from 0. The index is not checked here,
// so callers keep it in range.
Rect ChoiceGrid::CellRect(int index) const {
  const int row = index / columns_;
  const int column = index - row * columns_;
  const int left = bounds.left + w_ * column;
  const int top = bounds.top + h_ * row;
  return geo::Make(left, top, left + w_, top + h_);
}

// Repaints just the two cells concerned, the old one plain and the new one highlighted. An index
// outside 0 to last_, including an empty cell at the end, leaves nothing highlighted and is stored
// as -1.
void ChoiceGrid::SelectCell(int index) {
  if (!HasStatus(gui_status::kVisible) || index == highlight_) return;
  BeginDraw();
  InvalidateClient();
  if (highlight_ >= 0 && highlight_ <= last_) {
    DrawCellBitmap(CellRect(highlight_), owner_ != nullptr ? owner_->Table()[highlight_].picture : nullptr, false);
  }
  if (index >= 0 && index <= last_) {
    DrawCellBitmap(CellRect(index), owner_ != nullptr ? owner_->Table()[index].picture : nullptr, true);
  }
  EndDraw();
  highlight_ = static_cast<std::int16_t>(index >= 0 && index <= last_ ? index : -1);
}

int ChoiceGrid::HitTest(int x, int y) const {
  if (!geo::ContainsXY(bounds, x, y)) return -1;
  // The added 1 gives the last pixel before a border line to the next cell: with a width of 19,
  // offset 17 is column 0 and offset 18 is column 1. The result can be an empty cell past last_,
  // which SelectCell turns into no highlight.
  const int row = (y - bounds.top + 1) / h_;
  const int column = (x - bounds.left + 1) / w_;
  if (row < 0 || column < 0 || row >= rows_ || column >= columns_) return -1;
  return row * columns_ + column;
}

void ChoiceGrid::SendSignal(int n) {
  if (owner_ == nullptr || n < 0 || n > 15) return;
  // Swaps the signal number inside the pick type; for kClicked the result is kPickType itself,
  // which the box waits for.
  GuiMessage m(static_cast<std::uint16_t>(kPickType - gui_signal::kClicked + n), owner_);
  m.code = static_cast<std::uint16_t>(highlight_);
  m.source = this;
  // The box answers a pick by deleting this grid, while the pen-up case still uses the grid after
  // this call. Delivering the message directly to the box would pull the grid away underneath it.
  GuiPost(m);
}

// Moves along one row or column, wrapping at its ends and skipping empty cells. With 7 entries in
// 3 columns, going up from index 1 wraps to index 7, which is past the last entry 6, and then
// settles on 4. Without a highlight there is no starting point, so nothing happens.
void ChoiceGrid::Step(int dRow, int dColumn) {
  if (highlight_ < 0) return;
  int row = highlight_ / columns_ + 1;
  int column = highlight_ % columns_ + 1;
  // Bounded: at most one pass over the line before an entry turns up.
  for (int tries = 0; tries <= rows_ + columns_; ++tries) {
    row += dRow;
    column += dColumn;
    if (row < 1) row = rows_;
    if (row > rows_) row = 1;
    if (column < 1) column = columns_;
    if (column > columns_) column = 1;
    const int index = (row - 1) * columns_ + (column - 1);
    if (index <= last_) {
      SelectCell(index);
      return;
    }
  }
}

void ChoiceGrid::MoveVertical(int step) { Step(step, 0); }
void ChoiceGrid::MoveHorizontal(int step) { Step(0, step); }

std::uint16_t ChoiceGrid::Message(GuiMessage& m) {
  switch (m.type) {
    case GuiMessage::kHide:
    case GuiMessage::kFocusLost:
      ReleasePointer();
      return Widget::Message(m);
    case GuiMessage::kPenMove:
      SelectCell(HitTest(m.X(), m.Y()));
      return 0;
    case GuiMessage::kPenDown:
      CapturePointer();
      SelectCell(HitTest(m.X(), m.Y()));
      // Marks the pen as down, which keeps the arrow keys from moving the highlight until the pen
      // is lifted.
      flags_ |= 0x02;
      return 0;
    case GuiMessage::kPenUp:
      ReleasePointer();
      // The signal takes its code from the highlight, so it has to go out before the highlight is
      // cleared.
      SendSignal(gui_signal::kClicked);
      SelectCell(-1);
      flags_ &= static_cast<std::uint8_t>(~0x02);
      return 0;
    case GuiMessage::kPointerLeft:
      SelectCell(-1);
      return 0;
    case GuiMessage::kKey:
      if ((flags_ & 0x02) == 0) {
        if (m.code == gui_key::kUp) MoveVertical(-1);
        if (m.code == gui_key::kDown) MoveVertical(+1);
        if (m.code == gui_key::kLeft) MoveHorizontal(-1);
        if (m.code == gui_key::kRight) MoveHorizontal(+1);
      }
      return Widget::Message(m);
    default:
      return Widget::Message(m);
  }
}

void ChoiceGrid::Draw() {
  if (!HasStatus(gui_status::kVisible)) return;
  BeginDraw();
  DrawGrid(true);
  DrawChildren();
  EndDraw();
}

void ChoiceGrid::DrawGrid(bool fill) {
  const Rect saved = clip;
  clip = bounds;
  if (fill) DrawRect(client, ColorSet(0, 0, ColorSet::kFilled), 0);
  const ColorSet ink(1, 1, 0);
  for (int y = bounds.top; y <= bounds.bottom; y += h_) DrawLine(bounds.left, y, bounds.right - 1, y, ink);
  for (int x = bounds.left; x <= bounds.right; x += w_) DrawLine(x, bounds.top, x, bounds.bottom - 1, ink);
  // These two lines repeat the lower and right borders one pixel further out and start one pixel
  // in, giving the grid a shadow.
  DrawLine(bounds.left + 1, bounds.bottom, bounds.right, bounds.bottom, ink);
  DrawLine(bounds.right, bounds.top + 1, bounds.right, bounds.bottom, ink);
  clip = saved;
}

void ChoiceGrid::DrawChildren() {
  if (owner_ == nullptr) return;
  for (int i = 0; i <= last_ && i < entries_; ++i) DrawCellBitmap(CellRect(i), owner_->Table()[i].picture, false);
  // The highlighted cell is painted a second time, over its plain version.
  if (highlight_ >= 0 && highlight_ < entries_) {
    DrawCellBitmap(CellRect(highlight_), owner_->Table()[highlight_].picture, true);
  }
}

void ChoiceGrid::DrawCellBitmap(const Rect& cell, const GuiBitmap* picture, bool highlight) {
  InvalidateRect(cell);
  const Rect saved = clip;
  // A picture larger than its cell is cut off at the cell's edge instead of running into the
  // neighbours.
  clip = geo::Intersect(saved, cell);
  DrawRect(cell, ColorSet(1, 0, ColorSet::kFilled), 1);
  if (picture != nullptr) {
    DrawBitmap(cell.left + Centre(geo::Width(cell), picture->width), cell.top + Centre(geo::Height(cell), picture->height),
               picture, 0);
  }
  // Goes on after the picture and one pixel inside the cell, so the border lines stay as they are.
  if (highlight) DrawRect(geo::Deflate(cell, 1), ColorSet(1, 1, ColorSet::kFilled), 0, 3);
  clip = saved;
}
