/*
 * Joins the two ends of an exchange and runs work between them behind progress dialogs. A transfer
 * starts at the source client and passes through the document to the partner's Receive; RunJob
 * hands a job the dialog, this client's backend and the target path. The document and both clients
 * each hold an image kind index, which SelectImageType changes together. The link host and the
 * module fonts are global pointers into the document, so they are set on construction and
 * withdrawn on destruction.
 */
#include "backup/link/exchange/exchange_document.h"

#include "backup/link/dialogs/progress_dialog.h"
#include "backup/link/exchange/computer_connection.h"
#include "backup/link/exchange/connection_factory.h"
#include "backup/link/exchange/exchange_prompts.h"
#include "backup/link/fonts/calc_font_pointers.h"
#include "backup/link/protocol/link_state.h"

// host_ is declared before previousHost_, so it is already constructed when its address is
// installed here.
ExchangeDocument::ExchangeDocument() : previousHost_(linkproto::SetCurrentLinkHost(&host_)) {
  calculator_ = std::make_unique<CalculatorClient>(*this);
  computer_ = std::make_unique<ComputerClient>(*this);
  calculator_->SetName("CLIENT_TESSELON");
  computer_->SetName("CLIENT_COMPANION");
  // A missing font file leaves that font empty: the dialogs still work.
  basicFont_.SetLibrary("TLBasicFont");
  boldFont_.SetLibrary("TLBoldFont");
  linkfonts::SetModuleFonts(&basicFont_, &boldFont_);
  kinds_[kStorageImageIndex] = std::make_unique<FlashImageKind>();
  kinds_[kMemoryImageIndex] = std::make_unique<MemoryImageKind>();
  current_ = kStorageImageIndex;
}

ExchangeDocument::~ExchangeDocument() {
  // The global font pointers go first, since the fonts are members about to be destroyed. The
  // clients are then destroyed while this document's host is still installed.
  linkfonts::SetModuleFonts(nullptr, nullptr);
  calculator_.reset();
  computer_.reset();
  linkproto::SetCurrentLinkHost(previousHost_);
}

ExchangeClient& ExchangeDocument::Partner(const ExchangeClient& client) {
  if (&client == calculator_.get()) return *computer_;
  return *calculator_;
}

void ExchangeDocument::SelectImageType(int selector) {
  const int index = selector == kSelectMemoryImage ? kMemoryImageIndex : kStorageImageIndex;
  // Returning early keeps the three indexes equal, because the clients start on the storage image
  // just as the document does.
  if (kinds_[current_]->Is(index)) return;
  current_ = index;
  calculator_->SelectKind(index);
  computer_->SelectKind(index);
}

int ExchangeDocument::TransferFrom(ExchangeClient& client, TransferJob& job) { return Partner(client).Receive(job); }

void FlashImageKind::PrepareNewImage(const ConnectionBackend& backend, const std::string& imagePath) const {
  TransferRecord record;
  record.folder = imagePath + "$main.WLR";
  backend.CreateFolder(record);
}

void ExchangeClient::SetName(const std::string& name) {
  name_ = name;
  connection_ = ConnectionFactory(name);
  if (name == "CLIENT_TESSELON") displayName_ = "Tesselon";
  if (name == "CLIENT_COMPANION") displayName_ = "Computer";
}

const ImageKind& ExchangeClient::Kind() const { return owner_.CurrentKind(); }

int ExchangeClient::Connect() {
  // Only a result of 1 sets the flag; after any other result the earlier state is returned.
  if (connection_ && connection_->Open() == 1) connected_ = 1;
  return connected_;
}

int ExchangeClient::Disconnect() {
  if (connection_) connection_->Close();
  connected_ = 0;
  return 1;
}

int ExchangeClient::Transfer(TransferJob& job) { return owner_.TransferFrom(*this, job); }

int ExchangeClient::RunJob(TransferJob& job, const std::string& path) {
  int ended = 0;
  {
    // The inner block makes the batch end before the save failure is read below. The dialog is
    // declared after the batch and so is destroyed before it.
    ExchangeBatchScope batch(connection_.get());
    ProgressDialog dialog;
    JobRequest request{&dialog, Backend(), path};
    dialog.SetTask([&] {
      try {
        job.Run(request);
      } catch (...) {
        // A job that throws ends the dialog with 2, which the last line turns into 0.
        dialog.PostEnd(2);
      }
    });
    dialog.SetCancelHandler([] { ExchangeCancelFlag = 1; });
    ExchangeCancelFlag = 0;
    ended = dialog.Run();
  }
  // The images were written when the batch ended: a transfer whose result
  // did not reach the disk has failed.
  if (auto* computer = dynamic_cast<ComputerConnection*>(connection_.get())) {
    if (computer->TakeSaveFailure()) return 0;
  }
  return ended == 1 ? 1 : 0;
}

int ExchangeClient::CreateFolder(const std::string& path) {
  ExchangeBatchScope batch(connection_.get());
  ProgressDialog dialog;
  int result = 0;
  dialog.SetTask([&] {
    TransferRecord record;
    record.dialog = &dialog;
    record.folder = path;
    result = Backend().CreateFolder(record);
  });
  const int ended = dialog.Run();
  if (ended == 1) {
    if (CalcFont* font = linkfonts::ModuleBasicFont()) font->LoadGlyphsInUse();
    if (CalcFont* font = linkfonts::ModuleBoldFont()) font->LoadGlyphsInUse();
  }
  return ended == 1 && result == 1 ? 1 : 0;
}

int ExchangeClient::DeleteFolder(const std::string& path) {
  ExchangeBatchScope batch(connection_.get());
  TransferRecord record;
  record.folder = path;
  return Backend().DeleteFolder(record);
}

int ExchangeClient::DeleteItem(const std::string& path) {
  TransferRecord record;
  // The item is looked up in the source path, so SetSourcePath must come before this call.
  record.folder = sourcePath_;
  record.item = path;
  return Backend().DeleteItem(record);
}

void ExchangeDocument::LoadFontGlyphs() {
  basicFont_.LoadGlyphsInUse();
  boldFont_.LoadGlyphsInUse();
}
