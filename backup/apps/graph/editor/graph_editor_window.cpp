// The Graph & Table editor window and its sheet page.
#include "backup/apps/graph/editor/graph_editor_window.h"

#include <algorithm>
#include <new>

#include <cstring>

#include "backup/apps/graph/editor/graph_editor_menus.h"
#include "backup/apps/graph/editor/graph_memory.h"
#include "backup/apps/graph/windows/data_select_dialog.h"
#include "backup/apps/graph/editor/graph_editor_tools.h"
#include "backup/framework/controls/choice_box.h"
#include "backup/apps/graph/mode_status_bar.h"
#include "backup/core/graph_link_defaults.h"
#include "backup/framework/ui/message_boxes.h"
#include "backup/memstore/messages/language.h"
#include "backup/memstore/variables/mcs_list_items.h"
#include "backup/widgets/message_window.h"
#include "backup/apps/graph/settings/graph_settings.h"
#include "backup/apps/graph/window/graph_window.h"
#include "backup/apps/graph/windows/graph_dialog_parts.h"
#include "backup/apps/graph/windows/graph_editor_dialogs.h"
#include "backup/apps/graph/windows/graph_value_helpers.h"
#include "backup/apps/graph/windows/value_dialogs.h"
#include "backup/memstore/text/calc_string.h"
#include "backup/widgets/message_queue.h"
#include "backup/framework/windows/app_main_window.h"
#include "backup/framework/windows/app_window_factory.h"
#include "backup/matheditor/edit/math_edit.h"
#include "backup/matheditor/edit/math_entry_box.h"
#include "backup/memstore/store/mcs_folders.h"
#include "backup/memstore/store/mcs_marks.h"
#include "backup/memstore/system/sys_setup_flags.h"
#include "backup/widgets/gui_root.h"
#include "backup/widgets/idle_deletion.h"
#include "backup/widgets/widget_geometry.h"

namespace {

bool IsClickSignal(const GuiMessage& m) {
  return m.type >= 136 && (m.type - 136) % 16 == 0 && (m.type - 136) / 16 == m.code;
}

}  // namespace

// The sheet selector.

GraphSheetList::GraphSheetList(const Rect& bounds, Widget* editor)
    : GraphSheetTabs(bounds, kSheets, "Sheet") {
  id = kId;
  const int sheet = GraphGetActiveSheet();
  for (int s = 0; s < kSheets; ++s) SetPageCaption(s, SheetName(s).c_str());
  Relayout();
  page_ = new GraphSheetPage(PageRect(), editor);
  // One page window serves all five sheets.
  for (int s = 0; s < kSheets; ++s) SetPageWindow(s, page_);
  if (sheet > 0 && sheet < kSheets) SelectPage(sheet);
  ShowCurrentPage(0);
}

void GraphSheetList::SheetChanged() {
  GraphSetActiveSheet(CurrentPage());
  page_->Fill();
  InvalidateBounds();
  Draw();
}

void GraphSheetList::ClearSheet() {
  for (int i = 1; i <= GraphSheetPage::kLinesPerSheet; ++i) {
    GraphDeleteFunction(i + GraphSheetPage::kLinesPerSheet * CurrentPage());
  }
  page_->Fill();
  SetDefaultName(CurrentPage());
}

void GraphSheetList::ClearAll() {
  for (int s = 0; s < kSheets; ++s) {
    for (int i = 1; i <= GraphSheetPage::kLinesPerSheet; ++i) GraphDeleteFunction(i + GraphSheetPage::kLinesPerSheet * s);
    SetDefaultName(s);
  }
  page_->ChangePlotKind(kPlotY);
  // Sheet 1, announced even when it was current, so the lines are rebuilt.
  SelectFirstSheet();
  SheetChanged();
}

void GraphSheetList::TabPress(int x, int y) {
  const int tab = TabAt(x, y);
  if (tab < 0) return;
  // Another tab shows that sheet; the current one pressed again is renamed.
  if (tab != CurrentPage()) {
    SelectPage(tab);
    return;
  }
  GuiMessage rename(static_cast<std::uint16_t>(kRenameCommand * 16 + 136), this);
  rename.code = kRenameCommand;
  GuiGetMessageQueue()->Push(rename);
}

