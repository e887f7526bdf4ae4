/*
 * Asks for the lists to sort and runs the sort. When the count dialog gets OK it takes itself off
 * its parent and then runs one modal list dialog for each list, in order, the base list first.
 * Each list dialog writes its folder, name and item id through pointers into arrays of the running
 * sort, because the dialog object is gone once its modal run returns. Sorting starts only after
 * the last list has passed its checks, so a cancel or an error on the way leaves the data as it
 * was.
 */
#include "backup/apps/statistics/windows/dialogs/stat_sort_dialogs.h"

#include <cstring>
#include <new>

#include "backup/apps/statistics/calc/descriptive/stat_sort.h"
#include "backup/apps/statistics/calc/record/stat_lists.h"
#include "backup/framework/ui/message_boxes.h"
#include "backup/memstore/messages/language.h"
#include "backup/memstore/system/busy_clock.h"
#include "backup/widgets/buttons.h"
#include "backup/widgets/gui_message.h"
#include "backup/widgets/text_box.h"
#include "backup/widgets/widget_geometry.h"

namespace statwin {

namespace {

// Both dialogs get their OK button from AddButtons under id 1002, so one signal value serves both
// Message methods.
constexpr std::uint16_t kSortOkClicked = GuiMessage::SignalType(1002, gui_signal::kClicked);

// The ids matter more than the places: 1002 is what RunSort takes as OK from the modal run, and
// any other result, such as 1003 from the cancel button, ends the sort.
void AddButtons(DialogWindow& d) {
  const Rect c = d.client;
  auto* ok = new (std::nothrow) TextButton(geo::Make(c.left + 30, c.bottom - 15, c.left + 69, c.bottom - 3), SysMessageText(93), 1002, 0x8080);
  if (ok != nullptr) d.Add(ok, 0);
  auto* cancel = new (std::nothrow)
      TextButton(geo::Make(c.left + 76, c.bottom - 15, c.left + 115, c.bottom - 3), SysMessageText(94), 1003, 0x8080);
  if (cancel != nullptr) d.Add(cancel, 0);
}

}  // namespace

SortCountDialog::SortCountDialog(bool ascending, int titleMessage)
    : DialogWindow(1, 0, SysMessageText(titleMessage), nullptr, 2, dialog_mode::kKeyboardHidden),
      ascending_(ascending),
      titleMessage_(titleMessage) {
  const Rect c = client;
  auto* prompt = new (std::nothrow) TextBox(geo::Make(c.left + 7, c.top + 3, c.left + 115, c.top + 16), 0, 0x441, SysMessageText(574), 1000);
  if (prompt != nullptr) Add(prompt, 0);
  AddButtons(*this);
  count_ = new (std::nothrow) StatChoiceBox(geo::Make(c.left + 5, c.top + 27, c.right - 5, c.bottom - 2), 0, 2);
  if (count_ != nullptr) {
    // The rows go in from 6 down to 1, while Message takes the selected index plus 1 as the number
    // of lists. The insertion order and that formula belong together: change one and the count no
    // longer fits the row shown.
    for (int n = 6; n >= 1; --n) {
      const char text[2] = {static_cast<char>('0' + n), 0};
      auto* item = new (std::nothrow) TextLabel(0, 0, text, static_cast<std::uint16_t>(n), 0xA041, nullptr);
      if (item != nullptr) count_->Add(item, 0);
    }
    count_->SetScrollMode(1);
    count_->SelectIndex(0);
    Add(count_, 0);
  }
}

std::uint16_t SortCountDialog::RunSort(int lists) {
  char folders[6][9] = {}, names[6][9] = {};
  // Seven entries for at most six ids, so a 0 always ends the array that the next dialog reads.
  std::uint16_t chosen[7] = {};
  int32_t baseLength = -1;
  for (int i = 0; i < lists; ++i) {
    std::uint16_t id = 0;
    auto* dialog = new (std::nothrow) SortListDialog(titleMessage_, lists, i, chosen, folders[i], names[i], &id);
    if (dialog == nullptr) return 4;
    if (dialog->RunModalAndDestroy() != 1002) return 0;  // cancelled: nothing sorted, no message
    // The read-only test comes before the length test, so a list that is both read-only and empty
    // answers 47, not 9.
    if (statcalc::StatIsListReadOnly(folders[i], names[i])) return 47;
    const int32_t length = statcalc::StatListLength({folders[i], names[i]});
    if (length <= 0) return 9;
    chosen[i] = id;
    if (i == 0) baseLength = length;
    // The first list sets the length the others must have. With lengths 5, 5 and 4 the third one
    // returns 9 here, before the sort call is reached.
    if (length != baseLength) return 9;
  }
  std::vector<statcalc::StatListRef> companions;
  for (int i = 1; i < lists; ++i) companions.push_back({folders[i], names[i]});
  SysBusyClockStart();
  const statcalc::StatListRef key{folders[0], names[0]};
  return ascending_ ? statcalc::StatSortAscending(key, companions) : statcalc::StatSortDescending(key, companions);
}

std::uint16_t SortCountDialog::Message(GuiMessage& m) {
  if (m.type == kSortOkClicked && count_ != nullptr) {
    const int lists = count_->CurrentIndex() + 1;
    if (parent != nullptr) parent->Remove(this, 1);
    // With no row selected, an index of -1 would give 0 lists, which skips the sort and leaves the
    // error 0.
    lastError_ = lists >= 1 && lists <= 6 ? RunSort(lists) : 0;
    if (lastError_ != 0) AppShowError(lastError_, 0);
  }
  return DialogWindow::Message(m);
}

SortListDialog::SortListDialog(int titleMessage, int listCount, int index, const std::uint16_t* chosen, char folder[9],
                               char name[9], std::uint16_t* id)
    : DialogWindow(1, 0, SysMessageText(titleMessage), nullptr, 2, dialog_mode::kKeyboardHidden),
      folder_(folder),
      name_(name),
      id_(id) {
  const Rect c = client;
  // A single list has its own prompt, 575. Otherwise the prompt follows the position: the third of
  // three lists has index 2 and shows message 578.
  const int promptMessage = listCount == 1 ? 575 : 576 + index;
  auto* prompt =
      new (std::nothrow) TextBox(geo::Make(c.left + 5, c.top + 3, c.right - 5, c.top + 25), 0, 0x441, SysMessageText(promptMessage), 1000);
  if (prompt != nullptr) Add(prompt, 0);
  AddButtons(*this);
  choice_ = new (std::nothrow) StatListChoice(geo::Make(c.left + 5, c.top + 27, c.right - 5, c.bottom - 2), 0, false, 0,
                                              index > 0 ? chosen : nullptr);
  if (choice_ != nullptr) Add(choice_, 0);
}

std::uint16_t SortListDialog::Message(GuiMessage& m) {
  if (m.type == kSortOkClicked && choice_ != nullptr) {
    // The choice is read before the base class handles the click, while the choice box still
    // exists. On any other message the caller's buffers stay untouched.
    choice_->GetSelection(folder_, name_);
    Widget* item = choice_->CurrentItem();
    *id_ = item != nullptr ? item->Id() : 0;
  }
  return DialogWindow::Message(m);
}

}  // namespace statwin
