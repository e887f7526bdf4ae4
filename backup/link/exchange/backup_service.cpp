// The backup service behind the exports: save, restore and close, each on
// a fresh exchange document that is connected, worked under one exchange
// lock, disconnected and destroyed before the call returns.
#include "backup/link/exchange/backup_service.h"

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>

#include "backup/link/exchange/backup_files.h"
#include "backup/link/exchange/backup_item_check.h"
#include "backup/link/exchange/computer_image.h"
#include "backup/link/exchange/exchange_document.h"
#include "backup/link/exchange/exchange_host.h"
#include "backup/link/exchange/exchange_prompts.h"
#include "backup/link/protocol/link_host.h"
#include "backup/link/protocol/link_state.h"

namespace {

// The number of the last backup file allocated, -1 before any.
int lastBackupNumber = -1;

constexpr char kConnectionLost[] = "Connection closed unexpectedly";

// The connect step: a connected document, or none (the message shown).
std::unique_ptr<ExchangeDocument> connectedDocument() {
  auto document = std::make_unique<ExchangeDocument>();
  CalculatorClient& calculator = document->CalculatorSide();
  if (calculator.IsConnected() == 0 && calculator.Connect() == 0) {
    ExchangeErrorBox(kConnectionLost, kConnectionLost);
    return nullptr;
  }
  return document;
}

// Copies every folder (or container) of the source client to its partner,
// collecting the source's folders under the lock already held. After a
// failure the connection is checked, so that a link that went away is named
// as such after the transfer's own message; one the PC closed itself after
// a refusal for memory is not (the check knows it).
int transferAll(ExchangeDocument& document, ExchangeClient& source, int selector) {
  document.SelectImageType(selector);
  FolderJob job(source.Backend(), source.SourcePath());
  // The listing runs behind a progress dialog like the transfer after it,
  // so that Cancel (a person's, or the wizard's at its deadline) reaches a
  // calculator that stays silent here instead of waiting out the link's
  // time-outs with nothing to press.
  const int listed = linkproto::CurrentLinkHost().RunWithProgress([&job](linkproto::LinkProgress* dialog) {
    if (dialog) {
      dialog->SetTitle("Backup");
      dialog->SetText("Reading the list of folders");
    }
    return job.Prepare();
  });
  int result = 0;
  if (listed == 1) {
    result = source.Transfer(job);
  } else {
    // Without the list nothing can be copied: the transfer has failed.
    ExchangeErrorBox("Error", "Send All failed");
  }
  if (result != 1) document.CalculatorSide().IsConnected();
  return result;
}

// Reads both files of a backup whole, as the restore will, and reads and
// converts every memory item as the send will (and checks every folder
// name the calculator is asked to create), before the calculator is
// called: a damaged storage file or item found only after part of the
// backup went out would leave the calculator half restored.
bool backupReadable(const BackupPair& backup) {
  const char* const nothingSent = " Nothing was sent to the Tesselon.";
  {
    ComputerMemoryImage memory(backup.memoryFile.string());
    if (!memory.Opened()) {
      ExchangeErrorBox("Error", memory.OpenError() + "." + nothingSent);
      return false;
    }
    if (const auto item = FirstUnsendableItem(memory)) {
      ExchangeErrorBox("Error", "The memory image file " + backup.memoryFile.string() + " is damaged: " + item->kind + " " +
                                    item->name + " " + item->why + "." + nothingSent);
      return false;
    }
  }
  ComputerStorageImage storage(backup.storageFile.string());
  if (!storage.Opened()) {
    ExchangeErrorBox("Error", storage.OpenError() + "." + nothingSent);
    return false;
  }
  return true;
}

}  // namespace

int BackupServiceSave() {
  auto document = connectedDocument();
  if (!document) return 0;
  CalculatorClient& calculator = document->CalculatorSide();
  ComputerClient& computer = document->ComputerSide();
  const auto& version = linkproto::LinkState().deviceOsVersion;
  if (std::memcmp(version.data(), "0300", 4) >= 0) {
    calculator.Disconnect();
    return 1;
  }
  int memoryDone = 0;
  int storageDone = 0;
  {
    // Taken before anything is asked of the calculator, so that the
    // keep-alive ping cannot cut into the folder listing.
    ExchangeLock lock(calculator);
    calculator.SetSourcePath("");
    memoryDone = transferAll(*document, calculator, kSelectMemoryImage);
    if (computer.BackupNumber() >= 0) lastBackupNumber = computer.BackupNumber();
    if (memoryDone == 1) {
      storageDone = transferAll(*document, calculator, kSelectStorageImage);
    }
  }
  calculator.Disconnect();
  // Taken out before the document goes, which writes what its images still
  // hold to the pending files; dropping it removes them.
  const auto reservation = computer.TakeReservation();
  document.reset();
  if (!reservation || memoryDone != 1 || storageDone != 1) return 0;
  // Counted as made only when both files are whole, as the restore counts.
  if (!BackupFilesWhole(reservation->PendingMemoryFile(), reservation->PendingStorageFile())) {
    // The restore would refuse such a pair; say so now rather than fail silently.
    ExchangeErrorBox("Error", "The backup cannot be saved: the Tesselon sent no storage files (or an incomplete "
                              "memory image), and such a backup could not be restored.");
    return 0;
  }
  std::error_code ec;
  if (!reservation->Commit(ec)) {
    ExchangeErrorBox("Error", "The backup cannot be saved. Couldn't rename its files into place in " +
                                  reservation->PendingMemoryFile().parent_path().string() + ": " + ec.message());
    return 0;
  }
  return 1;
}

int BackupServiceRestore() {
  std::string error;
  const auto folder = ShellBackupFolder(&error);
  if (!folder) {
    ExchangeErrorBox("Error", error);
    return 0;
  }
  const auto backup = NewestCompleteBackup(*folder);
  if (!backup) {
    // Sending an empty memory would wipe the calculator.
    ExchangeErrorBox("Error", "There is no complete backup to restore in " + folder->string());
    return 0;
  }
  if (!backupReadable(*backup)) return 0;
  auto document = connectedDocument();
  if (!document) return 0;
  CalculatorClient& calculator = document->CalculatorSide();
  ComputerClient& computer = document->ComputerSide();
  int result = 0;
  {
    ExchangeLock lock(calculator);
    computer.SetSourcePath(backup->memoryFile.string() + "$");
    if (transferAll(*document, computer, kSelectMemoryImage) == 1) {
      computer.SetSourcePath(backup->storageFile.string() + "$");
      result = transferAll(*document, computer, kSelectStorageImage);
    }
  }
  calculator.Disconnect();
  return result;
}

int BackupServiceClose() {
  auto document = connectedDocument();
  if (!document) return 0;
  document->CalculatorSide().Disconnect();
  return 1;
}

int BackupServiceLastNumber() { return lastBackupNumber; }
