/*
 * Checks the message calls against the language tables. The tests choose a language with
 * SysSetLanguage, then read texts through SysMessageText or SysLookupMessage and compare them with
 * that language's table or with fixed bytes. The chosen language is state shared by all these
 * calls, so the fixture sets it to 1 before and after a test, and the tests that expect English
 * rely on that.
 */
#include "backup/memstore/messages/language.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backup/memstore/messages/message_table.h"

namespace {

class LanguageTest : public ::testing::Test {
 protected:
  // Mode 1 is the one that takes effect. The same call in TearDown keeps a language chosen by one
  // test from leaking into the next.
  void SetUp() override { SysSetLanguage(1, 1); }
  void TearDown() override { SysSetLanguage(1, 1); }
};

struct Languages {
  int number;
  const MessageTable& (*table)();
};

// Numbers 0 and 1 share the English table, so six numbers map to five tables.
const std::vector<Languages> kLanguages = {
    {0, memstore::MessageTableEnglish},    {1, memstore::MessageTableEnglish},
    {2, memstore::MessageTableFrench},     {3, memstore::MessageTableGerman},
    {4, memstore::MessageTablePortuguese}, {5, memstore::MessageTableSpanish},
};

TEST_F(LanguageTest, EnglishTextsAreByteExact) {
  struct Row {
    int number;
    std::string text;
  };
  // Some literals are split in two because a hex escape swallows every hex digit after it: without
  // the break, the d of "display" would join \x78.
  const std::vector<Row> rows = {
      {0, "Worklore"},
      {14, ""},
      {39, "\xEE\xA0"},
      {138, "Now calculating\xEE\x8F"},
      {180, "\"library\" Folder"},
      {192, "Copy variables to \ranother folder."},
      {211, "t\xED\x6E" "min"},
      {261, "\xEC\x78" "display"},
      {341, "ERROR :"},
      {354, "Missing \""},
      {515, "This variable or folder already exists.\r\rOverwrite it?"},
      {668, "\xEE\x04\xEE\x53" "f(x)\xED\xF2" "dx"},
      {743, "Cross Plot Type "},
      {803, "a\xEC\xFE\xEC\xFA\xEC\xF1Type a\xEC\xF0"},
      {1392, "Distance"},
      {1393, ""},
      {1485, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("message " + std::to_string(row.number));
    const char* text = SysMessageText(row.number);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::string(text), row.text);
  }
}

TEST_F(LanguageTest, EnglishTableHas421EmptyMessagesAndTwoModelNames) {
  const MessageTable& english = memstore::MessageTableEnglish();
  int empty = 0;
  for (const char* text : english) {
    ASSERT_NE(text, nullptr);
    if (*text == '\0') ++empty;
  }
  EXPECT_EQ(empty, 421);
  EXPECT_STRNE(english[504], "");
  EXPECT_STRNE(english[505], "");
  EXPECT_STRNE(english[504], english[505]);
}

TEST_F(LanguageTest, EveryTextIsValidCalculatorText) {
  for (const Languages& language : kLanguages) {
    const MessageTable& table = language.table();
    for (int n = 0; n < kMessageCount; ++n) {
      const auto* p = reinterpret_cast<const unsigned char*>(table[n]);
      ASSERT_NE(p, nullptr) << "language " << language.number << " message " << n;
      for (; *p != 0; ++p) {
        EXPECT_NE(*p, 0xFF) << "language " << language.number << " message " << n;
        if (*p >= 0x80 && *p <= 0xFE) {
          // Steps onto the trail byte so that the pair counts as one character; a trail may have
          // any value but 0. The ASSERT has to end the test on 0, because the loop's own step
          // would then pass the terminator and read on.
          ++p;
          ASSERT_NE(*p, 0) << "lead byte without trail, language " << language.number << " message " << n;
        } else {
          EXPECT_TRUE(*p >= 0x20 || *p == 0x0D) << "control byte, language " << language.number << " message " << n;
        }
      }
    }
  }
}

TEST_F(LanguageTest, EachLanguageNumberReadsItsOwnTable) {
  for (const Languages& language : kLanguages) {
    SCOPED_TRACE("language " + std::to_string(language.number));
    ASSERT_EQ(SysSetLanguage(language.number, 1), 1);
    EXPECT_EQ(SysGetLanguage(), language.number);
    for (int n : {0, 14, 341, 1485}) {
      // This compares addresses, not characters, so the text must come from that very table and an
      // equal copy would fail.
      EXPECT_EQ(SysMessageText(n), language.table()[n]) << "message " << n;
    }
    // A number without a message is "" in every language, never null.
    ASSERT_NE(SysMessageText(14), nullptr);
    EXPECT_STREQ(SysMessageText(14), "");
  }
}

TEST_F(LanguageTest, SetLanguageWithOtherModeKeepsTheLanguage) {
  for (int mode : {0, 2, -1}) {
    SCOPED_TRACE("mode " + std::to_string(mode));
    EXPECT_EQ(SysSetLanguage(3, mode), 0);
    // Still the 1 from SetUp: the refused call returns 0 and stores nothing.
    EXPECT_EQ(SysGetLanguage(), 1);
  }
}

TEST_F(LanguageTest, UnknownLanguageIsAcceptedButEveryLookupFails) {
  for (int language : {6, -1, 100}) {
    SCOPED_TRACE("language " + std::to_string(language));
    EXPECT_EQ(SysSetLanguage(language, 1), 1);
    EXPECT_EQ(SysGetLanguage(), language);
    EXPECT_EQ(SysMessageText(341), nullptr);
    EXPECT_EQ(SysMessageText(14), nullptr);
    const char* text = "untouched";
    EXPECT_EQ(SysLookupMessage(341, &text, 1), 0);
    // In mode 1 a failed lookup still replaces the caller's pointer, so the return value 0 is what
    // tells failure.
    EXPECT_STREQ(text, "");
  }
}

TEST_F(LanguageTest, LookupRefusesOtherModesAndNumbersOutsideTheTable) {
  const char* text = "untouched";
  EXPECT_EQ(SysLookupMessage(341, &text, 0), 0);
  EXPECT_STREQ(text, "untouched");

  // One below the first index, one past the last, and a number far beyond the table.
  for (int number : {-1, kMessageCount, 1 << 30}) {
    SCOPED_TRACE("number " + std::to_string(number));
    EXPECT_EQ(SysMessageText(number), nullptr);
    text = "untouched";
    EXPECT_EQ(SysLookupMessage(number, &text, 1), 0);
    EXPECT_STREQ(text, "");
  }
  EXPECT_EQ(SysLookupMessage(341, nullptr, 1), 1);
}

}  // namespace
