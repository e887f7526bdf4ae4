// Folder and item jobs between a scripted source and the PC endpoint.
#include "backup/link/exchange/transfer_jobs.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "backup/link/exchange/computer_connection.h"
#include "backup/link/exchange/mcs_item_record.h"
#include "backup/link/exchange/tests/support/exchange_fixture.h"
#include "backup/memstore/store/mcs_folders.h"
#include "backup/memstore/store/mcs_items.h"

using namespace exchange_test;

namespace {

// A memory-image source: folders of four-byte items; the listing of the
// folders in `failingLists` fails, and so does the reading of `failingItem`.
class ScriptedSource final : public LinkConnection {
 public:
  // The map hands out folders in byte order, capitals before small letters, while the items of a
  // folder keep the order given by the test.
  std::map<std::string, std::vector<std::string>> folders;
  std::set<std::string> failingLists;
  std::string failingItem;

  int IsOpen() override { return 1; }
  int Open() override { return 1; }
  int Close() override { return 1; }
  int KeepAlive() override { return 1; }
  int List(TransferRecord& r) override {
    // Fails before any entry is reported. A listing of the folders themselves has an empty folder
    // name, so putting "" in the set makes that one fail.
    if (failingLists.count(r.folder)) return 0;
    if (r.folder.empty()) {
      for (const auto& [name, items] : folders) r.onEntry({name, 0, "Folder", 'U'});
    } else {
      for (const auto& item : folders[r.folder]) r.onEntry({item, 4, "String", 'U'});
    }
    return 1;
  }
  int ReadItem(TransferRecord& r) override {
    // Fails without touching the caller's buffer.
    if (r.item == failingItem) return 0;
    *r.data = MakeItemRecord({r.folder, r.item, 4, 5, false});
    return 1;
  }
  // This and the other changing calls answer 0, so a job that tried to alter its source would
  // fail.
  int WriteItem(TransferRecord&) override { return 0; }
  int CreateFolder(TransferRecord&) override { return 0; }
  int DeleteFolder(TransferRecord&) override { return 0; }
  int DeleteItem(TransferRecord&) override { return 0; }
  int ListStorage(TransferRecord&) override { return 0; }
  int ReadStorageFile(TransferRecord&) override { return 0; }
  int WriteStorageFile(TransferRecord&) override { return 0; }
  int CreateContainer(TransferRecord&) override { return 0; }
  int DeleteContainer(TransferRecord&) override { return 0; }
  int DeleteStorageFile(TransferRecord&) override { return 0; }
  void EndBatch() override {}
};

class TransferJobTest : public ExchangeFixture {
 protected:
  bool RunJob() {
    FolderJob job(ConnectionBackend(&source_, kMemoryImageIndex), "");
    EXPECT_EQ(job.Prepare(), 1);
    // The job appends folder names directly to this path, so "main" is written to the image path
    // followed by "$main".
    JobRequest request{nullptr, ConnectionBackend(&pc_, kMemoryImageIndex), image_ + "$"};
    return job.Run(request);
  }
  bool HasItem(const char* folder, const char* item) {
    // The lookup searches whichever memory is current, so the image is made current just for the
    // call. The result is kept in a variable so that Restore runs before returning; a lookup
    // result of 0 means found.
    pc_.MemoryImage(image_ + "$")->MakeCurrent();
    const bool found = McsFindItem(folder, item, nullptr, nullptr, nullptr, nullptr) == 0;
    pc_.MemoryImage(image_ + "$")->Restore();
    return found;
  }
  bool HasFolder(const char* folder) {
    pc_.MemoryImage(image_ + "$")->MakeCurrent();
    const bool found = McsFindFolder(folder, nullptr, nullptr) == 0;
    pc_.MemoryImage(image_ + "$")->Restore();
    return found;
  }

  ScriptedSource source_;
  ComputerConnection pc_;
  // Path needs the temporary folder, which belongs to the base class and therefore already exists
  // here.
  std::string image_ = Path("job.mcs");
};

TEST_F(TransferJobTest, EveryFolderAndItemIsCopiedExceptTheResourcesFolder) {
  // The two spellings differ only in the capital letter, which checks that the exclusion is
  // case-sensitive.
  source_.folders = {{"main", {"A", "B"}}, {"empty", {}}, {"resources", {"R"}}, {"Resources", {"R"}}};
  ASSERT_TRUE(RunJob());
  EXPECT_TRUE(HasItem("main", "A"));
  EXPECT_TRUE(HasItem("main", "B"));
  EXPECT_TRUE(HasFolder("empty")) << "a folder without items is still created";
  EXPECT_FALSE(HasFolder("resources"));
  EXPECT_TRUE(HasItem("Resources", "R"));
}

TEST_F(TransferJobTest, AFailedListingOfAFoldersItemsFailsTheJob) {
  source_.folders = {{"main", {"A"}}, {"work", {"W"}}};
  // "main" comes before "work", so the job meets the failure with a folder still to go and must
  // not pass over it.
  source_.failingLists = {"main"};
  EXPECT_FALSE(RunJob()) << "the folder's items would be missing from the copy";
}

TEST_F(TransferJobTest, AFailedReadStopsTheJob) {
  source_.folders = {{"main", {"A", "B", "C"}}};
  // The items go in the order A, B, C: A is already written when B fails, and C is not reached.
  // What was copied before the failure stays in the image.
  source_.failingItem = "B";
  EXPECT_FALSE(RunJob());
  EXPECT_TRUE(HasItem("main", "A"));
  EXPECT_FALSE(HasItem("main", "C"));
}

TEST_F(TransferJobTest, AFailedFolderListingFailsThePreparation) {
  // The empty name stands for the list of folders, which is what Prepare asks for with an empty
  // source path.
  source_.failingLists = {""};
  FolderJob job(ConnectionBackend(&source_, kMemoryImageIndex), "");
  EXPECT_EQ(job.Prepare(), 0);
}

}  // namespace
