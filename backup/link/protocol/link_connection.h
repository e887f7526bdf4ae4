#pragma once
// The endpoint interface of an exchange, the request record its operations
// take and the list entries they report. The calculator endpoint
// (CalculatorConnection) speaks the link protocol; the PC endpoint works on
// image files. Operations return 1 for success and 0 for failure.
//
// Records: `dialog` is the progress dialog (lists also accept none);
// `folder` the folder path; `item` the item or file name; `data` the byte
// array that receives a read record or holds the record to write;
// `onEntry` the list callback (its argument bound in).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "backup/link/protocol/link_host.h"

struct LinkListEntry {
  std::string name;
  std::uint32_t size = 0;
  std::string typeText;
  std::uint8_t attribute = 0;
};

struct TransferRecord {
  linkproto::LinkProgress* dialog = nullptr;
  std::string folder;
  std::string item;
  std::vector<std::uint8_t>* data = nullptr;
  std::function<void(const LinkListEntry&)> onEntry;
};

// The type text of an McsItemType in the lists of both endpoints ("Folder",
// "Expression", "List", ..., "Unknown").
const char* McsTypeName(int type);

class LinkConnection {
 public:
  virtual ~LinkConnection() = default;

  virtual int IsOpen() = 0;
  virtual int Open() = 0;
  virtual int Close() = 0;
  virtual int KeepAlive() = 0;
  // Memory image: folders or items.
  virtual int List(TransferRecord& record) = 0;
  virtual int ReadItem(TransferRecord& record) = 0;
  virtual int WriteItem(TransferRecord& record) = 0;
  virtual int CreateFolder(TransferRecord& record) = 0;
  virtual int DeleteFolder(TransferRecord& record) = 0;
  virtual int DeleteItem(TransferRecord& record) = 0;
  // Storage image: containers or files.
  virtual int ListStorage(TransferRecord& record) = 0;
  virtual int ReadStorageFile(TransferRecord& record) = 0;
  virtual int WriteStorageFile(TransferRecord& record) = 0;
  virtual int CreateContainer(TransferRecord& record) = 0;
  virtual int DeleteContainer(TransferRecord& record) = 0;
  virtual int DeleteStorageFile(TransferRecord& record) = 0;
  // The end of an exchange batch.
  virtual void EndBatch() = 0;
  // True when the endpoint closed its link itself because the other side
  // refused a write for memory: the link is gone, but not unexpectedly, and
  // the memory box has already said why.
  virtual bool ClosedAfterRefusal() const { return false; }
};
