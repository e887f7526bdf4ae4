// The stored history read back as written, and the mends for histories
// from restored backups: rows out of place, flags out of range, too many
// rows, a wrong version and streams that end early.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "backup/apps/main/history_store.h"
#include "backup/core/core_startup.h"
#include "backup/matheditor/edit/math_editor_install.h"
#include "backup/matheditor/nodes/math_text_node.h"
#include "backup/memstore/files/mcs_stream.h"
#include "backup/memstore/store/mcs_items.h"

namespace {

// Writes short histories to a stored item, reads them back and compares the kinds and flags of the
// rows, either as written or after some bytes were changed. Written turns rows into the item's raw
// bytes, and Read stores given bytes under the same folder and name and parses them, so a test can
// damage the bytes between the two calls. Kinds condenses the rows it gets into one string for a
// single comparison. The core runs from SetUp to TearDown, so each test starts it afresh.
class HistoryStore : public ::testing::Test {
 protected:
  void SetUp() override {
    // A failed start leaves SetUp here; gtest then skips the test body but still runs TearDown.
    ASSERT_NE(SysStartCore(0), 0);
    ASSERT_EQ(MathEditorInstall(), 1);
  }
  void TearDown() override { SysStopCore(); }

  static HistoryRowRecord Row(int kind, std::uint8_t flag, const char* text) {
    HistoryRowRecord r;
    r.kind = kind;
    r.flag = flag;
    r.node.Init(new MathTextNode(text, 0));
    return r;
  }
  // The stored item's bytes after writing rows (both passes).
  static std::vector<std::uint8_t> Written(const std::vector<HistoryRowRecord>& rows) {
    {
      McsStream stream;
      stream.InitWriter("History", "@APLWORK", 6);
      // The same rows go through the stream on both sides of Finish, and IsWriting must be 1
      // before the second pass begins.
      HistoryWriteRows(stream, rows);
      stream.Finish();
      EXPECT_EQ(stream.IsWriting(), 1);
      HistoryWriteRows(stream, rows);
      EXPECT_EQ(stream.Ok(), 1);
    }
    std::uint8_t* data = nullptr;
    std::uint32_t size = 0;
    EXPECT_EQ(McsFindItem("@APLWORK", "History", nullptr, nullptr, &data, &size), 0);
    // Copied out, so the result stays usable when a later Read writes the item again.
    return std::vector<std::uint8_t>(data, data + size);
  }
  static std::vector<HistoryRowRecord> Read(std::vector<std::uint8_t> bytes, bool* ok = nullptr) {
    while (bytes.size() % 4 != 0 || bytes.empty()) bytes.push_back(0);
    // The loop above pads with zeros to a multiple of four and turns an empty vector into four
    // zeros, so 3 bytes are stored as 4.
    EXPECT_EQ(McsWriteItem("@APLWORK", "History", 6, static_cast<std::uint32_t>(bytes.size()), bytes.data()), 0);
    McsStream stream;
    stream.InitReader("History", "@APLWORK", 6);
    std::vector<HistoryRowRecord> rows;
    const bool read = HistoryReadRows(stream, &rows);
    if (ok != nullptr) *ok = read;
    return rows;
  }
  static std::string Kinds(const std::vector<HistoryRowRecord>& rows) {
    std::string s;
    // A row of kind 1 with flag 2 adds "12 ".
    for (const HistoryRowRecord& r : rows) s += static_cast<char>('0' + r.kind) + std::to_string(r.flag) + " ";
    return s;
  }
};

TEST_F(HistoryStore, RowsComeBackAsWritten) {
  const std::vector<HistoryRowRecord> rows = {Row(0, 0, "2+3"), Row(1, 2, "5"), Row(0, 1, "")};
  const std::vector<std::uint8_t> bytes = Written(rows);
  ASSERT_GE(bytes.size(), 2u);
  // Byte 0 is the version and byte 1 the type code that opens the first row.
  EXPECT_EQ(bytes[0], 3);
  EXPECT_EQ(bytes[1], 82);
  bool ok = false;
  const std::vector<HistoryRowRecord> back = Read(bytes, &ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(Kinds(back), "00 12 01 ");
}

TEST_F(HistoryStore, RowsOutOfPlaceEndTheHistoryAndFlagsAboveThreeReadAsZero) {
  const std::vector<std::uint8_t> good = Written({Row(0, 0, "a"), Row(1, 0, "b"), Row(0, 0, "c")});
  // Offsets of the three rows' kind words: find the type codes in order.
  std::vector<std::size_t> rowStarts;
  for (std::size_t i = 1; i < good.size() && rowStarts.size() < 3; ++i) {
    // An 82 counts only when it lies more than 6 bytes past the last start, which skips one inside
    // a row's head: after a start at 1, the next can be at 8 or later.
    if (good[i] == 82 && (rowStarts.empty() || i > rowStarts.back() + 6)) rowStarts.push_back(i);
  }
  ASSERT_EQ(rowStarts.size(), 3u);
  // One byte is overwritten at rowStarts[row] + offset: offset 0 is the type code, 2 the kind and
  // 4 the flag. The field kinds holds the rows that must survive.
  struct Case {
    const char* name;
    std::size_t row;
    std::size_t offset;  // from the type code
    std::uint8_t value;
    const char* kinds;
  } cases[] = {
      {"a result first", 0, 2, 1, ""},
      {"two inputs in a row", 1, 2, 0, "00 "},
      {"a kind above 1", 2, 2, 7, "00 10 "},
      {"a flag above 3", 1, 4, 9, "00 10 00 "},
      {"another type code first", 0, 0, 0, ""},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> bytes = good;
    bytes[rowStarts[c.row] + c.offset] = c.value;
    EXPECT_EQ(Kinds(Read(bytes)), c.kinds) << c.name;
  }
}

TEST_F(HistoryStore, AnotherVersionOrAShortStreamGivesWhatCameBeforeIt) {
  std::vector<std::uint8_t> bytes = Written({Row(0, 0, "a"), Row(1, 0, "b"), Row(0, 0, "c")});
  std::vector<std::uint8_t> wrongVersion = bytes;
  wrongVersion[0] = 2;
  // Starts as true, so the false expected below must come from Read.
  bool ok = true;
  EXPECT_TRUE(Read(wrongVersion, &ok).empty());
  EXPECT_FALSE(ok);
  // The third row's tree unreadable: the first pair stays.
  std::size_t third = 0;
  for (std::size_t i = 1, seen = 0; i < bytes.size(); ++i) {
    if (bytes[i] == 82 && ++seen == 3) {
      third = i;
      break;
    }
  }
  ASSERT_NE(third, 0u);
  std::vector<std::uint8_t> broken = bytes;
  // The type code, kind and flag lie in the five bytes left alone, so only the tree after them is
  // spoiled.
  for (std::size_t i = third + 5; i < broken.size(); ++i) broken[i] = 0xFF;
  EXPECT_EQ(Kinds(Read(broken)), "00 10 ");
  // The stream ends inside the first row.
  std::vector<std::uint8_t> cut(bytes.begin(), bytes.begin() + 3);
  // Read pads these three bytes to four, which still ends before the first row's flag at index 5.
  EXPECT_EQ(Kinds(Read(cut)), "");
}

TEST_F(HistoryStore, AtMostSixtyOneRowsAreKeptDroppingTheOldestPairs) {
  std::vector<HistoryRowRecord> rows;
  for (int i = 0; i < 40; ++i) {
    rows.push_back(Row(0, 0, ("i" + std::to_string(i)).c_str()));
    rows.push_back(Row(1, 0, ("r" + std::to_string(i)).c_str()));
  }
  rows.push_back(Row(0, 0, ""));
  const std::vector<HistoryRowRecord> back = Read(Written(rows));
  // Forty pairs and a last input make 81 rows; keeping 61 drops 20 rows, or ten whole pairs, so
  // the first row left is still an input.
  ASSERT_EQ(back.size(), 61u);
  EXPECT_EQ(back.front().kind, 0);
  EXPECT_EQ(back.back().kind, 0);
}

}  // namespace
