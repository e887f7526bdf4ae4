// A line of the Graph & Table editor: building, storing on EXE, emptying,
// selection, kind changes, moving between lines and drawing.
#include "backup/apps/graph/editor/graph_function_row.h"

#include "backup/apps/graph/windows/graph_editor_dialogs.h"

#include <array>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "backup/apps/graph/editor/graph_picture_target.h"
#include "backup/apps/graph/windows/graph_value_helpers.h"
#include "backup/core/graph_link_defaults.h"
#include "backup/framework/data/free_memory.h"
#include "backup/framework/ui/message_boxes.h"
#include "backup/matheditor/answer/answer_eval.h"
#include "backup/matheditor/edit/math_edit.h"
#include "backup/matheditor/edit/math_entry_box.h"
#include "backup/memstore/system/busy_clock.h"
#include "backup/widgets/gui_root.h"
#include "backup/widgets/text_mixin.h"
#include "backup/widgets/widget_geometry.h"

namespace {

// Below this many free bytes texts show as plain text, not 2D math.
constexpr std::uint32_t kMathDisplayBytes = 51200;
// The height of a box holding one text row, and the least height a line can have. Box coordinates
// include their last pixel, so a box from top 20 ends at 20 + 15 - 1 = 34.
constexpr int kBoxHeight = 15;
constexpr int kExe = 8;

// Builds the text left of a box. For kind kPlotY and n = 3 it is "y3" followed by the relation
// once the box has text, and "y3:" while it is empty. The yt label is made here directly because
// GraphFunctionVarName names the xt part for a parametric kind.
std::string LabelText(int kind, int n, bool hasText, bool secondPart) {
  char name[12];
  if (secondPart) {
    std::snprintf(name, sizeof name, "yt%d", n);
  } else {
    GraphFunctionVarName(name, kind, n);
  }
  char text[24] = {};
  std::snprintf(text, sizeof text, "%s", name);
  if (hasText) {
    GraphFunctionRelation(text, kind);
  } else {
    // The bound leaves one byte for the NUL that strncat writes after the characters it copies.
    std::strncat(text, ":", sizeof text - std::strlen(text) - 1);
  }
  return text;
}

std::string BoxText(MathEntryBox* box, bool answer) { return GraphMathBoxText(box, answer); }

// Gives null when memory runs out instead of throwing, so the code that uses first_ and second_
// tests them for null. The box starts at the width of the whole line; LayOut later narrows it to
// fit between the label and the style icon.
MathEntryBox* NewBox(std::uint16_t id, int left, int top, int right) {
  return new (std::nothrow) MathEntryBox(GuiPoint{static_cast<std::int16_t>(left), static_cast<std::int16_t>(top)},
                                         GuiPoint{static_cast<std::int16_t>(right),
                                                  static_cast<std::int16_t>(top + kBoxHeight - 1)},
                                         0, id, 0, false, GraphFunctionRow::kBoxLimit,
                                         GraphFunctionRow::kBoxLimit);
}

}  // namespace

// Both boxes are made whatever the kind, so a later change to a parametric kind needs no
// allocation. Selection and line style start at 0 and are not read from the store here; the owner
// sets them afterwards.
GraphFunctionRow::GraphFunctionRow(GraphRowHost* host, int left, int top, int right, int n, int kind,
                                   const char* first, const char* second)
    : GraphSheetRowBase(geo::Make(left, top, right, top + kBoxHeight - 1)),
      host_(host),
      kind_(static_cast<std::uint16_t>(kind)),
      number_(n) {
  SetTypeCode(kType);
  // Null and "" both count as no text. The flags are set before MakeLabels and LayOut, which
  // choose the relation or the colon and the box position from them.
  firstText_ = first != nullptr && first[0] != '\0';
  secondText_ = second != nullptr && second[0] != '\0';
  MakeLabels();
  first_ = NewBox(kFirstBoxId, left, top, right);
  second_ = NewBox(kSecondBoxId, left, top + kBoxHeight, right);
  if (first_ != nullptr) {
    Add(first_, 0);
    Fill(first_, first);
  }
  if (second_ != nullptr) {
    Fill(second_, second);
    // The second box becomes a child only for a parametric line. The destructor relies on this: it
    // frees the box itself in the other case, and a wrong state would leak the box or free it
    // twice.
    if (kind_ == kPlotParam) Add(second_, 0);
  }
  LayOut();
}

