// The LINK registry: the records' exact bytes, the items a full reset
// leaves in a new store, filtered resets and malformed records.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "backup/algebra/kernel/number_text/txt_number_format.h"
#include "backup/algebra/kernel/number_text/txt_number_parse.h"
#include "backup/memstore/messages/language.h"
#include "backup/memstore/variables/mcs_list_items.h"
#include "backup/memstore/system/sys_setup_flags.h"
#include "backup/core/link_registry.h"
#include "backup/core/link_writer.h"
#include "backup/memstore/tests/store_fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Copies by length and not up to a NUL, which matters for the tags, whose padding is part of the
// expected bytes.
Bytes Of(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Fixture for tests on a fresh store. StartUp gives that store its records and system items, and
// the helpers read single results back as text, so that the tests can compare readable values
// instead of encoded bytes.
class LinkTest : public storetest::StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    SysSetLanguage(0, 1);
  }

  // The order matters: the reset works from the records in "@REV3", and registering is what puts
  // them there.
  void StartUp() {
    LinkRegisterAll();
    LinkProcessAll();
  }

  bool Exists(const char* folder, const char* name) {
    return McsFindItem(folder, name, nullptr, nullptr, nullptr, nullptr) == 0;
  }

  // A real item of "system" by its two-byte code, as normal text.
  std::string Real(unsigned code) {
    const char name[3] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF), 0};
    const Bytes bytes = Read("system", name);
    // Any size other than 12 answers "missing", which also keeps the copy below within the bytes
    // that were read.
    if (bytes.size() != 12) return "missing";
    BcdReal v;
    std::memcpy(v.bytes, bytes.data(), 12);
    char text[kTxtNumberBytes];
    TxtFormatReal(v, text);
    return text;
  }

  std::string Text(const char* list, uint32_t index) {
    uint32_t size = 0;
    uint8_t* data = nullptr;
    if (McsLocateListElement("system", list, index, &size, &data, nullptr) != 0) return "?";
    // strnlen stops at the element's size, so a text without a NUL inside its element is not read
    // past its end.
    return std::string(reinterpret_cast<char*>(data), strnlen(reinterpret_cast<char*>(data), size));
  }
};

TEST_F(LinkTest, SetupRecordBytes) {
  LinkRegisterAll();
  const std::string entry = "Setup\tSetup\t\"system\\StupList\",\"system\\StupPict\",\"system\\StupFLG1\",(StupFLG2)";
  ASSERT_EQ(entry.size(), 76u);
  // The record is put together as it is stored: 4 header bytes, the opening tag in 8, the entry in
  // 76 + 4, the closing tag in 8 and 4 end bytes, 104 in all.
  Bytes expected = {1, 0, 0, 0};
  // The explicit length keeps the two NULs that fill the 6 characters of the tag up to 8; a plain
  // literal would lose them.
  const Bytes open = Of(std::string("<LINK>\0\0", 8));
  expected.insert(expected.end(), open.begin(), open.end());
  const Bytes text = Of(entry);
  expected.insert(expected.end(), text.begin(), text.end());
  expected.insert(expected.end(), 4, 0);  // 76 + 1 taken to the next multiple of 4 above
  const Bytes close = Of(std::string("</LINK>\0", 8));
  expected.insert(expected.end(), close.begin(), close.end());
  expected.insert(expected.end(), 4, 0xFF);
  EXPECT_EQ(Read("@REV3", "Setup"), expected);
  uint8_t type = 0;
  McsFindItem("@REV3", "Setup", &type, nullptr, nullptr, nullptr);
  EXPECT_EQ(type, 85);
}

