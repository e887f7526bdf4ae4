// One function given as text, drawn on top of the current picture without
// plotting the other items again (Built-In templates, dropped expressions,
// texts sent by other applications, the sketch tools' derived graphs).

#include "backup/apps/graph/view/graph_view.h"

#include "backup/apps/graph/windows/graph_value_helpers.h"
#include "backup/apps/statistics/calc/items/stat_graph_record.h"
#include "backup/memstore/system/busy_clock.h"
#include "backup/memstore/system/sys_setup_flags.h"
#include "backup/memstore/text/calc_string.h"

// Turns the given text into tokens, pushes it as a new plot item and plots only that item over the
// picture already there, with a null text read as an empty one. Bad syntax or a list that takes no
// more items ends the call before anything is drawn. The drawing view is loaded and PrepareItems
// run before the members are plotted, and a later error clears the whole item list and the
// statistics results.
int GraphView::DrawFunctionText(const char* text, std::uint32_t flags, bool temporary) {
  int status = 0;
  CalcString tokens;
  TokStringToTokenForm(tokens, CalcString(text != nullptr ? text : ""), &status);
  if (status != 0) {
    owner_.ShowError(status);
    return 1;
  }
  auto item = GraphPlotItem::FromText(flags | kItemOwnsText, tokens.Text(), 0, 0);
  const int before = ItemCount();
  PushItem(std::move(item));
  if (ItemCount() == before) {
    owner_.ShowError(4);
    return 1;
  }
  const int index = ItemCount() - 1;
  owner_.ShowPicture();
  angleUnit_ = SysGetSetupFlag(2);
  RefreshDisplayFlags();
  if ((display_ & kShowFunction) != 0) ShowItemText(index);
  ViewWindowRecord drawing{};
  int error = LoadView(drawing, true);
  if (error == 0) {
    view_ = drawing;
    viewLoaded_ = true;
    SysBusyClockStart();
    error = PrepareItems(nullptr);
    GraphPlotItem& added = Item(index);
    // A list item is plotted member by member, counted from 1, and other items count as one
    // member.
    const int members = (added.flags & kItemList) != 0 ? added.count : 1;
    for (int m = 1; m <= members && error == 0; ++m) error = PlotMember(index, m);
    SysBusyClockStop();
    ViewWindowRecord pane{};
    if (LoadView(pane, false) == 0) view_ = pane;
    SetPixelBounds(owner_.TallPane());
  }
  owner_.SetEditLine("");
  owner_.ShowPicture();
  if (error != 0) {
    owner_.PurgeMessages();
    owner_.ShowError(error);
    ClearItems();
    statcalc::StatGraphClearResults();
    return 1;
  }
  // The item also goes when it brought the count to kGraphMaxItems - 1, which keeps the last
  // places free.
  if (temporary || ItemCount() == kGraphMaxItems - 1) PopItem();
  return 0;
}