GraphFunctionRow::~GraphFunctionRow() {
  // The second box is a child only while the line is parametric.
  if (kind_ != kPlotParam) delete second_;
}

MathEdit* GraphFunctionRow::FirstEdit() const { return first_ != nullptr ? first_->Edit() : nullptr; }
MathEdit* GraphFunctionRow::SecondEdit() const { return second_ != nullptr ? second_->Edit() : nullptr; }

// Must run again after a change of kind_ or of either text flag, and before LayOut, which measures
// label_. The yt label is built for every kind, but Draw shows it only on a parametric line.
void GraphFunctionRow::MakeLabels() {
  label_ = LabelText(kind_, number_, firstText_, false);
  secondLabel_ = LabelText(kind_, number_, secondText_, true);
}

// Keeps the cut view next to the box it was read from; KeepsStored later compares the two.
void GraphFunctionRow::Fill(MathEntryBox* box, const char* text) {
  (box == first_ ? firstCut_ : secondCut_) = GraphFillMathBox(box, text, kBoxLimit);
}

bool GraphFunctionRow::KeepsStored(bool secondPart) const {
  return secondPart ? GraphBoxShowsCutView(second_, secondCut_) : GraphBoxShowsCutView(first_, firstCut_);
}

// Boxes from the label's right to the style icon; the line as high as its
// boxes.
void GraphFunctionRow::LayOut() {
  const int labelWidth = TextWidth(label_.c_str(), GuiDefaultFont());
  // The box starts after the check box, a 3-pixel gap and the label, and one pixel further right
  // while the line has no text. With bounds.left 0 and a label 16 wide that is 0 + 8 + 16 + 3 =
  // 27, or 28 when empty. Released finds the relation by counting back from this edge.
  const int boxLeft = bounds.left + kCheckWidth + labelWidth + 3 + (HasText() ? 0 : 1);
  // Leaves one free column before the icon: with bounds.right 159 the box ends at 127 and the icon
  // covers 129 to 159.
  const int boxRight = bounds.right - kStyleIconWidth - 1;
  int top = bounds.top;
  for (MathEntryBox* box : {first_, kind_ == kPlotParam ? second_ : nullptr}) {
    if (box == nullptr) continue;
    // Takes over the height the box has now, so a box that grew for tall 2D math keeps it, but
    // never goes below one text row.
    const int height = std::max(kBoxHeight, box->bounds.bottom - box->bounds.top + 1);
    box->Resize(geo::Make(boxLeft, top, boxRight, top + height - 1));
    top += height;
  }
  if (kind_ != kPlotParam && second_ != nullptr) {
    // The box kept aside gets the same columns right below the first one, at the minimum height,
    // so it is already in place when SetKind attaches it.
    second_->Resize(geo::Make(boxLeft, top, boxRight, top + kBoxHeight - 1));
  }
  Rect b = bounds;
  // top is now one past the last box. Boxes 15 and 22 high in a line at 0 give 37, so the bottom
  // is 36. The max keeps the line one row high when there is no box at all.
  b.bottom = static_cast<std::int16_t>(std::max(top, b.top + kBoxHeight) - 1);
  // Through Resize, so the clips the screen draws through follow.
  if (!geo::Equal(b, bounds)) Window::Resize(b);
}

