// The memory image file: the written bytes, reading back, the version and
// address rules, relocation, and damaged files refused with the running
// store left exactly as it was.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "backup/link/image/image_message_box.h"
#include "backup/link/image/mcs_image_file.h"
#include "backup/memstore/store/mcs_arena.h"
#include "backup/memstore/store/mcs_check.h"
#include "backup/memstore/store/mcs_folders.h"
#include "backup/memstore/store/mcs_items.h"
#include "backup/memstore/store/mcs_le_bytes.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// One 12-byte real in both byte orders. Only the last two bytes differ: the 16-bit word 0x1000 is
// 00 10 in PC order and 10 00 in calculator order.
const Bytes kRealPc = {0x01, 0x50, 0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x10};
const Bytes kRealCalc = {0x01, 0x50, 0, 0, 0, 0, 0, 0, 0, 0, 0x10, 0x00};

// Offset of the "main" folder's slot in the arena: slots are 16 bytes each and start at 256, so
// slot 132 lies at 2368. Within a slot the tests use the directory address at +8 and the item
// count at +12.
constexpr uint32_t kMainSlot = 256 + 132 * 16;

// Gives each test a newly initialised arena, a scratch directory of its own and a recorder for
// message boxes.
class ImageFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(McsInitArena(), 0);
    arena_ = McsArenaBase();
    dir_ = fs::temp_directory_path() /
           ("mcs_test_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
            std::to_string(::getpid()));
    // Clears anything an earlier run with the same process id may have left, since one test counts
    // the entries in this directory.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    previous_ = link_image::SetMessageBoxHandler([this](const std::string& text) { boxes_.push_back(text); });
  }
  void TearDown() override {
    link_image::SetMessageBoxHandler(previous_);
    // Every test also ends with a consistency check of the arena it leaves behind, whether its
    // loads succeeded or were refused.
    if (McsArenaBase() == arena_) {
      int position = 0;
      EXPECT_EQ(McsCheckArena(&position), 0);
    }
    McsFreeArena(arena_);
    // Clears the global base after the free, so that it does not keep pointing at released memory.
    McsSetArenaBase(nullptr);
    fs::remove_all(dir_);
  }

  // Builds a store that exercises the conversion: a real and a string in "main", a type 71 record
  // in a new folder, and a real in "system", which the image keeps in PC order.
  void Fill() {
    ASSERT_EQ(McsWriteItem("main", "x", 1, 12, kRealPc.data()), 0);
    // The literal supplies 8 bytes: four letters, three written NULs and its own terminator.
    ASSERT_EQ(McsWriteItem("main", "s", 5, 8, "text\0\0\0"), 0);
    int index = 0;
    ASSERT_EQ(McsCreateFolder("work", &index), 0);
    const Bytes prog = {0x10, 0, 0, 0, 2, 1, 0, 0, 3, 0, 0, 0, 'A', 0, 0, 0};
    ASSERT_EQ(McsWriteItem("work", "prog", 71, 16, prog.data()), 0);
    ASSERT_EQ(McsWriteItem("system", "summary", 1, 12, kRealPc.data()), 0);
  }

  // Copies the whole arena, so a comparison notices a change in any byte, including the header,
  // the directories and the unused space.
  Bytes Live() const { return Bytes(arena_->bytes, arena_->bytes + memstore::kArenaSize); }

  Bytes WriteImage() {
    const fs::path path = dir_ / "image.mcs";
    // EXPECT is used because gtest's ASSERT macros need a function that returns void.
    EXPECT_EQ(McsWriteImageFile(path.string().c_str()), 0);
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
  }

  std::string Save(const Bytes& bytes, const char* name = "in.mcs") {
    const fs::path path = dir_ / name;
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the caller opens it again.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
    return path.string();
  }

  // Empties the live store, so that a load that fails can be told apart
  // from one that did nothing.
  void Reset() {
    McsFormatArena(arena_);
    ASSERT_EQ(McsWriteItem("main", "keep", 5, 4, "keep"), 0);
  }

  McsArena* arena_ = nullptr;
  fs::path dir_;
  std::vector<std::string> boxes_;
  link_image::MessageBoxHandler previous_;
};

