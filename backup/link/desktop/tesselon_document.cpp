/*
 * Carries out the front end's commands over the two image documents. OnCommand gives file, paste,
 * capture and quit commands to their own handlers and turns the rest into queue messages through
 * CommandToMessage. Choosing an image to open or create loads nothing here: the path goes into the
 * profile and a quit message is queued. Saving instead writes the image document directly and then
 * records its path. The documents folder, made by OnNewDocument or on first need, supplies default
 * paths and starting folders for the dialogs.
 */
#include "backup/link/desktop/tesselon_document.h"

#include <filesystem>
#include <system_error>

#include "backup/link/desktop/gui_push.h"
#include "backup/link/desktop/keypad_commands.h"
#include "backup/link/desktop/paste_text.h"
#include "backup/link/image/image_message_box.h"
#include "backup/program/prg_capture.h"
#include "backup/shell/shell_pump.h"
#include "platform/known_folders.h"

namespace {

bool RemoveFile(const std::string& path) {
  std::error_code ec;
  std::filesystem::remove(path, ec);
  // Removing a file that does not exist sets no error, so a missing file counts as removed; only a
  // real failure gives false.
  return !ec;
}

}  // namespace

VQTesselonDocument::VQTesselonDocument(desktop::DesktopPorts ports, desktop::Document* mcsDocument,
                                       desktop::Document* flashDocument)
    : ports_(std::move(ports)), mcsDocument_(mcsDocument), flashDocument_(flashDocument) {}

bool VQTesselonDocument::OnNewDocument() {
  if (!Document::OnNewDocument()) return false;
  return MakeDocumentsFolder();
}

bool VQTesselonDocument::MakeDocumentsFolder() {
  std::error_code ec;
  std::filesystem::path folder = platform::DocumentsFolder(ec);
  if (ec) return false;
  for (const char* name : {"ZORVA", "Tesselon Manager"}) {
    folder /= name;
    // create_directory makes one level at a time, so the parent must be made first. A folder that
    // already exists is no error, and is_directory catches an ordinary file of that name.
    std::filesystem::create_directory(folder, ec);
    if (ec || !std::filesystem::is_directory(folder, ec)) return false;
  }
  // Set only once both levels exist, so an empty documentsFolder_ means not made yet and
  // CurrentPath tries again.
  documentsFolder_ = folder.string();
  return true;
}

bool VQTesselonDocument::SaveModified() {
  // Both images are settled before this document, and the first refusal stops the rest. A memory
  // image saved by then stays saved even if the storage image refuses.
  if (mcsDocument_ != nullptr && !mcsDocument_->SaveModified()) return false;
  if (flashDocument_ != nullptr && !flashDocument_->SaveModified()) return false;
  return Document::SaveModified();
}

std::string VQTesselonDocument::CurrentPath(const desktop::ImageKind& kind) {
  // The default lives in the documents folder: never let it fall back to
  // the root folder because the folder was not made yet.
  if (documentsFolder_.empty()) MakeDocumentsFolder();
  return desktop::CurrentImagePath(ports_, kind, documentsFolder_);
}

std::string VQTesselonDocument::ImageFileDialog(const desktop::ImageKind& kind, bool open, const std::string& title) {
  const std::string current = CurrentPath(kind);
  const auto slash = current.find_last_of("/\\");
  link_image::FileChooserRequest request;
  request.open = open;
  request.title = title;
  request.filterName = kind.filterName;
  request.pattern = kind.pattern;
  request.initialDirectory = slash == std::string::npos ? documentsFolder_ : current.substr(0, slash);
  if (ports_.chooser == nullptr) return "";
  unsigned long errorCode = 0;
  const auto chosen = ports_.chooser->Choose(request, &errorCode);
  if (!chosen.has_value() || chosen->empty()) return "";
  // The choice is written to the profile before the quit message is queued, so whatever handles
  // the quit finds the new path there. A cancelled dialog returns earlier and changes neither.
  desktop::SetCurrentImagePath(ports_, kind, *chosen);
  desktop::ProfileListAdd(ports_, kind, *chosen);
  desktop::PushAlways(desktop::TypeMessage(GuiMessage::kQuit));
  return *chosen;
}

bool VQTesselonDocument::ResetMemoryImage() {
  // The question has no text of the library's own; this one says what
  // a yes does.
  const bool yes = ports_.askYesNo && ports_.askYesNo("Delete the memory image file and start with an empty memory?");
  if (!yes || mcsDocument_ == nullptr) return false;
  const std::string path = CurrentPath(desktop::kMemoryImage);
  // The file goes first: if it cannot be removed, the live memory is left untouched.
  if (path.empty() || !RemoveFile(path)) {
    link_image::ShowMessageBox("The memory image " + path + " could not be deleted.");
    return false;
  }
  mcsDocument_->OnNewDocument();
  // A new memory image marks itself modified; clearing that keeps the empty store from raising a
  // save question.
  mcsDocument_->SetModifiedFlag(false);
  desktop::PushAlways(desktop::TypeMessage(GuiMessage::kQuit));
  return true;
}

