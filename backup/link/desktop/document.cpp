/*
 * Supplies the default document behaviour: emptying contents through the virtual DeleteContents,
 * and settling unsaved changes before a document is closed or replaced.
 */
#include "backup/link/desktop/document.h"

namespace desktop {

bool Document::OnNewDocument() {
  DeleteContents();
  modified_ = false;
  pathName_.clear();
  return true;
}

bool Document::OnOpenDocument(const std::string&) {
  DeleteContents();
  return true;
}

bool Document::OnSaveDocument(const std::string&) { return false; }

bool Document::SaveModified() {
  // IsModified is virtual, so a subclass may answer from state other than modified_.
  if (!IsModified()) return true;
  const SaveAnswer answer = prompt_ ? prompt_(title_) : SaveAnswer::kYes;
  if (answer == SaveAnswer::kCancel) return false;
  if (answer == SaveAnswer::kNo) return true;
  // A document without a file cannot be saved silently: keep it open.
  if (pathName_.empty()) return false;
  return OnSaveDocument(pathName_);
}

void Document::SetPathName(const std::string& path) {
  pathName_ = path;
  const auto slash = path.find_last_of("/\\");
  // "img/a.mcs" gives the title "a.mcs"; a path without a separator becomes the title whole.
  title_ = slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace desktop