TEST_F(ImageFileTest, WrittenFileHasTheHeaderAndCalculatorOrder) {
  Fill();
  const Bytes before = Live();
  const Bytes file = WriteImage();
  ASSERT_EQ(file.size(), 524312u);
  EXPECT_EQ(Live(), before);  // the write converts a copy
  EXPECT_EQ(0, std::memcmp(file.data(), "TL MCSIMAGEFILE\0", 16));
  EXPECT_EQ(Bytes(file.begin() + 16, file.begin() + 24), (Bytes{0, 0, 0, 2, 0x00, 0x10, 0x00, 0x00}));
  // From here on, offsets into the file's arena match offsets into the live one; only the 24-byte
  // file header had to be skipped.
  const uint8_t* a = file.data() + 24;
  // Header and directory addresses in PC order; the count big-endian.
  EXPECT_EQ(0, std::memcmp(a, before.data(), 24));
  EXPECT_EQ(0, std::memcmp(a + kMainSlot, before.data() + kMainSlot, 12));
  EXPECT_EQ(a[kMainSlot + 12], 0);
  EXPECT_EQ(a[kMainSlot + 13], 2);
  // The slot holds an absolute address in PC order; subtracting the arena address turns it into an
  // arena offset.
  const uint32_t dir = memstore::LoadLe32(a + kMainSlot + 8) - memstore::kArenaAddress;
  // "s" then "x": the real's exponent word is big-endian, its size too.
  EXPECT_EQ(Bytes(a + dir + 20 + 8, a + dir + 20 + 16), (Bytes{0, 0, 0, 48, 0, 0, 0, 12}));
  EXPECT_EQ(Bytes(a + dir + 48, a + dir + 60), kRealCalc);
  // "summary" in "system" is left in PC order.
  uint8_t* summary = nullptr;
  ASSERT_EQ(McsFindItem("system", "summary", nullptr, nullptr, &summary, nullptr), 0);
  // The item pointer lies in the live arena, so its distance from the arena base also locates the
  // item in the file.
  EXPECT_EQ(Bytes(a + (summary - arena_->bytes), a + (summary - arena_->bytes) + 12), kRealPc);
}

