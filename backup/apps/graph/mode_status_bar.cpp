// The mode fields of the graph applications' status bars.

#include "backup/apps/graph/mode_status_bar.h"

#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/memstore/messages/language.h"
#include "backup/memstore/system/sys_setup_flags.h"

namespace {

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

void ModeStatusBar::EndPointerReadout() {
  if (id != kPointerReadoutId) return;
  id = 0;
  while (firstChild != nullptr) Destroy(firstChild);
  AddModeFields();
  ShowModes();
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
