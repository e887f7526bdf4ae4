#pragma once
// One exchange: the calculator client and the computer client, each with
// its endpoint, the image kind being exchanged (memory image or storage
// image), the two calculator fonts of the dialogs, and the link host that
// turns the link's questions and progress into the exchange's dialogs.
//
// A transfer runs a job behind a modal progress dialog: the calling thread
// runs the dialog, its worker thread the job. While the calculator client
// is connected its keep-alive thread pings the calculator after 150 s
// without an exchange; an ExchangeLock puts that thread to sleep and keeps
// the ping out of a transfer.
//
// The exports create one document per call; one document exists at a time.
#include <array>
#include <atomic>
#include <filesystem>
#include <memory>
#include <string>

#include "backup/link/exchange/backup_reservation.h"
#include "backup/link/exchange/connection_backend.h"
#include "backup/link/exchange/exchange_host.h"
#include "backup/link/exchange/transfer_jobs.h"
#include "backup/link/fonts/calc_font.h"
#include "backup/link/protocol/link_connection.h"
#include "backup/memstore/files/data_file.h"
#include "platform/clock.h"
#include "platform/critical_section.h"
#include "platform/event.h"
#include "platform/message.h"
#include "platform/thread.h"

class ExchangeDocument;

inline constexpr int kSelectMemoryImage = 0x800A;
inline constexpr int kSelectStorageImage = 0x800B;

class ImageKind {
 public:
  virtual ~ImageKind() = default;
  virtual bool Is(int index) const = 0;
  // Sets up a new image file at the PC endpoint.
  virtual void PrepareNewImage(const ConnectionBackend& backend, const std::string& imagePath) const = 0;
  virtual const char* ListKey() const = 0;
  virtual const char* Title() const = 0;
};

class MemoryImageKind final : public ImageKind {
 public:
  bool Is(int index) const override { return index == kMemoryImageIndex; }
  void PrepareNewImage(const ConnectionBackend&, const std::string&) const override {}
  const char* ListKey() const override { return "MCSImages"; }
  const char* Title() const override { return "Memory Image"; }
};

class FlashImageKind final : public ImageKind {
 public:
  bool Is(int index) const override { return index == kStorageImageIndex; }
  // Creates the container "main.WLR" of the new storage image.
  void PrepareNewImage(const ConnectionBackend& backend, const std::string& imagePath) const override;
  const char* ListKey() const override { return "FlashImages"; }
  const char* Title() const override { return "Flash Image"; }
  // A file of the module storage store that the kind carries for its
  // lifetime; the exchange itself never opens it. Destroying the kind
  // closes it when it was left open.
  StorageFile& File() { return file_; }

 private:
  StorageFile file_;
};

class ExchangeClient {
 public:
  explicit ExchangeClient(ExchangeDocument& owner) : owner_(owner) {}
  virtual ~ExchangeClient() = default;
  ExchangeClient(const ExchangeClient&) = delete;
  ExchangeClient& operator=(const ExchangeClient&) = delete;

  // Stores the name, makes its endpoint and sets the display name.
  void SetName(const std::string& name);
  const std::string& Name() const { return name_; }
  const std::string& DisplayName() const { return displayName_; }
  void SetImagePath(const std::string& path) { imagePath_ = path; }
  std::string ImagePath() const { return imagePath_; }
  void SetSourcePath(const std::string& path) { sourcePath_ = path; }
  const std::string& SourcePath() const { return sourcePath_; }
  LinkConnection* Connection() const { return connection_.get(); }
  // The endpoint on the document's current image kind.
  ConnectionBackend Backend() const { return ConnectionBackend(connection_.get(), kindIndex_); }
  const ImageKind& Kind() const;
  void SelectKind(int index) { kindIndex_ = index; }

  virtual int IsConnected() { return connected_; }
  virtual int Connect();
  virtual int Disconnect();

  // Runs the partner's receive operation with the job (this client is the
  // source).
  int Transfer(TransferJob& job);
  // Runs the job behind a progress dialog into this client at `path`: 1
  // when it succeeded and, at the PC endpoint, its images reached the disk.
  int RunJob(TransferJob& job, const std::string& path);
  virtual int Receive(TransferJob& job) = 0;

  int CreateFolder(const std::string& path);
  int DeleteFolder(const std::string& path);
  int DeleteItem(const std::string& path);

