/*
 * Checks CalcString and CalcCharText with GoogleTest, from one- and two-byte character codes
 * through buffer ownership, joining, slicing and in-place edits to a round trip through the module
 * store. Two-byte characters make byte length and character count differ, so the two are checked
 * separately. Table-driven tests set SCOPED_TRACE so that a failure names its row. The stream
 * tests share one module store, which their fixture empties around each test. Some literals are
 * split after a hex escape because the escape takes in every hex digit that follows, so a plain
 * letter b would become part of it.
 */
#include "backup/memstore/text/calc_string.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "backup/memstore/text/calc_char_text.h"
#include "backup/memstore/files/mcs_stream.h"
#include "backup/memstore/storage/storage_module.h"

namespace {

// Copies the text so that EXPECT_EQ compares contents. On two bare char pointers EXPECT_EQ
// compares addresses, which the ownership tests below use on purpose.
std::string Str(const CalcString& s) { return s.Text(); }

TEST(CalcCharText, CodesAsText) {
  struct Row {
    int code;
    const char* text;
  };
  // Lead pages 0xEC to 0xEE yield two bytes, so 0xEC41 becomes EC 41. In 0x1FF the high byte is
  // 0x01, which is no page, so only FF remains.
  const Row rows[] = {{'A', "A"}, {0xEC41, "\xEC\x41"}, {0xEEFF, "\xEE\xFF"}, {0xED01, "\xED\x01"},
                      {0xEB41, "A"},  // outside the pages: the low byte only
                      {0xEF12, "\x12"}, {0x1FF, "\xFF"}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.code);
    CalcCharText c;
    c.InitFromCode(r.code);
    EXPECT_STREQ(c.Text(), r.text);
    // Reusing the object for a one-byte code must also drop the old trail byte: after EC 41 the
    // text is "z", not "zA".
    c.SetCode('z');
    EXPECT_STREQ(c.Text(), "z");
  }
  EXPECT_STREQ(CalcCharText().Text(), "");
}

TEST(CalcStringBasics, LengthsAndCounts) {
  struct Row {
    const char* text;
    int bytes;
    int chars;
  };
  const Row rows[] = {
      {"", 0, 0},
      {"abc", 3, 3},
      {"\xEC\x41" "b", 3, 2},
      {"\xFF\x41", 2, 1},   // every byte from 0xEC up leads when counting
      {"\xE0\x41", 2, 2},   // token leads below 0xEC do not
      {"a\xEE", 2, 2},      // a lead cut off by the NUL
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    CalcString s(r.text);
    EXPECT_EQ(Str(s), r.text);
    EXPECT_EQ(s.ByteLength(), r.bytes);
    EXPECT_EQ(s.CharCount(), r.chars);
    // End() points at the terminating NUL, so the distance from Begin() is the byte length without
    // it.
    EXPECT_EQ(s.End() - s.Begin(), r.bytes);
  }
  CalcString empty;
  EXPECT_STREQ(empty.Text(), "");
  CalcString fromNull(nullptr);
  EXPECT_EQ(fromNull.ByteLength(), 0);
  CalcString ch;
  // 0xEE52 is stored high byte first and counts as one character of two bytes.
  ch.InitFromChar(0xEE52);
  EXPECT_EQ(Str(ch), "\xEE\x52");
  EXPECT_EQ(ch.CharCount(), 1);
}

