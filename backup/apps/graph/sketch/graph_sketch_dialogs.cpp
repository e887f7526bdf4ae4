// The Enter Value dialogs of Circle, Line and Distance.

#include "backup/apps/graph/sketch/graph_sketch_dialogs.h"

#include <algorithm>

#include "backup/apps/graph/sketch/graph_sketch.h"
#include "backup/apps/graph/windows/graph_value_helpers.h"
#include "backup/apps/graph/windows/value_widgets.h"
#include "backup/framework/ui/message_boxes.h"
#include "backup/memstore/messages/language.h"
#include "backup/widgets/buttons.h"
#include "backup/widgets/gui_root.h"
#include "backup/widgets/widget_geometry.h"

namespace {

// Builds the value-entry dialogs for sketches from parallel lists of captions and output pointers,
// one edit row for each caption. The base class lays out the rows and handles their messages; the
// two derived classes only supply captions, outputs and the top position. OK parses the rows from
// first to last and reaches DialogWindow only when each has given a value. Enter, up and down act
// on the row that has the focus, whichever row sent the signal, and move along the child list
// rather than through rows_.
constexpr std::uint16_t kSketchRowStyle = 0x2102;
constexpr std::uint16_t kSketchRowLength = 3072;
// Row i signals under id 3000 + i, which is how SketchRowOf turns a message back into a row index.
constexpr std::uint16_t kSketchFirstRowId = 3000;
constexpr std::uint16_t kSketchLabelStyle = 0x4041;

// A missing message text becomes an empty string, so the captions and titles built from it are
// never null.
const char* SketchMessage(int number) {
  const char* text = SysMessageText(number);
  return text != nullptr ? text : "";
}

int SketchRowOf(const GuiMessage& m, int signal, int count) {
  for (int i = 0; i < count; ++i) {
    if (m.type == GuiMessage::SignalType(static_cast<std::uint16_t>(kSketchFirstRowId + i), signal)) return i;
  }
  return -1;
}

}  // namespace

// The outputs are kept as the caller's pointers and written later in Message, so they must stay
// valid as long as the dialog is in use. Entry i of captions and entry i of outputs describe the
// same row.
SketchValueDialog::SketchValueDialog(const std::vector<const char*>& captions, const std::vector<BcdReal*>& outputs,
                                     int firstTop, int key)
    : DialogWindow(1, 0, SketchMessage(86), nullptr, 2, 3), outputs_(outputs) {
  InitClient();
  const Rect& c = client;
  auto* ok = new TextButton(geo::Make(c.left + 30, c.bottom - 15, c.left + 69, c.bottom - 3), SketchMessage(93),
                            gui_id::kOk, 0x8080);
  auto* cancel = new TextButton(geo::Make(c.left + 76, c.bottom - 15, c.left + 115, c.bottom - 3),
                                SketchMessage(94), gui_id::kCancel, 0x8080);
  for (Widget* b : {static_cast<Widget*>(ok), static_cast<Widget*>(cancel)}) {
    b->RemoveStatus(gui_status::kSelectable);
    Add(b, 0);
  }
  // The captions are placed first because the edit rows need the widest one's right edge: all rows
  // start there and line up.
  int widest = 0;
  for (std::size_t i = 0; i < captions.size(); ++i) {
    auto* label = new TextLabel(c.left + 5, c.top + firstTop + 2 + 15 * static_cast<int>(i), captions[i], 0,
                                kSketchLabelStyle, nullptr);
    Add(label, 0);
    widest = std::max<int>(widest, label->bounds.right);
  }
  const std::string first = GraphFirstRowEntry::KeyText(key);
  for (std::size_t i = 0; i < captions.size(); ++i) {
    const int top = c.top + firstTop + 15 * static_cast<int>(i);
    auto* row = new ValueEditLine(geo::Make(widest, top, c.right - 6, top + 13), i == 0 ? first.c_str() : "",
                                  static_cast<std::uint16_t>(kSketchFirstRowId + i), kSketchRowStyle,
                                  kSketchRowLength);
    row->SetSignalMask(static_cast<std::uint16_t>((1u << 11) | (1u << 12) | (1u << 13)));
    Add(row, 0);
    rows_.push_back(row);
  }
  // The attachment needs the finished rows, since it takes the first of them, or null when there
  // are none.
  firstRow_.Attach(*this, rows_.empty() ? nullptr : rows_.front(), key);
}