TEST_F(ImageFileTest, WriteThenReadGivesTheSameStore) {
  Fill();
  const Bytes before = Live();
  const std::string path = (dir_ / "round.mcs").string();
  ASSERT_EQ(McsWriteImageFile(path.c_str()), 0);
  // Without this the final comparison would pass even if the load did nothing.
  Reset();
  ASSERT_EQ(McsOpenImageFile(path.c_str()), 0);
  EXPECT_EQ(Live(), before);
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(ImageFileTest, EmptyPathLoadsNothing) {
  Fill();
  const Bytes before = Live();
  EXPECT_EQ(McsOpenImageFile(""), 0);
  EXPECT_EQ(McsOpenImageFile(nullptr), 0);
  EXPECT_EQ(Live(), before);
}

TEST_F(ImageFileTest, MissingFileGivesTheSystemError) {
  Fill();
  const Bytes before = Live();
  EXPECT_EQ(McsOpenImageFile((dir_ / "missing.mcs").string().c_str()), ENOENT);
  EXPECT_EQ(Live(), before);
}

TEST_F(ImageFileTest, VersionAndAddressRules) {
  Fill();
  const Bytes image = WriteImage();
  const Bytes expected = Live();
  // A version 0 or 1 file holds the arena in PC order with a little-endian
  // address.
  Bytes pcOrder(image.begin(), image.begin() + 24);
  pcOrder.insert(pcOrder.end(), expected.begin(), expected.end());
  memstore::StoreLe32(pcOrder.data() + 20, memstore::kArenaAddress);
  // Each row overwrites the version bytes of one of two base files: the PC-order one when pcArena
  // is set, otherwise the version 2 image. A result of 11 means refused.
  struct Row {
    const char* label;
    Bytes version;
    bool pcArena;
    int result;
  } rows[] = {
      {"version 2 big-endian", {0, 0, 0, 2}, false, 0},
      {"version 2 little-endian", {2, 0, 0, 0}, false, 11},
      {"version 1 big-endian", {0, 0, 0, 1}, true, 0},
      {"version 1 little-endian", {1, 0, 0, 0}, true, 0},
      {"version 0", {0, 0, 0, 0}, true, 0},
      {"version 3", {0, 0, 0, 3}, false, 11},
      {"version 1 with a calculator-order arena", {0, 0, 0, 1}, false, 11},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.label);
    Bytes file = r.pcArena ? pcOrder : image;
    std::copy(r.version.begin(), r.version.end(), file.begin() + 16);
    // Stores the address in the order version 1 expects, so that the byte order of the arena is
    // the only thing left to refuse.
    if (!r.pcArena && r.version == Bytes{0, 0, 0, 1}) memstore::StoreLe32(file.data() + 20, memstore::kArenaAddress);
    Reset();
    const Bytes reset = Live();
    EXPECT_EQ(McsReadImageBytes(file.data(), file.size()), r.result);
    // An accepted file must give back the filled store, a refused one must leave the store as
    // Reset made it.
    EXPECT_EQ(Live(), r.result == 0 ? expected : reset);
  }
}

TEST_F(ImageFileTest, ImageFromAnotherAddressIsRelocated) {
  Fill();
  const Bytes expected = Live();
  Bytes file = WriteImage();
  // The same store as a process whose arena lay 0x12340000 lower would have
  // written it, with a block table bottom and free-space end of its own.
  const uint32_t other = memstore::kArenaAddress - 0x12340000;  // wraps
  const uint32_t delta = memstore::kArenaAddress - other;
  uint8_t* a = file.data() + 24;
  // Moves the five address words at the start of the arena; the loop below does the same for the
  // directory address of all 134 slots. Together these are the addresses that relocation adjusts.
  for (int k = 0; k < 5; ++k) memstore::StoreLe32(a + 4 * k, memstore::LoadLe32(a + 4 * k) - delta);
  for (int slot = 0; slot < 134; ++slot) {
    uint8_t* s = a + 256 + slot * 16;
    memstore::StoreLe32(s + 8, memstore::LoadLe32(s + 8) - delta);
  }
  // Replaces two of the words just moved with a position 0x70000 into the arena. Loading must
  // discard both and put them at the arena end, 0x80000, as the last checks confirm.
  memstore::StoreLe32(a + 8, other + 0x70000);
  memstore::StoreLe32(a + 12, other + 0x70000);
  // A version 2 header stores the address with its high byte first.
  file[20] = static_cast<uint8_t>(other >> 24);
  file[21] = static_cast<uint8_t>(other >> 16);
  file[22] = static_cast<uint8_t>(other >> 8);
  file[23] = static_cast<uint8_t>(other);
  Reset();
  ASSERT_EQ(McsReadImageBytes(file.data(), file.size()), 0);
  EXPECT_EQ(Live(), expected);
  EXPECT_EQ(memstore::EndOfFree(), memstore::kArenaSize);
  EXPECT_EQ(memstore::TableBottom(), memstore::kArenaSize);
  uint8_t* data = nullptr;
  ASSERT_EQ(McsFindItem("work", "prog", nullptr, nullptr, &data, nullptr), 0);
  EXPECT_EQ(data[0], 0x10);
}