TEST_F(LinkTest, GraphEntriesCarryTheCodesAsTwoBytes) {
  LinkRegisterAll();
  const Bytes graph = Read("@REV3", "Graph");
  const std::string all(graph.begin(), graph.end());
  // The NUL appended to the pattern makes the entry end right there, so a longer list of items
  // would not match.
  EXPECT_NE(all.find(std::string("Graph\tView Window\t\xE4\x1A~\xE4\x23,\xE4\xD0,(ViewWindow)") + '\0'),
            std::string::npos);
  EXPECT_NE(all.find(std::string("Graph\tTable\t\xE4\x2F,\xE4\x2C,\xE4\x2D,\xE4\x2E") + '\0'), std::string::npos);
  const Bytes stat = Read("@REV3", "Stat");
  const std::string statText(stat.begin(), stat.end());
  // No NUL is appended here, so the entry may go on after these two references.
  EXPECT_NE(statText.find("Setup\tSetup\t\"system\\STATSYS\",\"system\\LISTSYS\""), std::string::npos);
  for (const char* record : {"Setup", "Graph", "Stat", "Solve", "Runcas", "Calc"}) {
    SCOPED_TRACE(record);
    const Bytes bytes = Read("@REV3", record);
    // Must hold before the iterator below steps back four bytes from the end.
    ASSERT_GE(bytes.size(), 20u);
    EXPECT_EQ(bytes.size() % 4, 0u);
    EXPECT_EQ(Bytes(bytes.end() - 4, bytes.end()), Bytes(4, 0xFF));
  }
}

TEST_F(LinkTest, StartUpGivesANewStoreItsSystemItems) {
  StartUp();
  EXPECT_EQ(Read("system", "StupFLG1").size(), 40u);
  EXPECT_EQ(Read("@REV3", "StupFLG2").size(), 12u);
  // Flag 2 at 1 goes with the 6.2831853071796 expected further down;
  // DegreesChangeTheAngleRangeDefaults sets it to 0 and gets 360.
  EXPECT_EQ(SysGetSetupFlag(2), 1);
  EXPECT_EQ(SysGetSetupFlag(44), 4);
  uint32_t count = 0;
  EXPECT_EQ(McsGetListHeader("system", "StupList", nullptr, nullptr, nullptr, nullptr, &count), 0);
  EXPECT_EQ(count, 4u);
  EXPECT_EQ(McsGetListHeader("system", "StupPict", nullptr, nullptr, nullptr, nullptr, &count), 0);
  EXPECT_EQ(count, 2u);
  // Each row pairs a two-byte code with its text after the first reset. The rows with "missing"
  // make sure that the reset creates no item under codes that have no default.
  struct Row {
    unsigned code;
    const char* value;
  } rows[] = {
      {0xE41A, "-7.7"}, {0xE41B, "7.7"},   {0xE41E, "-3.8"}, {0xE41F, "3.8"}, {0xE41C, "1"},
      {0xE41D, "0.1"},  {0xE4D0, "0.1"},   {0xE421, "0"},    {0xE422, "6.2831853071796"},
      {0xE423, "0.05235987755983"},        {0xE410, "-3"},   {0xE412, "25"},  {0xE418, "20"},
      {0xE419, "70"},   {0xE424, "2"},     {0xE42D, "5"},    {0xE445, "1"},   {0xE446, "5"},
      {0xE430, "0"},    {0xE449, "0"},     {0xE494, "0"},    {0xE495, "1"},
      {0xE42F, "missing"}, {0xE447, "missing"}, {0xE45C, "missing"}, {0xE476, "missing"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.code));
    EXPECT_EQ(Real(row.code), row.value);
  }
  // These are the codes of list1 to list6, E4 5D to E4 62. Four zero bytes are a list without
  // elements.
  for (unsigned code = 0xE45D; code <= 0xE462; ++code) {
    const char name[3] = {'\xE4', static_cast<char>(code & 0xFF), 0};
    EXPECT_EQ(Read("system", name), Bytes(4, 0)) << code;  // an empty list
  }
  EXPECT_EQ(Read("system", "\xE4\xCD"), Bytes(12, 0));  // random seed 0
  EXPECT_EQ(Read("system", "SolveEq"), Bytes(4, 0));
  // Code 0 makes an empty name, so this checks that no item was stored without a name.
  EXPECT_EQ(Real(0), "missing");
  BcdReal upper;
  const Bytes upperBytes = Read("system", "SolveUpr");
  ASSERT_EQ(upperBytes.size(), 12u);
  // The literal is split because a hex escape takes every hex digit that follows: joined, the
  // digits 999 would become part of \x03.
  TxtParseReal("9\xEE\x03" "999", upper);
  // Compared with the parsed number, so the test does not have to spell out the decimal encoding.
  EXPECT_EQ(upperBytes, Bytes(upper.bytes, upper.bytes + 12));
  // 604 is the 4-byte header and ten records of 60 bytes.
  EXPECT_EQ(Read("system", "STATSYS").size(), 604u);
  EXPECT_EQ(Read("system", "LISTSYS").size(), 1588u);
  EXPECT_EQ(Text("Sheet", 0), "Sheet1");
  EXPECT_EQ(Text("Sheet", 4), "Sheet5");
  EXPECT_EQ(Text("Sheet", 5), "Sheet");
  EXPECT_EQ(Text("Sheet3D", 2), "Sheet3");
  EXPECT_EQ(Text("Modify", 1), "b");
  EXPECT_EQ(Read("system", "ViewWindow").size(), 4u + 3 * 8);
  EXPECT_EQ(Read("system", "Sequence").size(), 4u + 5 * 8);
  storetest::Check();
}