void GraphFunctionRow::MoveTopTo(int top) {
  // The shift is taken before the base class moves the line, since the second box needs the same
  // distance afterwards.
  const int dy = top - bounds.top;
  if (dy == 0) return;
  GraphSheetRowBase::MoveTopTo(top);
  // The kept-aside second box is no child: it moves by itself.
  if (kind_ != kPlotParam && second_ != nullptr) second_->Resize(geo::Offset(second_->bounds, 0, dy));
}

// Deselecting always goes through, but selecting is silently refused when the line has no text
// that gives tokens. Callers that need to know the outcome must ask IsSelected afterwards. The
// text tested is the first box's, or the yt box's when only that part of a parametric line is
// filled.
void GraphFunctionRow::SetSelected(bool on) {
  if (on && !selected_) {
    // Selecting needs a text in token form.
    const std::string text = firstText_ ? BoxText(first_, false) : kind_ == kPlotParam ? BoxText(second_, false) : "";
    CalcString tokens;
    TokStringToTokenForm(tokens, CalcString(text.c_str()));
    // A cut view may not tokenize, but the whole stored text behind it does.
    if (tokens.ByteLength() == 0 && !KeepsStored(!firstText_)) return;
  }
  selected_ = on;
  // The stored item is updated at once, without waiting for EXE. StoreBox passes the field again,
  // so a function stored later carries the same selection.
  GraphSetSelected(number_, on ? 1 : 0);
}

// Takes effect on the stored item at once, like the selection. The style should be 0 to 5: the
// icon draws just its corner brackets for another value.
void GraphFunctionRow::SetLineStyle(int style) {
  lineStyle_ = static_cast<std::uint8_t>(style);
  GraphSetLineStyle(number_, style);
}

// For a line that has text, as when the relation changes from "=" to ">". It neither attaches nor
// detaches the second box, so the old and the new kind must both be non-parametric; SetKind
// handles the move to or from a parametric kind.
void GraphFunctionRow::SetKindStored(int kind) {
  kind_ = static_cast<std::uint16_t>(kind);
  GraphSetKind(number_, kind);
  MakeLabels();
  // The relation's width moves the box.
  LayOut();
}

void GraphFunctionRow::SetKind(int kind) {
  // A line with text keeps its kind, because its items are stored under names that depend on it.
  if (kind == kind_ || HasText() || (kind_ == kPlotParam && secondText_)) return;
  // The second box is detached while kind_ is still parametric and attached only after kind_ has
  // changed, so its place among the children agrees with kind_ again before LayOut runs.
  if (kind_ == kPlotParam && second_ != nullptr) Detach(second_);
  const bool toParam = kind == kPlotParam;
  kind_ = static_cast<std::uint16_t>(kind);
  MakeLabels();
  if (toParam && second_ != nullptr) Add(second_, 0);
  LayOut();
}

// An empty box stores nothing and counts as success; deleting its item is the work of OnChanged.
// The text is read with its parts evaluated, and the current style and selection go into the
// attribute word.
int GraphFunctionRow::StoreBox(bool secondPart, int* position) {
  SysBusyClockStart();
  MathEntryBox* box = secondPart ? second_ : first_;
  const std::string text = BoxText(box, true);
  if (text.empty()) return 0;
  return GraphStoreFunction(number_, kind_, secondPart ? 1 : 0, text.c_str(), lineStyle_, selected_ ? 1 : 0,
                            position);
}

// Callers in this class pass the text they have just stored, so the box shows the form that the
// item holds.
int GraphFunctionRow::ShowStored(MathEntryBox* box, const char* text, int* position) {
  return GraphShowStoredInBox(box, text, position);
}

