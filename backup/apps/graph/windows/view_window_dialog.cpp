// The View Window dialog, 2D form.

#include "backup/apps/graph/windows/view_window_dialog.h"

#include <algorithm>
#include <string>

#include "backup/apps/graph/analysis/graph_zoom.h"
#include "backup/apps/graph/settings/graph_settings.h"
#include "backup/apps/graph/view/graph_bcd.h"
#include "backup/apps/graph/view/graph_view.h"
#include "backup/apps/graph/windows/graph_broadcast.h"
#include "backup/apps/graph/windows/graph_dialog_parts.h"
#include "backup/apps/graph/windows/graph_value_helpers.h"
#include "backup/apps/graph/windows/value_widgets.h"
#include "backup/framework/ui/message_boxes.h"
#include "backup/widgets/buttons.h"
#include "backup/widgets/gui_root.h"
#include "backup/widgets/menu.h"
#include "backup/widgets/widget_geometry.h"

namespace {

constexpr std::uint16_t kViewRowStyle = 0x2101;
// This style bit alone says whether a row can be edited: kViewRowStyle sets it at creation,
// ShowRow and LogSwitched change it, and Editable reads it for the rest of the dialog.
constexpr std::uint16_t kViewEditable = 0x0100;
constexpr std::uint16_t kViewRowLength = 3072;
constexpr std::uint16_t kViewRowSignals = (1u << 2) | (1u << 11) | (1u << 12) | (1u << 13);
constexpr std::uint16_t kViewBoxSignals = (1u << 9) | (1u << 10);
constexpr std::uint16_t kViewBoxEnabled = 0x8000;
constexpr std::uint16_t kViewBoxChecked = 0x0004;
constexpr int kViewUndefinedText = 764;

// A row's index is also its slot in record_.v, so the table's order is bound to the record's. The
// id is a group, not a unique key: 3001 marks the rows blanked by the x-log box, 3002 those
// blanked by the y-log box, 3000 the others.
struct ViewRowLayout {
  int label;
  bool indent;
  std::uint16_t id;
};
constexpr ViewRowLayout kViewRows[kViewSlots] = {
    {208, false, 3000}, {201, true, 3000}, {202, true, 3001}, {209, true, 3001},
    {210, false, 3000}, {201, true, 3000}, {202, true, 3002}, {209, true, 3002},
    {211, false, 3000}, {201, true, 3000}, {214, true, 3000},
};

constexpr MenuFullItem ViewMenuEntry(std::int32_t message, std::uint16_t id) {
  return {"", message, id, gui_menu::kEnabled, nullptr};
}
// Menus show a table from its end back: the entries are stored reversed.
const MenuFullItem kViewMemoryMenu[] = {
    ViewMenuEntry(205, 3045), ViewMenuEntry(206, 3046), ViewMenuEntry(207, 3051), ViewMenuEntry(764, 1780),
    ViewMenuEntry(148, 1781), ViewMenuEntry(145, 1782), {nullptr, 0, 0, 0, nullptr},
};
const MenuFullItem kViewMenuBar[] = {
    {"", 135, 1, gui_menu::kEnabled, kViewMemoryMenu},
    {nullptr, 0, 0, 0, nullptr},
};

bool ViewSignal(const GuiMessage& m, std::uint16_t id, int n) { return m.type == GuiMessage::SignalType(id, n); }

// Null and "" count alike. Such a row is skipped when values are read, so the record keeps its
// number.
bool ViewRowEmpty(const ValueEditLine* row) { return row->Text() == nullptr || row->Text()[0] == '\0'; }

bool ViewClickOf(const GuiMessage& m, std::uint16_t id) { return ViewSignal(m, id, gui_signal::kClicked); }

}  // namespace

