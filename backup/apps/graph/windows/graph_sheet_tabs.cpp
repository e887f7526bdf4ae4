// Sheet tabs named from a list item of folder "system".

#include "backup/apps/graph/windows/graph_sheet_tabs.h"

#include <cstdint>

#include "backup/apps/graph/windows/graph_value_helpers.h"
#include "backup/core/graph_link_defaults.h"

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