TEST_F(LinkTest, StatisticsDefaultsLayout) {
  StartUp();
  const Bytes statsys = Read("system", "STATSYS");
  ASSERT_EQ(statsys.size(), 4u + 600);
  EXPECT_EQ(Bytes(statsys.begin(), statsys.begin() + 4), (Bytes{10, 0, 0, 0}));
  // Record 1 starts at 4 + 60 = 64. It is the record to look at because it is the only one that is
  // on.
  const uint8_t* record1 = statsys.data() + 64;
  EXPECT_EQ(Bytes(record1, record1 + 8), (Bytes{1, 0, 0, 0, 1, 0, 0, 0}));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(record1 + 8)), "system");
  EXPECT_EQ(Bytes(record1 + 16, record1 + 24), (Bytes{0xE4, 0x5D, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(Bytes(record1 + 32, record1 + 34), (Bytes{0xE4, 0x5E}));
  // The name field of the frequency list is all zero, which stands for no list, although its
  // folder field is filled.
  EXPECT_EQ(Bytes(record1 + 48, record1 + 56), Bytes(8, 0));
  EXPECT_EQ(Bytes(record1 + 56, record1 + 60), (Bytes{1, 0, 0, 0}));
  EXPECT_EQ(Bytes(statsys.begin() + 4, statsys.begin() + 12), Bytes(8, 0));  // record 0: off, no type
  const Bytes listsys = Read("system", "LISTSYS");
  EXPECT_EQ(Bytes(listsys.begin(), listsys.begin() + 4), (Bytes{6, 0, 0, 0}));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(listsys.data() + 4)), "system");
  EXPECT_EQ(Bytes(listsys.begin() + 12, listsys.begin() + 14), (Bytes{0xE4, 0x5D}));
  // Slot 6 has its name at 16 * 6 - 4 = 92, and E4 62 is list6.
  EXPECT_EQ(Bytes(listsys.begin() + 16 * 6 - 4, listsys.begin() + 16 * 6 - 2), (Bytes{0xE4, 0x62}));
  // Slot 7 would start at 100, so the remaining 1488 bytes must be zero.
  EXPECT_EQ(Bytes(listsys.begin() + 16 * 7 - 12, listsys.end()), Bytes(1588 - (16 * 7 - 12), 0));
}

TEST_F(LinkTest, DegreesChangeTheAngleRangeDefaults) {
  StartUp();
  SysSetSetupFlag(2, 0);
  // Resetting this one title leaves the setup entries alone; a full reset would put flag 2 back to
  // 1 before the values could be checked.
  LinkResetEntries("view window");  // titles compare without regard to case
  // The two values keep their ratio: 6.2831853071796 is 120 times 0.05235987755983, and 360 is 120
  // times 3.
  EXPECT_EQ(Real(0xE422), "360");
  EXPECT_EQ(Real(0xE423), "3");
}