// EXE on a filled box stores it, selects the line and moves on; on an empty box it only moves on.
// When storing fails, the line is deselected, the cursor goes to the error and the focus stays, so
// the user can correct the text in place.
void GraphFunctionRow::OnExe(bool secondPart) {
  MathEntryBox* box = secondPart ? second_ : first_;
  if (box == nullptr) return;
  const std::string text = BoxText(box, true);
  if (!text.empty()) {
    // Decided before storing: an untouched cut view is taken as already stored, so EXE selects the
    // function without replacing the longer text behind it.
    const bool kept = KeepsStored(secondPart);
    int position = 0;
    const int code = kept ? 0 : StoreBox(secondPart, &position);
    if (code != 0) {
      AppShowError(code, 0);
      SetSelected(false);
      if (box->Edit() != nullptr) box->Edit()->PlaceCursorAt(position, true);
      InvalidateBounds();
      Draw();
      return;
    }
    // Comes after the store because it changes the attribute word of the stored item, which may
    // not exist before the first EXE.
    SetSelected(true);
    host_->FocusEditor();
    if (!kept) {
      (secondPart ? secondCut_ : firstCut_).clear();
      ShowStored(box, text.c_str());
    }
    InvalidateBounds();
    Draw();
    GraphUpdatePictureTarget();
  }
  // On to the next box: the yt part, else the next line.
  if (!secondPart && kind_ == kPlotParam) {
    // A parametric line needs both parts, so EXE in the xt box leads to its yt box before any
    // other line.
    FocusBox(second_, false, false);
    return;
  }
  GraphFunctionRow* next = host_->Neighbour(this, 1);
  if (next != nullptr) {
    next->FocusBox(next->first_, true, false);
  } else {
    // On the last line the first box is focused just to scroll it into view; the focus then passes
    // to the editor window.
    FocusBox(first_, false, false);
    host_->FocusEditor();
  }
}

// Stores what the boxes hold without moving on to another line. The yt part goes first and the
// first failure ends the work, so when yt fails the xt box has not been stored in this call. Empty
// boxes and untouched cut views are passed over.
int GraphFunctionRow::Store(StoreMode mode) {
  for (bool secondPart : {true, false}) {
    if (secondPart && kind_ != kPlotParam) continue;
    MathEntryBox* box = secondPart ? second_ : first_;
    const std::string text = BoxText(box, true);
    if (text.empty() || KeepsStored(secondPart)) continue;
    int position = 0;
    int code = StoreBox(secondPart, &position);
    // The stored text is now the one in the box. Without clearing, a later edit that happened to
    // give the old cut view again would be taken as already stored.
    if (code == 0) (secondPart ? secondCut_ : firstCut_).clear();
    // A stored text that does not convert back fails the line like a
    // failed store; the conversion has shown its message already.
    bool shown = false;
    if (code == 0 && mode == kChecking) {
      // Only checking mode converts the text back to 2D form; silent mode leaves the box as typed.
      code = ShowStored(box, text.c_str(), &position);
      shown = code != 0;
    }
    if (code == 0) continue;
    if (mode == kChecking) {
      // The message is shown here for a failed store only, so that a failed conversion does not
      // bring up a second one.
      if (!shown) AppShowError(code, 0);
      SetSelected(false);
      FocusBox(box, false, false);
      if (box->Edit() != nullptr) box->Edit()->PlaceCursorAt(position, true);
      InvalidateBounds();
      Draw();
    }
    return 1;
  }
  return 0;
}

// SetSelected is virtual, so the field is also cleared here directly. The line style is reset in
// the field alone, as the callers are emptying the line and its items go away.
void GraphFunctionRow::ClearAttributes() {
  SetSelected(false);
  selected_ = false;
  lineStyle_ = 0;
}