TEST(CalcStringBasics, CopyAssignAdoptRelease) {
  CalcString a("hello");
  CalcString b(a);
  EXPECT_NE(a.Text(), b.Text());  // a copy, not a shared buffer
  EXPECT_EQ(Str(b), "hello");
  b.AssignText("x");
  EXPECT_EQ(Str(a), "hello");
  // Self-assignment has to keep the text; freeing the old buffer before copying from it would lose
  // "hello".
  a.Assign(a);
  EXPECT_EQ(Str(a), "hello");
  a = b;
  EXPECT_EQ(Str(a), "x");

  // The source may lie inside the old text.
  CalcString c("abcdef");
  c.AssignText(c.Text() + 2);
  EXPECT_EQ(Str(c), "cdef");
  EXPECT_EQ(c.ByteLength(), 4);

  // Three text bytes plus the NUL fill the four allocated bytes. The block comes from malloc
  // because the test later hands it to std::free.
  char* heap = static_cast<char*>(std::malloc(4));
  std::strcpy(heap, "\xEC\x41z");
  c.Adopt(heap);
  // Same address: Adopt takes over the block itself instead of copying it, and the length and
  // count are worked out from its contents.
  EXPECT_EQ(c.Text(), heap);
  EXPECT_EQ(c.ByteLength(), 3);
  EXPECT_EQ(c.CharCount(), 2);
  // Release hands the block back and leaves an empty string, so from here the caller must free it.
  // A second Release has nothing to give and returns null.
  char* released = c.Release();
  EXPECT_EQ(released, heap);
  EXPECT_EQ(c.ByteLength(), 0);
  EXPECT_STREQ(c.Text(), "");
  std::free(released);
  EXPECT_EQ(c.Release(), nullptr);

  CalcString moved(std::move(b));
  EXPECT_EQ(Str(moved), "x");
  // The moved-from string is left empty and can still be queried.
  EXPECT_EQ(b.ByteLength(), 0);
}

TEST(CalcStringBasics, WrapperNeverFreesTheBorrowedBuffer) {
  char buffer[16] = "borrowed";
  {
    CalcString w;
    w.InitWrapping(buffer);
    // The wrapper works directly on the caller's array, so the addresses match; the length 8 is
    // that of "borrowed", not the array size of 16.
    EXPECT_EQ(w.Text(), buffer);
    EXPECT_EQ(w.ByteLength(), 8);
    w.DestroyWrapper();
    EXPECT_STREQ(w.Text(), "");
  }
  {
    // Destroyed without DestroyWrapper, or reassigned: the buffer stays the
    // caller's (the sanitizer build reports a free of it).
    CalcString w;
    w.InitWrapping(buffer);
    CalcString other("new");
    w.Assign(other);
    EXPECT_EQ(Str(w), "new");
    w.InitWrapping(buffer);
    w.ToUpper();  // edits the caller's buffer in place
  }
  // Checked after both wrappers are gone: the upper-casing reached the array, while assigning
  // "new" to the wrapper did not overwrite it.
  EXPECT_STREQ(buffer, "BORROWED");
}

TEST(CalcStringJoin, AppendAndConcat) {
  CalcString s("ab");
  // Source and destination are the same object, so the two original bytes must be taken before the
  // length grows; the result is 4 bytes, not an endless or doubled copy.
  s.Append(s);
  EXPECT_EQ(Str(s), "abab");
  EXPECT_EQ(s.ByteLength(), 4);
  EXPECT_EQ(s.CharCount(), 4);
  s.AppendText("\xEC\x41");
  EXPECT_EQ(Str(s), "abab\xEC\x41");
  EXPECT_EQ(s.CharCount(), 5);
  // Keeps the address so the next check can show that appending nothing neither reallocates nor
  // moves the buffer.
  const char* before = s.Text();
  s.AppendText("");
  s.Append(CalcString());
  EXPECT_EQ(s.Text(), before);  // nothing happens for an empty other
  // Offset 4 is where EC 41 begins. If growing the string moves the buffer, this source pointer
  // would dangle, so the bytes must survive the move; the text goes from 6 to 8 bytes.
  s.AppendText(s.Text() + 4);   // text inside this string's own buffer
  EXPECT_EQ(Str(s), "abab\xEC\x41\xEC\x41");

  CalcString empty;
  empty.AppendText("x");
  EXPECT_EQ(Str(empty), "x");

  CalcString r("old");
  CalcStringConcat(r, CalcString("left"), CalcString("right"));
  EXPECT_EQ(Str(r), "leftright");
  // All three arguments are one object, so both operands must be read before the result is
  // replaced: 9 bytes become 18.
  CalcStringConcat(r, r, r);  // result may be an operand
  EXPECT_EQ(Str(r), "leftrightleftright");
}

