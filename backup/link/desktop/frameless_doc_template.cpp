/*
 * Opens files or new contents into one document that is made once and then reused. An existing
 * document must first agree through SaveModified; only then are its contents replaced, by
 * OnNewDocument for an empty path and by OnOpenDocument otherwise.
 */
#include "backup/link/desktop/frameless_doc_template.h"

desktop::Document* FramelessDocTemplate::OpenDocumentFile(const std::string& path, bool /*makeVisible*/,
                                                          std::string* error) {
  if (document_ != nullptr) {
    if (!document_->SaveModified()) return nullptr;
  } else {
    document_ = factory_ ? factory_() : nullptr;
    if (document_ == nullptr) {
      if (error != nullptr) *error = "Failed to create empty document.";
      return nullptr;
    }
  }
  desktop::Document* document = document_.get();
  if (path.empty()) {
    document->SetTitle("Untitled");
    if (!document->OnNewDocument()) {
      if (error != nullptr) *error = "Failed to create empty document.";
      return nullptr;
    }
    return document;
  }
  const bool wasModified = document->IsModified();
  // Cleared before the attempt, so that a mark found set after a failed open shows that the
  // attempt altered the document.
  document->SetModifiedFlag(false);
  if (!document->OnOpenDocument(path)) {
    if (!document->IsModified()) {
      document->SetModifiedFlag(wasModified);
    } else {
      document->SetTitle("Untitled");
      document->OnNewDocument();
    }
    if (error != nullptr) *error = "Failed to open document.";
    return nullptr;
  }
  document->SetPathName(path);
  return document;
}