bool VQTesselonDocument::NewImage(const desktop::ImageKind& kind) {
  const std::string path = ImageFileDialog(kind, false, "Create New Image");
  if (path.empty()) return false;
  // The dialog has by now recorded the path and queued the quit, so removing the file leaves the
  // chosen name without old contents. A name with no file yet succeeds too.
  return RemoveFile(path);
}

bool VQTesselonDocument::SaveImage(const desktop::ImageKind& kind, desktop::Document* document) {
  if (document == nullptr) return false;
  // A document that came from no file is saved as the current image.
  const std::string path =
      document->PathName().empty() ? CurrentPath(kind) : document->PathName();
  // The path name and the profile change only after the write succeeded, so a failed save keeps
  // the earlier association.
  if (path.empty() || !document->OnSaveDocument(path)) return false;
  document->SetPathName(path);
  desktop::SetCurrentImagePath(ports_, kind, path);
  return true;
}

bool VQTesselonDocument::SaveImageAs(const desktop::ImageKind& kind, desktop::Document* document) {
  if (document == nullptr || ports_.chooser == nullptr) return false;
  link_image::FileChooserRequest request;
  request.open = false;
  request.filterName = kind.filterName;
  request.pattern = kind.pattern;
  request.initialDirectory = documentsFolder_;
  request.initialFile = document->Title();
  unsigned long errorCode = 0;
  const auto chosen = ports_.chooser->Choose(request, &errorCode);
  if (!chosen.has_value() || chosen->empty()) return false;
  if (!document->OnSaveDocument(*chosen)) return false;
  document->SetPathName(*chosen);
  desktop::SetCurrentImagePath(ports_, kind, *chosen);
  desktop::ProfileListAdd(ports_, kind, *chosen);
  return true;
}

bool VQTesselonDocument::PasteFromClipboard() {
  if (ports_.clipboard == nullptr) return false;
  const auto text = ports_.clipboard->Text();
  if (!text.has_value()) return false;
  std::string error;
  const desktop::PasteResult result = desktop::PasteText(*text, &error);
  // Empty text and a GUI that is not running also end in false, but without a message box.
  if (result == desktop::PasteResult::kNotCalcText) link_image::ShowMessageBox(error);
  return result == desktop::PasteResult::kPasted;
}

bool VQTesselonDocument::OnCommand(unsigned id) {
  switch (id) {
    case desktop::kCmdResetImage: return ResetMemoryImage();
    case desktop::kCmdNewImage: return NewImage(desktop::kMemoryImage);
    case desktop::kCmdOpenImage: return !ImageFileDialog(desktop::kMemoryImage, true, "").empty();
    case desktop::kCmdSaveImage: return SaveImage(desktop::kMemoryImage, mcsDocument_);
    case desktop::kCmdSaveImageAs: return SaveImageAs(desktop::kMemoryImage, mcsDocument_);
    case desktop::kCmdNewFlash: return NewImage(desktop::kStorageImage);
    case desktop::kCmdOpenFlash: return !ImageFileDialog(desktop::kStorageImage, true, "").empty();
    case desktop::kCmdSaveFlash: return SaveImage(desktop::kStorageImage, flashDocument_);
    case desktop::kCmdSaveFlashAs: return SaveImageAs(desktop::kStorageImage, flashDocument_);
    case desktop::kCmdPaste: return PasteFromClipboard();
    case desktop::kCmdCaptureScreen:
      // The capture shows its own failure; the command is handled either way.
      PrgCaptureCommand();
      return true;
    case desktop::kCmdQuitCalculator: {
      // Ending the calculator side must work while it computes: only the
      // key that follows waits for the pump.
      ShellQuit();
      // The result is ignored because ShellQuit has already been called; the command counts as
      // handled even when the key is dropped.
      desktop::PushWhilePumping(GuiMessage::Key(0, 0));
      return true;
    }
    default: break;
  }
  const auto command = desktop::CommandToMessage(id);
  if (!command.has_value()) return false;
  // The result tells whether the message was queued, so a keypad command gives false while the
  // calculator side is not pumping, just as an unknown identifier does.
  return command->whilePumpingOnly ? desktop::PushWhilePumping(command->message)
                                   : desktop::PushAlways(command->message);
}

bool VQTesselonDocument::IsCommandEnabled(unsigned id) const {
  // Having text is enough to enable paste, even text that PasteText would refuse. Every other
  // identifier, known or not, is reported as enabled.
  if (id == desktop::kCmdPaste) return ports_.clipboard != nullptr && ports_.clipboard->Text().has_value();
  return true;
}
