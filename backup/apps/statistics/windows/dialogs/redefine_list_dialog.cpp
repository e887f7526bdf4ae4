/*
 * Lays out a question with OK and Cancel buttons and runs it as a modal dialog; a control that
 * can't be allocated is simply missing from it.
 */
#include "backup/apps/statistics/windows/dialogs/redefine_list_dialog.h"

#include <new>

#include "backup/memstore/messages/language.h"
#include "backup/widgets/buttons.h"
#include "backup/widgets/text_box.h"
#include "backup/widgets/widget_geometry.h"

namespace statwin {

RedefineAsListDialog::RedefineAsListDialog()
    : DialogWindow(1, 0, SysMessageText(123), nullptr, 2, dialog_mode::kKeyboardHidden) {
  const Rect c = client;
  auto* box = new (std::nothrow)
      TextBox(geo::Make(c.left + 3, c.top + 3, c.right - 3, c.bottom - 30), 1089, 0x441, SysMessageText(659), 1000);
  if (box != nullptr) Add(box, 0);
  auto* ok = new (std::nothrow) TextButton(geo::Make(c.left + 30, c.bottom - 15, c.left + 69, c.bottom - 3), SysMessageText(93), 1002, 0x8080);
  if (ok != nullptr) Add(ok, 0);
  auto* cancel = new (std::nothrow)
      TextButton(geo::Make(c.left + 76, c.bottom - 15, c.left + 115, c.bottom - 3), SysMessageText(94), 1003, 0x8080);
  if (cancel != nullptr) Add(cancel, 0);
}

int StatConfirmRedefineAsList() {
  auto* dialog = new (std::nothrow) RedefineAsListDialog();
  // When there is no memory for the dialog the answer is Cancel, so the caller never takes a
  // failure for consent. The dialog destroys itself after running, so the pointer must not be used
  // again.
  return dialog != nullptr ? dialog->RunModalAndDestroy() : 1003;
}

}  // namespace statwin
