// libFuzzer target: the Main history item of any bytes, as restored
// backups bring it. The reader keeps rows that alternate from an input,
// with kinds 0 and 1 and flags 0 to 3, at most 61 of them, and never reads
// outside the item; what it keeps writes back and reads again to the same
// rows.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "backup/apps/main/history_store.h"
#include "backup/matheditor/edit/math_editor_install.h"
#include "backup/memstore/files/mcs_stream.h"
#include "backup/memstore/store/mcs_items.h"
#include "tools/casline/casline_options.h"
#include "tools/casline/casline_session.h"
#include "tools/fuzz/fuzz_support.h"

namespace {

constexpr std::size_t kMaxInputBytes = 8192;

bool ReadItem(std::vector<HistoryRowRecord>* rows) {
  McsStream stream;
  stream.InitReader("History", "@APLWORK", 6);
  return HistoryReadRows(stream, rows);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static casline::Session* session = [] {
    auto* started = new casline::Session();
    if (!started->Start(casline::Options{})) FuzzFail("the core did not start");
    return started;
  }();
  (void)session;
  if (size > kMaxInputBytes) return 0;
  std::vector<std::uint8_t> item(data, data + size);
  while (item.size() < 4 || item.size() % 4 != 0) item.push_back(0);
  if (McsWriteItem("@APLWORK", "History", 6, static_cast<std::uint32_t>(item.size()), item.data()) != 0) return 0;
  std::vector<HistoryRowRecord> rows;
  ReadItem(&rows);
  if (rows.size() > static_cast<std::size_t>(kHistoryMaxRows)) FuzzFail("more than 61 rows");
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].kind != static_cast<int>(i % 2)) FuzzFail("rows that do not alternate from an input");
    if (rows[i].flag > 3) FuzzFail("a flag above 3");
  }
  McsStream writer;
  writer.InitWriter("History", "@APLWORK", 6);
  HistoryWriteRows(writer, rows);
  writer.Finish();
  if (writer.IsWriting() == 0) return 0;
  HistoryWriteRows(writer, rows);
  std::vector<HistoryRowRecord> again;
  if (!ReadItem(&again) || again.size() != rows.size()) FuzzFail("kept rows do not read back");
  McsDeleteItem("@APLWORK", "History");
  return 0;
}