TEST_F(LinkTest, StatListResetTouchesNothingElse) {
  StartUp();
  const uint8_t x[12] = {0x02, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x10};
  // list1 gets an element so that the reset has something to empty.
  ASSERT_EQ(McsInsertListElement("system", "\xE4\x5D", 12, 0, 1), 0);
  ASSERT_EQ(McsWriteItem("system", "\xE4\x1A", 1, 12, x), 0);
  ASSERT_EQ(McsDeleteItem("system", "STATSYS"), 0);
  ASSERT_EQ(McsWriteItem("system", "STATSYS", 78, 8, nullptr), 0);
  const Bytes view = Read("system", "\xE4\x1A");
  LinkResetEntries("Stat List");
  EXPECT_EQ(Read("system", "\xE4\x5D"), Bytes(4, 0));
  EXPECT_EQ(Read("system", "\xE4\x1A"), view);
  EXPECT_EQ(Read("system", "STATSYS").size(), 8u);  // references act only under "Setup"
}

TEST_F(LinkTest, ResultResetAndRuncasCallbacks) {
  StartUp();
  const uint8_t x[12] = {0x02, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x10};
  // 0xE480 lies inside the result range 0xE476 to 0xE4CC, so the full reset has to delete it.
  ASSERT_EQ(McsWriteItem("system", "\xE4\x80", 1, 12, x), 0);
  ASSERT_EQ(McsWriteItem("system", "STATANS", 1, 12, x), 0);
  // STATCALC exists since StartUp and is changed in place. The first eight bytes of x are 02 and
  // seven zeros, which makes the kind 2 and the flags 0, so the zeros expected below can only come
  // from the reset.
  ASSERT_EQ(McsWriteItemBytes("system", "STATCALC", 0, 8, x), 0);
  // From here on the items belong to the callbacks, in three different folders. Their contents do
  // not matter, as only their absence is checked afterwards.
  ASSERT_EQ(McsWriteItem("@APLWORK", "Answer", 5, 4, nullptr), 0);
  ASSERT_EQ(McsWriteItem("@APLWORK", "History", 5, 4, nullptr), 0);
  ASSERT_EQ(McsWriteItem("@REV3", "wLorSave", 5, 4, nullptr), 0);
  ASSERT_EQ(McsWriteItem("system", "GSave", 5, 4, nullptr), 0);
  ASSERT_EQ(McsWriteItem("@APLWORK", "ClipData", 5, 4, nullptr), 0);
  LinkProcessAll();
  EXPECT_FALSE(Exists("system", "\xE4\x80"));
  EXPECT_FALSE(Exists("system", "STATANS"));
  EXPECT_EQ(Read("system", "STATCALC"), Bytes(8, 0));
  for (auto [folder, name] : std::vector<std::pair<const char*, const char*>>{
           {"@APLWORK", "Answer"}, {"@APLWORK", "History"}, {"@REV3", "wLorSave"}, {"system", "GSave"},
           {"@APLWORK", "ClipData"}}) {
    EXPECT_FALSE(Exists(folder, name)) << name;
  }
}

TEST_F(LinkTest, GraphFunctionsAndSequencesAreDeleted) {
  StartUp();
  // One or more names for each family that the reset deletes, with numbers from 1 up to 100, next
  // to token codes and plainly named items.
  for (const char* name : {"y1", "xt7", "yt100", "r3", "x42", "z9", "\xE4\x37", "\xE4\x41", "\xE4\x57", "seq_hist",
                           "summary"}) {
    ASSERT_EQ(McsWriteItem("system", name, 5, 4, nullptr), 0);
  }
  // 101 is one above the 100 that "yt100" covers, so this item must outlive the reset and shows
  // that the deletion is bounded.
  ASSERT_EQ(McsWriteItem("system", "y101", 5, 4, nullptr), 0);
  LinkProcessAll();
  for (const char* name : {"y1", "xt7", "yt100", "r3", "x42", "z9", "\xE4\x37", "\xE4\x41", "\xE4\x57", "seq_hist",
                           "summary"}) {
    EXPECT_FALSE(Exists("system", name)) << name;
  }
  EXPECT_TRUE(Exists("system", "y101"));
}