// Acts only when a box turns from filled to empty or back; other edits leave at the final else
// without a redraw. Emptying deletes the stored part at once, while filling just sets the flag and
// changes the label from ":" to the relation. A parametric line keeps its attributes as long as
// one of its two parts has text.
void GraphFunctionRow::OnChanged(MathEdit* edit) {
  const bool isFirst = edit == FirstEdit();
  const bool empty = BoxText(isFirst ? first_ : second_, false).empty();
  bool relayout = false;
  if (isFirst && empty && firstText_) {
    firstText_ = false;
    if (kind_ == kPlotParam) {
      GraphDeleteForXt(number_);
      if (!secondText_) {
        ClearAttributes();
        // A line that has become empty takes the sheet's current plot kind, so the line is rebuilt
        // and the sheet restacked if that differs.
        relayout = host_->CurrentPlotKind() != kind_;
      }
    } else {
      ClearAttributes();
      // The whole function: a yt part left from an earlier parametric
      // function would otherwise come back as function n.
      GraphDeleteFunction(number_);
      relayout = host_->CurrentPlotKind() != kind_;
    }
  } else if (!isFirst && empty && secondText_) {
    secondText_ = false;
    GraphDeleteForYt(number_);
    if (!firstText_) {
      ClearAttributes();
      if (host_->CurrentPlotKind() != kind_) {
        // The focus leaves the yt box first, because the SetKind below detaches that box when the
        // kind stops being parametric.
        FocusBox(first_, false, false);
        relayout = true;
      }
    }
  } else if (!empty && !(isFirst ? firstText_ : secondText_)) {
    (isFirst ? firstText_ : secondText_) = true;
  } else {
    return;
  }
  MakeLabels();
  if (relayout) {
    // Both text flags are false whenever relayout is set; otherwise SetKind would refuse the
    // change.
    SetKind(host_->CurrentPlotKind());
    host_->Relayout();
  } else {
    LayOut();
  }
  InvalidateBounds();
  Draw();
}

// The focus is set before scrolling, since the host scrolls to whatever has the focus. A box that
// could not be created is ignored.
void GraphFunctionRow::FocusBox(MathEntryBox* box, bool selectAll, bool toTop) {
  if (box == nullptr || box->Edit() == nullptr) return;
  if (GuiRoot* root = GuiGetRoot()) root->SetFocus(box->Edit());
  if (selectAll) box->Edit()->SelectAll();
  host_->ScrollToFocus(toTop);
}

// Walks through the boxes in screen order. Moving up from the yt box reaches the xt box of the
// same line, and moving up into a parametric line lands on its yt box, the lower one. At either
// end of the sheet nothing happens.
void GraphFunctionRow::MoveFocus(int direction, bool fromSecond) {
  if (kind_ == kPlotParam) {
    if (direction < 0 && fromSecond) {
      FocusBox(first_, true, true);
      return;
    }
    if (direction > 0 && !fromSecond) {
      FocusBox(second_, true, false);
      return;
    }
  }
  GraphFunctionRow* other = host_->Neighbour(this, direction);
  if (other == nullptr) return;
  MathEntryBox* box = direction < 0 && other->kind_ == kPlotParam ? other->second_ : other->first_;
  other->FocusBox(box, true, direction < 0);
}

// Splits the line into touch zones from left to right: the check box, the relation just before the
// first box, and the style icon. A pen lifted outside the line does nothing.
void GraphFunctionRow::Released(int x, int y) {
  if (!geo::ContainsXY(bounds, x, y)) return;
  if (x <= bounds.left + 10) {
    SetSelected(!selected_);
    InvalidateBounds();
    Draw();
    return;
  }
  if (x >= bounds.right - 27 && HasText()) {
    // The dialog works on a local copy, so leaving it with anything but OK keeps the old style.
    // The copy also outlives the dialog, which is destroyed before the value is read.
    std::uint8_t style = lineStyle_;
    auto* dialog = new GraphPlotTypeDialog(&style);
    GuiGetRoot()->Add(dialog, 1);
    if (dialog->RunModalAndDestroy() != gui_id::kOk) return;
    SetLineStyle(style);
    InvalidateBounds();
    Draw();
    return;
  }
  // The relation is the last character of the label. With the box starting at 27, the zone covers
  // columns 17 to 24. Polar and parametric lines have no choice of relation, and a line without a
  // first text shows a colon instead.
  if (first_ != nullptr && firstText_ && kind_ != kPlotR && kind_ != kPlotParam && x >= first_->bounds.left - 10 &&
      x <= first_->bounds.left - 3) {
    int kind = kind_;
    auto* dialog = new GraphRelationTypeDialog(&kind);
    GuiGetRoot()->Add(dialog, 1);
    if (dialog->RunModalAndDestroy() != gui_id::kOk) return;
    SetKindStored(kind);
    InvalidateBounds();
    Draw();
  }
}