// The order matters: the record is loaded before rows show it, the boxes are placed before the
// panel that starts below them, and their checks are set before the loop that decides which rows
// are blank.
ViewWindowDialog::ViewWindowDialog(int tall) : DialogWindow(1, 0, GraphMessageText(155), nullptr, 2, 3), tall_(tall) {
  autoView_ = GraphGetAutoView() != 0 ? 1 : 0;
  GraphLoadViewWindow(record_);
  if (tall_ != 0) GraphFitYRange(record_, GraphGetYLog(), 0);
  Add(new MenuBar(kViewMenuBar, gui_type::kMenuBar), 0);
  InitClient();
  GraphAddDialogButtons(this, 30, {{93, gui_id::kOk}, {94, gui_id::kCancel}});
  const Rect c = client;
  xLog_ = new CheckBox(c.left + 5, c.top + 1, GraphMessageText(203), kXLogBox, kViewBoxEnabled);
  Add(xLog_, 0);
  yLog_ = new CheckBox(xLog_->bounds.right + 7, c.top + 1, GraphMessageText(204), kYLogBox, kViewBoxEnabled);
  Add(yLog_, 0);
  for (CheckBox* box : {xLog_, yLog_}) box->SetSignalMask(kViewBoxSignals);
  // In automatic view both boxes stay unchecked whatever the log settings are, so the rows are
  // then blanked by index alone.
  if (autoView_ != 0) {
    SetBoxEnabled(xLog_, false);
    SetBoxEnabled(yLog_, false);
  } else {
    if (GraphGetXLog() == 1) xLog_->SetChecked(true);
    if (GraphGetYLog() == 1) yLog_->SetChecked(true);
  }
  panel_ = new GraphRowsPanel(geo::Make(c.left, std::max(xLog_->bounds.bottom, yLog_->bounds.bottom) + 2, c.right,
                                        c.bottom - 19));
  Add(panel_, 0);
  const Rect p = panel_->bounds;
  // All labels are built first, because the colons and edit boxes share a column that starts at
  // the right edge of the widest one.
  int widest = 0;
  for (int row = 0; row < kViewSlots; ++row) {
    auto* l = new TextLabel(p.left + (kViewRows[row].indent ? 10 : 5), p.top + 10 * row + 2,
                            GraphMessageText(kViewRows[row].label), 0, 0x2041, nullptr);
    panel_->Add(l, 0);
    widest = std::max<int>(widest, l->bounds.right);
  }
  for (int row = 0; row < kViewSlots; ++row) {
    panel_->Add(new TextLabel(widest, p.top + 10 * row + 2, ":", 0, 0x2041, nullptr), 0);
    // Rows stand 10 pixels apart: row 3 has its label at p.top + 32 and its box from p.top + 31 to
    // p.top + 40.
    rows_[row] = new ValueEditLine(geo::Make(widest + 6, p.top + 10 * row + 1, p.right - 11, p.top + 10 * row + 10), "",
                                   kViewRows[row].id, kViewRowStyle, kViewRowLength);
    rows_[row]->SetSignalMask(kViewRowSignals);
    panel_->Add(rows_[row], 0);
  }
  for (int row = 0; row < kViewSlots; ++row) {
    const ViewRowLayout& layout = kViewRows[row];
    // Rows 0 to 7 are the x and y values, which the automatic view takes over; rows 8 to 10 stay
    // editable. With only x-log on, rows 2 and 3 are blank.
    const bool undefined = (layout.id == 3001 && xLog_->IsChecked()) || (layout.id == 3002 && yLog_->IsChecked()) ||
                           (autoView_ != 0 && row <= 7);
    ShowRow(row, undefined);
  }
  for (int row = 0; row < kViewSlots; ++row) {
    if (Editable(row)) {
      FocusRow(row);
      break;
    }
  }
}

// This gives row 0, or row 8 while the automatic view blanks rows 0 to 7.
Widget* ViewWindowDialog::DefaultFocusChild() {
  for (int row = 0; row < kViewSlots; ++row) {
    if (Editable(row)) return rows_[row];
  }
  return DialogWindow::DefaultFocusChild();
}

bool ViewWindowDialog::Editable(int row) const { return (rows_[row]->style & kViewEditable) != 0; }

// Blanking changes only the style and the text. The number stays in record_.v[row], so showing the
// row again later needs no other copy of it.
void ViewWindowDialog::ShowRow(int row, bool undefined) {
  ValueEditLine* r = rows_[row];
  if (undefined) {
    r->SetStyle(static_cast<std::uint16_t>(r->style & ~kViewEditable));
    r->SetText(GraphMessageText(kViewUndefinedText));
  } else {
    r->SetStyle(static_cast<std::uint16_t>(r->style | 0x8100));
    r->SetText(GraphDisplayReal(record_.v[row]).c_str());
  }
}

// Blanked rows are skipped so that they keep their text. Editable rows lose whatever was typed but
// not yet taken into record_, so callers update the record first.
void ViewWindowDialog::RewriteRows() {
  for (int row = 0; row < kViewSlots; ++row) {
    if (Editable(row)) rows_[row]->SetText(GraphDisplayReal(record_.v[row]).c_str());
  }
  panel_->InvalidateBounds();
  panel_->Draw();
}

void ViewWindowDialog::FocusRow(int row) {
  panel_->ShowChild(rows_[row]);
  if (GuiRoot* root = GuiGetRoot()) root->SetFocus(rows_[row]);
}

