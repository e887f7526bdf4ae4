#pragma once
// The document of the front end's document/view frame: a path name, a
// title, a modified mark and the operations that the image documents and
// the main document override. The frame asks the user through the prompt
// it is given; without one a modified document is saved rather than lost.
// One thread.
#include <functional>
#include <string>

namespace desktop {

enum class SaveAnswer { kYes, kNo, kCancel };
// Asked with the document's title: save its changes?
using SavePrompt = std::function<SaveAnswer(const std::string& title)>;

class Document {
 public:
  virtual ~Document() = default;

  // Deletes the contents, clears the modified mark and the path; true.
  virtual bool OnNewDocument();
  // Deletes the contents; true. Documents that read files override it.
  virtual bool OnOpenDocument(const std::string& path);
  // False: a document that writes files overrides it.
  virtual bool OnSaveDocument(const std::string& path);
  virtual void DeleteContents() {}
  // When modified, asks (save, discard, cancel) and saves to the path
  // name; true when the document may be closed or replaced.
  virtual bool SaveModified();

  virtual bool IsModified() const { return modified_; }
  void SetModifiedFlag(bool modified) { modified_ = modified; }

  const std::string& PathName() const { return pathName_; }
  // Takes the path and makes its file name the title.
  void SetPathName(const std::string& path);
  const std::string& Title() const { return title_; }
  void SetTitle(const std::string& title) { title_ = title; }

  void SetSavePrompt(SavePrompt prompt) { prompt_ = std::move(prompt); }

 private:
  bool modified_ = false;
  std::string pathName_;
  std::string title_ = "Untitled";
  SavePrompt prompt_;
};

}  // namespace desktop