TEST_F(LinkTest, HandWrittenRecordsAndMalformedData) {
  StartUp();
  // "keep" is named only by malformed entries and must survive; "gone" and "other" are named by
  // well-formed ones and must go.
  ASSERT_EQ(McsWriteItem("system", "keep", 5, 4, nullptr), 0);
  ASSERT_EQ(McsWriteItem("system", "gone", 5, 4, nullptr), 0);
  ASSERT_EQ(McsWriteItem("main", "other", 5, 4, nullptr), 0);
  const Bytes before = Read("system", "keep");
  LinkWriter writer;
  // The writer needs this order: a name, then the record, then tags and entries. WriterRefusals
  // checks that the calls fail without it.
  ASSERT_TRUE(writer.SetName("Mine"));
  ASSERT_TRUE(writer.Begin());
  ASSERT_TRUE(writer.Tag("LINK", false));
  ASSERT_TRUE(writer.AddEntry("Graph", "View Window", "(unknown)"));           // an unknown callback: nothing
  ASSERT_TRUE(writer.AddEntry("Runcas", "Other", "(ANSMEM)"));                // the title does not match
  ASSERT_TRUE(writer.AddEntry("Graph", "Summary", "(gone)"));                 // any other title deletes
  ASSERT_TRUE(writer.AddEntry("Setup", "Setup", "\"main\\other\",\"\\\""));   // a reference; both names empty
  ASSERT_TRUE(writer.AddEntry("Graph", "Broken", "(keep"));                   // no closing bracket
  ASSERT_TRUE(writer.AddEntry("Graph", "Broken", "\"system\\keep"));          // no closing quote
  // The item name has 11 characters and a name field holds 8, so this reference can match nothing.
  ASSERT_TRUE(writer.AddEntry("Graph", "Broken", "\"system\\toolongname\""));
  ASSERT_TRUE(writer.AddEntry("Calc", "X", "\xE4"));                          // a lead byte without its trail
  // The range has a first code but nothing after the tilde.
  ASSERT_TRUE(writer.AddEntry("Calc", "X", "\xE4\x20~"));
  ASSERT_TRUE(writer.AddEntry("Calc", "X", "\xE4\xFE~\xE4\x10"));             // a falling range: nothing
  ASSERT_TRUE(writer.AddEntry("  Stat", "X", "// a comment"));
  ASSERT_TRUE(writer.Tag("LINK", true));
  ASSERT_TRUE(writer.End());
  LinkProcessAll();
  // The bytes are compared and not only the existence, so an item deleted and made anew with other
  // contents would be noticed.
  EXPECT_EQ(Read("system", "keep"), before);
  EXPECT_FALSE(Exists("system", "gone"));
  EXPECT_FALSE(Exists("main", "other"));
  storetest::Check();
}

TEST_F(LinkTest, DamagedRecordsAreReadWithinTheirBytes) {
  StartUp();
  // The lengths are given because the literals contain NULs. 10 ends the first case inside the
  // padding of its tag, and 26 ends the third right after its second tab.
  const Bytes cases[] = {
      Of(std::string("\x01\0\0\0<LINK>", 10)),                          // no closing tag, no end
      Of(std::string("\x01\0\0\0", 4)),
      Of(std::string("\x01\0\0\0<LINK>\0\0Graph\tSummary\t(x", 26)),    // cut mid-entry
      Of(std::string("\x01\0\0\0<LINK>\0\0Calc\t\t\xE4", 20)),
  };
  for (const Bytes& bytes : cases) {
    Bytes padded = bytes;
    // Sizes are brought to a multiple of 4, as a stored record has them: 10 becomes 12 and 26
    // becomes 28. At most two bytes of 0xFF are added here, too few for the four-byte end of a
    // record.
    padded.resize((padded.size() + 3) & ~3u, 0xFF);
    // Removes the record of the case before. In the first round there is none, so the status is
    // not checked.
    McsDeleteItem("@REV3", "Bad");
    ASSERT_EQ(McsWriteItem("@REV3", "Bad", 85, static_cast<uint32_t>(padded.size()), padded.data()), 0);
    LinkProcessAll();
  }
  storetest::Check();
}

