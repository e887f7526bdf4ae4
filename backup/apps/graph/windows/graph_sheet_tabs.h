#pragma once
// The sheet tabs both function editors put over their page: the captions
// are the sheet names kept as 16-byte elements of a list item of folder
// "system", so renaming a tab writes the item and redraws the tab row.

#include <string>

#include "backup/framework/controls/tab_selector.h"

// The resize every editor's tabs share: the tabs take the new rectangle and
// are measured again, and the current page's window covers the new page
// area.
void GraphSheetResize(TabSelector& tabs, const Rect& rect);

class GraphSheetTabs : public TabSelector {
 public:
  std::string SheetName(int sheet) const;
  void SetSheetName(int sheet, const char* name);
  // The language's default name with the sheet's number.
  void SetDefaultName(int sheet);
  // The current sheet's name from the text dialog, at most 8 characters;
  // an empty name brings the default name back.
  void RenameCurrent();
  // The tabs measured again for the new width and the current page's
  // window over the new page area.
  void Resize(const Rect& rect) override;

 protected:
  // `item` names the list item and must outlive the tabs (a literal).
  GraphSheetTabs(const Rect& bounds, int sheets, const char* item);
  // The tab under a press in the tab row; -1 for none.
  int TabAt(int x, int y);
  // Sheet 1 becomes the current page, its old page window taken off.
  void SelectFirstSheet();

 private:
  const char* item_;
};
