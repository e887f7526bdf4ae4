#include "backup/apps/statistics/windows/editor/stat_editor_window.h"

#include <algorithm>
#include <array>
#include <new>
#include <string>

#include "backup/apps/graph/windows/view_window_dialog.h"
#include "backup/apps/statistics/calc/items/stat_graph_record.h"
#include "backup/apps/statistics/calc/items/stat_graph_setting.h"
#include "backup/apps/statistics/calc/items/stat_list_cal.h"
#include "backup/apps/statistics/calc/items/stat_list_slots.h"
#include "backup/apps/statistics/calc/record/stat_calc_record.h"
#include "backup/apps/statistics/calc/record/stat_lists.h"
#include "backup/apps/statistics/windows/editor/stat_list_entry_line.h"
#include "backup/memstore/system/busy_clock.h"
#include "backup/widgets/gui_root.h"
#include "backup/widgets/message_window.h"
#include "backup/apps/statistics/windows/dialogs/stat_calc_dialog.h"
#include "backup/apps/statistics/windows/dialogs/stat_graph_set_dialog.h"
#include "backup/apps/statistics/windows/dialogs/stat_sort_dialogs.h"
#include "backup/apps/statistics/windows/editor/stat_cell_input.h"
#include "backup/apps/statistics/windows/editor/stat_list_editor.h"
#include "backup/apps/statistics/windows/editor/stat_list_grid.h"
#include "backup/apps/statistics/windows/results/stat_result_window.h"
#include "backup/core/link_registry.h"
#include "backup/core/stat_items.h"
#include "backup/framework/controls/picture_art.h"
#include "backup/framework/ui/message_boxes.h"
#include "backup/framework/windows/app_main_window.h"
#include "backup/framework/windows/app_tool_bar.h"
#include "backup/framework/windows/app_window_factory.h"
#include "backup/memstore/messages/language.h"
#include "backup/memstore/store/mcs_items.h"
#include "backup/memstore/system/sys_setup_flags.h"
#include "backup/memstore/variables/mcs_list_items.h"
#include "backup/program/prg_status_error.h"
#include "backup/widgets/buttons.h"
#include "backup/widgets/menu.h"
#include "backup/widgets/status_bar.h"

