// The mode fields of the graph applications' status bars.

#include "backup/apps/graph/mode_status_bar.h"

#include <string>

#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/number_text/txt_number_format.h"
#include "backup/apps/graph/view/graph_view.h"
#include "backup/memstore/messages/language.h"
#include "backup/memstore/system/sys_setup_flags.h"
#include "backup/widgets/window.h"

namespace {

// Fills the fields of two status bars from the setup flags and redraws them. ModeStatusBar uses
// its id as state: 0 while the modes show, kPointerReadoutId during the pointer readout.
// BeginPointerReadout and EndPointerReadout swap the fields and set the id, and ShowPointer works
// only in between.
const char* MessageText(int number) {
  const char* text = SysMessageText(number);
  return text != nullptr ? text : "";
}

}  // namespace

ModeStatusBar::ModeStatusBar(int statisticsGraph) : statisticsGraph_(statisticsGraph) {
  AddModeFields();
  ShowModes();
}

void ModeStatusBar::AddModeFields() {
  AddField(25, 1, nullptr);
  AddField(statisticsGraph_ != 0 ? 30 : 26, 2, nullptr);
}

void ModeStatusBar::ShowModes() {
  SetFieldText(1, MessageText(SysGetSetupFlag(2) == 1 ? 68 : 67));
  if (statisticsGraph_ != 0) {
    SetFieldText(2, SysGetSetupFlag(24) == 0 ? MessageText(114) : "");
  } else {
    SetFieldText(2, MessageText(SysGetSetupFlag(3) == 2 ? 75 : 76));
  }
  InvalidateBounds();
  Draw();
}

// Removes the text labels and leaves other children alone. The next sibling is read before
// Destroy, because the destroyed child can no longer be asked for it.
void ModeStatusBar::DropFields() {
  Widget* c = firstChild;
  while (c != nullptr) {
    Widget* following = c->NextSibling();
    if (c->TypeCode() == gui_type::kTextLabel) Destroy(c);
    c = following;
  }
}

void ModeStatusBar::BeginPointerReadout() {
  if (id != 0) return;
  id = kPointerReadoutId;
  DropFields();
  AddField(180, 3, nullptr);
}

void ModeStatusBar::EndPointerReadout() {
  if (id != kPointerReadoutId) return;
  id = 0;
  DropFields();
  AddModeFields();
  ShowModes();
}

void ModeStatusBar::ShowPointer(int x, int y, const Window& area, bool tall, const GraphView& view) {
  if (id != kPointerReadoutId) return;
  const Rect& a = area.client;
  const int bottom = tall ? a.bottom : a.bottom - 1;
  // The column starts one right of the left edge: with left 10 and x 5 it becomes 11, and
  // ColumnToX gets 1.
  const int column = x < a.left + 1 ? a.left + 1 : x > a.right ? a.right : x;
  const int row = y < a.top ? a.top : y > bottom ? bottom : y;
  char xs[kTxtNumberBytes] = {};
  char ys[kTxtNumberBytes] = {};
  TxtFormatRealAs(view.ColumnToX(column - a.left), xs, 9, kTxtModeNorm1, 9);
  TxtFormatRealAs(view.RowToY(row - a.top), ys, 9, kTxtModeNorm1, 9);
  const std::string text = std::string("(") + xs + "," + ys + ")";
  SetFieldText(3, text.c_str());
  InvalidateBounds();
  Draw();
}

// The fields are added empty; unlike ModeStatusBar, nothing fills them until ShowModes is called.
SeqHistoryStatusBar::SeqHistoryStatusBar() {
  AddField(48, 2, nullptr);
  AddField(24, 3, nullptr);
  AddField(22, 4, nullptr);
}

void SeqHistoryStatusBar::ShowModes() {
  SetFieldText(4, MessageText(SysGetSetupFlag(2) == 1 ? 68 : 67));
  SetFieldText(3, MessageText(SysGetSetupFlag(3) == 1 ? 76 : 75));
  SetFieldText(2, MessageText(SysGetSetupFlag(4) == 1 ? 70 : 69));
  InvalidateBounds();
  Draw();
}
