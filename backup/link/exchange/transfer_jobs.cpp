/*
 * Copies an image folder by folder and item by item. Names are collected first, by Prepare or
 * ListItems, and Run then walks only those names, so running without collecting copies nothing.
 * The first failure ends the whole job, and what was already written stays.
 */
#include "backup/link/exchange/transfer_jobs.h"

#include "backup/link/exchange/exchange_prompts.h"
#include "backup/link/protocol/link_connection.h"
#include "backup/link/protocol/link_host.h"
#include "backup/link/protocol/link_protocol_fields.h"

int ItemListJob::ListItems(const std::string& folder) {
  folder_ = folder;
  TransferRecord record;
  record.folder = sourcePath_ + folder;
  // The source reports each entry through this callback, which adds it to any names collected
  // before.
  record.onEntry = [this](const LinkListEntry& entry) { Add(entry.name); };
  return source_.List(record);
}

bool ItemListJob::Run(JobRequest& request) {
  AnswerScope answers;
  ProgressScope progress(request.dialog);
  // Checked before the first read, so an absent or closed destination fails even for an empty
  // list.
  if (!request.destination || !request.destination.Connection()->IsOpen()) return false;
  std::vector<std::uint8_t> buffer;
  for (const std::string& item : items_) {
    TransferRecord read;
    read.dialog = request.dialog;
    read.folder = sourcePath_;
    read.item = item;
    read.data = &buffer;
    if (source_.Read(read) != 1) return false;
    TransferRecord write;
    write.dialog = request.dialog;
    write.folder = request.path;
    write.item = item;
    write.data = &buffer;
    // A successful read that delivers no bytes is passed over without an error.
    if (!buffer.empty() && request.destination.Write(write) != 1) return false;
    // The buffer is shared by all items; clearing it keeps one item's bytes from being written
    // under the next name.
    buffer.clear();
  }
  progress.MarkSuccessful();
  return true;
}

int FolderJob::Prepare() {
  TransferRecord record;
  record.folder = sourcePath_;
  record.onEntry = [this](const LinkListEntry& entry) { Add(entry.name); };
  return source_.List(record);
}

bool FolderJob::Run(JobRequest& request) {
  AnswerScope answers;
  ProgressScope progress(request.dialog);
  for (const std::string& folder : folders_) {
    // The calculator's own resources are not the person's data; a folder
    // named with a capital R is.
    if (folder == linkproto::kCalculatorResourcesFolder) continue;
    TransferRecord create;
    create.dialog = request.dialog;
    create.folder = request.path + folder;
    // A folder that cannot be made would be missing on the other side
    // while the copy reported success. A refusal for memory has had its own
    // box, which says why.
    if (request.destination && request.destination.CreateFolder(create) != 1) {
      if (!request.destination.Connection()->ClosedAfterRefusal()) {
        const bool container = request.destination.Kind() == kStorageImageIndex;
        linkproto::CurrentLinkHost().ErrorBox(
            "Error", std::string(container ? "Couldn't create storage folder " : "Couldn't create folder ") + folder);
      }
      return false;
    }
    ItemListJob items(source_, sourcePath_);
    if (items.ListItems(folder) != 1) return false;
    // Only after the listing, which appends the folder itself: "x.mcs$" with "main" lists
    // "x.mcs$main". Run reads from the path as it stands, so it needs the folder included by then.
    items.SetSourcePath(sourcePath_ + folder);
    JobRequest inner{request.dialog, request.destination, request.path + folder};
    if (!items.Run(inner)) return false;
  }
  progress.MarkSuccessful();
  return true;
}