// On failure the error is shown before the focus goes to the offending row, and the callers then
// stop, so the user can correct that row.
bool SketchValueDialog::ParseRow(int i, BcdReal* value) {
  const int code = GraphParseValueText(rows_[static_cast<std::size_t>(i)]->Text(), value, true);
  if (code == 0) return true;
  AppShowError(code, 0);
  GuiGetRoot()->SetFocus(rows_[static_cast<std::size_t>(i)]);
  return false;
}

int SketchValueDialog::FocusedRow() const {
  const Widget* focus = GuiGetRoot()->Focus();
  for (int i = 0; i < RowCount(); ++i) {
    if (rows_[static_cast<std::size_t>(i)] == focus) return i;
  }
  return -1;
}

// The list holds the last added child first. For a circle the rows come as radius, y, x: from y,
// next leads to x, and without next the row remembered in before is radius. Children that are not
// rows are skipped.
void SketchValueDialog::MoveFromRow(int row, bool next, bool enter) {
  const Widget* from = rows_[static_cast<std::size_t>(row)];
  ValueEditLine* before = nullptr;
  ValueEditLine* to = nullptr;
  bool passed = false;
  for (Widget* c = FirstChild(); c != nullptr; c = c->NextSibling()) {
    const auto found = std::find(rows_.begin(), rows_.end(), c);
    if (found == rows_.end()) continue;
    if (c == from) {
      if (!next) {
        to = before;
        break;
      }
      passed = true;
    } else if (passed) {
      to = *found;
      break;
    }
    before = *found;
  }
  if (to != nullptr) {
    GuiGetRoot()->SetFocus(to);
    to->SetEntered(true);
  } else if (enter) {
    GuiGetRoot()->SetFocus(this);
  }
}

std::uint16_t SketchValueDialog::Message(GuiMessage& m) {
  // The first-row helper gets each message before the branches below, because several of them
  // return without reaching the base class.
  firstRow_.OnDialogMessage(m);
  if (m.type == GuiMessage::SignalType(gui_id::kOk, gui_signal::kClicked)) {
    for (int i = 0; i < RowCount(); ++i) {
      const char* t = rows_[static_cast<std::size_t>(i)]->Text();
      // An empty row ends the OK handling here, before the base class hears of the click.
      if (t == nullptr || t[0] == '\0') return 0;
      BcdReal v{};
      if (!ParseRow(i, &v)) return 0;
      // A null output is allowed: its row must still parse, but the value is dropped.
      if (outputs_[static_cast<std::size_t>(i)] != nullptr) *outputs_[static_cast<std::size_t>(i)] = v;
    }
    return DialogWindow::Message(m);
  }
  const bool enter = SketchRowOf(m, gui_signal::kEnter, RowCount()) >= 0;
  const bool up = SketchRowOf(m, gui_signal::kSelected, RowCount()) >= 0;
  const bool down = SketchRowOf(m, gui_signal::kDeselected, RowCount()) >= 0;
  if (enter || up || down) {
    const int focused = FocusedRow();
    if (focused < 0) return 0;
    ValueEditLine* row = rows_[static_cast<std::size_t>(focused)];
    // Enter rewrites the row in the standard display form, and a later OK parses that rewritten
    // text. A row that fails to parse keeps the focus; an empty one is passed over without
    // parsing.
    if (enter && row->Text() != nullptr && row->Text()[0] != '\0') {
      BcdReal v{};
      if (!ParseRow(focused, &v)) return 0;
      row->SetText(GraphFormatReal(v).c_str());
      InvalidateBounds();
      Draw();
    }
    MoveFromRow(focused, up, enter);
    return 0;
  }
  return DialogWindow::Message(m);
}

// With a first top of 30 the edit rows lie 30, 45 and 60 below the client top and their captions
// at 32, 47 and 62.
CircleValueDialog::CircleValueDialog(BcdReal* x, BcdReal* y, BcdReal* radius, int key)
    : SketchValueDialog({SketchMessage(157), SketchMessage(158), SketchMessage(841)}, {x, y, radius}, 30, key) {}

// Four rows need the higher start of 13, which puts them at 13, 28, 43 and 58.
TwoPointValueDialog::TwoPointValueDialog(BcdReal* x1, BcdReal* y1, BcdReal* x2, BcdReal* y2, int key)
    : SketchValueDialog({"x1:", "y1:", "x2:", "y2:"}, {x1, y1, x2, y2}, 13, key) {}
