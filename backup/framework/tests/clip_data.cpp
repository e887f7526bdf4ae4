// Clip data: its kinds, its first line, and its stored form in "ClipData"
// of "@APLWORK", read as outside data.
#include "backup/framework/input/clip_data.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "backup/framework/data/data_link.h"
#include "backup/framework/tests/framework_fixture.h"
#include "backup/memstore/files/mcs_stream.h"
#include "backup/memstore/store/mcs_items.h"

namespace fwtest {
namespace {

std::string TextOf(const ClipData& clip) {
  CalcString text;
  clip.GetText(text);
  return text.Text();
}

std::string FirstLineOf(const ClipData& clip) {
  CalcString text;
  clip.GetFirstLine(text);
  return text.Text();
}

// Stores raw bytes as the item, padded to a multiple of 4.
void StoreItem(std::vector<std::uint8_t> bytes) {
  // Drops what an earlier row stored. There may be no such item yet, so the result is not checked.
  McsDeleteItem("@APLWORK", "ClipData");
  while (bytes.size() % 4 != 0 || bytes.empty()) bytes.push_back(0);
  ASSERT_EQ(McsWriteItem("@APLWORK", "ClipData", 78, static_cast<std::uint32_t>(bytes.size()), bytes.data()), 0);
}

bool ItemExists() {
  std::uint8_t type = 0;
  McsDirEntry* entry = nullptr;
  std::uint8_t* data = nullptr;
  std::uint32_t size = 0;
  // Finding returns 0 on success; the other results are needed only to make the call.
  return McsFindItem("@APLWORK", "ClipData", &type, &entry, &data, &size) == 0;
}

// Reads the item through a stream of its own, so that the error shows.
std::unique_ptr<ClipData> ReadItem(int* error) {
  McsStream stream;
  stream.InitReader("ClipData", "@APLWORK", 78);
  // The clip may be null. The error code has to be fetched after this read, while the stream still
  // exists.
  std::unique_ptr<ClipData> clip(ClipData::ReadFrom(stream));
  *error = stream.ErrorCode();
  return clip;
}

TEST(ClipDataKinds, FormatsTextsAndFirstLines) {
  ClipData empty;
  TextClipData text("a\rb");
  MathNodeHandle node(new PlainTextNode("x^2"));
  NodeClipData expression(node);
  EXPECT_FALSE(empty.HasFormat(clip_format::kText));
  EXPECT_FALSE(empty.HasFormat(clip_format::kLink));
  EXPECT_TRUE(text.HasFormat(clip_format::kText));
  EXPECT_FALSE(text.HasFormat(clip_format::kNode));
  EXPECT_TRUE(expression.HasFormat(clip_format::kNode));
  EXPECT_EQ(TextOf(empty), "");
  EXPECT_EQ(TextOf(text), "a\rb");
  EXPECT_EQ(FirstLineOf(text), "a");
  EXPECT_EQ(TextOf(expression), "x^2");
  MathNodeHandle out;
  expression.GetNode(out);
  EXPECT_EQ(out.Get(), node.Get());
  // Three handles share the node: the local one, the one in the clip and out.
  EXPECT_EQ(node.Get()->RefCount(), 3);
  text.GetNode(out);  // a text has no node: the handle stays
  EXPECT_EQ(out.Get(), node.Get());
}

TEST(ClipDataKinds, ALineBreakInsideATwoByteCharacterDoesNotEndTheFirstLine) {
  struct Row {
    const char* text;
    const char* first;
  };
  // 0xED opens a two-byte character, so the 0x0D behind it is its second half and no line break.
  // The literal is split before "b" because b would otherwise be read as a further hex digit of
  // the escape.
  const Row rows[] = {{"\xED\x0D"
                       "b\nc",
                       "\xED\x0D"
                       "b"},
                      {"\rb", ""},
                      {"abc", "abc"},
                      {"a\nb", "a"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    TextClipData clip(row.text);
    EXPECT_EQ(FirstLineOf(clip), row.first);
  }
}

TEST(ClipDataKinds, AskingForALinkWithoutOneGivesNull) {
  ClipData empty;
  // Starts as some non-null address that is never followed, so the null below must have been
  // written by GetData.
  LinkEnd* link = reinterpret_cast<LinkEnd*>(&empty);  // overwritten with null
  empty.GetData(&link, clip_format::kLink);
  EXPECT_EQ(link, nullptr);
  EXPECT_EQ(empty.GetLink(), nullptr);
}

TEST(ClipDataKinds, AHeldLinkIsHandedOutAsACopy) {
  ClipData clip;
  auto* value = new TextValue("1");
  clip.SetLink(new TextLinkEnd(nullptr, value));
  EXPECT_TRUE(clip.HasFormat(clip_format::kLink));
  // GetLink makes a new object that the caller has to delete, while Link gives the one the clip
  // holds.
  std::unique_ptr<LinkEnd> copy(clip.GetLink());
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy.get(), clip.Link());
  EXPECT_EQ(copy->Value(), value);
  // The copy shares the value object with the held link, so there are two users of one value and
  // not two values.
  EXPECT_EQ(value->UseCount(), 2);
}

class ClipStoreTest : public FrameworkTest {};

TEST_F(ClipStoreTest, EachKindSurvivesASaveAndALoad) {
  {
    // The line break inside the text has to come back unchanged.
    TextClipData text("1+2\r3");
    ASSERT_EQ(ClipDataSave(&text), 1);
    std::unique_ptr<ClipData> back(ClipDataLoad());
    ASSERT_NE(back, nullptr);
    EXPECT_FALSE(back->HasFormat(clip_format::kNode));
    EXPECT_EQ(TextOf(*back), "1+2\r3");
  }
  {
    NodeClipData expression(MathNodeHandle(new PlainTextNode("ab")));
    ASSERT_EQ(ClipDataSave(&expression), 1);
    std::unique_ptr<ClipData> back(ClipDataLoad());
    ASSERT_NE(back, nullptr);
    ASSERT_TRUE(back->HasFormat(clip_format::kNode));
    MathNodeHandle node;
    back->GetNode(node);
    // 2 is the type number of a plain text node in the stored form, so the node came back as a
    // node and not as text.
    EXPECT_EQ(node.Get()->TypeId(), 2);
    EXPECT_EQ(TextOf(*back), "ab");
  }
  {
    ClipData linkOnly;
    linkOnly.SetLink(new TextLinkEnd(nullptr, new TextValue("v")));
    ASSERT_EQ(ClipDataSave(&linkOnly), 1);
    std::unique_ptr<ClipData> back(ClipDataLoad());
    ASSERT_NE(back, nullptr);
    EXPECT_FALSE(back->HasFormat(clip_format::kLink));  // the link is never stored
    EXPECT_FALSE(back->HasFormat(clip_format::kText));
  }
}

TEST_F(ClipStoreTest, TheStoredBytesFollowTheFormat) {
  TextClipData text("ab");
  ASSERT_EQ(ClipDataSave(&text), 1);
  std::uint8_t type = 0;
  McsDirEntry* entry = nullptr;
  std::uint8_t* data = nullptr;
  std::uint32_t size = 0;
  ASSERT_EQ(McsFindItem("@APLWORK", "ClipData", &type, &entry, &data, &size), 0);
  EXPECT_EQ(type, 78);
  // Version 1 and kind 0 in two bytes each, then the length 2 in four bytes, high byte first, then
  // the characters. The item may be longer than this, so only the front is compared.
  const std::vector<std::uint8_t> expected = {0, 1, 0, 0, 0, 0, 0, 2, 'a', 'b'};
  ASSERT_GE(size, expected.size());
  EXPECT_EQ(std::vector<std::uint8_t>(data, data + expected.size()), expected);

  NodeClipData empty{MathNodeHandle()};  // an empty handle is stored as its text
  ASSERT_EQ(ClipDataSave(&empty), 1);
  // Looked up again, since the save may have replaced the item that data pointed to.
  ASSERT_EQ(McsFindItem("@APLWORK", "ClipData", &type, &entry, &data, &size), 0);
  // Kind 0 with length 0; a stored node would have kind 1 in the second pair of bytes.
  const std::vector<std::uint8_t> asText = {0, 1, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(std::vector<std::uint8_t>(data, data + asText.size()), asText);
}

TEST_F(ClipStoreTest, SavingNothingRemovesTheItem) {
  TextClipData text("x");
  ASSERT_EQ(ClipDataSave(&text), 1);
  ASSERT_TRUE(ItemExists());
  // 0 means that nothing was stored, even though the old item was removed.
  EXPECT_EQ(ClipDataSave(nullptr), 0);
  EXPECT_FALSE(ItemExists());
  EXPECT_EQ(ClipDataLoad(), nullptr);
}

// Stored items come from outside: each damaged form is refused.
TEST_F(ClipStoreTest, DamagedItemsAreRefused) {
  // The clip and the error are checked apart, because a refusal can show in either: a newer
  // version gives no clip and no error, an unknown kind gives an empty clip and an error.
  struct Row {
    const char* name;
    std::vector<std::uint8_t> bytes;
    bool clip;  // an (empty) clip comes back
    int error;
  };
  // The lengths are read as signed 32-bit numbers: 0x1000 claims 4096 characters where two follow,
  // and 0xFFFFFFFE is -2. Kind 0xFFFF stands for a clip without content and is no error.
  const Row rows[] = {
      {"version 2", {0, 2, 0, 0, 0, 0, 0, 1, 'a'}, false, 0},
      {"unknown kind", {0, 1, 0, 7}, true, 1},
      {"nothing", {0, 1, 0xFF, 0xFF}, true, 0},
      {"text longer than the item", {0, 1, 0, 0, 0, 0, 0x10, 0, 'a', 'b'}, false, 1},
      {"negative text length", {0, 1, 0, 0, 0xFF, 0xFF, 0xFF, 0xFE, 'a'}, false, 1},
      {"node of an unknown type", {0, 1, 0, 1, 9, 0, 0, 0}, false, 1},
      {"node cut short", {0, 1, 0, 1, 2, 1, 0, 0, 0, 0, 9, 'x'}, false, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    StoreItem(row.bytes);
    int error = 0;
    std::unique_ptr<ClipData> clip = ReadItem(&error);
    EXPECT_EQ(clip != nullptr, row.clip);
    // Where a clip does come back it must hold no text, so no part of a damaged item gets through.
    if (clip != nullptr) {
      EXPECT_FALSE(clip->HasFormat(clip_format::kText));
    }
    EXPECT_EQ(error, row.error);
  }
}

TEST_F(ClipStoreTest, TheMainWindowTakesTheStoredClipAndStoresItWhenItGoes) {
  main->SetClipData(new TextClipData("7*6"));
  // The outgoing window stores its clip and the new one loads it, so the text has to outlive the
  // change.
  NewMainWindow();
  ASSERT_NE(main->Clip(), nullptr);
  EXPECT_STREQ(root->ClipboardText(), "7*6");
  // A second round with another text shows that the newer clip replaces the stored one.
  main->SetClipData(new TextClipData("1/3"));
  NewMainWindow();
  EXPECT_STREQ(root->ClipboardText(), "1/3");
}

TEST_F(ClipStoreTest, TheClipFollowsTheGuiClipboardUpToItsFirstLine) {
  main->SetClipData(nullptr);
  EXPECT_EQ(root->ClipboardText(), nullptr);
  root->SetClipboardText("a\rb");
  // There is no clip yet, so one is made from the GUI clipboard.
  ClipData* clip = main->GetClipData();
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(TextOf(*clip), "a\rb");  // the whole text when there was none
  root->SetClipboardText("a\rc");
  // Compares addresses: the first line is "a" both times, so the same object is returned although
  // the second lines differ.
  EXPECT_EQ(main->GetClipData(), clip);  // same first line: kept
  root->SetClipboardText("z");
  // The pointer is fetched anew, because the earlier clip may be gone once the first line differs.
  clip = main->GetClipData();
  EXPECT_EQ(TextOf(*clip), "z");
}

// Notes the GUI clipboard text when a paste arrives.
class PasteWatcher : public Widget {
 public:
  PasteWatcher() : Widget(R(0, 0, 5, 5), 0, 0) {}
  std::uint16_t Message(GuiMessage& m) override {
    if (m.type == GuiMessage::kPaste) {
      ++pastes;
      // The text is noted while the message is handled, since the clipboard has its old content
      // again by the time the test could look.
      const char* text = GuiGetRoot()->ClipboardText();
      // The clipboard text can be null, and a std::string must not be built from a null pointer.
      seen = text != nullptr ? text : "";
    }
    return Widget::Message(m);
  }
  int pastes = 0;
  std::string seen;
};

TEST_F(ClipStoreTest, DeliveredTextPastesAndLeavesTheClipAsItWas) {
  main->SetClipData(new TextClipData("keep"));
  // Kept to compare addresses afterwards: the clip must be the same object, not an equal one made
  // again.
  const ClipData* before = main->Clip();
  auto* target = new PasteWatcher;
  root->Add(target, 0);
  // "12" is on the clipboard only for the length of this call; the target sees it once and "keep"
  // is back on return.
  main->DeliverText(target, "12");
  EXPECT_EQ(target->pastes, 1);
  EXPECT_EQ(target->seen, "12");
  EXPECT_EQ(main->Clip(), before);
  EXPECT_STREQ(root->ClipboardText(), "keep");
}

}  // namespace
}  // namespace fwtest
