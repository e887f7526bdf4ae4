#include "backup/apps/main/history_store.h"

#include "backup/memstore/files/mcs_stream.h"

bool HistoryReadRows(McsStream& stream, std::vector<HistoryRowRecord>* rows) {
  rows->clear();
  const std::uint8_t version = stream.ReadByte();
  if (stream.Failed() || version != kHistoryVersion) return false;
  while (true) {
    const std::uint8_t type = stream.ReadByte();
    if (stream.Failed() || type == 0) break;
    if (type != kHistoryRowType) continue;
    const std::uint16_t kind = stream.ReadU16();
    stream.ReadByte();  // the display mode follows from the kind
    std::uint8_t flag = stream.ReadByte();
    if (stream.Failed()) break;
    // Rows alternate from an input row: a result first (a delete would then
    // remove a missing input) or two inputs in a row end the history here.
    const int expected = static_cast<int>(rows->size() % 2);
    if (kind != expected) break;
    MathNode* node = MathNodeLoad(stream);
    if (node == nullptr || stream.Failed()) {
      if (node != nullptr) {
        MathNodeHandle dropped(node);
      }
      break;
    }
    HistoryRowRecord record;
    record.kind = kind;
    record.flag = flag > 3 ? 0 : flag;
    record.node.Init(node);
    rows->push_back(record);
    // 30 pairs and the entry line at most: the oldest pair goes.
    if (rows->size() > static_cast<std::size_t>(kHistoryMaxRows)) rows->erase(rows->begin(), rows->begin() + 2);
  }
  return true;
}

void HistoryWriteRows(McsStream& stream, const std::vector<HistoryRowRecord>& rows) {
  stream.WriteByte(kHistoryVersion);
  for (const HistoryRowRecord& row : rows) {
    stream.WriteByte(kHistoryRowType);
    stream.WriteU16(static_cast<std::uint16_t>(row.kind));
    stream.WriteByte(row.kind == 1 ? 1 : 0);
    stream.WriteByte(row.flag);
    if (row.node.Get() != nullptr) {
      row.node.Get()->Save(stream);
    } else if (MathNode* empty = MathEmptyNodeGet()) {
      empty->Save(stream);
    }
  }
  stream.WriteByte(0);
}