namespace statwin {

namespace {

constexpr std::uint16_t kOn = gui_menu::kEnabled;
constexpr std::uint16_t kCheckItem = gui_menu::kEnabled | gui_menu::kCheck;
constexpr std::uint16_t kRadioItem = gui_menu::kEnabled | gui_menu::kRadio;
constexpr MenuFullItem kMenuEnd = {nullptr, 0, 0, 0, nullptr};
constexpr MenuFullItem kMenuLine = {"", 0, 0, gui_menu::kSeparator, nullptr};

// Command ids of the menus and the icon bar.
enum : std::uint16_t {
  kCmdDeleteList = 1100,
  kCmdDeleteColumn = 1101,
  kCmdDeleteCell = 1102,
  kCmdCloseList = 1103,
  kCmdOpenList = 1104,
  kCmdClearAll = 1105,
  kCmdInsertCell = 1109,
  kCmdCopy = 1027,
  kCmdSelectAll = 1030,
  kCmdSortDescending = 1111,
  kCmdSortAscending = 1112,
  kCmdJumpBottom = 1113,
  kCmdJumpTop = 1114,
  kCmdAutoOn = 1115,
  kCmdAutoOff = 1116,
  kCmdDispStat = 1300,
  kCmdLogisticReg = 1301,
  kCmdOneVariable = 1313,
  kCmdPreviousReg = 1400,
  kCmdGraphFunction = 1401,
  kCmdStatGraph9 = 1402,
  kCmdStatGraph1 = 1410,
  kCmdSetting = 1411,
  kIconMain = 2000,
  kIconGraphEditor = 2001,
  kIconStatGraph = 2002,
  kIconViewWindow = 2003,
  kIconEvaluate = 2012,
  kIconSortAscending = 2005,
  kIconSortDescending = 2006,
  kIconInsertCell = 2007,
  kIconSetting = 2008,
  kIconDeleteCell = 2009,
  kIconDeleteColumn = 2010,
  kIconTwoColumns = 2020,
  kIconThreeColumns = 2021,
  kIconFourColumns = 2022,
  kStatGraphMessage = 3400,
};

// Every menu table stands last entry first: the menu bar adds each entry
// at the front of its menu, so the last entry is the topmost one.
const MenuFullItem kDeleteMenu[] = {{"", 567, kCmdDeleteList, kOn, nullptr},
                                    {"", 566, kCmdDeleteColumn, kOn, nullptr},
                                    {"", 117, kCmdDeleteCell, kOn, nullptr},
                                    kMenuEnd};

// Open List at the top, Clear All at the bottom.
const MenuFullItem kEditMenu[] = {{"", 48, kCmdClearAll, kOn, nullptr},
                                  kMenuLine,
                                  {"", 47, 1030, kOn, nullptr},
                                  {"", 46, 1028, kOn, nullptr},
                                  {"", 45, 1027, kOn, nullptr},
                                  {"", 44, 1026, kOn, nullptr},
                                  kMenuLine,
                                  {"", 568, kCmdInsertCell, kOn, nullptr},
                                  {"", 123, 0, kOn, kDeleteMenu},
                                  {"", 542, kCmdSortDescending, kOn, nullptr},
                                  {"", 541, kCmdSortAscending, kOn, nullptr},
                                  {"", 132, kCmdJumpBottom, kOn, nullptr},
                                  {"", 133, kCmdJumpTop, kOn, nullptr},
                                  kMenuLine,
                                  {"", 658, kCmdCloseList, kOn, nullptr},
                                  {"", 657, kCmdOpenList, kOn, nullptr},
                                  kMenuEnd};

// From the top: One-Variable (543), Two-Variable, then Linear Reg ..
// Logistic Reg, then DispStat.
const MenuFullItem kCalcMenu[] = {{"", 569, kCmdDispStat, kOn, nullptr}, kMenuLine,
                                  {"", 555, 1301, kOn, nullptr}, {"", 554, 1302, kOn, nullptr}, {"", 553, 1303, kOn, nullptr},
                                  {"", 552, 1304, kOn, nullptr}, {"", 551, 1305, kOn, nullptr}, {"", 550, 1306, kOn, nullptr},
                                  {"", 549, 1307, kOn, nullptr}, {"", 548, 1308, kOn, nullptr}, {"", 547, 1309, kOn, nullptr},
                                  {"", 546, 1310, kOn, nullptr}, {"", 545, 1311, kOn, nullptr}, kMenuLine,
                                  {"", 544, 1312, kOn, nullptr}, {"", 543, 1313, kOn, nullptr}, kMenuEnd};

// On above Off.
const MenuFullItem kAutoMenu[] = {{"", 140, kCmdAutoOff, kRadioItem, nullptr},
                                  {"", 141, kCmdAutoOn, kRadioItem | gui_menu::kSelected, nullptr},
                                  kMenuEnd};

// Setting at the top, Stat Window Auto at the bottom.
const MenuFullItem kSetGraphMenu[] = {{"", 275, 0, kOn, kAutoMenu},
                                      kMenuLine,
                                      {"", 565, kCmdPreviousReg, kCheckItem, nullptr},
                                      kMenuLine,
                                      {"", 270, kCmdGraphFunction, kCheckItem, nullptr},
                                      kMenuLine,
                                      {"", 564, 1402, kCheckItem, nullptr},
                                      {"", 563, 1403, kCheckItem, nullptr},
                                      {"", 562, 1404, kCheckItem, nullptr},
                                      {"", 561, 1405, kCheckItem, nullptr},
                                      {"", 560, 1406, kCheckItem, nullptr},
                                      {"", 559, 1407, kCheckItem, nullptr},
                                      {"", 558, 1408, kCheckItem, nullptr},
                                      {"", 557, 1409, kCheckItem, nullptr},
                                      {"", 556, 1410, kCheckItem | gui_menu::kChecked, nullptr},
                                      kMenuLine,
                                      {"", 571, kCmdSetting, kOn, nullptr},
                                      kMenuEnd};

// The bar lays its table out from the last entry: Edit, Calc, SetGraph.
const MenuFullItem kEditorMenus[] = {{"", 570, 0, kOn, kSetGraphMenu},
                                     {"", 116, 0, kOn, kCalcMenu},
                                     {"", 41, 0, kOn, kEditMenu},
                                     kMenuEnd};

const char* Msg(int n) { return SysMessageText(n); }

// A 21 by 15 icon: a one-pixel frame around a glyph of five rows of up to
// thirteen pixels, centred.
PictureArt Icon(std::initializer_list<const char*> glyph) {
  std::array<std::string, 15> rows;
  rows.fill(std::string(21, '.'));
  for (int x = 0; x < 21; ++x) rows[0][static_cast<size_t>(x)] = rows[14][static_cast<size_t>(x)] = '#';
  for (auto& row : rows) row[0] = row[20] = '#';
  int y = 5;
  for (const char* line : glyph) {
    const std::string g(line);
    const size_t left = (21 - g.size()) / 2;
    for (size_t x = 0; x < g.size(); ++x) rows[static_cast<size_t>(y)][left + x] = g[x];
    ++y;
  }
  return PictureArt::OneBit({rows[0].c_str(), rows[1].c_str(), rows[2].c_str(), rows[3].c_str(), rows[4].c_str(),
                             rows[5].c_str(), rows[6].c_str(), rows[7].c_str(), rows[8].c_str(), rows[9].c_str(),
                             rows[10].c_str(), rows[11].c_str(), rows[12].c_str(), rows[13].c_str(), rows[14].c_str()});
}

struct EditorIcons {
  PictureArt statGraph = Icon({"......#......", "...#..#......", "...#..#..#...", "...#..#..#..#", "#############"});
  PictureArt graphEditor = Icon({"#............", "#.......##...", "#.....##.....", "#...##.......", "#############"});
  PictureArt mainArea = Icon({"#...#..#..#.#", "##.##.#.#.###", "#.#.#.###.#.#", "#...#.#.#.#.#", "#...#.#.#.#.#"});
  PictureArt insertCell = Icon({"#####..#.....", "#...#.###....", "#####..#.....", "#...#........", "#####........"});
  PictureArt setting = Icon({"..#...#...#..", "#####.#.#####", "..#...#...#..", "......#......", "#############"});
  PictureArt deleteCell = Icon({"#####........", "#...#.###....", "#####........", "#...#........", "#####........"});
  PictureArt deleteColumn = Icon({"#.#.#........", "#.#.#.###....", "#.#.#........", "#.#.#........", "#.#.#........"});
  PictureArt sortAscending = Icon({"..#.....#....", ".###....##...", "#.#.#...###..", "..#.....####.", "..#.....#####"});
  PictureArt sortDescending = Icon({"..#.....#####", "..#.....####.", "#.#.#...###..", ".###....##...", "..#.....#...."});
  PictureArt evaluate = Icon({"..#..........", "#####..###...", "..#..........", ".......###...", "............."});
  PictureArt viewWindow = Icon({"#############", "#...........#", "#...#####...#", "#...........#", "#############"});
  PictureArt layout = Icon({"#############", "#.....#.....#", "#.....#.....#", "#.....#.....#", "#############"});
  PictureArt twoColumns = Icon({"#.....#.....#", "#.....#.....#", "#.....#.....#", "#.....#.....#", "#.....#.....#"});
  PictureArt threeColumns = Icon({"#...#...#...#", "#...#...#...#", "#...#...#...#", "#...#...#...#", "#...#...#...#"});
  PictureArt fourColumns = Icon({"#..#..#..#..#", "#..#..#..#..#", "#..#..#..#..#", "#..#..#..#..#", "#..#..#..#..#"});
};

const EditorIcons& Icons() {
  static const EditorIcons icons;
  return icons;
}

// The cycle button's states in the order the icon bar adds them: 4, 2, 3
// columns; RefreshSettings selects state 1 for 2 columns, 2 for 3, 0 for 4.
const CycleState* ColumnStates() {
  static const CycleState states[] = {{&Icons().fourColumns.Bitmap(), kIconFourColumns},
                                      {&Icons().twoColumns.Bitmap(), kIconTwoColumns},
                                      {&Icons().threeColumns.Bitmap(), kIconThreeColumns},
                                      {nullptr, 0}};
  return states;
}

// The menu item of a STATSYS record: Previous Reg for 0, StatGraph1 (1410)
// down to StatGraph9 (1402).
std::uint16_t GraphCheckId(int record) {
  return static_cast<std::uint16_t>(record == 0 ? static_cast<int>(kCmdPreviousReg) : kCmdStatGraph1 + 1 - record);
}

// A question of the Delete commands: true for OK.
bool ConfirmDelete(int title, int text) {
  auto* box = new (std::nothrow) MessageWindow(Msg(title), Msg(text), 0x422, 0, nullptr, nullptr);
  return box != nullptr && box->RunModalAndDestroy() == gui_id::kOk;
}

// list1 .. list6 of folder "system" (token names 0xE45D .. 0xE462).
bool IsEditorSystemList(const char* folder, const char* name) {
  return std::string(folder) == "system" && static_cast<unsigned char>(name[0]) == 0xE4 &&
         static_cast<unsigned char>(name[1]) >= 0x5D && static_cast<unsigned char>(name[1]) <= 0x62 && name[2] == '\0';
}

std::uint16_t Clicked(std::uint16_t id) { return GuiMessage::SignalType(id, gui_signal::kClicked); }

// An undefined real inserted before element `row`: 0, or the store's
// status (the list as it was: an element whose value could not be written
// is taken out again).
int InsertUndefinedElement(const char* folder, const char* name, int row) {
  const auto index = static_cast<std::uint32_t>(row - 1);
  if (const int status = McsInsertListElement(folder, name, 12, index, 1)) return status;
  const statcalc::Real undefined = statcalc::Real::Undefined();
  const int status = McsSetListElement(folder, name, 12, index, 1, undefined.v.bytes);
  if (status != 0) McsDeleteListElement(folder, name, index);
  return status;
}

}  // namespace

bool StatDropStaleSlots(int cursorColumn, bool* anyDropped) {
  bool cursorDropped = false;
  if (anyDropped != nullptr) *anyDropped = false;
  const int count = static_cast<int>(ListSysCount());
  for (int s = 1; s <= count && s <= 99; ++s) {
    char folder[9], name[9];
    if (!statcalc::ListSysGetSlot(s, folder, name)) continue;
    if (McsFindItem(folder, name, nullptr, nullptr, nullptr, nullptr) != 0) continue;
    if (!statcalc::StatIsListItem(folder, name)) {
      statcalc::ListSysClearSlot(s);
      statcalc::ListCalSet(s, nullptr);
      cursorDropped |= s == cursorColumn;
      if (anyDropped != nullptr) *anyDropped = true;
    }
  }
  return cursorDropped;
}

StatEditorWindow::StatEditorWindow(const Rect& bounds, AppMainWindow* owner, int columnCount, int column, int row)
    : AppWorkWindow(bounds, nullptr, nullptr, owner) {
  SetTypeCode(kTypeCode);
  editor_ = new (std::nothrow) StatListEditor(client, columnCount, column, row);
  if (editor_ != nullptr) Add(editor_, 0);
  if (editor_ != nullptr && editor_->Grid() != nullptr) RememberFocus(editor_->Grid()->FirstDataCell());
}

void StatEditorWindow::Resize(const Rect& r) {
  AppWorkWindow::Resize(r);
  if (editor_ != nullptr) editor_->Resize(client);
}

const MenuFullItem* StatEditorWindow::MenuPart() { return kEditorMenus; }

::StatusBar* StatEditorWindow::CreateStatusBar() { return new (std::nothrow)::StatusBar(); }

void StatEditorWindow::InitStatusBar(::StatusBar* bar) {
  if (bar == nullptr) return;
  bar->AddField(25, 1, "");
  bar->AddField(30, 2, "");
  bar->AddField(45, 3, "");
}

void StatEditorWindow::ShowModes() {
  ::StatusBar* bar = StatusBar();
  if (bar == nullptr) return;
  WriteModes(bar);
  bar->InvalidateBounds();
  bar->Draw();
}

void StatEditorWindow::WriteModes(::StatusBar* bar) {
  bar->SetFieldText(1, Msg(SysGetSetupFlag(2) == 0 ? 67 : 68));
  bar->SetFieldText(2, SysGetSetupFlag(24) == 0 ? Msg(114) : "");
  bar->SetFieldText(3, Msg(SysGetSetupFlag(4) == 0 ? 69 : 70));
}

AppToolBar* StatEditorWindow::CreateToolBar() {
  AppToolBar* bar = AppWorkWindow::CreateToolBar();
  if (bar == nullptr) return nullptr;
  const EditorIcons& art = Icons();
  auto add = [bar](const PictureArt& picture, std::uint16_t id, int page) {
    auto* button = new (std::nothrow) BitmapButton(0, 0, &picture.Bitmap(), id, 0x8000, 1);
    if (button != nullptr) bar->AddToPage(button, 0, page);
  };
  add(art.statGraph, kIconStatGraph, 0);
  add(art.graphEditor, kIconGraphEditor, 0);
  add(art.mainArea, kIconMain, 0);
  add(art.setting, kIconSetting, 0);
  add(art.deleteCell, kIconDeleteCell, 0);
  add(art.deleteColumn, kIconDeleteColumn, 0);
  add(art.insertCell, kIconInsertCell, 0);
  cycle_ = new (std::nothrow) CycleBitmapButton(Rect{0, 0, 20, 14}, ColumnStates(), 0x8000);
  if (cycle_ != nullptr) bar->AddToPage(cycle_, 0, 1);
  add(art.sortAscending, kIconSortAscending, 1);
  add(art.sortDescending, kIconSortDescending, 1);
  add(art.evaluate, 2012, 1);
  add(art.viewWindow, kIconViewWindow, 1);
  add(art.layout, 1904, 1);
  return bar;
}

void StatEditorWindow::AfterCreateChildren() { RefreshSettings(); }

void StatEditorWindow::SetRadio(std::uint16_t id, bool on) { SetMenuItemSelected(id, on ? 1 : 0); }

void StatEditorWindow::RefreshSettings(bool draw) {
  const int flag = SysGetSetupFlag(6);
  const int columns = flag == 0 ? 2 : flag == 2 ? 4 : 3;
  // Set only a changed state: the button draws itself, and the tool bar
  // may not be in place yet.
  const int state = columns == 2 ? 1 : columns == 3 ? 2 : 0;
  if (cycle_ != nullptr && cycle_->State() != state) cycle_->SetState(state);
  if (editor_ != nullptr && editor_->Grid() != nullptr) editor_->Grid()->SetVisibleColumns(columns);
  SetMenuItemChecked(kCmdGraphFunction, StatSysGraphFlag() != 0 ? 1 : 0);
  for (int record = 0; record <= 9; ++record) {
    statcalc::StatGraphSetting s;
    const bool on = s.Load(static_cast<uint32_t>(record)) == 0 && s.on != 0;
    SetMenuItemChecked(GraphCheckId(record), on ? 1 : 0);
  }
  const bool automatic = SysGetSetupFlag(24) == 0;
  SetRadio(kCmdAutoOn, automatic);
  SetRadio(kCmdAutoOff, !automatic);
  DropStaleSlots();
  if (draw) ShowModes();
}

// Stale slots dropped; when the cursor's column was one of them, the
// cursor goes to its name row at the top and the entry strip follows
// (signal 902, queued).
void StatEditorWindow::DropStaleSlots() {
  StatListGrid* grid = editor_ != nullptr ? editor_->Grid() : nullptr;
  if (StatDropStaleSlots(grid != nullptr ? grid->Column() : 0) && grid != nullptr) grid->CursorColumnDropped();
}

// After a command that changed the lists or the layout: the visible cells
// read again and drawn at once (cells, row numbers and lines), then the
// entry strip for the cursor cell.
void StatEditorWindow::AfterDataChange() {
  if (editor_ == nullptr || editor_->Grid() == nullptr) return;
  StatListGrid* grid = editor_->Grid();
  grid->RefreshCells();
  grid->InvalidateClient();
  grid->Draw();
  editor_->ShowEntry();
  editor_->FocusCursor();
}

void StatEditorWindow::RunCalculation(int calcType) {
  if (editor_ != nullptr) editor_->EndEdit(false);
  StatCalcRequest request;
  request.calcType = static_cast<std::int16_t>(calcType);
  if (auto* dialog = new (std::nothrow) StatCalcDialog(&request)) dialog->RunModalAndDestroy();
  if (!InPane()) return;
  statcalc::StatGraphSetting previous;
  SetMenuItemChecked(kCmdPreviousReg, previous.Load(0) == 0 && previous.on != 0 ? 1 : 0);
  AfterDataChange();
}

// Switches a STATSYS record's graph on or off (record 0: Previous Reg).
void StatEditorWindow::ToggleGraph(int record) {
  statcalc::StatGraphSetting s;
  if (s.Load(static_cast<uint32_t>(record)) != 0) return;
  s.on = s.on != 0 ? 0 : 1;
  if (s.Store(static_cast<uint32_t>(record)) != 0) return;
  SetMenuItemChecked(GraphCheckId(record), s.on);
}

// A SetGraph check item's new state: Graph Function sets the graph flag,
// the others switch their STATSYS record on or off.
void StatEditorWindow::SetGraphCheck(std::uint16_t id, bool on) {
  if (id == kCmdGraphFunction) {
    StatSysSetGraphFlag(on ? 1 : 0);
    SetMenuItemChecked(id, StatSysGraphFlag() != 0 ? 1 : 0);
    return;
  }
  const int record = id == kCmdPreviousReg ? 0 : kCmdStatGraph1 + 1 - id;
  statcalc::StatGraphSetting s;
  if (s.Load(static_cast<uint32_t>(record)) == 0) {
    s.on = on ? 1 : 0;
    s.Store(static_cast<uint32_t>(record));
  }
  SetMenuItemChecked(id, s.Load(static_cast<uint32_t>(record)) == 0 && s.on != 0 ? 1 : 0);
}

void StatEditorWindow::ClearAll() {
  if (AppConfirmClearAll() != gui_id::kOk || !InPane()) return;
  LinkResetEntries("Stat List");
  statcalc::StatCalcRecord record;
  record.ClearResults();
  SysSetSetupFlag(6, 1);
  SysSetSetupFlag(24, 0);
  statcalc::StatGraphSetting::RecreateAll(10);
  ListSysRecreate();
  StatCalcStateReset();
  statcalc::ListCalDelete();
  if (editor_ != nullptr && editor_->Grid() != nullptr) {
    editor_->EndEdit(true);
    editor_->Grid()->SetVisibleColumns(3);
    editor_->Grid()->Select(1, 1);
    editor_->Grid()->ScrollToRow(1);
    editor_->Grid()->RecomputeVerticalMaximum();
  }
  RefreshSettings();
  AfterDataChange();
}

// Jump to Top: row 1, or row 0 on a column naming no list. Jump to
// Bottom: the row after the last element (9999 at most), row 0 on such a
// column.
void StatEditorWindow::Jump(bool bottom) {
  if (editor_ == nullptr || editor_->Grid() == nullptr) return;
  editor_->EndEdit(false);
  StatListGrid* grid = editor_->Grid();
  char folder[9], name[9];
  const bool named = statcalc::ListSysGetSlot(grid->Column(), folder, name) && statcalc::StatIsListItem(folder, name);
  int row = named ? 1 : 0;
  if (bottom && named) {
    const int32_t n = statcalc::StatSlotLength(grid->Column());
    row = n >= 9999 ? 9999 : static_cast<int>(n < 0 ? 0 : n) + 1;
  }
  grid->Select(grid->Column(), row);
  // The view starts at row 1, or ends on the bottom row.
  grid->ScrollToRow(bottom && row >= 1 ? std::max(row - grid->VisibleRows() + 1, 1) : 1);
  AfterDataChange();
}

void StatEditorWindow::SetColumns(int count) {
  SysSetSetupFlag(6, static_cast<std::uint8_t>(count == 2 ? 0 : count == 3 ? 1 : 2));
  if (editor_ == nullptr || editor_->Grid() == nullptr) return;
  StatListGrid* grid = editor_->Grid();
  grid->SetVisibleColumns(count);
  // An entry under way goes on: only the cells are laid out and read again,
  // the cursor cell keeps its ">" and the entry line its text and focus.
  if (editor_->Entry() != nullptr && editor_->Entry()->IsEditing()) {
    grid->RefreshCells();
    grid->InvalidateClient();
    grid->Draw();
    return;
  }
  AfterDataChange();
}

// The statistics graph window over the ten prepared graphs: request 3093
// with graph functions drawn too, else 3091. The window takes the set; a
// set no window took is freed here.
void StatEditorWindow::OpenStatGraph() {
  if (editor_ != nullptr) editor_->EndEdit(false);
  statcalc::StatGraphSet* set = nullptr;
  graphBusy_ = true;
  const int built = statcalc::StatGraphLoadAll(&set, 0, nullptr, 0);
  // The loading may ask for the histogram's interval in a dialog.
  if (!InPane()) {
    if (built != 0 && set != nullptr) statcalc::StatGraphFreeAll(set);
    return;
  }
  graphBusy_ = false;
  if (built == 0) {
    RefreshSettings();
    AfterDataChange();
    return;
  }
  if (AppOpenWindow(StatSysGraphFlag() != 0 ? 3093 : 3091, set, 1) == nullptr) statcalc::StatGraphFreeAll(set);
}

// The list of the current column, when its slot names an existing list.
bool StatEditorWindow::ColumnList(char folder[9], char name[9], int* readOnly) const {
  if (editor_ == nullptr || editor_->Grid() == nullptr) return false;
  int locked = 0;
  if (!statcalc::ListSysGetSlot(editor_->Grid()->Column(), folder, name, &locked)) return false;
  if (!statcalc::StatIsListItem(folder, name)) return false;
  if (readOnly != nullptr) *readOnly = locked;
  return true;
}

// The column's list when it may be changed; a read-only one shows 47.
bool StatEditorWindow::WritableColumnList(char folder[9], char name[9]) const {
  int readOnly = 0;
  if (!ColumnList(folder, name, &readOnly)) return false;
  if (readOnly != 0) {
    AppShowError(47, 0);
    return false;
  }
  return true;
}

void StatEditorWindow::CloseList() {
  if (editor_ == nullptr || editor_->Grid() == nullptr) return;
  editor_->EndEdit(false);
  StatListGrid* grid = editor_->Grid();
  const int column = grid->Column();
  grid->Select(column, 0);
  grid->ScrollToRow(1);
  statcalc::ListSysClearSlot(column);
  statcalc::ListCalSet(column, nullptr);
  DropStaleSlots();
  grid->RecomputeVerticalMaximum();
  AfterDataChange();
}

void StatEditorWindow::OpenList() {
  if (editor_ == nullptr || editor_->Grid() == nullptr) return;
  editor_->EndEdit(false);
  editor_->Grid()->Select(editor_->Grid()->Column(), 0);
  editor_->Grid()->ScrollToRow(1);
  AfterDataChange();
  // The entry line takes the focus, ready for a list name.
  if (StatListEntryLine* entry = editor_->Entry()) {
    entry->BeginEdit();
    entry->SetEditing(true);
    if (GuiRoot* root = GuiGetRoot()) root->SetFocus(entry);
    editor_->Grid()->ShowEntryMark(true);
  }
}

void StatEditorWindow::InsertCell() {
  char folder[9], name[9];
  if (!WritableColumnList(folder, name)) return;
  StatListGrid* grid = editor_->Grid();
  const int32_t length = statcalc::StatSlotLength(grid->Column());
  const int row = grid->Row();
  if (length >= 9999 || row == 0 || row > length + 1) return;
  editor_->EndEdit(false);
  if (const int status = InsertUndefinedElement(folder, name, row)) AppShowError(PrgMcsStatusToError(status), 0);
  if (!InPane()) return;
  grid->RecomputeVerticalMaximum();
  grid->ScrollToCursor();
  AfterDataChange();
}

void StatEditorWindow::DeleteCell() {
  char folder[9], name[9];
  if (!WritableColumnList(folder, name)) return;
  const int row = editor_->Grid()->Row();
  if (row < 1 || row > 9999) return;
  editor_->EndEdit(false);
  statcalc::StatListDeleteElement(folder, name, row);
  AfterDataChange();
}

void StatEditorWindow::DeleteColumn() {
  char folder[9], name[9];
  int readOnly = 0;
  if (!ColumnList(folder, name, &readOnly) || !ConfirmDelete(582, 583) || !InPane()) return;
  if (readOnly != 0) {
    AppShowError(47, 0);
    return;
  }
  const int column = editor_->Grid()->Column();
  if (const std::uint16_t e = statcalc::StatSlotCreateList(column)) AppShowError(e, 0);
  if (!InPane()) return;
  editor_->EndEdit(false);
  editor_->Grid()->Select(column, 1);
  editor_->Grid()->ScrollToRow(1);
  editor_->Grid()->RecomputeVerticalMaximum();
  AfterDataChange();
}

void StatEditorWindow::DeleteListVariable() {
  char folder[9], name[9];
  if (!ColumnList(folder, name, nullptr) || !ConfirmDelete(584, 585) || !InPane()) return;
  editor_->EndEdit(false);
  const int column = editor_->Grid()->Column();
  // list1 .. list6 stay as empty lists; any other list is deleted.
  const std::uint16_t e = IsEditorSystemList(folder, name) ? statcalc::StatSlotCreateList(column)
                                                           : statcalc::StatSlotDeleteList(column);
  if (e != 0) {
    AppShowError(e, 0);
    return;
  }
  CloseList();
}

// Stored expressions replaced by their values: the cursor's element on a
// data row, every element on the name or Cal row (a break stops it with
// error 1). A failing element keeps its expression.
void StatEditorWindow::EvaluateCells() {
  if (editor_ == nullptr || editor_->Grid() == nullptr) return;
  if (editor_->Entry() != nullptr && editor_->Entry()->HasStatus(gui_status::kFocusPath)) return;
  char folder[9], name[9];
  if (!WritableColumnList(folder, name)) return;
  StatListGrid* grid = editor_->Grid();
  const int row = grid->Row();
  if (row >= 1 && row <= 9999) {
    statcalc::StatSlotEvaluateElement(grid->Column(), row);
  } else {
    SysBusyClockStart();
    const int32_t length = statcalc::StatSlotLength(grid->Column());
    for (int j = 1; j <= length; ++j) {
      statcalc::StatSlotEvaluateElement(grid->Column(), j);
      if (statcalc::StatPollBreak() != 0) {
        AppShowError(1, 0);
        break;
      }
    }
  }
  if (!InPane()) return;
  AfterDataChange();
}

// Lists deleted or replaced elsewhere while the editor was away: a slot
// naming a missing list is cleared (the cursor's column goes to its name
// row), and slots naming something that is no list are dropped.
bool StatEditorWindow::CheckSlotsOnActivation() {
  if (editor_ == nullptr || editor_->Grid() == nullptr) return false;
  bool changed = false;
  const int count = static_cast<int>(ListSysCount());
  for (int slot = 1; slot <= count && slot <= 99; ++slot) {
    char folder[9], name[9];
    if (!statcalc::ListSysGetSlot(slot, folder, name)) continue;
    if (McsFindItem(folder, name, nullptr, nullptr, nullptr, nullptr) == 0) continue;
    statcalc::ListSysClearSlot(slot);
    statcalc::ListCalSet(slot, nullptr);
    changed = true;
  }
  StatListGrid* grid = editor_->Grid();
  char folder[9], name[9];
  if (changed && !statcalc::ListSysGetSlot(grid->Column(), folder, name)) grid->Select(grid->Column(), 0);
  bool dropped = false;
  if (StatDropStaleSlots(grid->Column(), &dropped)) grid->CursorColumnDropped();
  if (changed || dropped) AfterDataChange();
  return changed || dropped;
}

// Every focus gained: slots whose lists went away are dropped, and an
// entry under way then ends (remembered for the pane notice 1904); the
// focus goes to the cursor cell, or to the grid while it is out of view.
void StatEditorWindow::Activated() {
  StatListGrid* grid = editor_ != nullptr ? editor_->Grid() : nullptr;
  if (grid == nullptr) return;
  if (firstActivation_) {
    firstActivation_ = false;
    editor_->FocusCursor();
    CheckSlotsOnActivation();
    RefreshSettings();
  }
  editCancelled_ = false;
  if (CheckSlotsOnActivation()) {
    editor_->ShowEntry();
    editor_->EndEdit(false);
    editCancelled_ = true;
  }
  FocusAsOnActivation();
}

void StatEditorWindow::FocusAsOnActivation() {
  StatListGrid* grid = editor_ != nullptr ? editor_->Grid() : nullptr;
  if (grid == nullptr) return;
  if (grid->CursorCell() == nullptr) {
    if (GuiRoot* root = GuiGetRoot(); root != nullptr && FrontPaneIsEditor()) root->SetFocus(grid);
    RememberFocus(grid);
    return;
  }
  if (editor_->Entry() != nullptr && editor_->Entry()->HasStatus(gui_status::kFocusPath)) return;
  editor_->FocusCursor();
  RememberFocus(grid->CursorCell());
}

bool StatEditorWindow::FrontPaneIsEditor() const {
  AppMainWindow* main = MainWindow() != nullptr ? MainWindow() : AppFindMainWindow();
  return main == nullptr || (main->MenuOwner() != nullptr && main->MenuOwner()->TypeCode() == kTypeCode);
}

// The framework's pane and setting notices (3841): the status bar always;
// 1904 (the pane layout) ends an entry an activation cancelled and grows
// the vertical range to longer lists, the others read the settings again.
// The settings are read only by the front pane's editor.
void StatEditorWindow::PaneNotice(std::uint16_t code) {
  ShowModes();
  StatListGrid* grid = editor_ != nullptr ? editor_->Grid() : nullptr;
  if (grid == nullptr) return;
  if (code == 1904) {
    if (editCancelled_) {
      editor_->EndEdit(true);
      editCancelled_ = false;
    }
    if (FrontPaneIsEditor()) RefreshSettings();
    grid->GrowVerticalMaximum();
    grid->RefreshCells();
  } else {
    if (FrontPaneIsEditor()) RefreshSettings();
    grid->RefreshCells();
    editor_->ShowEntry();
  }
  grid->InvalidateClient();
  grid->Draw();
  FocusAsOnActivation();
}

void StatEditorWindow::OnMenuOwnerGained() {
  AppWorkWindow::OnMenuOwnerGained();
  StatListGrid* grid = editor_ != nullptr ? editor_->Grid() : nullptr;
  if (grid == nullptr) return;
  // The status bar is not in place yet: the main window draws it next,
  // with the texts the settings notices keep current.
  RefreshSettings(false);
  grid->GrowVerticalMaximum();
  grid->RefreshCells();
  grid->InvalidateClient();
  editor_->ShowEntry(false);
}

void StatEditorWindow::OnMenuOwnerLost() {
  AppWorkWindow::OnMenuOwnerLost();
  StatListGrid* grid = editor_ != nullptr ? editor_->Grid() : nullptr;
  if (grid == nullptr) return;
  // An unfinished entry is not carried to the other pane. A tap there has
  // already taken the focus, and the cursor cell must not go on showing ">".
  if (!editor_->EndEdit(false)) editor_->DropEntryAfterFocusLeft();
  grid->RefreshCells();
  grid->InvalidateClient();
  editor_->ShowEntry();
}

// Select All and Copy work on the entry line: while it is in use its own
// select-all or copy; else Select All gives it the focus and Copy puts
// its text on the clipboard.
void StatEditorWindow::EntryCommand(std::uint16_t id) {
  StatListEntryLine* entry = editor_ != nullptr ? editor_->Entry() : nullptr;
  GuiRoot* root = GuiGetRoot();
  if (entry == nullptr || root == nullptr) return;
  const bool inUse = entry->HasStatus(gui_status::kFocusPath);
  if (id == kCmdSelectAll) {
    if (inUse) {
      entry->SelectAll();
    } else {
      root->SetFocus(entry);
    }
    return;
  }
  if (inUse) {
    GuiMessage copy(GuiMessage::kCopy, entry);
    entry->Message(copy);
  } else if (entry->Text() != nullptr && entry->Text()[0] != '\0') {
    root->SetClipboardText(entry->Text());
  }
}

bool StatEditorWindow::RunCommand(std::uint16_t id) {
  if (id >= kCmdLogisticReg && id <= kCmdOneVariable) {
    RunCalculation(kCmdOneVariable + 1 - id);
    return true;
  }
  if (id >= kCmdStatGraph9 && id <= kCmdStatGraph1) {
    ToggleGraph(kCmdStatGraph1 + 1 - id);
    return true;
  }
  switch (id) {
    case kCmdDispStat:
      if (const int e = StatShowPublishedResults(); e != 0) AppShowError(e, 0);
      return true;
    case kCmdPreviousReg:
      ToggleGraph(0);
      return true;
    case kCmdGraphFunction:
      StatSysSetGraphFlag(StatSysGraphFlag() != 0 ? 0 : 1);
      SetMenuItemChecked(kCmdGraphFunction, StatSysGraphFlag());
      return true;
    case kCmdSetting:
    case kIconSetting:
      if (editor_ != nullptr) editor_->EndEdit(false);
      if (auto* dialog = new (std::nothrow) StatGraphSetDialog()) dialog->RunModalAndDestroy();
      if (!InPane()) return true;
      RefreshSettings();
      return true;
    case kCmdAutoOn:
    case kCmdAutoOff:
      SysSetSetupFlag(24, id == kCmdAutoOn ? 0 : 1);
      SetRadio(kCmdAutoOn, id == kCmdAutoOn);
      SetRadio(kCmdAutoOff, id == kCmdAutoOff);
      ShowModes();
      return true;
    case kCmdSortAscending:
    case kIconSortAscending:
    case kCmdSortDescending:
    case kIconSortDescending: {
      if (editor_ != nullptr) editor_->EndEdit(false);
      const bool ascending = id == kCmdSortAscending || id == kIconSortAscending;
      if (auto* dialog = new (std::nothrow) SortCountDialog(ascending, ascending ? 541 : 542)) dialog->RunModalAndDestroy();
      if (!InPane()) return true;
      AfterDataChange();
      return true;
    }
    case kCmdJumpTop:
    case kCmdJumpBottom:
      Jump(id == kCmdJumpBottom);
      return true;
    case kCmdClearAll:
      ClearAll();
      return true;
    case kCmdOpenList:
      OpenList();
      return true;
    case kCmdSelectAll:
    case kCmdCopy:
      EntryCommand(id);
      return true;
    case kCmdCloseList:
      CloseList();
      return true;
    case kCmdInsertCell:
    case kIconInsertCell:
      InsertCell();
      return true;
    case kCmdDeleteCell:
    case kIconDeleteCell:
      DeleteCell();
      return true;
    case kCmdDeleteColumn:
    case kIconDeleteColumn:
      DeleteColumn();
      return true;
    case kCmdDeleteList:
      DeleteListVariable();
      return true;
    case kIconEvaluate:
      EvaluateCells();
      return true;
    case kIconTwoColumns:
      SetColumns(2);
      return true;
    case kIconThreeColumns:
      SetColumns(3);
      return true;
    case kIconFourColumns:
      SetColumns(4);
      return true;
    case kIconStatGraph:
      OpenStatGraph();
      return true;
    case kIconViewWindow:
      // The graph application's View Window, for the graph window's view.
      if (editor_ != nullptr) editor_->EndEdit(false);
      GraphRunViewWindowDialog();
      if (!InPane()) return true;
      AfterDataChange();
      return true;
    case kIconMain:
    case kIconGraphEditor:
      if (editor_ != nullptr) editor_->EndEdit(false);
      AppOpenWindow(id == kIconMain ? 203 : 208, nullptr, 1);
      return true;
    default:
      return false;
  }
}

std::uint16_t StatEditorWindow::Message(GuiMessage& m) {
  if (m.type == kStatGraphMessage) {
    WorkWindowRef hold(this);
    OpenStatGraph();
    return 0;
  }
  if (m.type == GuiMessage::kFocusGained && !graphBusy_ && editor_ != nullptr && editor_->EntryActive()) Activated();
  if (m.type == app_msg::kStateChanged && (m.code == 1904 || m.code == 1905 || (m.code >= 1907 && m.code <= 1912))) {
    PaneNotice(m.code);
    return AppWorkWindow::Message(m);
  }
  // The SetGraph menu's check items say on or off, the Stat Window Auto
  // items that they were chosen; plain items and icons click.
  if (GuiMessage::IsSignal(m.type)) {
    const int n = GuiMessage::SignalNumber(m.type);
    const std::uint16_t id = GuiMessage::SignalId(m.type);
    if ((n == gui_signal::kOn || n == gui_signal::kOff) && id >= kCmdPreviousReg && id <= kCmdStatGraph1) {
      SetGraphCheck(id, n == gui_signal::kOn);
      return 0;
    }
    if (n == gui_signal::kSelected && (id == kCmdAutoOn || id == kCmdAutoOff)) {
      RunCommand(id);
      return 0;
    }
  }
  if (GuiMessage::IsSignal(m.type) && GuiMessage::SignalNumber(m.type) == gui_signal::kClicked &&
      m.type == Clicked(GuiMessage::SignalId(m.type))) {
    const std::uint16_t id = GuiMessage::SignalId(m.type);
    // A command's dialog runs a loop of its own, and a quit taken there
    // closes the main window with this pane: the reference keeps the
    // window alive until the command has seen that (InPane) and returned.
    WorkWindowRef hold(this);
    if (RunCommand(id)) return 0;
    // The main window's View Window and setting commands: an unfinished
    // entry is dropped before their dialogs change what the cells show.
    if ((id == 1905 || (id >= 1907 && id <= 1912)) && editor_ != nullptr) editor_->EndEdit(false);
  }
  return AppWorkWindow::Message(m);
}

}  // namespace statwin
