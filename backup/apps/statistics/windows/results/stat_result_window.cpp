/*
 * Shows prepared result rows in a modal dialog with two text columns side by side in one pane. The
 * constructor does all the building: it makes the rows, lays out the frame, then fills the
 * columns, so the record is not needed once it returns. A failure while making rows is kept in
 * error_, and RunModalAndDestroy then drops the window unopened. The two functions at the end
 * differ in where the record comes from and in how a close request ends the window.
 */
#include "backup/apps/statistics/windows/results/stat_result_window.h"

#include <new>
#include <string>

#include "backup/framework/ui/message_boxes.h"
#include "backup/memstore/messages/language.h"
#include "backup/widgets/buttons.h"
#include "backup/widgets/gui_message.h"
#include "backup/widgets/text_box.h"
#include "backup/widgets/widget_geometry.h"
#include "backup/widgets/window.h"

namespace statwin {

namespace {

constexpr int kTitleMessage = 586;
constexpr int kOkMessage = 93;
constexpr std::uint16_t kTitleStyle = 0x6041;
constexpr std::uint16_t kColumnStyle = 0x2401;
constexpr std::uint16_t kColumnBytes = 1000;
constexpr std::uint16_t kOkId = 1002;

}  // namespace

StatResultWindow::StatResultWindow(int x, int y, const statcalc::StatCalcRecord& record, int fromProgram)
    : DialogWindow(1, 0, SysMessageText(kTitleMessage), nullptr, 2, dialog_mode::kKeyboardHidden),
      fromProgram_(fromProgram) {
  const StatResultRows rows = StatBuildResultRows(record);
  // Without rows the window stays bare: no titles, no columns and no OK button.
  if (!rows.built) return;
  BuildFrame(x, y, rows);
  // The frame must exist first, as AddRow writes into its columns. The row count is still 0 only
  // for the first row.
  for (const StatResultRow& row : rows.rows) AddRow(row, rowCount_ == 0);
  if (rows.error != 0) {
    error_ = rows.error;
    AppShowError(rows.error, 0);
  }
}

void StatResultWindow::BuildFrame(int x, int y, const StatResultRows& rows) {
  firstTitle_ = new (std::nothrow) TextLabel(geo::Make(x + 3, y + 16, x + 147, y + 25), rows.title1.c_str(), 0, kTitleStyle);
  if (firstTitle_ != nullptr) Add(firstTitle_, 0);
  if (!rows.title2.empty()) {
    auto* second = new (std::nothrow) TextLabel(geo::Make(x + 3, y + 26, x + 147, y + 35), rows.title2.c_str(), 0, kTitleStyle);
    if (second != nullptr) Add(second, 0);
  }
  const Rect c = client;
  pane_ = new (std::nothrow) Window(geo::Make(c.left + 3, c.top + 24, c.right - 3, c.bottom - 18), 2);
  if (pane_ != nullptr) {
    pane_->SetScrollMode(2);
    labelRect_ = geo::Make(c.left + 3, c.top + 25, c.left + 43, c.top + 45);
    valueRect_ = geo::Make(c.left + 44, c.top + 25, c.right - 3, c.top + 45);
    labelColumn_ = new (std::nothrow) TextBox(labelRect_, 0, kColumnStyle, "", kColumnBytes);
    valueColumn_ = new (std::nothrow) TextBox(valueRect_, 0, kColumnStyle, "", kColumnBytes);
    if (labelColumn_ != nullptr) pane_->Add(labelColumn_, 0);
    if (valueColumn_ != nullptr) pane_->Add(valueColumn_, 0);
    Add(pane_, 0);
  }
  const char* ok = SysMessageText(kOkMessage);
  auto* button = new (std::nothrow)
      TextButton(geo::Make(c.left + 53, c.bottom - 15, c.left + 92, c.bottom - 3), ok != nullptr ? ok : "OK", kOkId, 0x8080);
  if (button != nullptr) Add(button, 0);
}

void StatResultWindow::AddRow(const StatResultRow& row, bool first) {
  ++rowCount_;
  // Both rectangles start 20 high and grow by kRowHeight per row, so three rows make 47.
  labelRect_.bottom = static_cast<std::int16_t>(labelRect_.bottom + kRowHeight);
  valueRect_.bottom = static_cast<std::int16_t>(valueRect_.bottom + kRowHeight);
  if (labelColumn_ == nullptr || valueColumn_ == nullptr) return;
  labelColumn_->Resize(labelRect_);
  valueColumn_->Resize(valueRect_);
  const std::string value = row.ValueText();
  if (first) {
    labelColumn_->SetText(row.label.c_str());
    valueColumn_->SetText(value.c_str());
  } else {
    // Each row adds one newline to both columns, even for empty text, which keeps labels level
    // with their values.
    labelColumn_->AppendText(("\n" + row.label).c_str(), 0);
    valueColumn_->AppendText(("\n" + value).c_str(), 0);
  }
}

std::uint16_t StatResultWindow::Message(GuiMessage& m) {
  if (m.type == GuiMessage::kClose && fromProgram_ != 0) {
    // Nothing may touch the object's members after Destroy, so the code is returned at once.
    Destroy(this);
    return kClosedByProgram;
  }
  return DialogWindow::Message(m);
}

std::uint16_t StatResultWindow::RunModalAndDestroy() {
  // The error was already reported in the constructor. The window is deleted on this path too, so
  // it must come from new and the caller must not use it afterwards.
  if (error_ != 0) {
    delete this;
    return 0;
  }
  return DialogWindow::RunModalAndDestroy();
}

std::uint16_t StatShowResultWindow(statcalc::StatCalcRecord& record) {
  auto* window = new (std::nothrow) StatResultWindow(5, 0, record, 1);
  if (window == nullptr) return 4;
  // Rows that failed to build also end in 0 here; only a close request gives 134.
  return window->RunModalAndDestroy() == StatResultWindow::kClosedByProgram ? 134 : 0;
}

int StatShowPublishedResults(std::uint16_t* ended) {
  statcalc::StatCalcRecord record;
  if (record.LoadResults() != 0) return 33;
  auto* window = new (std::nothrow) StatResultWindow(5, 0, record, 0);
  // If the window cannot be allocated, the end code is 0 and the function still returns 0.
  const std::uint16_t end = window != nullptr ? window->RunModalAndDestroy() : 0;
  if (ended != nullptr) *ended = end;
  return 0;
}

}  // namespace statwin
