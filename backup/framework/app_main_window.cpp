/*
 * Stores new clip data before passing its text to the GUI root's clipboard, and finds the main
 * window by walking the root's children until a type code matches.
 */
#include "backup/framework/app_main_window.h"

#include "backup/widgets/gui_root.h"

void AppMainWindow::SetClipData(ClipData* clip) {
  clip_.reset(clip);
  GuiRoot* root = GuiGetRoot();
  if (root == nullptr) return;
  root->SetClipboardText(clip_ ? clip_->Text().c_str() : nullptr);
}

AppMainWindow* AppFindMainWindow() {
  GuiRoot* root = GuiGetRoot();
  if (root == nullptr) return nullptr;
  for (Widget* child = root->FirstChild(); child != nullptr; child = child->NextSibling()) {
    if (child != nullptr && child->TypeCode() == AppMainWindow::kTypeCode) return static_cast<AppMainWindow*>(child);
  }
  return nullptr;
}
