/*
 * Ties the document operations to the live memory store and the module store. Opening empties the
 * store before loading, so a refused file costs the old contents and still returns true. For the
 * memory image emptying means restarting the core, for the storage image clearing its store.
 */
#include "backup/link/desktop/image_documents.h"

#include "backup/link/image/image_message_box.h"
#include "backup/link/image/image_shell.h"
#include "backup/link/image/mcs_image_file.h"
#include "backup/memstore/messages/language.h"
#include "backup/memstore/storage/storage_image_file.h"
#include "backup/memstore/storage/storage_module.h"
#include "backup/memstore/system/sys_setup_flags.h"
#include "backup/core/link_registry.h"

void VQMCSImageDocument::DeleteContents() {
  // Read before the core stops, so that the restarted core gets the same language.
  const int language = SysGetLanguage();
  ShellStopCore();
  ShellStartCoreWithImage(1, language);
  LinkRegisterAll();
  LinkProcessAll();
}

bool VQMCSImageDocument::OnNewDocument() {
  const bool made = Document::OnNewDocument();
  // The base call clears the mark, so it has to be set afterwards.
  SetModifiedFlag(true);
  return made;
}

bool VQMCSImageDocument::OnOpenDocument(const std::string& path) {
  DeleteContents();
  const int status = McsOpenImageFile(path.c_str());
  if (status != 0) link_image::ShowMessageBox("The memory image " + path + " could not be loaded; the memory is empty.");
  SysLoadSetupFlags();
  if (!path.empty()) SetPathName(path);
  return true;
}

bool VQMCSImageDocument::OnSaveDocument(const std::string& path) {
  // Success is 0 here, while StorageFileFormatWrite below reports it as 1.
  if (McsWriteImageFile(path.c_str()) != 0) return false;
  SetModifiedFlag(false);
  return true;
}

// The store tracks its own changes; the mark in the base class is not consulted.
bool VQFlashImageDocument::IsModified() const { return StoreModuleStore().Modified(); }

void VQFlashImageDocument::DeleteContents() { StoreModuleStore().Clear(); }

bool VQFlashImageDocument::OnOpenDocument(const std::string& path) {
  DeleteContents();
  std::string error;
  if (StoreLoad(StoreModuleStore(), path, &error) != 1) {
    link_image::ShowMessageBox("The storage image " + path + " could not be loaded: " + error);
  }
  if (!path.empty()) SetPathName(path);
  return true;
}

bool VQFlashImageDocument::OnSaveDocument(const std::string& path) {
  return StorageFileFormatWrite(StoreModuleStore(), path) == 1;
}
