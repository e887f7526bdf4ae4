#pragma once
// One image kind of an endpoint: the six operations that jobs and clients
// use (list, read record, write record, create folder, delete folder, delete
// item), mapped to the endpoint's memory-store operations (kind 0) or to
// its storage operations (kind 1).
#include "backup/link/protocol/link_connection.h"

inline constexpr int kMemoryImageIndex = 0;
inline constexpr int kStorageImageIndex = 1;

class ConnectionBackend {
 public:
  ConnectionBackend() = default;
  ConnectionBackend(LinkConnection* connection, int kindIndex) : connection_(connection), kind_(kindIndex) {}

  int List(TransferRecord& r) const { return memory() ? connection_->List(r) : connection_->ListStorage(r); }
  int Read(TransferRecord& r) const { return memory() ? connection_->ReadItem(r) : connection_->ReadStorageFile(r); }
  int Write(TransferRecord& r) const {
    return memory() ? connection_->WriteItem(r) : connection_->WriteStorageFile(r);
  }
  int CreateFolder(TransferRecord& r) const {
    return memory() ? connection_->CreateFolder(r) : connection_->CreateContainer(r);
  }
  int DeleteFolder(TransferRecord& r) const {
    return memory() ? connection_->DeleteFolder(r) : connection_->DeleteContainer(r);
  }
  int DeleteItem(TransferRecord& r) const {
    return memory() ? connection_->DeleteItem(r) : connection_->DeleteStorageFile(r);
  }

  LinkConnection* Connection() const { return connection_; }
  int Kind() const { return kind_; }
  explicit operator bool() const { return connection_ != nullptr; }

 private:
  bool memory() const { return kind_ == kMemoryImageIndex; }
  LinkConnection* connection_ = nullptr;
  int kind_ = kStorageImageIndex;
};