  // Backup files and the profile's image lists belong to the PC side: a
  // client that keeps no image files answers 0 and changes nothing.
  virtual int AllocateBackupFile(platform::WindowHandle /*window*/) { return 0; }
  virtual int ForgetImage(const std::string& /*path*/) { return 0; }

 protected:
  ExchangeDocument& owner_;
  std::string imagePath_;
  std::atomic<int> connected_{0};
  std::string name_;
  std::string displayName_;
  std::unique_ptr<LinkConnection> connection_;
  std::string sourcePath_;
  int kindIndex_ = kStorageImageIndex;
};

class CalculatorClient final : public ExchangeClient {
 public:
  explicit CalculatorClient(ExchangeDocument& owner);
  ~CalculatorClient() override;

  int IsConnected() override;
  int Connect() override;
  int Disconnect() override;
  // Sends every folder or container of the job to the calculator.
  int Receive(TransferJob& job) override { return SendAll(job); }
  int SendAll(TransferJob& job);

  platform::CriticalSection& Lock() { return lock_; }
  platform::Event& SleepIdle() { return *sleepIdle_; }
  platform::Event& WakeIdle() { return *wakeIdle_; }
  // Replaces the endpoint (tests give a calculator of their own).
  void SetConnection(std::unique_ptr<LinkConnection> connection) { connection_ = std::move(connection); }

 private:
  void stopIdleThread();

  platform::CriticalSection lock_;
  std::shared_ptr<platform::Event> sleepIdle_;
  std::shared_ptr<platform::Event> wakeIdle_;
  std::unique_ptr<platform::Thread> idleThread_;
};

class ComputerClient final : public ExchangeClient {
 public:
  using ExchangeClient::ExchangeClient;
  // Receives the job into a new backup file.
  int Receive(TransferJob& job) override { return ReceiveAll(job); }
  int ReceiveAll(TransferJob& job);
  // Makes the next backup file of the current kind and makes it this
  // client's image path: 1, or 0 (a reason has been shown where the user
  // must act, as when every number is taken).
  int AllocateBackupFile(platform::WindowHandle window) override;
  // The list of image files of the current kind in the user's profile
  // (the paths, each followed by ";"). Remember: 1 when the path was added,
  // 0 when it is listed already or cannot be listed. Forget (the path's "$"
  // removed): 1 when its entry was removed, 0 when it is not listed.
  int RememberImage(const std::string& path);
  int ForgetImage(const std::string& path) override;
  // The backup number of the memory pass, -1 before one.
  int BackupNumber() const { return backupNumber_; }
  // The number held for the backup being written (null before the memory
  // pass allocated one). The files stay under their pending names until
  // the caller commits it; dropping it removes them.
  std::unique_ptr<BackupReservation> TakeReservation() { return std::move(reservation_); }

 private:
  int backupNumber_ = -1;
  std::unique_ptr<BackupReservation> reservation_;
};

// Held for a whole transfer: enters the calculator client's exchange lock
// and puts its keep-alive thread to sleep; release wakes it and leaves.
class ExchangeLock {
 public:
  explicit ExchangeLock(CalculatorClient& client);
  ~ExchangeLock();
  ExchangeLock(const ExchangeLock&) = delete;
  ExchangeLock& operator=(const ExchangeLock&) = delete;

 private:
  CalculatorClient& client_;
};

class ExchangeDocument {
 public:
  ExchangeDocument();
  ~ExchangeDocument();
  ExchangeDocument(const ExchangeDocument&) = delete;
  ExchangeDocument& operator=(const ExchangeDocument&) = delete;

  CalculatorClient& CalculatorSide() { return *calculator_; }
  ComputerClient& ComputerSide() { return *computer_; }
  const ImageKind& CurrentKind() const { return *kinds_[current_]; }
  int CurrentIndex() const { return current_; }
  ExchangeClient& Partner(const ExchangeClient& client);
  // 0x800A: the memory image; any other value: the storage image.
  void SelectImageType(int selector);
  int TransferFrom(ExchangeClient& client, TransferJob& job);
  // Loads the glyphs of the text in use in both fonts.
  void LoadFontGlyphs();

 private:
  ExchangeHost host_;
  linkproto::LinkHost* previousHost_ = nullptr;
  CalcFont basicFont_;
  CalcFont boldFont_;
  std::unique_ptr<CalculatorClient> calculator_;
  std::unique_ptr<ComputerClient> computer_;
  std::array<std::unique_ptr<ImageKind>, 2> kinds_;
  int current_ = kStorageImageIndex;
};
