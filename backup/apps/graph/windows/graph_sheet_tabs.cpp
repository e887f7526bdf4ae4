// Sheet tabs named from a list item of folder "system".

#include "backup/apps/graph/windows/graph_sheet_tabs.h"

#include <cstdint>
#include <new>

#include "backup/apps/graph/windows/graph_value_helpers.h"
#include "backup/apps/graph/windows/value_dialogs.h"
#include "backup/core/graph_link_defaults.h"
#include "backup/memstore/messages/language.h"
#include "backup/widgets/gui_root.h"

// Shows the sheet names of a system list item as tab captions and keeps both in step. A rename
// stores the name, reads it back for the caption and redraws the row. The remaining methods fit
// the page to a new size, find the tab under a press and return to the first sheet.
GraphSheetTabs::GraphSheetTabs(const Rect& bounds, int sheets, const char* item)
    : TabSelector(bounds, 1282, static_cast<std::uint8_t>(sheets), 8), item_(item) {}

std::string GraphSheetTabs::SheetName(int sheet) const { return GraphSheetNameIn(item_, sheet); }

void GraphSheetTabs::SetSheetName(int sheet, const char* name) {
  GraphStoreSheetNameIn(item_, sheet, name);
  SetPageCaption(sheet, SheetName(sheet).c_str());
  RedrawTabRow();
}

void GraphSheetTabs::SetDefaultName(int sheet) {
  char name[16] = {};
  GraphSheetName(sheet + 1, name);
  SetSheetName(sheet, name);
}

void GraphSheetTabs::RenameCurrent() {
  char name[SeqTableInputDialog::kTextBytes + 1] = {};
  auto* dialog = new (std::nothrow) SeqTableInputDialog(SysMessageText(672), SysMessageText(162), name, 8);
  if (dialog == nullptr) return;
  GuiGetRoot()->Add(dialog, 1);
  if (dialog->RunModalAndDestroy() != gui_id::kOk) return;
  // Confirming an empty name restores the default; a cancel has already returned.
  if (name[0] == '\0') {
    SetDefaultName(CurrentPage());
  } else {
    SetSheetName(CurrentPage(), name);
  }
}

void GraphSheetResize(TabSelector& tabs, const Rect& rect) {
  // The class-qualified call avoids virtual dispatch: GraphSheetTabs::Resize calls this function,
  // so a plain Resize would recurse endlessly.
  tabs.Window::Resize(rect);
  tabs.TabSelector::Relayout();
  if (Window* page = tabs.PageWindow(tabs.CurrentPage())) page->Resize(tabs.PageRect());
}

void GraphSheetTabs::Resize(const Rect& rect) { GraphSheetResize(*this, rect); }

int GraphSheetTabs::TabAt(int x, int y) {
  if (y >= PageRect().top || TabWidth() <= 0) return -1;
  // With tab 2 first in view and tabs 30 wide, a press 65 pixels in gives 2 + 2 = 4.
  const int tab = FirstVisibleTab() + (x - bounds.left) / TabWidth();
  return tab >= 0 && tab < PageCount() ? tab : -1;
}

void GraphSheetTabs::SelectFirstSheet() {
  if (CurrentPage() == 0) return;
  if (Window* old = PageWindow(CurrentPage())) {
    if (old->parent == this) Remove(old, 0);
  }
  SelectPage(0);
}
