#include "backup/apps/statistics/windows/editor/stat_editor_window.h"

#include <new>

#include "backup/apps/statistics/windows/editor/stat_list_editor.h"

namespace statwin {

StatEditorWindow::StatEditorWindow(const Rect& bounds, AppMainWindow* owner, int columnCount, int column, int row)
    : AppWorkWindow(bounds, nullptr, nullptr, owner) {
  SetTypeCode(kTypeCode);
  editor_ = new (std::nothrow) StatListEditor(client, columnCount, column, row);
  if (editor_ != nullptr) Add(editor_, 0);
}

void StatEditorWindow::Resize(const Rect& r) {
  AppWorkWindow::Resize(r);
  if (editor_ != nullptr) editor_->Resize(client);
}

}  // namespace statwin
