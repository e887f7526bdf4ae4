#pragma once
// The jobs that copy an image between endpoints: a FolderJob copies every
// folder (or container) it collected, each through an ItemListJob that
// copies the folder's items (or files) one by one: read a record from the
// source, write it to the destination.
//
// A failed listing at the source fails the job: a backup never reports
// success without the folders and items the calculator listed.
//
// Run on the exchange's worker thread, inside the caller's progress dialog.
#include <string>
#include <vector>

#include "backup/link/exchange/connection_backend.h"
#include "backup/link/protocol/link_host.h"

// What a job's Run gets: the dialog, the destination and the path there.
struct JobRequest {
  linkproto::LinkProgress* dialog = nullptr;
  ConnectionBackend destination;
  std::string path;
};

class TransferJob {
 public:
  TransferJob(ConnectionBackend source, std::string sourcePath)
      : source_(source), sourcePath_(std::move(sourcePath)) {}
  virtual ~TransferJob() = default;
  virtual bool Run(JobRequest& request) = 0;
  virtual void Add(const std::string& name) = 0;

 protected:
  ConnectionBackend source_;
  std::string sourcePath_;
};

class ItemListJob : public TransferJob {
 public:
  using TransferJob::TransferJob;
  bool Run(JobRequest& request) override;
  void Add(const std::string& name) override { items_.push_back(name); }
  // Collects the items of `folder` at the source: 1, or 0 when the source
  // could not list them.
  int ListItems(const std::string& folder);
  void SetSourcePath(std::string path) { sourcePath_ = std::move(path); }
  const std::string& SourcePath() const { return sourcePath_; }
  const std::vector<std::string>& Items() const { return items_; }
  void Clear() { items_.clear(); }

 private:
  std::string folder_;
  std::vector<std::string> items_;
};

class FolderJob : public TransferJob {
 public:
  using TransferJob::TransferJob;
  // Collects the folder names at the source path: 1, or 0 when the source
  // could not list them.
  int Prepare();
  bool Run(JobRequest& request) override;
  void Add(const std::string& name) override { folders_.push_back(name); }
  const std::vector<std::string>& Folders() const { return folders_; }

 private:
  std::vector<std::string> folders_;
};
