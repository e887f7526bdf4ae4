#include "backup/link/desktop/desktop_templates.h"

#include "backup/link/desktop/image_documents.h"
#include "backup/link/desktop/tesselon_document.h"

namespace desktop {

DesktopTemplates::DesktopTemplates(DesktopPorts ports)
    : ports_(std::move(ports)),
      memory_(kMemoryImageTemplateId, [] { return std::make_unique<VQMCSImageDocument>(); }),
      storage_(kStorageImageTemplateId, [] { return std::make_unique<VQFlashImageDocument>(); }),
      main_(kMainTemplateId, [this] {
        return std::make_unique<VQTesselonDocument>(ports_, memory_.Document(), storage_.Document());
      }) {}

DesktopTemplates::~DesktopTemplates() = default;

VQTesselonDocument* DesktopTemplates::OpenDesktop(std::string* error) {
  if (memory_.OpenDocumentFile("", false, error) == nullptr) return nullptr;
  if (storage_.OpenDocumentFile("", false, error) == nullptr) return nullptr;
  // The image documents, once made, stay the templates' documents, so a
  // main document made earlier still points at the right ones.
  return static_cast<VQTesselonDocument*>(main_.OpenDocumentFile("", true, error));
}

}  // namespace desktop