// Walks in steps of direction (1 or -1) past rows that can't be edited: with x-log on, going down
// from row 1 lands on row 4. If no row is left the focus stays put, except that Enter past the
// last row hands it to the dialog itself.
void ViewWindowDialog::MoveFocus(int from, int direction, bool enter) {
  for (int row = from + direction; row >= 0 && row < kViewSlots; row += direction) {
    if (Editable(row)) {
      FocusRow(row);
      return;
    }
  }
  if (enter && direction > 0) GuiGetRoot()->SetFocus(this);
}

// Compares pointers because several rows share an id; -1 means the message came from something
// other than a row.
int ViewWindowDialog::RowOf(const Widget* source) const {
  for (int row = 0; row < kViewSlots; ++row) {
    if (rows_[row] == source) return row;
  }
  return -1;
}

// While this runs, record_.v[row] still holds the old number, so the new one is passed on as value
// beside the other end from the record. The rows without a case of their own get only the range
// check.
int ViewWindowDialog::ApplyEdit(const BcdReal& value, int row) {
  if (GraphCheckRange(value) != 0) return 84;
  ViewWindowRecord& r = record_;
  // Keeps the step pointing from the first end to the second. With a minimum of 0 and a step of
  // 0.1, a maximum of -5 turns the step into -0.1; equal ends leave it alone.
  auto flipStep = [&](const BcdReal& low, const BcdReal& high) {
    const int step = BcdValSign(r.v[kViewTStep]);
    if ((graphbcd::Less(high, low) && step > 0) || (graphbcd::Less(low, high) && step < 0)) {
      r.v[kViewTStep] = BcdValNegate(r.v[kViewTStep]);
    }
  };
  // A dot that leaves the range refuses the edit before anything changes:
  // written, it would show as a text no row accepts back.
  auto setDot = [&](int slot, const BcdReal& low, const BcdReal& high, int count) {
    const BcdReal dot = GraphViewDot(low, high, count);
    if (GraphCheckRange(dot) != 0) return 84;
    r.v[slot] = dot;
    return 0;
  };
  switch (row) {
    case kViewXMin: return setDot(kViewXDot, value, r.v[kViewXMax], 154);
    case kViewXMax: return setDot(kViewXDot, r.v[kViewXMin], value, 154);
    // A dot edit holds the minimum and moves the maximum. The new maximum is checked before it is
    // stored, so a refusal leaves the record as it was.
    case kViewXDot: {
      const BcdReal max = GraphViewEndFromDot(r.v[kViewXMin], value, 154);
      if (GraphCheckRange(max) != 0) return 84;
      r.v[kViewXMax] = max;
      break;
    }
    case kViewYMin: return setDot(kViewYDot, value, r.v[kViewYMax], Rows());
    case kViewYMax: return setDot(kViewYDot, r.v[kViewYMin], value, Rows());
    case kViewYDot: {
      const BcdReal max = GraphViewEndFromDot(r.v[kViewYMin], value, Rows());
      if (GraphCheckRange(max) != 0) return 84;
      r.v[kViewYMax] = max;
      break;
    }
    case kViewTMin: flipStep(value, r.v[kViewTMax]); break;
    case kViewTMax: flipStep(r.v[kViewTMin], value); break;
    default: break;
  }
  return 0;
}

bool ViewWindowDialog::Fail(int code, int row) {
  AppShowError(code, 0);
  FocusRow(row);
  return false;
}

bool ViewWindowDialog::Ok() {
  // Rows are applied to record_ one by one, so a failure in a later one has to undo those already
  // written; the copy puts them all back.
  ViewWindowRecord saved = record_;
  // Going from the last row up lets the range ends win: a dot row first moves its maximum, then
  // the maximum and minimum rows write their own texts and recompute the dot. In the same way a
  // typed step can still have its sign turned by the ends that follow.
  for (int row = kViewSlots - 1; row >= 0; --row) {
    if (!Editable(row) || ViewRowEmpty(rows_[row])) continue;
    BcdReal value{};
    int code = GraphParseViewValue(rows_[row]->Text(), &value);
    if (code == 0) code = ApplyEdit(value, row);
    if (code == 0 && row == kViewYMin && yLog_->IsChecked() && tall_ == 0 &&
        BcdValSign(record_.v[kViewYMin]) > 0) {
      ViewWindowRecord copy = record_;
      GraphFitYRange(copy, 1, 0);
      if (BcdValSign(copy.v[kViewYMin]) <= 0) code = 48;
    }
    if (code != 0) {
      record_ = saved;
      return Fail(code, row);
    }
    record_.v[row] = value;
  }
  // The settings are written only after all rows have passed, so a refused OK leaves them
  // untouched.
  GraphSetXLog(xLog_->IsChecked() ? 1 : 0);
  GraphSetYLog(yLog_->IsChecked() ? 1 : 0);
  GraphSetAutoView(autoView_);
  // The fit for the tall pane works on a copy, so record_ keeps the values that the rows show.
  ViewWindowRecord stored = record_;
  if (tall_ != 0) GraphFitYRange(stored, yLog_->IsChecked() ? 1 : 0, 1);
  GraphStoreViewWindow(stored);
  GraphSaveHomeView(stored, true, false);
  return true;
}