TEST(CalcStringParts, ByPositionAndPointer) {
  const CalcString s("abcdef");
  struct Row {
    int position;
    const char* from;
    const char* left;
  };
  // From and Left split the string at the same position, so together they give the whole text.
  // Positions are clamped to 0 through 6: -3 acts as 0 and 99 as 6.
  const Row rows[] = {{-3, "abcdef", ""}, {0, "abcdef", ""}, {2, "cdef", "ab"},
                      {5, "f", "abcde"},  {6, "", "abcdef"}, {99, "", "abcdef"}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.position);
    // Starts non-empty, so a call that appended to the result or left it alone would show up.
    CalcString out("junk");
    s.From(out, r.position);
    EXPECT_EQ(Str(out), r.from);
    s.Left(out, r.position);
    EXPECT_EQ(Str(out), r.left);
  }
  CalcString out;
  s.After(out, s.Begin() + 4);
  EXPECT_EQ(Str(out), "ef");
  s.Before(out, s.Begin() + 4);
  EXPECT_EQ(Str(out), "abcd");
  s.After(out, s.End());
  EXPECT_EQ(Str(out), "");
  s.Before(out, s.End());
  EXPECT_EQ(Str(out), "abcdef");
  char elsewhere[4];
  // The array and the string's buffer are unrelated objects, for which the built-in < gives no
  // specified order; std::less does. The checks run only if the array happens to lie below the
  // buffer.
  const char* low = std::less<const char*>()(elsewhere, s.Begin()) ? elsewhere : nullptr;
  if (low != nullptr) {
    // A pointer below Begin() is treated as Begin(): everything comes after it and nothing before
    // it.
    s.After(out, low);
    EXPECT_EQ(Str(out), "abcdef");
    s.Before(out, low);
    EXPECT_EQ(Str(out), "");
  }
  CalcString self("abcdef");
  self.From(self, 3);  // the result may be the string itself
  EXPECT_EQ(Str(self), "def");
}

TEST(CalcStringCompare, EqualityAndOrder) {
  const CalcString a("abc");
  EXPECT_EQ(a.Equals(CalcString("abc")), 1);
  EXPECT_EQ(a.Equals(CalcString("abd")), 0);
  EXPECT_LT(a.Compare(CalcString("abd")), 0);
  EXPECT_GT(a.CompareText("ab"), 0);
  // A null argument sorts below real text, so the result is positive.
  EXPECT_GT(a.CompareText(nullptr), 0);
  EXPECT_TRUE(a == "abc");
  EXPECT_TRUE("abc" == a);
  EXPECT_TRUE(a != "ABC");
  EXPECT_TRUE("x" != a);
  EXPECT_TRUE(CalcString() == "");
}

TEST(CalcStringChars, CodeAtAndContains) {
  CalcString s("a\xEC\x41" "b");
  EXPECT_EQ(s.CharCodeAt(s.Begin()), 'a');
  // The code joins lead and trail as 0xEC * 256 + 0x41, the form that InitFromChar and SetCharAt
  // take.
  EXPECT_EQ(s.CharCodeAt(s.Begin() + 1), 0xEC41);
  EXPECT_EQ(s.CharCodeAt(s.Begin() + 3), 'b');
  // End() may be read, since the NUL there gives code 0. Contains accepts it too, and the first
  // pointer refused is End() + 1.
  EXPECT_EQ(s.CharCodeAt(s.End()), 0);
  EXPECT_EQ(s.Contains(s.End()), 1);
  EXPECT_EQ(s.Contains(s.End() + 1), 0);
  EXPECT_EQ(s.Contains(nullptr), 0);
}

