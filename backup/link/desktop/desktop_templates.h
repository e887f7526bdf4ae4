#pragma once
// The front end's three document templates (resources 128 main document,
// 129 memory image, 130 storage image) and the assembly a desktop program
// makes of them: the image documents opened new through their templates,
// then the main document over them. Nothing in the library builds one; a
// desktop program owns it on the thread that owns the core.
#include <memory>
#include <string>

#include "backup/link/desktop/desktop_settings.h"
#include "backup/link/desktop/frameless_doc_template.h"

class VQTesselonDocument;

namespace desktop {

constexpr unsigned kMainTemplateId = 128;
constexpr unsigned kMemoryImageTemplateId = 129;
constexpr unsigned kStorageImageTemplateId = 130;

class DesktopTemplates {
 public:
  explicit DesktopTemplates(DesktopPorts ports);
  ~DesktopTemplates();

  FramelessDocTemplate& Main() { return main_; }
  FramelessDocTemplate& MemoryImage() { return memory_; }
  FramelessDocTemplate& StorageImage() { return storage_; }

  // Opens both image documents new (the core restarts with an empty
  // store) and then the main document: the main document, or null with
  // the reason in error.
  VQTesselonDocument* OpenDesktop(std::string* error = nullptr);

 private:
  DesktopPorts ports_;
  FramelessDocTemplate memory_;
  FramelessDocTemplate storage_;
  FramelessDocTemplate main_;
};

}  // namespace desktop