std::uint16_t GraphSheetList::Message(GuiMessage& m) {
  if (m.type == kRenameCommand * 16 + 136 && m.code == kRenameCommand) {
    RenameCurrent();
    return 0;
  }
  switch (m.type) {
    case GuiMessage::kPenDown:
      if (m.Y() < PageRect().top) {
        TabPress(m.X(), m.Y());
        return 0;
      }
      break;
    case GuiMessage::kKey:
      if (m.code == 608 || m.code == 609) return 0;
      break;
    default:
      break;
  }
  return TabSelector::Message(m);
}

// The window.

GraphEditorWindow::GraphEditorWindow(const Rect& pane, AppMainWindow* main)
    : AppWorkWindow(pane, nullptr, nullptr, main) {
  SetTypeCode(kType);
  McsTestChangedFor(kType);
  sheets_ = new GraphSheetList(client, this);
  Add(sheets_, 0);
  sheets_->Page().Fill();
}

void GraphEditorWindow::Resize(const Rect& rect) {
  AppWorkWindow::Resize(rect);
  if (sheets_ != nullptr) sheets_->Resize(client);
}

Widget* GraphEditorWindow::DefaultFocusChild() {
  GraphFunctionRow* first = Page().Line(0);
  return first != nullptr ? static_cast<Widget*>(first->FirstEdit()) : static_cast<Widget*>(&Page());
}

::StatusBar* GraphEditorWindow::CreateStatusBar() { return new ModeStatusBar(0); }

const MenuFullItem* GraphEditorWindow::MenuPart() { return GraphEditorMenus(); }

AppToolBar* GraphEditorWindow::CreateToolBar() {
  AppToolBar* bar = AppWorkWindow::CreateToolBar();
  typeSelector_ = GraphEditorAddTools(bar, SysGetSetupFlag(31));
  return bar;
}

void GraphEditorWindow::OnMenuOwnerGained() {
  AppWorkWindow::OnMenuOwnerGained();
  if (auto* bar = static_cast<ModeStatusBar*>(StatusBar())) bar->ShowModes();
}

void GraphEditorWindow::OnMenuOwnerLost() {
  AppWorkWindow::OnMenuOwnerLost();
  // Changes made while active are this window's own: no refresh for them.
  McsTestChangedFor(kType);
}

// A new sheet selector in place of the old one: the current sheet, the tab
// captions and the lines all come from the store again.
void GraphEditorWindow::Rebuild() {
  GuiRoot* root = GuiGetRoot();
  const bool hadFocus = root != nullptr && root->Focus() != nullptr && sheets_->IsAncestorOf(root->Focus());
  // The old selector leaves the tree now but is deleted only once the
  // running handlers have returned: the rebuild may run from a queue that a
  // line of it dispatches while it takes the focus, with that line's
  // handler still below on the stack.
  GraphSheetList* old = sheets_;
  Remove(old, 0);
  GuiDeleteWhenIdle(old);
  sheets_ = new GraphSheetList(client, this);
  Add(sheets_, 0);
  sheets_->Page().Fill();
  // The focus was on a line that is gone: the first line of the new page.
  if (hadFocus) root->SetFocus(DefaultFocusChild());
  InvalidateBounds();
  Draw();
}