std::uint16_t GraphFunctionRow::Message(GuiMessage& m) {
  switch (m.type) {
    case GuiMessage::kPenDown:
      // With the pointer captured, the line also gets the pen-up that happens outside it, and
      // Released can then drop it by its position.
      CapturePointer();
      return 0;
    case GuiMessage::kPenUp:
      if (HasStatus(gui_status::kCaptured)) {
        ReleasePointer();
        Released(m.X(), m.Y());
      }
      return 0;
    case GuiMessage::kKey:
      // 606 moves up and 607 moves down. Other keys go to the base class.
      if (m.code == 606 || m.code == 607) {
        GuiRoot* root = GuiGetRoot();
        const bool fromSecond = root != nullptr && root->Focus() == SecondEdit();
        MoveFocus(m.code == 606 ? -1 : 1, fromSecond);
        return 1;
      }
      return Window::Message(m);
    case math_edit_msg::kResized:
      // The order matters: the line first takes the new height of its box, then the host restacks
      // the lines, and only then are the positions final for scrolling.
      LayOut();
      host_->Relayout();
      host_->ScrollToFocus(false);
      return 0;
    case math_edit_msg::kChanged:
      if (m.source != nullptr) OnChanged(static_cast<MathEdit*>(m.source));
      return 0;
    default:
      break;
  }
  // EXE arrives as a signal numbered by the box that sent it, which tells the xt part from the yt
  // part.
  if (m.type == GuiMessage::SignalType(kFirstBoxId, kExe) || m.type == GuiMessage::SignalType(kSecondBoxId, kExe)) {
    OnExe(m.type == GuiMessage::SignalType(kSecondBoxId, kExe));
    return 0;
  }
  const std::uint16_t r = Window::Message(m);
  if ((m.type == GuiMessage::kFocusLost || m.type == math_edit_msg::kCaretMoved) && kind_ == kPlotParam &&
      first_ != nullptr) {
    // The separator above the yt box.
    BeginDraw();
    DrawLine(first_->bounds.left, first_->bounds.bottom, first_->bounds.right, first_->bounds.bottom,
             ColorSet(0, 0, 1), 1, 0);
    EndDraw();
  }
  return r;
}

namespace {

// Our own 8 x 7 check box: a frame, with a tick when selected.
void DrawCheckBox(Widget* w, int x, int y, bool ticked) {
  const ColorSet ink(1, 1, 0);
  w->DrawLine(x, y, x + 7, y, ink, 1, 0);
  w->DrawLine(x, y + 6, x + 7, y + 6, ink, 1, 0);
  w->DrawLine(x, y, x, y + 6, ink, 1, 0);
  w->DrawLine(x + 7, y, x + 7, y + 6, ink, 1, 0);
  if (!ticked) return;
  // The tick runs from (2, 3) down to (3, 4) and up to (5, 2), inside the frame.
  w->DrawLine(x + 2, y + 3, x + 3, y + 4, ink, 1, 0);
  w->DrawLine(x + 3, y + 4, x + 5, y + 2, ink, 1, 0);
}

}  // namespace

