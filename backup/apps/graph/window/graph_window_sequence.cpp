// The sequence-graph commands of the graph window and the Type dialog that
// chooses between a sequence and its running sum.

#include <new>

#include "backup/apps/graph/settings/graph_settings.h"
#include "backup/apps/graph/window/graph_window.h"
#include "backup/apps/graph/windows/value_dialogs.h"
#include "backup/memstore/messages/language.h"
#include "backup/memstore/system/sys_setup_flags.h"
#include "backup/widgets/buttons.h"
#include "backup/widgets/gui_root.h"

namespace {

constexpr std::uint16_t kSeqTypeTerm = 1280;
constexpr std::uint16_t kSeqTypeSum = 1281;

// Title "Type", the radio a(n) (selected) and the sum of a(n) below it.
class SeqGraphTypeDialog : public DialogWindow {
 public:
  SeqGraphTypeDialog()
      : DialogWindow(0, 1, SysMessageText(719) != nullptr ? SysMessageText(719) : "Type", nullptr, 2, 2) {
    // The client area has to be set up first, as both radio positions are taken from its corner.
    InitClient();
    GraphAddDialogButtons(this);
    const Rect c = client;
    term_ = new RadioButton(c.left + 5, c.top + 5, "a\xEC\xFE", kSeqTypeTerm, 0x8000);
    sum_ = new RadioButton(c.left + 5, c.top + 18, "\xEE\x51" "a\xEC\xFE", kSeqTypeSum, 0x8000);
    Add(term_, 0);
    Add(sum_, 0);
    term_->SetSelected(true);
  }
  bool SumChosen() const { return sum_->IsSelected(); }

 private:
  RadioButton* term_ = nullptr;
  RadioButton* sum_ = nullptr;
};

// 1 for the sum, 0 for the sequence, -1 when cancelled.
int SeqAskGraphType() {
  auto* dialog = new (std::nothrow) SeqGraphTypeDialog();
  if (dialog == nullptr) return -1;
  GuiRoot* root = GuiGetRoot();
  if (root != nullptr) root->Add(dialog, 1);
  // The dialog outlives its modal loop here, so the radio can still be read after OK; it is then
  // taken off the root if it is still a child there, and deleted.
  const std::uint16_t answer = dialog->RunModalKeep(0);
  const int chosen = answer == gui_id::kOk ? (dialog->SumChosen() ? 1 : 0) : -1;
  if (root != nullptr && dialog->Parent() == root) root->Remove(dialog, 0);
  delete dialog;
  return chosen;
}

}  // namespace

void GraphWindow::SequenceGraphCommand(int id) {
  EndMode(false);
  const bool sums = SysGetSetupFlag(7) == 1;
  // The column count starts at 2 when sums are on (flag 7) or the id asks for them, and the view
  // mode adds to it: with sums on, mode 3 gives 2 + 2 = 4.
  const int base = (sums || id == 3184 || id == 3185) ? 2 : 1;
  const int mode = SeqGetViewMode();
  const int columns = (mode == 1 || mode == 2 || mode == 4) ? base + 1 : mode == 3 ? base + 2 : base;
  int sum = (id == 3184 || id == 3185) ? 1 : 0;
  // Only 3111 and 3112 ask. The other ids already say which of the two to draw, so a repeated
  // drawing opens no dialog.
  if (sums && (id == 3111 || id == 3112)) {
    sum = SeqAskGraphType();
    if (sum < 0) {
      programDrawId_ = 0;
      view_->RedrawBackground();
      return;
    }
  }
  const bool connected = id == 3111 || id == 3135 || id == 3184;
  if (view_->DrawSequenceGraphs(columns, sum == 1, connected) != 0) {
    programDrawId_ = 0;
    view_->RedrawBackground();
    return;
  }
  // The answer is stored as an id that does not ask again: 3111 answered with the sum becomes
  // 3184, which by itself means connected and summed.
  switch (id) {
    case 3112: programDrawId_ = sum == 1 ? 3185 : 3183; break;
    case 3111: programDrawId_ = sum == 1 ? 3184 : 3135; break;
    default: programDrawId_ = static_cast<std::uint16_t>(id); break;
  }
}
