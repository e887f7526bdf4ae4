// The storage image kind's own file of the module storage store: it works
// on that store, and destroying the kind (with its document) closes it, so
// what was written through it is kept and nothing stays open.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "backup/link/exchange/exchange_document.h"
#include "backup/memstore/storage/storage_module.h"

namespace {

class StorageKindFileTest : public ::testing::Test {
 protected:
  StorageKindFileTest() {
    StoreModuleStore().Clear();
    EXPECT_EQ(StoreCreateContainer("main.WLR"), 0);
  }
  ~StorageKindFileTest() override { StoreModuleStore().Clear(); }
};

TEST_F(StorageKindFileTest, TheKindsFileStartsClosedAndIsClosedWhenTheKindGoes) {
  auto kind = std::make_unique<FlashImageKind>();
  StorageFile& file = kind->File();
  EXPECT_EQ(file.IsOpen(), 0);
  EXPECT_EQ(file.Handle(), -1);

  file.SetNames("notes", "main.WLR");
  ASSERT_EQ(file.Open(1, 0), 1);
  const char text[] = "kept";
  ASSERT_EQ(file.Write(text, 4), 1);
  // The write is the handle's until the handle closes.
  StoreModuleStore().SetModified(false);
  kind.reset();
  EXPECT_TRUE(StoreModuleStore().Modified()) << "the open file was not closed";

  const int handle = StoreOpen("main.WLR\\notes", kStoreModeRead);
  ASSERT_GT(handle, 0);
  char back[4] = {};
  EXPECT_EQ(StoreRead(handle, back, 4), 4);
  EXPECT_EQ(std::memcmp(back, text, 4), 0);
  StoreClose(handle);
}

}  // namespace