TEST(CalcStringChars, SetCharAtKeepsBytePosition) {
  struct Row {
    const char* text;
    int offset;
    int code;
    const char* result;
  };
  const Row rows[] = {
      {"abc", 1, 'X', "aXc"},                      // same width, in place
      {"a\xEC\x41" "c", 1, 0xED42, "a\xED\x42" "c"},
      {"abc", 1, 0xEE52, "a\xEE\x52" "c"},           // wider: rebuilt
      {"a\xEC\x41" "c", 1, 'z', "azc"},              // narrower
      {"abc", 2, 0xEC41, "ab\xEC\x41"},              // last character
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    CalcString s(r.text);
    char* p = s.Begin() + r.offset;
    s.SetCharAt(p, r.code);
    EXPECT_EQ(Str(s), r.result);
    // A change of width may move the text to another buffer. The caller's pointer must end up at
    // the same offset in the current one, so a loop can carry on from it.
    EXPECT_EQ(p, s.Begin() + r.offset);
    EXPECT_EQ(s.ByteLength(), static_cast<int>(std::strlen(r.result)));
  }
  CalcString s("abc");
  char outside[2] = "q";
  char* p = outside;
  // A pointer that is not inside the string changes neither the string nor the pointer.
  s.SetCharAt(p, 'z');
  EXPECT_EQ(Str(s), "abc");
  EXPECT_EQ(p, outside);
}

TEST(CalcStringChars, ReplaceAndCase) {
  CalcString s("a-b-\xEC\x41-c");
  // Each of the three dashes grows by one byte, taking the text from 8 to 11 bytes, and the next
  // call shrinks it back. The existing EC 41 has to pass through whole.
  s.ReplaceChar('-', 0xEE10);
  EXPECT_EQ(Str(s), "a\xEE\x10" "b\xEE\x10\xEC\x41\xEE\x10" "c");
  s.ReplaceChar(0xEE10, '+');
  EXPECT_EQ(Str(s), "a+b+\xEC\x41+c");

  CalcString c("aB\xEC\x41\xED\x42\xEE\x52" "1");
  // Two-byte letters change case through the lead byte, 0xED to 0xEC for upper case, and keep
  // their trail. The 0xEE character has no case and stays.
  c.ToUpper();
  EXPECT_EQ(Str(c), "AB\xEC\x41\xEC\x42\xEE\x52" "1");
  c.ToLower();
  // Trail 0x41 equals ASCII 'A' but must not be lowered to 0x61; only its lead changes.
  EXPECT_EQ(Str(c), "ab\xED\x41\xED\x42\xEE\x52" "1");
  CalcString w("aB\xEC\x41\xED\x42" "1");
  w.SwapCase();
  EXPECT_EQ(Str(w), "Ab\xED\x41\xEC\x42" "1");
}

TEST(CalcStringChars, CutAtLineBreak) {
  struct Row {
    const char* text;
    const char* cut;
  };
  const Row rows[] = {{"one\rtwo", "one"}, {"one\ntwo", "one"}, {"no break", "no break"},
                      {"\xEC\x0Ax\ny", "\xEC\x0Ax"},  // a trail byte 0x0A is no line break
                      {"\n", ""}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    CalcString s(r.text);
    const int length = s.ByteLength();
    s.CutAtLineBreak();
    EXPECT_EQ(Str(s), r.cut);
    EXPECT_EQ(s.ByteLength(), length);  // the recorded length stays
  }
  // Copying a cut string stays inside its buffer.
  CalcString s("ab\ncd");
  // Now the text is 2 bytes long while the recorded length is still 5, the mismatch that the copy
  // has to cope with.
  s.CutAtLineBreak();
  CalcString copy(s);
  EXPECT_EQ(Str(copy), "ab");
}

