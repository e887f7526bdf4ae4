// The item of full answers beside a history: what is written reads back,
// and damaged items (as a restored backup may bring) are refused whole,
// never read past their end.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "backup/apps/main/history_answers.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Encoded(const std::vector<HistoryAnswerRecord>& records) { return HistoryEncodeAnswers(records); }

TEST(HistoryAnswers, WhatIsWrittenReadsBack) {
  const std::vector<HistoryAnswerRecord> records = {
      {1, "0.33", "0.3333333333333"},
      {3, "6.67\xEE\x03-1", "0.6666666666667"},
      {59, "", "1"},
  };
  const Bytes bytes = Encoded(records);
  // The size must stay a multiple of four whatever the text lengths add up to.
  EXPECT_EQ(bytes.size() % 4, 0u);
  std::vector<HistoryAnswerRecord> back;
  ASSERT_TRUE(HistoryDecodeAnswers(bytes.data(), static_cast<std::uint32_t>(bytes.size()), &back));
  ASSERT_EQ(back.size(), records.size());
  for (std::size_t i = 0; i < records.size(); ++i) {
    EXPECT_EQ(back[i].row, records[i].row) << i;
    EXPECT_EQ(back[i].shown, records[i].shown) << i;
    EXPECT_EQ(back[i].full, records[i].full) << i;
  }
}

TEST(HistoryAnswers, RecordsThatCannotBeReadBackAreNotWritten) {
  // Row 61 and a shown text one byte over the limit are each dropped alone; the valid record after
  // them is still written.
  const std::vector<HistoryAnswerRecord> records = {
      {61, "1", "1.0"},
      {2, std::string(kHistoryAnswerTextBytes + 1, '1'), "1"},
      {4, "2", "2.0"},
  };
  const Bytes bytes = Encoded(records);
  std::vector<HistoryAnswerRecord> back;
  ASSERT_TRUE(HistoryDecodeAnswers(bytes.data(), static_cast<std::uint32_t>(bytes.size()), &back));
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(back[0].row, 4);
}

TEST(HistoryAnswers, DamagedItemsAreRefusedWhole) {
  const Bytes good = Encoded({{1, "0.33", "0.3333333333333"}, {3, "1.00", "1"}});
  struct Case {
    const char* what;
    Bytes bytes;
  };
  std::vector<Case> cases;
  // An empty vector's data() may be null, so the decoder has to check the length before it reads.
  cases.push_back({"empty", {}});
  cases.push_back({"header cut", Bytes(good.begin(), good.begin() + 3)});
  Bytes version = good;
  version[0] = 2;
  cases.push_back({"another version", version});
  Bytes many = good;
  // Byte 2 of the header holds the record count.
  many[2] = 62;
  cases.push_back({"62 records", many});
  Bytes more = good;
  more[2] = 3;
  cases.push_back({"one record more than there are", more});
  Bytes row = good;
  // The first record starts at offset 4 with its row number.
  row[4] = 61;
  cases.push_back({"row 61", row});
  Bytes longText = good;
  // Lengths are stored low byte first: 0x0C01 is 12 * 256 + 1 = 3073, one over the limit.
  longText[6] = 0x01;
  longText[7] = 0x0C;  // 3073 bytes
  cases.push_back({"a text longer than 3072 bytes", longText});
  Bytes pastEnd = good;
  // 0x0BFF is 11 * 256 + 255 = 3071, within the text limit, so only the check against the item's
  // end can refuse it.
  pastEnd[8] = 0xFF;
  pastEnd[9] = 0x0B;  // 3071 bytes of full text, past the item's end
  cases.push_back({"a text running past the end", pastEnd});
  // Padding to a multiple of four adds at most three bytes, so cutting five reaches into the
  // record itself.
  cases.push_back({"the last text cut", Bytes(good.begin(), good.end() - 5)});
  for (const Case& c : cases) {
    // Starts with a record in place, so the emptiness check below proves that a refusal clears the
    // output instead of leaving old records.
    std::vector<HistoryAnswerRecord> back = {{7, "x", "y"}};
    EXPECT_FALSE(HistoryDecodeAnswers(c.bytes.data(), static_cast<std::uint32_t>(c.bytes.size()), &back)) << c.what;
    EXPECT_TRUE(back.empty()) << c.what;
  }
}

}  // namespace
