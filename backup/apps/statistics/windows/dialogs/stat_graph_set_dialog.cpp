/*
 * Edits nine graph settings as copies in memory and writes them back only when Set is clicked. One
 * page serves all nine tabs: ShowTab points it at another copy, and the page's Message writes each
 * choice straight into the copy it points at. The rows below XList depend on the graph type, so
 * Layout decides which are present and SetRow destroys and rebuilds them. The page only borrows
 * the setting, which must outlive its use there.
 */
#include "backup/apps/statistics/windows/dialogs/stat_graph_set_dialog.h"

#include <new>

#include "backup/framework/controls/tab_selector.h"
#include "backup/memstore/messages/language.h"
#include "backup/widgets/buttons.h"
#include "backup/widgets/gui_root.h"
#include "backup/widgets/gui_message.h"
#include "backup/widgets/widget_geometry.h"

namespace statwin {

namespace {

constexpr std::uint16_t kGraphSetLabelStyle = 0x4041;
constexpr std::uint16_t kSetClicked = GuiMessage::SignalType(1002, gui_signal::kClicked);

// Returns the label so that SetRow can keep it and remove it later; null when it could not be
// allocated.
TextLabel* Label(Widget& parent, const Rect& r, int message) {
  auto* label = new (std::nothrow) TextLabel(r, SysMessageText(message), 0, kGraphSetLabelStyle);
  if (label != nullptr) parent.Add(label, 0);
  return label;
}

template <class T>
void DestroyChild(Widget& parent, T*& child) {
  // The child leaves its parent before it is deleted, so the parent keeps no dangling pointer. The
  // caller's pointer is then cleared, and a second call does nothing.
  if (child == nullptr) return;
  parent.Remove(child, 0);
  delete child;
  child = nullptr;
}

}  // namespace

StatGraphSettingPage::StatGraphSettingPage(const Rect& bounds, statcalc::StatGraphSetting* setting)
    : Window(bounds, 1), setting_(setting) {
  const Rect c = client;
  const int L = c.left, T = c.top;
  Label(*this, geo::Make(L + 2, T, L + 42, T + 15), 628);
  on_ = new (std::nothrow) RadioButton(L + 50, T + 1, SysMessageText(141), kOnId, 0x8000);
  off_ = new (std::nothrow) RadioButton(L + 100, T + 1, SysMessageText(140), kOffId, 0x8000);
  if (on_ != nullptr) Add(on_, 0);
  if (off_ != nullptr) Add(off_, 0);
  Label(*this, geo::Make(L + 2, T + 15, L + 42, T + 30), 152);
  type_ = new (std::nothrow) StatChoiceBox(geo::Make(L + 50, T + 16, L + 140, T + 91), kTypeId, 2);
  if (type_ != nullptr) {
    // Counting down with insertion at the front puts type t at index t - 1, and the id carries the
    // type itself.
    for (int t = 19; t >= 1; --t) {
      auto* item = new (std::nothrow) TextLabel(0, 0, SysMessageText(629 + t), static_cast<std::uint16_t>(t), 0xA041, nullptr);
      if (item != nullptr) type_->Add(item, 0);
    }
    type_->SetScrollMode(1);
  }
  Label(*this, geo::Make(L + 2, T + 30, L + 42, T + 45), 587);
  ShowSetting(setting);
  // Added only after ShowSetting: until then the box is not under the root, so the Layout call
  // made there sets no focus.
  if (type_ != nullptr) Add(type_, 0);
}

void StatGraphSettingPage::MakeXList() {
  // A list choice picks its current list only while it is constructed, so showing another setting
  // takes a new one.
  DestroyChild(*this, xList_);
  const Rect c = client;
  xList_ = new (std::nothrow) StatListChoice(geo::Make(c.left + 50, c.top + 31, c.left + 140, c.top + 106), setting_->xFolder,
                                             setting_->xName, false, kXListId, true, nullptr);
  if (xList_ != nullptr) Add(xList_, 0);
}

void StatGraphSettingPage::ShowSetting(statcalc::StatGraphSetting* setting) {
  // Must not be null, since the fields are read at once.
  setting_ = setting;
  if (on_ != nullptr) on_->SetSelected(setting_->on != 0);
  if (off_ != nullptr) off_->SetSelected(setting_->on == 0);
  // A type outside 1 to 19 has no item, so the selection stays as it was.
  if (type_ != nullptr && setting_->graphType >= 1 && setting_->graphType <= 19) {
    type_->SelectIndex(static_cast<std::uint16_t>(setting_->graphType - 1));
  }
  MakeXList();
  // All three rows are removed first, because Layout returns early for an unknown type and would
  // otherwise leave the previous setting's rows in place.
  for (int which = 0; which < 3; ++which) SetRow(which, 0);
  Layout(setting_->graphType);
}

// which 0 YList, 1 Freq, 2 Mark; position 4..6, or 0 to remove the row.
void StatGraphSettingPage::SetRow(int which, int position) {
  TextLabel*& label = which == 0 ? yLabel_ : which == 1 ? freqLabel_ : markLabel_;
  // The old row goes even when its position stays the same; the new one takes its selection from
  // setting_.
  DestroyChild(*this, label);
  if (which == 0) DestroyChild(*this, yList_);
  if (which == 1) DestroyChild(*this, freq_);
  if (which == 2) DestroyChild(*this, mark_);
  (which == 0 ? yRow_ : which == 1 ? freqRow_ : markRow_) = position;
  if (position == 0) return;
  const Rect c = client;
  // Rows are 15 high: position 4 starts at 45, 5 at 60 and 6 at 75.
  const int t = 45 + 15 * (position - 4);
  label = Label(*this, geo::Make(c.left + 2, c.top + t, c.left + 42, c.top + t + 15), which == 0 ? 588 : which == 1 ? 589 : 629);
  // The height includes the opened list, so it is cut off at the bottom of the page.
  const Rect r = geo::Make(c.left + 50, c.top + t + 1, c.left + 140, std::min<int>(c.top + t + 76, c.bottom));
  if (which == 0) {
    yList_ = new (std::nothrow) StatListChoice(r, setting_->yFolder, setting_->yName, false, kYListId, true, nullptr);
    if (yList_ != nullptr) Add(yList_, 0);
  } else if (which == 1) {
    freq_ = new (std::nothrow) StatListChoice(r, setting_->freqFolder, setting_->freqName, true, kFreqId, true, nullptr);
    if (freq_ != nullptr) Add(freq_, 0);
  } else {
    mark_ = new (std::nothrow) StatMarkChoice(r, setting_->mark, kMarkId);
    if (mark_ != nullptr) Add(mark_, 0);
  }
}

void StatGraphSettingPage::Layout(int graphType) {
  // -1 marks a type with no layout and 0 a row to remove. Type 3, for example, gives y = 0, f = 0,
  // m = 4: only Mark remains, directly below XList, while types 1 and 2 show all three rows.
  int y = -1, f = -1, m = -1;
  if (graphType == 1 || graphType == 2) y = 4, f = 5, m = 6;
  if (graphType == 3) y = 0, f = 0, m = 4;
  if (graphType >= 4 && graphType <= 8) y = 0, f = 4, m = 0;
  if (graphType >= 9 && graphType <= 17) y = 4, f = 5, m = 0;
  if (graphType == 18 || graphType == 19) y = 4, f = 0, m = 0;
  if (y < 0) return;
  SetRow(0, y);
  SetRow(1, f);
  SetRow(2, m);
  // The Type choice keeps the focus whatever rows were placed. Off the
  // screen (the page being built or between tabs) no focus is set: given
  // then, the box was marked focused while the keys went elsewhere; the
  // dialog hands it the focus once shown (DefaultFocusChild).
  GuiRoot* root = GuiGetRoot();
  if (root != nullptr && type_ != nullptr && root->HasInSubtree(type_)) root->SetFocus(type_);
}

Widget* StatGraphSettingPage::TypeBox() const { return type_; }

std::uint16_t StatGraphSettingPage::Message(GuiMessage& m) {
  auto chosen = [&m](std::uint16_t id) { return m.type == GuiMessage::SignalType(id, 13); };
  if (chosen(kTypeId) && type_ != nullptr && type_->CurrentItem() != nullptr) {
    // The item id is the graph type. The rows are rebuilt from the lists already in the setting,
    // so a list chosen earlier comes back when its row returns.
    const int type = type_->CurrentItem()->Id();
    Layout(type);
    setting_->graphType = type;
    InvalidateClient();
    Draw();
    return 0;
  }
  if (chosen(kXListId) && xList_ != nullptr) {
    // If the choice is not an existing list, both names in the setting become empty.
    xList_->GetSelectedList(setting_->xFolder, setting_->xName);
    return 0;
  }
  if (chosen(kYListId) && yList_ != nullptr) {
    yList_->GetSelectedList(setting_->yFolder, setting_->yName);
    return 0;
  }
  if (chosen(kFreqId) && freq_ != nullptr) {
    // The constant "1" is stored as two empty names. When the row is rebuilt, an empty name
    // selects position 0, which is "1" again.
    freq_->GetSelectedList(setting_->freqFolder, setting_->freqName);
    return 0;
  }
  if (chosen(kMarkId) && mark_ != nullptr && mark_->CurrentItem() != nullptr) {
    setting_->mark = mark_->CurrentItem()->Id();
    return 0;
  }
  if (m.type == GuiMessage::SignalType(kOnId, gui_signal::kSelected)) {
    setting_->on = 1;
    return 0;
  }
  if (m.type == GuiMessage::SignalType(kOffId, gui_signal::kSelected)) {
    setting_->on = 0;
    return 0;
  }
  return Window::Message(m);
}

StatGraphSetDialog::StatGraphSetDialog()
    : DialogWindow(2, 0, SysMessageText(627), nullptr, 2, dialog_mode::kKeyboardHidden) {
  for (int k = 1; k <= 9; ++k) {
    // Graph k lives at index k - 1. A positive result from Load makes the copy start from the
    // defaults instead.
    if (settings_[static_cast<size_t>(k - 1)].Load(static_cast<std::uint32_t>(k)) > 0) settings_[static_cast<size_t>(k - 1)].SetDefaults();
  }
  const Rect c = client;
  const int L = c.left, T = c.top, R = c.right, B = c.bottom;
  tabs_ = new (std::nothrow) TabSelector(geo::Make(L + 2, T + 1, R - 2, B - 20), 0x502, 9, 8);
  if (tabs_ != nullptr) {
    tabs_->SetId(kTabsId);
    for (int k = 0; k < 9; ++k) tabs_->SetPageCaption(k, SysMessageText(556 + k));
    page_ = new (std::nothrow) StatGraphSettingPage(geo::Make(L + 2, T + 2, R - 2, B - 45), &settings_[0]);
    if (page_ != nullptr) tabs_->SetPageWindow(0, page_);
    Add(tabs_, 0);
  }
  auto* set = new (std::nothrow) TextButton(geo::Make(L + 30, B - 15, L + 69, B - 3), SysMessageText(100), 1002, 0x8080);
  if (set != nullptr) Add(set, 0);
  auto* cancel = new (std::nothrow) TextButton(geo::Make(L + 76, B - 15, L + 115, B - 3), SysMessageText(94), 1003, 0x8080);
  if (cancel != nullptr) Add(cancel, 0);
}

// The page takes the new copy's rows while it is off the screen, so the
// tab selector shows and draws it once, whole: rebuilt in place, the rows
// of the old graph stayed drawn where the new one has none.
void StatGraphSetDialog::ShowTab(int tab) {
  if (tabs_ == nullptr || page_ == nullptr || tab < 0 || tab > 8) return;
  // tab_ must still name the old tab here, as the page is taken from there before the number
  // changes.
  tabs_->TakePageWindow(tab_);
  if (page_->Parent() != nullptr) page_->Parent()->Remove(page_, 0);
  tab_ = tab;
  page_->ShowSetting(&settings_[static_cast<size_t>(tab_)]);
  tabs_->SetPageWindow(tab_, page_);
}

Widget* StatGraphSetDialog::DefaultFocusChild() {
  Widget* type = page_ != nullptr ? page_->TypeBox() : nullptr;
  // Without a type box inside this dialog the base class chooses the focus.
  if (type == nullptr || !HasInSubtree(type)) return DialogWindow::DefaultFocusChild();
  // The box may come marked as on the focus path from its page's building
  // while the focus is the dialog's: such a mark is dropped, or the box
  // would be drawn focused and never be given the keys.
  GuiRoot* root = GuiGetRoot();
  // The mark counts as stale only if the root's focus lies outside the box; a box that really
  // holds the focus keeps it.
  if (type->HasStatus(gui_status::kFocusPath) && root != nullptr && !type->HasInSubtree(root->Focus())) {
    GuiMessage lost(GuiMessage::kFocusLost, type);
    type->Message(lost);
  }
  // Null when the box is still on the focus path, so focus is not handed to it a second time.
  return type->HasStatus(gui_status::kFocusPath) ? nullptr : type;
}

std::uint16_t StatGraphSetDialog::Message(GuiMessage& m) {
  if (m.type == GuiMessage::SignalType(kTabsId, gui_signal::kClicked) && tabs_ != nullptr) {
    ShowTab(tabs_->CurrentPage());
    return 0;
  }
  if (m.type == kSetClicked) {
    // Stores all nine copies, including tabs that were never opened, and then lets the base class
    // handle the click. Any other way of ending leaves the stored settings untouched.
    for (int k = 1; k <= 9; ++k) settings_[static_cast<size_t>(k - 1)].Store(static_cast<std::uint32_t>(k));
  }
  return DialogWindow::Message(m);
}

}  // namespace statwin
