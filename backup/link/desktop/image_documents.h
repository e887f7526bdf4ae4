#pragma once
// The two image documents: their contents are the library's live memory
// store and the module storage store, so opening one replaces what the
// calculator side holds. Run on the thread that owns the core.
#include <string>

#include "backup/link/desktop/document.h"

class VQMCSImageDocument : public desktop::Document {
 public:
  // Restarts the core with an empty store in the current language and
  // gives it its LINK records and reset entries.
  void DeleteContents() override;
  // Base behaviour, then marked modified: a new store is unsaved work.
  bool OnNewDocument() override;
  // Starts afresh and loads the file; a file that is refused leaves the
  // fresh store and is reported through the image message box. Always
  // true, as the frame expects of it.
  bool OnOpenDocument(const std::string& path) override;
  // Writes the live store; the modified mark is cleared only when the
  // file was written, so a failed save never loses the changes.
  bool OnSaveDocument(const std::string& path) override;
};

class VQFlashImageDocument : public desktop::Document {
 public:
  bool IsModified() const override;
  void DeleteContents() override;
  // Empties the store and loads the file (all or nothing); a refused file
  // is reported through the image message box. Always true.
  bool OnOpenDocument(const std::string& path) override;
  bool OnSaveDocument(const std::string& path) override;
};