// The other rows are read into the record as they stand, without ApplyEdit, and the focused row is
// applied last. Its dependent values therefore win: Enter on the x dot replaces the maximum just
// read from its row. An empty row changes nothing and only passes the focus on.
void ViewWindowDialog::Enter(int row) {
  ValueEditLine* focused = rows_[row];
  if (!ViewRowEmpty(focused)) {
    BcdReal value{};
    if (const int code = GraphParseViewValue(focused->Text(), &value); code != 0) {
      Fail(code, row);
      return;
    }
    for (int other = 0; other < kViewSlots; ++other) {
      if (other == row || !Editable(other) || ViewRowEmpty(rows_[other])) continue;
      BcdReal v{};
      if (const int code = GraphParseViewValue(rows_[other]->Text(), &v); code != 0) {
        Fail(code, other);
        return;
      }
      record_.v[other] = v;
    }
    if (const int code = ApplyEdit(value, row); code != 0) {
      Fail(code, row);
      return;
    }
    record_.v[row] = value;
    RewriteRows();
  }
  MoveFocus(row, 1, true);
}

void ViewWindowDialog::SetBoxEnabled(CheckBox* box, bool on) {
  if (on) {
    box->SetStyle(static_cast<std::uint16_t>(box->style | kViewBoxEnabled));
  } else {
    // Disabling also removes the check, and enabling does not bring it back: a log scale is off
    // after the automatic view was switched on and off again.
    box->SetStyle(static_cast<std::uint16_t>(box->style & ~(kViewBoxEnabled | kViewBoxChecked)));
  }
  box->InvalidateBounds();
  box->Draw();
}

void ViewWindowDialog::ToggleAutoView() {
  autoView_ = 1 - autoView_;
  // The focus leaves the rows first, since the row holding it may be one that is about to become
  // uneditable.
  if (autoView_ == 1) GuiGetRoot()->SetFocus(this);
  SetBoxEnabled(xLog_, autoView_ == 0);
  SetBoxEnabled(yLog_, autoView_ == 0);
  // When the view returns to manual, all these rows can be shown: both boxes are unchecked by
  // then, so none has to stay blank for a log scale.
  for (int row = 0; row <= kViewYDot; ++row) ShowRow(row, autoView_ == 1);
  panel_->InvalidateBounds();
  panel_->Draw();
}

void ViewWindowDialog::LogSwitched(std::uint16_t box, bool on) {
  const std::uint16_t id = box == kXLogBox ? 3001 : 3002;
  for (int row = 0; row < kViewSlots; ++row) {
    if (kViewRows[row].id != id) continue;
    if (on) {
      ShowRow(row, true);
    } else {
      // The row must be editable again before RewriteRows runs, as that skips the others and would
      // leave the old text standing.
      rows_[row]->SetStyle(static_cast<std::uint16_t>(rows_[row]->style | 0x8100));
    }
  }
  if (!on) RewriteRows();
  panel_->InvalidateBounds();
  panel_->Draw();
}

void ViewWindowDialog::Preset(int command) {
  // The automatic view goes off first; otherwise RewriteRows would skip rows 0 to 7 and the focus
  // would go to a blanked row 0.
  if (autoView_ == 1) ToggleAutoView();
  GraphPresetView(record_, command);
  GraphInitialParamRange(record_);
  // A log axis needs ends above zero, so the preset's range gives way to 1 to 1000, three decades.
  // The scale and dot rows are blank in this state.
  if (xLog_->IsChecked()) {
    GraphParseValueText("1", &record_.v[kViewXMin], true);
    GraphParseValueText("1000", &record_.v[kViewXMax], true);
  }
  if (yLog_->IsChecked()) {
    GraphParseValueText("1", &record_.v[kViewYMin], true);
    GraphParseValueText("1000", &record_.v[kViewYMax], true);
  }
  if (tall_ != 0) GraphFitYRange(record_, yLog_->IsChecked() ? 1 : 0, 0);
  RewriteRows();
  FocusRow(0);
  InvalidateBounds();
  Draw();
}