// Strings stream through a storage file of the module store.
class CalcStringStream : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test body from running, so no test works without its container.
  void SetUp() override {
    StoreModuleStore().Clear();
    ASSERT_EQ(StoreCreateContainer("strings.WLR"), 0);
  }
  void TearDown() override { StoreModuleStore().Clear(); }

  // Returns a copy of the stored bytes, or an empty vector if the member does not exist. The size
  // check in WriteThenRead fails in both cases, since even "" stores 4 bytes.
  std::vector<uint8_t> Contents() {
    const StorageMember* m = StoreModuleStore().FindMember("strings.WLR\\stream");
    return m != nullptr ? m->data : std::vector<uint8_t>();
  }
  void SetContents(const std::vector<uint8_t>& bytes) {
    // The result is not checked, because on the first call there is no stream to delete yet.
    StoreDelete("strings.WLR\\stream");
    ASSERT_EQ(StoreCreate("strings.WLR\\stream"), 0);
    const int h = StoreOpen("strings.WLR\\stream", kStoreModeTruncate);
    ASSERT_EQ(StoreWrite(h, bytes.data(), static_cast<int>(bytes.size())), static_cast<int>(bytes.size()));
    StoreClose(h);
  }
};

TEST_F(CalcStringStream, WriteThenRead) {
  for (const char* text : {"", "a", "\xEC\x41xyz", "longer text with spaces"}) {
    SCOPED_TRACE(text);
    {
      McsStream writer;
      writer.InitStorageWriter("stream", "strings.WLR");
      // Writing takes two passes: the first WriteTo only measures, Finish switches the stream to
      // writing, and the same call then stores the bytes. Both passes must write the same items.
      CalcString(text).WriteTo(writer);  // measuring
      writer.Finish();
      ASSERT_TRUE(writer.IsWriting());
      CalcString(text).WriteTo(writer);
      EXPECT_TRUE(writer.Ok());
    }
    const std::vector<uint8_t> bytes = Contents();
    const size_t n = std::strlen(text);
    // A four-byte length comes before the text, with no NUL stored: "\xEC\x41xyz" takes 4 + 5 = 9
    // bytes. All lengths here are below 256, so only the last length byte is non-zero.
    ASSERT_EQ(bytes.size(), 4 + n);
    EXPECT_EQ(bytes[3], static_cast<uint8_t>(n));  // big-endian length
    EXPECT_EQ(bytes[0], 0);
    McsStream reader;
    reader.InitStorageReader("stream", "strings.WLR");
    CalcString back("old");
    back.ReadFrom(reader);
    EXPECT_TRUE(reader.Ok());
    EXPECT_EQ(Str(back), text);
    EXPECT_EQ(back.ByteLength(), static_cast<int>(n));
  }
}

TEST_F(CalcStringStream, BadLengths) {
  struct Row {
    std::vector<uint8_t> bytes;
    bool failed;
    int error;
    const char* text;
  };
  // What is left in the string depends on how far reading got. Once a length has been read, a
  // failure empties the string; if the length itself is cut short, the old text stays.
  const Row rows[] = {
      {{0xFF, 0xFF, 0xFF, 0xFF}, true, 1, ""},                         // length -1
      {{0x7F, 0xFF, 0xFF, 0xF0, 'a'}, true, 1, ""},                    // more than any item holds
      {{0x00, 0x00, 0x00, 0x05, 'a', 'b'}, true, kStoreNotFound, ""},  // short read
      {{0x00, 0x00}, true, kStoreNotFound, "old"},                     // no length at all: nothing else happens
      {{0x00, 0x00, 0x00, 0x00}, false, 0, ""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::PrintToString(r.bytes));
    SetContents(r.bytes);
    McsStream reader;
    reader.InitStorageReader("stream", "strings.WLR");
    CalcString s("old");
    s.ReadFrom(reader);
    EXPECT_EQ(reader.Failed() == 1, r.failed);
    EXPECT_EQ(reader.ErrorCode(), r.error);
    EXPECT_EQ(Str(s), r.text);
  }
  // These bytes hold a valid one-character string, so "kept" can survive only because the stream
  // already carries an error when ReadFrom is called.
  SetContents({0, 0, 0, 1, 'x', 0, 0, 0});
  McsStream failed;
  failed.InitStorageReader("stream", "strings.WLR");
  failed.SetError(3);
  CalcString s("kept");
  s.ReadFrom(failed);
  EXPECT_EQ(Str(s), "kept");
}

}  // namespace