TEST_F(LinkTest, TooManyRecordsStopTheResetBeforeItStarts) {
  // Only registers, since StartUp would already create "StupFLG1" and the check at the end would
  // then prove nothing.
  LinkRegisterAll();
  for (int i = 0; i < 300; ++i) {
    // Type 85 is what marks an item of "@REV3" as a record; the zeroed contents do not matter,
    // because the number of records alone has to stop the reset.
    ASSERT_EQ(McsWriteItem("@REV3", ("r" + std::to_string(i)).c_str(), 85, 4, nullptr), 0);
  }
  LinkProcessAll();
  EXPECT_FALSE(Exists("system", "StupFLG1"));
}

TEST_F(LinkTest, WriterRefusals) {
  LinkWriter writer;
  EXPECT_FALSE(writer.SetName(""));
  EXPECT_FALSE(writer.SetName("ninebytes"));
  // Both names above were refused, so the writer still has none and cannot begin a record.
  EXPECT_FALSE(writer.Begin());
  ASSERT_TRUE(writer.SetName("W"));
  EXPECT_FALSE(writer.Tag("LINK", false));  // no record yet
  const uint8_t header[4] = {2, 0, 7, 0};
  ASSERT_TRUE(writer.Begin(header));
  EXPECT_FALSE(writer.AddEntry("A", "B", std::string(251, 'x').c_str()));  // 255 bytes
  // Two one-letter fields, two tabs and 250 characters make 254. With its NUL the entry takes 256
  // bytes, which the size check below adds to the 4 header bytes.
  EXPECT_TRUE(writer.AddEntry("A", "B", std::string(250, 'x').c_str()));
  // The angle brackets bring the 254 letters to 256 characters.
  EXPECT_FALSE(writer.Tag(std::string(254, 't').c_str(), false));
  // Read after the refusals, so the size also shows that the refused entry and tag left no bytes
  // behind.
  const Bytes bytes = Read("@REV3", "W");
  EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 4), (Bytes{2, 0, 7, 0}));
  EXPECT_EQ(bytes.size(), 4u + 256);
  ASSERT_EQ(McsDeleteItem("@REV3", "W"), 0);
  // The same name now belongs to an item of type 5, and the writer must not append to it.
  ASSERT_EQ(McsWriteItem("@REV3", "W", 5, 4, nullptr), 0);
  EXPECT_FALSE(writer.End());  // not a record any more

  char field[kLinkTextBytes] = {};
  EXPECT_TRUE(LinkCopyField(field, "ab"));
  EXPECT_TRUE(LinkAppendField(field, "cd"));
  EXPECT_STREQ(field, "ab,cd");
  EXPECT_FALSE(LinkCopyField(field, std::string(256, 'y').c_str()));
  // The 5 characters present, a comma and 250 more make 256, the length that the copy above
  // refuses. A refusal leaves the field unchanged, as the last comparison shows.
  EXPECT_FALSE(LinkAppendField(field, std::string(250, 'y').c_str()));
  EXPECT_STREQ(field, "ab,cd");
  // An entry counts its NUL and goes to the next multiple of 4 strictly above: 7 + 1 = 8 gives 12,
  // while 6 + 1 = 7 gives 8.
  EXPECT_EQ(LinkEntryChunkBytes(7), 12u);
  EXPECT_EQ(LinkEntryChunkBytes(6), 8u);
  // A tag goes to the next multiple of 4 strictly above its own length, so 6 and 7 give 8, and 8
  // gives 12. At least one NUL therefore follows the text.
  EXPECT_EQ(LinkTagChunkBytes(6), 8u);
  EXPECT_EQ(LinkTagChunkBytes(7), 8u);
  EXPECT_EQ(LinkTagChunkBytes(8), 12u);
}

TEST(LinkAppNumber, NamesWithoutRegardToCase) {
  struct Row {
    const char* name;
    int number;
  } rows[] = {{"Graph", 1}, {"stat", 2}, {"RUNCAS", 3}, {"Solve", 4}, {"calc", 5}, {"Setup", 6},
              {"", 0},      {"Graphs", 0}, {"Grap", 0}, {nullptr, 0}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name == nullptr ? "null" : row.name);
    EXPECT_EQ(LinkAppNumber(row.name), row.number);
  }
}

}  // namespace