// Stores record_ and the switches, not the row texts: a number typed without Enter is not part of
// the copy.
void ViewWindowDialog::StoreMemory() {
  std::string folder;
  std::string name;
  if (GraphSelectData(89, 10, &folder, &name) != 1002) return;
  const int code = ViewWindowStoreList(folder.c_str(), name.c_str(), record_, xLog_->IsChecked() ? 1 : 0,
                                       yLog_->IsChecked() ? 1 : 0, autoView_);
  if (code != 0) AppShowError(code, 0);
}

void ViewWindowDialog::RecallMemory() {
  std::string folder;
  std::string name;
  if (GraphSelectData(87, 10, &folder, &name) != 1002) return;
  // The list is read into locals, so a failed recall leaves the dialog as it was.
  ViewWindowRecord scratch{};
  int xLog = 0;
  int yLog = 0;
  int autoView = 0;
  if (const int code = ViewWindowRecallList(folder.c_str(), name.c_str(), scratch, &xLog, &yLog, &autoView);
      code != 0) {
    AppShowError(code, 0);
    return;
  }
  // The switches are undone before the record is replaced, which makes all rows editable; the
  // recalled switches are then applied on top and blank their rows again.
  if (xLog_->IsChecked()) {
    xLog_->SetChecked(false);
    LogSwitched(kXLogBox, false);
  }
  if (yLog_->IsChecked()) {
    yLog_->SetChecked(false);
    LogSwitched(kYLogBox, false);
  }
  if (autoView_ == 1) ToggleAutoView();
  record_ = scratch;
  for (int row = 0; row < kViewSlots; ++row) ShowRow(row, false);
  if (xLog != 0) {
    xLog_->SetChecked(true);
    LogSwitched(kXLogBox, true);
  }
  if (yLog != 0) {
    yLog_->SetChecked(true);
    LogSwitched(kYLogBox, true);
  }
  // This comes last because it unchecks and disables both boxes: a copy with the automatic view on
  // ends without log scales, whatever its log flags say.
  if (autoView != 0) ToggleAutoView();
  InvalidateBounds();
  Draw();
}

std::uint16_t ViewWindowDialog::Message(GuiMessage& m) {
  if (ViewClickOf(m, gui_id::kOk)) {
    // A refused OK ends here, so the base class never sees the click and the user can correct the
    // row that Fail focused.
    if (!Ok()) return 0;
    return DialogWindow::Message(m);
  }
  if (ViewClickOf(m, kAutoViewCommand)) {
    ToggleAutoView();
    return 0;
  }
  if (ViewClickOf(m, kStoreCommand)) {
    StoreMemory();
    return 0;
  }
  if (ViewClickOf(m, kRecallCommand)) {
    RecallMemory();
    return 0;
  }
  if (ViewClickOf(m, 3045) || ViewClickOf(m, 3046) || ViewClickOf(m, 3051)) {
    Preset(GuiMessage::SignalId(m.type));
    return 0;
  }
  for (std::uint16_t box : {kXLogBox, kYLogBox}) {
    if (ViewSignal(m, box, gui_signal::kOn) || ViewSignal(m, box, gui_signal::kOff)) {
      LogSwitched(box, ViewSignal(m, box, gui_signal::kOn));
      return 0;
    }
  }
  const int row = RowOf(m.source);
  if (row >= 0 && GuiMessage::IsSignal(m.type)) {
    switch (GuiMessage::SignalNumber(m.type)) {
      case gui_signal::kEnter:
        Enter(row);
        return 0;
      // These two signals serve as steps to the previous and the next editable row.
      case gui_signal::kSelected:
        MoveFocus(row, -1, false);
        return 0;
      case gui_signal::kDeselected:
        MoveFocus(row, 1, false);
        return 0;
      case gui_signal::kFocusOut:
        // A row left empty gets its number back from the record, so a blank box doesn't stand for
        // a value.
        if (Editable(row) && ViewRowEmpty(rows_[row])) {
          rows_[row]->SetText(GraphDisplayReal(record_.v[row]).c_str());
          rows_[row]->InvalidateBounds();
          rows_[row]->Draw();
        }
        return 0;
      default:
        break;
    }
  }
  return DialogWindow::Message(m);
}

int GraphRunViewWindowDialog() {
  auto* dialog = new ViewWindowDialog(GraphFindWindowView());
  GuiGetRoot()->Add(dialog, 1);
  // The dialog is destroyed by this call, so the pointer must not be used afterwards.
  return dialog->RunModalAndDestroy();
}