// Our own 31 x 9 line-style icon: corner brackets round a sample of the
// style's line, drawn along the middle row from column 3 to 27.
void GraphDrawLineStyleIcon(Widget* w, int x, int y, int style) {
  const ColorSet ink(1, 1, 0);
  const auto dot = [&](int dx, int dy) { w->DrawLine(x + dx, y + dy, x + dx, y + dy, ink, 1, 0); };
  // Each entry is a corner followed by the directions that lead inward from it. The corner at 30,
  // 0 with -1, 1 draws (30, 0), (29, 0) and (30, 1).
  for (const auto& [cx, cy, sx, sy] : {std::array<int, 4>{0, 0, 1, 1}, std::array<int, 4>{30, 0, -1, 1},
                                       std::array<int, 4>{0, 8, 1, -1}, std::array<int, 4>{30, 8, -1, -1}}) {
    dot(cx, cy);
    dot(cx + sx, cy);
    dot(cx, cy + sy);
  }
  constexpr int kMid = 4;
  constexpr int kFirst = 3;
  constexpr int kLast = 27;
  switch (style) {
    case 0:  // Normal: one pixel
      for (int i = kFirst; i <= kLast; ++i) dot(i, kMid);
      break;
    case 1:  // Thick: two pixels
      for (int i = kFirst; i <= kLast; ++i) {
        dot(i, kMid);
        dot(i, kMid + 1);
      }
      break;
    case 2:  // Broken Thick: two-pixel dashes, two on and one off
      for (int i = kFirst; i <= kLast; ++i) {
        // Columns 3 and 4 are drawn and 5 is left out, then 6 and 7 are drawn, and so on.
        if ((i - kFirst) % 3 == 2) continue;
        dot(i, kMid);
        dot(i, kMid + 1);
      }
      break;
    case 3:  // Square Plot: hollow 3 x 3 squares, five columns apart
      // c is the middle column of a square: 4, 9, 14, 19 and 24. The next, 29, would pass column
      // 27, so there are five squares.
      for (int c = kFirst + 1; c + 1 <= kLast; c += 5) {
        for (int d = -1; d <= 1; ++d) {
          dot(c + d, kMid - 1);
          dot(c + d, kMid + 1);
        }
        dot(c - 1, kMid);
        dot(c + 1, kMid);
      }
      break;
    case 4:  // Cross Plot: 3 x 3 crosses, five columns apart
      for (int c = kFirst + 1; c + 1 <= kLast; c += 5) {
        for (int d = -1; d <= 1; ++d) {
          dot(c + d, kMid);
          dot(c, kMid + d);
        }
      }
      break;
    case 5:  // Dot Plot: every second pixel
      // Draws columns 3, 5 and so on up to 27, which makes 13 dots.
      for (int i = kFirst; i <= kLast; i += 2) dot(i, kMid);
      break;
    default:
      break;
  }
}

void GraphFunctionRow::Draw() {
  if (!HasStatus(gui_status::kVisible)) return;
  BeginDraw();
  DrawRect(bounds, ColorSet(0, 0, 1), 1, 0);
  const int firstTop = first_ != nullptr ? first_->bounds.top : bounds.top;
  const int firstBottom = first_ != nullptr ? first_->bounds.bottom : bounds.bottom;
  const int textHeight = TextHeight("A", GuiDefaultFont());
  // The box is 7 pixels high, so going back 3 centres it on the first box: for rows 0 to 14 the
  // middle is 7 and it covers rows 4 to 10. The icon below is 9 high and goes back 4 for the same
  // reason.
  DrawCheckBox(this, bounds.left + 2, (firstTop + firstBottom) / 2 - 3, selected_);
  DrawText(bounds.left + kCheckWidth + 3, (firstTop + firstBottom + 1 - textHeight) / 2, label_.c_str(),
           ColorSet(1, 0, 0), GuiDefaultFont());
  if (kind_ == kPlotParam && second_ != nullptr) {
    DrawText(bounds.left + kCheckWidth + 3, (second_->bounds.top + second_->bounds.bottom + 1 - textHeight) / 2,
             secondLabel_.c_str(), ColorSet(1, 0, 0), GuiDefaultFont());
  }
  if (HasText()) GraphDrawLineStyleIcon(this, bounds.right - kStyleIconWidth + 1, (firstTop + firstBottom) / 2 - 4, lineStyle_);
  DrawChildren();
  EndDraw();
}