void GraphEditorWindow::Command(int id) {
  switch (id) {
    case 3097:
    case 3102:
    case 3103:
      if (sheets_->Page().StoreAll(GraphFunctionRow::kChecking) == 0) AppOpenWindow(id, nullptr, 1);
      return;
    case 3122:
      sheets_->Page().StoreAll(GraphFunctionRow::kChecking);
      return;
    case 3142:  // GMem Store: what is typed is stored first
    case 3141: {  // GMem Recall
      const bool store = id == 3142;
      if (store) sheets_->Page().StoreAll(GraphFunctionRow::kChecking);
      std::string folder;
      std::string name;
      if (GraphSelectData(store ? kGraphStoreDataTitle : kGraphRecallDataTitle, kGraphMemoryItemType, &folder, &name) !=
          gui_id::kOk) {
        return;
      }
      const int code = store ? GraphMemoryStore(folder.c_str(), name.c_str()) : GraphMemoryRecall(folder.c_str(), name.c_str());
      if (code != 0) {
        AppShowError(code, 0);
      } else if (!store) {
        // Rebuilt once the data dialog is gone: the sheets come from the
        // recalled items.
        GuiMessage rebuild(static_cast<std::uint16_t>(3188 * 16 + 136), this);
        rebuild.code = 3188;
        GuiGetMessageQueue()->Push(rebuild);
      }
      return;
    }
    case 3005:
      AppOpenWindow(3005, nullptr, 1);
      return;
    case 3121:
      if (typeSelector_ != nullptr) typeSelector_->Select(SysGetSetupFlag(31));
      if (sheets_->CurrentPage() == GraphGetActiveSheet()) {
        sheets_->Page().Fill();
        InvalidateBounds();
        Draw();
      } else {
        Rebuild();
      }
      return;
    case 3188:
      Rebuild();
      return;
    case GraphSheetList::kId:
      sheets_->SheetChanged();
      return;
    case 3154:
      sheets_->SetDefaultName(sheets_->CurrentPage());
      return;
    case 3156: {
      auto* box = new (std::nothrow) MessageWindow(SysMessageText(758), SysMessageText(161), 1058, 0, nullptr, this);
      if (box != nullptr && box->RunModalAndDestroy() == 1002) sheets_->ClearSheet();
      return;
    }
    case 3157:
      sheets_->ClearSheet();
      return;
    case 1914:
      if (AppConfirmClearAll() == 1002) {
        SysSetSetupFlag(31, 0);
        if (typeSelector_ != nullptr) typeSelector_->Select(0);
        sheets_->ClearAll();
      }
      return;
    case 1029: {
      GuiRoot* root = GuiGetRoot();
      Widget* focus = root != nullptr ? root->Focus() : nullptr;
      if (focus != nullptr && focus->typeCode == 80) {
        GuiMessage clear(GuiMessage::kClear, focus);
        focus->Message(clear);
      }
      return;
    }
    default:
      if (id >= 3143 && id <= 3153) {
        // A Built-In template filled in goes to the graph window as a text
        // drawn there (less its leading "y=").
        CalcString result;
        auto* dialog = new BuiltInFunctionDialog(id - 3143, &result);
        GuiGetRoot()->Add(dialog, 1);
        if (dialog->RunModalAndDestroy() == gui_id::kOk) {
          const char* text = result.Text();
          GraphRequestExpression(std::strlen(text) >= 2 ? text + 2 : "", 1);
        }
        return;
      }
      if (id >= kPlotY && id <= kPlotXLessEq) {
        SysSetSetupFlag(31, id - kPlotY);
        if (typeSelector_ != nullptr) typeSelector_->Select(id - kPlotY);
        sheets_->Page().ChangePlotKind(id);
      }
      return;
  }
}

std::uint16_t GraphEditorWindow::Message(GuiMessage& m) {
  if (IsClickSignal(m) && (m.code == 1029 || m.code == 1914 || m.code >= 2550)) {
    Command(m.code);
    return 1;
  }
  if (m.type == GuiMessage::kQuit || m.type == GuiMessage::kForward || m.type == app_msg::kMayClose) {
    // Leaving the application or the window: every line is stored first.
    Page().StoreAll(GraphFunctionRow::kSilent);
    return AppWorkWindow::Message(m);
  }
  if (m.type == app_msg::kStateChanged) {
    if ((m.code == 1907 || m.code == 1911) && StatusBar() != nullptr) static_cast<ModeStatusBar*>(StatusBar())->ShowModes();
    if (m.code == 1907) {
      SysSetSetupFlag(31, 0);
      sheets_->Page().ChangePlotKind(kPlotY);
    }
    if (m.code == 1907 || m.code == 1914) Command(3121);
    return 1;
  }
  return AppWorkWindow::Message(m);
}

void GraphEditorRegisterWindows() {
  const AppWindowRow row = AppWindowRowOf<GraphEditorWindow>(GraphEditorWindow::kType);
  AppRegisterWindow(208, row);
}
