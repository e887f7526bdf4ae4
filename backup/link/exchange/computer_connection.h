#pragma once
// The PC endpoint of an exchange: memory image files (".mcs") and storage
// image files (".fls") on disk. A folder path is the image file's path, a
// '$' and the folder (or container) name; an empty name after the '$' means
// the image as a whole. Images are opened on first use, kept sorted by path
// and written back when the outermost exchange batch ends (EndBatch) or when
// the endpoint is destroyed, only when they changed.
//
// Memory operations make their image's store the library's live store for
// their duration. Messages and questions go through the current link host.
// Runs on the exchange's worker thread; one operation at a time.
#include <memory>
#include <string>
#include <vector>

#include "backup/link/exchange/computer_image.h"
#include "backup/link/protocol/link_connection.h"

class ComputerConnection final : public LinkConnection {
 public:
  ComputerConnection() = default;
  ~ComputerConnection() override;

  int IsOpen() override { return 1; }
  int Open() override { return 1; }
  int Close() override { return 1; }
  int KeepAlive() override { return 1; }
  int List(TransferRecord& record) override;
  int ReadItem(TransferRecord& record) override;
  int WriteItem(TransferRecord& record) override;
  int CreateFolder(TransferRecord& record) override;
  int DeleteFolder(TransferRecord& record) override;
  int DeleteItem(TransferRecord& record) override;
  int ListStorage(TransferRecord& record) override;
  int ReadStorageFile(TransferRecord& record) override;
  int WriteStorageFile(TransferRecord& record) override;
  int CreateContainer(TransferRecord& record) override;
  int DeleteContainer(TransferRecord& record) override;
  int DeleteStorageFile(TransferRecord& record) override;
  void EndBatch() override;

  // The image of a folder path, opened when not yet open. Null when the
  // file could not be opened (the reason has been shown).
  ComputerImage* MemoryImage(const std::string& folderPath);
  ComputerImage* StorageImage(const std::string& folderPath);
  // Saves (when modified) and forgets the image of the folder path.
  void RemoveImage(const std::string& folderPath);
  // True when an image could not be written back since the last call; the
  // exchange fails a transfer whose result did not reach the disk.
  bool TakeSaveFailure();
  std::size_t ImageCount() const { return images_.size(); }

 private:
  template <class Image>
  ComputerImage* findOrOpen(const std::string& folderPath);
  int deleteWholeImage(const std::string& folderPath);

  std::vector<std::unique_ptr<ComputerImage>> images_;  // sorted by path
  bool saveFailed_ = false;
};

// Image path and folder of a folder path: the parts before and after the
// first '$' (no '$': all of it is the image path, no folder).
std::string ImagePathOf(const std::string& folderPath);
std::string FolderOf(const std::string& folderPath);
bool HasFolderPart(const std::string& folderPath);
