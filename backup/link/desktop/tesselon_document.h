#pragma once
// The front end's main document: the documents folder, the memory-image
// and storage-image documents, and the menu commands, which become widget
// kit messages, file dialogs over the image paths in the profile, and
// saves of the two images. Run on the thread that owns the core.
#include <string>

#include "backup/link/desktop/desktop_settings.h"
#include "backup/link/desktop/document.h"

class VQTesselonDocument : public desktop::Document {
 public:
  // The image documents (either may be null: their commands then fail)
  // are not owned.
  VQTesselonDocument(desktop::DesktopPorts ports, desktop::Document* mcsDocument, desktop::Document* flashDocument);

  // Base behaviour, then the documents folder: the user's documents
  // folder with "ZORVA/Tesselon Manager" made below it (existing folders
  // are fine). False when a folder cannot be made.
  bool OnNewDocument() override;
  // The memory-image document, the storage-image document, then the base;
  // true only when all three agree.
  bool SaveModified() override;

  // Runs a menu or keypad command: false for an identifier it does not
  // handle or a command that failed.
  bool OnCommand(unsigned id);
  // The enabled state of a command.
  bool IsCommandEnabled(unsigned id) const;

  // The documents folder ("" until OnNewDocument made it).
  const std::string& DocumentsFolder() const { return documentsFolder_; }

  // The image file dialog: asks for a file of the kind (open or save
  // style, with the title when not empty); on OK the path becomes the
  // kind's current path, joins its list and the widget kit gets message
  // 44. The chosen path, or "" on cancel.
  std::string ImageFileDialog(const desktop::ImageKind& kind, bool open, const std::string& title);

 private:
  bool MakeDocumentsFolder();
  // The kind's current image path (the documents folder made first when
  // needed, since the default lives there).
  std::string CurrentPath(const desktop::ImageKind& kind);
  bool ResetMemoryImage();
  bool NewImage(const desktop::ImageKind& kind);
  bool SaveImage(const desktop::ImageKind& kind, desktop::Document* document);
  bool SaveImageAs(const desktop::ImageKind& kind, desktop::Document* document);
  bool PasteFromClipboard();

  desktop::DesktopPorts ports_;
  desktop::Document* mcsDocument_;
  desktop::Document* flashDocument_;
  std::string documentsFolder_;
};
