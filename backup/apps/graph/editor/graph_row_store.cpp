// Storing an editor page line by line.
#include "backup/apps/graph/editor/graph_row_store.h"

#include <new>

#include "backup/framework/controls/progress.h"
#include "backup/framework/ui/message_boxes.h"
#include "backup/memstore/messages/language.h"
#include "backup/memstore/system/busy_clock.h"
#include "backup/shell/shell_break.h"
#include "backup/widgets/gui_root.h"

int GraphStoreLinesInTurn(int count, bool checking, const std::function<int(int, bool)>& store) {
  SysBusyClockStart();
  GuiRoot* root = GuiGetRoot();
  ProgressBox* progress = nullptr;
  if (!checking && root != nullptr) {
    progress = new (std::nothrow) ProgressBox(SysMessageText(1194), SysMessageText(142), 0, 0, 0, nullptr, nullptr);
    if (progress != nullptr) root->Add(progress, 1);
  }
  int result = 0;
  for (int k = 0; k < count; ++k) {
    if (checking && ShellPollBreak() != 0) {
      // The busy period ends with the break, so the break is not seen again.
      SysBusyClockStop();
      AppShowError(1, 0);
      return 1;
    }
    // Silent mode only notes the failure and goes on, so one bad line does not keep the later ones
    // from being stored.
    if (store(k, checking) != 0) {
      result = 1;
      if (checking) break;
    }
    if (progress != nullptr && progress->Bar() != nullptr) {
      // The division comes first, so the step is a whole number: 20 lines move the bar by 5 each
      // and end at 100.
      progress->Bar()->SetValue(static_cast<std::int16_t>(100 / count * (k + 1)), 1);
    }
  }
  // The box is made only when root is not null, so root needs no second test here.
  if (progress != nullptr) root->Destroy(progress);
  return result;
}

bool GraphRowsInView(const Rect& client, const Rect& box) {
  return box.top >= client.top && box.bottom <= client.bottom;
}

int GraphScrollDeltaToShow(const Rect& client, const Rect& box, bool toTop) {
  // With a client of rows 0 to 99, a box at 90 to 119 gives 99 - 119 = -20 and the lines move up;
  // a box whose top is -15 gives 15 and they move down.
  if (toTop || box.bottom - box.top > client.bottom - client.top || box.top < client.top) return client.top - box.top;
  return client.bottom - box.bottom;
}
