#pragma once
// A single-document template: it keeps at most one document, made by its
// factory, and opens files into it without a frame or a view.
#include <functional>
#include <memory>
#include <string>

#include "backup/link/desktop/document.h"

class FramelessDocTemplate {
 public:
  using Factory = std::function<std::unique_ptr<desktop::Document>()>;

  FramelessDocTemplate(unsigned resourceId, Factory factory)
      : resourceId_(resourceId), factory_(std::move(factory)) {}

  unsigned ResourceId() const { return resourceId_; }
  desktop::Document* Document() const { return document_.get(); }

  // The template's document after it agreed to give up its changes, or a
  // new one. With a path the file is opened into it: when that fails, the
  // modified mark is put back if the document is unchanged, else it
  // becomes a new untitled document; null is returned. Without a path it
  // becomes a new untitled document. Null (with error set to the failure
  // text) when the document may not be replaced or cannot be made.
  desktop::Document* OpenDocumentFile(const std::string& path, bool makeVisible, std::string* error = nullptr);

 private:
  unsigned resourceId_;
  Factory factory_;
  std::unique_ptr<desktop::Document> document_;
};