TEST_F(ImageFileTest, DamagedFilesAreRefusedAndTheStoreStays) {
  Fill();
  const Bytes good = WriteImage();
  const uint32_t dir = memstore::LoadLe32(good.data() + 24 + kMainSlot + 8) - memstore::kArenaAddress;
  // The damage bytes follow the order of the field they hit: directory addresses and arena header
  // words are little-endian, item counts, offsets and sizes big-endian. The last row, for example,
  // sets the first header word to 0x00170000, which lies inside the arena but is the wrong place.
  // Because size 0 stands for the whole file, the "empty" row uses a single byte.
  struct Row {
    const char* label;
    size_t size;           // 0: the whole file
    size_t at;             // where to put the bytes (offset in the file)
    Bytes bytes;
  } rows[] = {
      {"one byte short", 524311, 0, {}},
      {"empty", 1, 0, {}},
      {"magic", 0, 3, {'X'}},
      {"magic without its NUL", 0, 15, {'!'}},
      {"item count too large for its area", 0, 24 + kMainSlot + 12, {0, 3}},
      {"directory outside the arena", 0, 24 + kMainSlot + 8, {0xFF, 0xFF, 0xFF, 0x7F}},
      {"item size no multiple of 4", 0, 24 + dir + 12, {0, 0, 0, 6}},
      {"item offset past the arena", 0, 24 + dir + 8, {0x7F, 0, 0, 0}},
      {"top of data out of place", 0, 24, {0, 0, 0x17, 0}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.label);
    Bytes file = good;
    if (r.size != 0) file.resize(r.size);
    // Rows that shorten the file carry no bytes, so this copy stays within the vector.
    std::copy(r.bytes.begin(), r.bytes.end(), file.begin() + static_cast<std::ptrdiff_t>(r.at));
    Reset();
    const Bytes before = Live();
    EXPECT_EQ(McsReadImageBytes(file.data(), file.size()), 11);
    // The same damage goes through the file path too, and the store is compared after both
    // refusals.
    EXPECT_EQ(McsOpenImageFile(Save(file).c_str()), 11);
    EXPECT_EQ(Live(), before);
  }
  // One byte too many, through the file reader.
  Bytes longer = good;
  longer.push_back(0);
  Reset();
  const Bytes before = Live();
  EXPECT_EQ(McsOpenImageFile(Save(longer).c_str()), 11);
  EXPECT_EQ(Live(), before);
}

TEST_F(ImageFileTest, FailedWriteLeavesNoFileAndShowsOneBox) {
  Fill();
  const Bytes before = Live();
  const fs::path target = dir_ / "taken";
  // A directory with contents stands where the image should go, so the finished file cannot be
  // renamed over it.
  fs::create_directories(target / "inside");
  EXPECT_NE(McsWriteImageFile(target.string().c_str()), 0);
  EXPECT_EQ(boxes_, std::vector<std::string>{"Bytes not written."});
  EXPECT_EQ(Live(), before);
  EXPECT_TRUE(fs::is_directory(target / "inside"));
  // Only "taken" is left in the scratch directory, which shows that the temporary file was
  // removed.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
  // A folder that does not exist: the file cannot be made, no box.
  boxes_.clear();
  EXPECT_EQ(McsWriteImageFile((dir_ / "no" / "x.mcs").string().c_str()), ENOENT);
  EXPECT_TRUE(boxes_.empty());
  EXPECT_EQ(McsWriteImageFile(""), EINVAL);
}

TEST_F(ImageFileTest, RewriteReplacesTheWholeFile) {
  Fill();
  const std::string path = (dir_ / "b.mcs").string();
  ASSERT_EQ(McsWriteImageFile(path.c_str()), 0);
  ASSERT_EQ(McsDeleteItem("main", "x"), 0);
  const Bytes smaller = Live();
  ASSERT_EQ(McsWriteImageFile(path.c_str()), 0);
  // The size does not depend on how much is stored, because the whole arena is written, free space
  // included.
  EXPECT_EQ(fs::file_size(path), 524312u);
  Reset();
  ASSERT_EQ(McsOpenImageFile(path.c_str()), 0);
  EXPECT_EQ(Live(), smaller);
}

}  // namespace
