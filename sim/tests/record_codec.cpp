// The simulated USB cable's records: packing and unpacking, in any split.
#include <gtest/gtest.h>

#include "sim/sim_record_codec.h"
#include "sim/tests/scripted_host.h"

using calcsim::RecordDecoder;
using scripted::Bytes;

namespace {

TEST(RecordCodec, PacksDataAndControlRecords) {
  EXPECT_EQ(calcsim::EncodeDataRecord(Bytes{0xAA, 0xBB}), (Bytes{0, 2, 0, 0, 0, 0xAA, 0xBB}));
  // The length counts the code too: 4 + 4 input bytes = 8. Length and code both go low byte first,
  // so 0x220008 becomes 08 00 22 00.
  EXPECT_EQ(calcsim::EncodeControlRecord(0x220008, Bytes{1, 0, 0, 0}),
            (Bytes{1, 8, 0, 0, 0, 0x08, 0x00, 0x22, 0x00, 1, 0, 0, 0}));
}

TEST(RecordCodec, RecordsComeOutWholeWhateverTheSplit) {
  Bytes stream;
  const Bytes a = calcsim::EncodeDataRecord(Bytes{1, 2, 3});
  const Bytes b = calcsim::EncodeControlRecord(0x220018, Bytes{0});
  const Bytes c = calcsim::EncodeDataRecord(Bytes{});
  for (const Bytes* r : {&a, &b, &c}) stream.insert(stream.end(), r->begin(), r->end());
  // The stream is 8 + 10 + 5 = 23 bytes. Pieces of 1 and 2 cut inside the five-byte headers, 7
  // cuts the first payload, and 100 brings everything at once.
  for (std::size_t piece : {1u, 2u, 5u, 7u, 100u}) {
    SCOPED_TRACE(piece);
    RecordDecoder decoder;
    std::vector<calcsim::SimRecord> records;
    for (std::size_t at = 0; at < stream.size(); at += piece) {
      // One append can complete several records, so Next is called until it has none; with a piece
      // of 100 all three come from a single append.
      decoder.Append(std::span<const std::uint8_t>(stream.data() + at, std::min(piece, stream.size() - at)));
      while (auto r = decoder.Next()) records.push_back(*r);
    }
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].kind, calcsim::kRecordData);
    EXPECT_EQ(records[0].payload, (Bytes{1, 2, 3}));
    EXPECT_EQ(records[1].kind, calcsim::kRecordControl);
    // The control code stays in front of the input, as the first four payload bytes.
    EXPECT_EQ(records[1].payload, (Bytes{0x18, 0x00, 0x22, 0x00, 0}));
    EXPECT_TRUE(records[2].payload.empty());
    EXPECT_FALSE(decoder.HasPartial());
    EXPECT_FALSE(decoder.Failed());
  }
}

TEST(RecordCodec, MalformedRecordsStopTheStream) {
  struct Row {
    const char* name;
    Bytes bytes;
  };
  // Each row must fail on its first Next. The second holds a header alone, so an excessive length
  // is refused without waiting for its payload; the third gives 3 where the code alone needs 4.
  const Row rows[] = {
      {"unknown kind", {2, 0, 0, 0, 0}},
      {"length beyond the limit", {0, 0xFF, 0xFF, 0xFF, 0xFF}},
      {"control without its code", {1, 3, 0, 0, 0, 1, 2, 3}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    RecordDecoder decoder;
    decoder.Append(row.bytes);
    EXPECT_FALSE(decoder.Next().has_value());
    EXPECT_TRUE(decoder.Failed());
    // Records carry no start mark to find the next one by, so even a good record is not read after
    // a failure.
    decoder.Append(calcsim::EncodeDataRecord(Bytes{1}));
    EXPECT_FALSE(decoder.Next().has_value()) << "nothing after a malformed record";
  }
}

TEST(RecordCodec, WaitsForTheRestOfARecord) {
  RecordDecoder decoder;
  const Bytes r = calcsim::EncodeDataRecord(Bytes(600, 7));
  // The record is 5 + 600 = 605 bytes; the first 300 hold the header and 295 bytes of payload.
  decoder.Append(std::span<const std::uint8_t>(r.data(), 300));
  EXPECT_FALSE(decoder.Next().has_value());
  EXPECT_TRUE(decoder.HasPartial());
  decoder.Append(std::span<const std::uint8_t>(r.data() + 300, r.size() - 300));
  auto record = decoder.Next();
  ASSERT_TRUE(record.has_value());
  EXPECT_EQ(record->payload.size(), 600u);
}

}  // namespace
