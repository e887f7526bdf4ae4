#include "backup/link/desktop/exchange_view.h"

#include <filesystem>
#include <system_error>

#include "backup/link/exchange/backup_files.h"
#include "backup/link/exchange/exchange_document.h"
#include "backup/link/exchange/exchange_host.h"
#include "backup/link/exchange/transfer_jobs.h"
#include "platform/known_folders.h"

namespace {

constexpr char kConnectionLost[] = "Connection closed unexpectedly";

// One image kind from the source client to its partner.
int TransferKind(ExchangeDocument& document, ExchangeClient& source, int selector) {
  document.SelectImageType(selector);
  FolderJob job(source.Backend(), source.SourcePath());
  if (job.Prepare() != 1) return 0;
  return source.Transfer(job);
}

// Renames a backup whose two files are written into place: true when it
// is whole under its final names. Without that nothing of it is left.
bool CompleteBackup(ComputerClient& computer) {
  const auto reservation = computer.TakeReservation();
  std::error_code ec;
  return reservation && reservation->Commit(ec);
}

}  // namespace

void ExchangeView::OnClose() {
  CalculatorClient& calculator = document_.CalculatorSide();
  if (calculator.IsConnected() != 0) calculator.Disconnect();
  closed_ = true;
}

bool ExchangeView::Copy(bool fromCalculator) {
  CalculatorClient& calculator = document_.CalculatorSide();
  if (calculator.IsConnected() == 0 && calculator.Connect() == 0) {
    ExchangeErrorBox(kConnectionLost, kConnectionLost);
    return false;
  }
  ComputerClient& computer = document_.ComputerSide();
  int done = 0;
  {
    // Held before the calculator is asked for anything, so that the
    // keep-alive ping cannot cut into a listing.
    ExchangeLock lock(calculator);
    if (fromCalculator) {
      calculator.SetSourcePath("");
      done = TransferKind(document_, calculator, kSelectMemoryImage) == 1 &&
             TransferKind(document_, calculator, kSelectStorageImage) == 1;
    } else {
      const auto temp = platform::TempFolder();
      computer.SetSourcePath((temp / "default.mcs").string() + "$");
      if (TransferKind(document_, computer, kSelectMemoryImage) == 1) {
        computer.SetSourcePath((temp / "Flash.fls").string() + "$");
        done = TransferKind(document_, computer, kSelectStorageImage) == 1;
      }
    }
  }
  if (fromCalculator && done != 0) done = CompleteBackup(computer) ? 1 : 0;
  // A backup that did not complete leaves no file of its own behind.
  if (fromCalculator && done == 0) computer.TakeReservation().reset();
  if (done == 0) {
    ExchangeErrorBox(kConnectionLost, kConnectionLost);
    return false;
  }
  calculator.Disconnect();
  return true;
}

bool ExchangeView::OnCommand(unsigned id) {
  switch (id) {
    case kCmdClose:
      OnClose();
      return true;
    case kCmdBackup: return Copy(true);
    case kCmdRestore: return Copy(false);
    default: return false;
  }
}
