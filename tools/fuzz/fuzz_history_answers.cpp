// libFuzzer target: the item of full answers beside a history, of any
// bytes. The reader takes an item whole or refuses it, never reads past
// its end, keeps rows below 61 and texts of at most 3072 bytes, and what
// it takes writes back to the same records.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "backup/apps/main/history_answers.h"
#include "backup/apps/main/history_store.h"
#include "tools/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 65536) return 0;
  // A copy of exactly the input's size, so that a read past it is seen.
  const std::vector<std::uint8_t> item(data, data + size);
  std::vector<HistoryAnswerRecord> records;
  if (!HistoryDecodeAnswers(item.data(), static_cast<std::uint32_t>(item.size()), &records)) {
    if (!records.empty()) FuzzFail("records left by a refused item");
    return 0;
  }
  if (records.size() > static_cast<std::size_t>(kHistoryMaxRows)) FuzzFail("more than 61 records");
  for (const HistoryAnswerRecord& r : records) {
    if (r.row >= kHistoryMaxRows) FuzzFail("a row above 60");
    if (r.shown.size() > kHistoryAnswerTextBytes || r.full.size() > kHistoryAnswerTextBytes) FuzzFail("a long text");
  }
  const std::vector<std::uint8_t> again = HistoryEncodeAnswers(records);
  std::vector<HistoryAnswerRecord> back;
  if (!HistoryDecodeAnswers(again.data(), static_cast<std::uint32_t>(again.size()), &back) ||
      back.size() != records.size())
    FuzzFail("taken records do not read back");
  for (std::size_t i = 0; i < back.size(); ++i)
    if (back[i].row != records[i].row || back[i].shown != records[i].shown || back[i].full != records[i].full)
      FuzzFail("a record changed on its way back");
  return 0;
}