std::string GraphFirstCharacters(const char* text, int limit) {
  std::string out;
  int characters = 0;
  for (const char* p = text; p != nullptr && *p != '\0' && characters < limit; ++characters) {
    const auto lead = static_cast<unsigned char>(*p);
    // Lead bytes 0xEC to 0xEE start a two-byte character. A lead byte right before the NUL is
    // taken alone, so the scan never steps over the end. With limit 2, the bytes EE 13 61 62 give
    // EE 13 61: three bytes, two characters.
    const int width = lead >= 0xEC && lead <= 0xEE && p[1] != '\0' ? 2 : 1;
    out.append(p, static_cast<std::size_t>(width));
    p += width;
  }
  return out;
}

std::string GraphFillMathBox(MathEntryBox* box, const char* text, int limit) {
  MathEdit* edit = box != nullptr ? box->Edit() : nullptr;
  if (edit == nullptr) return {};
  const std::string cut = GraphFirstCharacters(text, limit);
  const CalcString shown(cut.c_str());
  MathNodeHandle node;
  if (shown.ByteLength() > 0 && AppHasFreeMemory(kMathDisplayBytes) != 0) {
    SysBusyClockStart();
    node = AppEvalToMathNode(shown, true, false, 1);
  }
  // A tree over the box's node or character limit is refused: plain text
  // then, and a text the limits still refuse raises them (it was stored).
  const bool filled = (node.NodeOrNull() != nullptr && !node->IsEmptyNode() && edit->InsertNode(node, false)) ||
                      edit->InsertText(shown, false);
  // The last resort, reached only when both the tree and the plain text were refused.
  if (!filled) edit->InsertText(shown, true);
  // cut is a prefix of the text, so a shorter length means that something was left out. The view
  // is read back from the box rather than taken from cut, because the editor may write the same
  // formula differently and later comparisons read the box in the same way.
  const bool wasCut = text != nullptr && cut.size() < std::strlen(text);
  return wasCut ? GraphMathBoxText(box, false) : std::string();
}

bool GraphBoxShowsCutView(MathEntryBox* box, const std::string& cutView) {
  // An empty view means the text was not cut, so such a box is always stored normally, even when
  // it is empty itself.
  return !cutView.empty() && GraphMathBoxText(box, false) == cutView;
}

int GraphShowStoredInBox(MathEntryBox* box, const char* text, int* position) {
  if (position != nullptr) *position = 0;
  // Too little memory is not a failure: the text is already stored, so the box just keeps its
  // typed form and the answer is 0.
  if (box == nullptr || AppHasFreeMemory(kMathDisplayBytes) == 0) return 0;
  SysBusyClockStart();
  int code = 0;
  int at = 0;
  MathNodeHandle node = AppEvalToMathNode(CalcString(text), true, true, 1, &code, &at);
  MathEdit* edit = box->Edit();
  // A failed conversion hands back an error text or nothing: the typed
  // text stays, or the next store would keep the error text instead.
  if (code == 0 && node.NodeOrNull() != nullptr && !node->IsEmptyNode() && edit != nullptr) {
    edit->InsertNode(node, false);
  }
  // A negative offset of the edit means the box is scrolled to the right. With the client area at
  // 40 and the edit at 28, it scrolls back by 12. This and the fitting also happen after a failed
  // conversion.
  if (edit != nullptr && edit->bounds.left < box->client.left) box->ScrollBy(box->client.left - edit->bounds.left);
  box->FitToContent();
  if (position != nullptr) *position = at;
  return code;
}

// Storing uses the form with answer set; tests for emptiness and for a cut view use the typed
// text. A missing box reads as empty, so callers treat it as having nothing to store.
std::string GraphMathBoxText(MathEntryBox* box, bool answer) {
  if (box == nullptr || box->Edit() == nullptr) return {};
  CalcString text;
  if (answer) {
    box->Edit()->GetAnswerText(text, false);
  } else {
    box->Edit()->GetText(text, false);
  }
  return text.Text();
}
