#include <cerrno>
#include <fstream>
#include <string>
#include <system_error>

#include "backup/link/exchange/backup_files.h"
#include "backup/link/exchange/exchange_document.h"
#include "backup/link/exchange/exchange_host.h"
#include "backup/link/exchange/exchange_prompts.h"

int ComputerClient::ReceiveAll(TransferJob& job) {
  if (AllocateBackupFile(ShellExchangeWindow) != 1) return 0;
  auto& answers = OverwriteAnswers();
  answers.existing = 2;
  answers.inUse = 2;
  answers.used = 2;
  answers.locked = 4;
  if (RunJob(job, imagePath_ + "$") == 1) return 1;
  ExchangeErrorBox("Error", "Send All failed");
  DeleteFolder(imagePath_);
  return 0;
}

namespace {

// The last reason a backup file could not be had, as shown; the wizard
// tries a failed backup again every few seconds, and the person hears the
// reason once and again only when it changes.
std::string lastFileProblem;

int fileProblem(const std::string& text) {
  if (text != lastFileProblem) ExchangeErrorBox("Error", text);
  lastFileProblem = text;
  return 0;
}

}  // namespace

int ComputerClient::AllocateBackupFile(platform::WindowHandle) {
  std::string error;
  const auto folder = ShellBackupFolder(&error);
  if (!folder) return fileProblem("The backup cannot be saved. " + error);
  std::filesystem::path file;
  if (std::string(Kind().Title()) == "Flash Image") {
    if (!reservation_) return 0;
    file = reservation_->PendingStorageFile();
  } else {
    // The number is claimed, not just found free: a second backup into the
    // same folder at the same moment takes the next one.
    reservation_.reset();
    std::error_code ec;
    reservation_ = BackupReservation::Take(*folder, ec);
    if (!reservation_) {
      if (ec == std::errc::no_space_on_device) {
        // Replacing a backup the user made earlier would lose it.
        ExchangeErrorBox("Error", "Every backup number from 0000 to 9999 is in use in " + folder->string() +
                                      ": delete old backups first");
        return 0;
      }
      return fileProblem("The backup cannot be saved. Couldn't reserve a backup number in " + folder->string() +
                         ": " + ec.message());
    }
    backupNumber_ = reservation_->Number();
    file = reservation_->PendingMemoryFile();
  }
  DeleteFolder(file.string());
  {
    std::ofstream create(file, std::ios::binary | std::ios::trunc);
    if (!create) {
      const int code = errno;
      return fileProblem("The backup cannot be saved. Couldn't create the file " + file.string() + ": " +
                         std::generic_category().message(code));
    }
  }
  lastFileProblem.clear();
  Kind().PrepareNewImage(Backend(), file.string());
  imagePath_ = file.string();
  return 1;
}
