// Byte-order conversion: every fixture below is written out by hand in
// both orders, so a fault in the converter cannot cancel itself out.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "backup/memstore/byte_order/byte_order.h"
#include "backup/memstore/tests/store_fixture.h"
#include "testing/hex.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Joins the parts in order, so a fixture can be written as header, elements and trailer.
Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// 1.5 and -2.25e3 as decimal reals; only the exponent word differs between
// the two orders.
const Bytes kRealCalc = {0x01, 0x50, 0, 0, 0, 0, 0, 0, 0, 0, 0x10, 0x00};
const Bytes kRealPc = {0x01, 0x50, 0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x10};
// Bytes 10 and 11 hold the exponent word: 0x1003 reads 10 03 in the calculator's order and 03 10
// in the PC's.
const Bytes kReal2Calc = {0x02, 0x25, 0, 0, 0, 0, 0, 0, 0, 0, 0x10, 0x03};
const Bytes kReal2Pc = {0x02, 0x25, 0, 0, 0, 0, 0, 0, 0, 0, 0x03, 0x10};

// Comparing text instead of vectors makes a failed expectation print both sides as hex.
std::string Hex(const Bytes& b) { return testsupport::SpacedHex(b); }

// One item in both orders: converting calc must give pc, and converting pc must give calc. Folder
// and name belong to the row because the type alone does not settle the layout; the type 78 rows
// differ by name.
struct RoundTrip {
  const char* label;
  const char* folder;
  const char* name;
  uint8_t type;
  Bytes calc;
  Bytes pc;
};

// A graph memory item: 1188 bytes of settings and table, then records.
// Built field by field at the offsets of the layout.
void PutBe32(Bytes& b, size_t at, uint32_t v) {
  // Storing into a byte keeps the low 8 bits, so each shift picks one byte: 0x01020300 becomes 01
  // 02 03 00.
  b[at] = v >> 24;
  b[at + 1] = v >> 16;
  b[at + 2] = v >> 8;
  b[at + 3] = v;
}
// The same value with the low byte first: 0x01020300 becomes 00 03 02 01. As in PutBe32, at + 3
// must lie inside b, since the index is not checked.
void PutLe32(Bytes& b, size_t at, uint32_t v) {
  b[at] = v;
  b[at + 1] = v >> 8;
  b[at + 2] = v >> 16;
  b[at + 3] = v >> 24;
}

// Fills both orders of one item. calc is built whole and copied to pc, where only the multi-byte
// fields are then rewritten, so everything not listed in the second half is expected to stay as it
// is.
void GraphMemory(Bytes& calc, Bytes& pc) {
  // 1216 bytes: the fixed 1188, a 16-byte record at 1188 and a 12-byte record at 1204.
  calc.assign(1188 + 16 + 12, 0);
  // A rising pattern (0, 3, 6 up to 237) makes neighbouring bytes differ, so a stray swap in this
  // stretch would show.
  for (size_t i = 0; i < 80; ++i) calc[i] = static_cast<uint8_t>(i * 3);
  // Sixteen 12-byte reals fill bytes 80 to 271. Each gets its own exponent, 0x1000 + k, so a
  // mix-up between them is visible.
  for (size_t k = 0; k < 16; ++k) {
    calc[80 + 12 * k] = 0x01;
    calc[80 + 12 * k + 10] = 0x10;
    calc[80 + 12 * k + 11] = static_cast<uint8_t>(k);
  }
  for (size_t k = 0; k < 4; ++k) PutBe32(calc, 272 + 4 * k, 0x01020300 + k);
  // entry 0: A = 16 (a function record with third word 3), B = 0;
  // entry 5: A = 0, B = 12 (third word 7).
  calc[288] = 0xAA;
  PutBe32(calc, 288 + 1, 16);
  // A table entry is 9 bytes long: one byte, then A, then B. Entry 5 therefore starts at 288 + 45
  // = 333, and its B lies 5 bytes further on.
  PutBe32(calc, 288 + 45 + 5, 12);
  PutBe32(calc, 1188, 0x11223344);
  PutBe32(calc, 1192, 0x55667788);
  // With 3 as third word, the two bytes behind the three words are swapped as a 16-bit value, here
  // 12 34. The second record has 7 there and ends after its words.
  PutBe32(calc, 1196, 3);
  calc[1200] = 0x12;
  calc[1201] = 0x34;
  PutBe32(calc, 1204, 0xA1A2A3A4);
  PutBe32(calc, 1208, 0xB1B2B3B4);
  PutBe32(calc, 1212, 7);

  pc = calc;
  for (size_t k = 0; k < 16; ++k) std::swap(pc[80 + 12 * k + 10], pc[80 + 12 * k + 11]);
  for (size_t k = 0; k < 4; ++k) PutLe32(pc, 272 + 4 * k, 0x01020300 + k);
  PutLe32(pc, 288 + 1, 16);
  PutLe32(pc, 288 + 45 + 5, 12);
  PutLe32(pc, 1188, 0x11223344);
  PutLe32(pc, 1192, 0x55667788);
  PutLe32(pc, 1196, 3);
  pc[1200] = 0x34;
  pc[1201] = 0x12;
  PutLe32(pc, 1204, 0xA1A2A3A4);
  PutLe32(pc, 1208, 0xB1B2B3B4);
  PutLe32(pc, 1212, 7);
}

std::vector<RoundTrip> RoundTrips() {
  // In the list rows a 16-bit count and two zero bytes come before one 32-bit word per element,
  // with the kind in the top byte and the element's offset, counted from behind the words, below
  // it: 0x0100000C is a real (kind 1) at offset 12. The matrix row starts with two 16-bit
  // dimensions instead, and its second element, of kind 0, keeps its bytes.
  std::vector<RoundTrip> rows = {
      {"real", "main", "x", 1, kRealCalc, kRealPc},
      {"complex", "main", "z", 2, Cat({kRealCalc, kReal2Calc}), Cat({kRealPc, kReal2Pc})},
      {"list of two reals", "main", "list1", 10,
       Cat({{0x00, 0x02, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x0C}, kRealCalc, kReal2Calc}),
       Cat({{0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x0C, 0x00, 0x00, 0x01}, kRealPc, kReal2Pc})},
      {"list of a string and a complex", "main", "list2", 10,
       Cat({{0x00, 0x02, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x04}, {'a', 'b', 0, 0},
            kRealCalc, kReal2Calc}),
       Cat({{0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x04, 0x04, 0x00, 0x00, 0x02}, {'a', 'b', 0, 0}, kRealPc,
            kReal2Pc})},
      {"empty list", "main", "list3", 10, {0x00, 0x00, 0x00, 0x00}, {0x00, 0x00, 0x00, 0x00}},
      {"matrix 1 x 2", "main", "mat", 12,
       Cat({{0x00, 0x01, 0x00, 0x02, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x0C}, kRealCalc,
            {1, 2, 3, 4}}),
       Cat({{0x01, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x01, 0x0C, 0x00, 0x00, 0x00}, kRealPc, {1, 2, 3, 4}})},
      {"program", "main", "prog", 71,
       {0x00, 0x00, 0x00, 0x10, 0x00, 0x00, 0x01, 0x02, 0xA0, 0xB0, 0xC0, 0xD0, 'A', 'B', 'C', 0},
       {0x10, 0x00, 0x00, 0x00, 0x02, 0x01, 0x00, 0x00, 0xD0, 0xC0, 0xB0, 0xA0, 'A', 'B', 'C', 0}},
      {"executable", "main", "exe", 79, {0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3}, {1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0}},
      {"function, third word 3", "main", "f", 72,
       {0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0x12, 0x34, 'x', 0},
       {1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 0x34, 0x12, 'x', 0}},
      {"function, third word 4", "main", "g", 72,
       {0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 4, 0x12, 0x34, 'x', 0},
       {1, 0, 0, 0, 2, 0, 0, 0, 4, 0, 0, 0, 0x12, 0x34, 'x', 0}},
      {"picture", "main", "pic", 77,
       {0x01, 0x02, 0x00, 0xA0, 0x00, 0x78, 0x00, 0x00, 0x12, 0xC0, 0xFF, 0x0F},
       {0x01, 0x02, 0xA0, 0x00, 0x78, 0x00, 0xC0, 0x12, 0x00, 0x00, 0xFF, 0x0F}},
      {"LISTSYS", "system", "LISTSYS", 78, {0, 0, 0, 9, 1, 2, 3, 4}, {9, 0, 0, 0, 1, 2, 3, 4}},
      {"STATCALC", "system", "STATCALC", 78, {0, 0, 0, 9, 0, 0, 1, 0, 7, 7, 7, 7},
       {9, 0, 0, 0, 0, 1, 0, 0, 7, 7, 7, 7}},
      {"other named record", "system", "OTHER", 78, {0, 0, 0, 9}, {0, 0, 0, 9}},
      {"pause address", "@APLWORK", "prg_kADR", 78,
       Cat({{'m', 'a', 'i', 'n', 0, 0, 0, 0, 0, 0, 'p', 0, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 1, 2}}),
       Cat({{'m', 'a', 'i', 'n', 0, 0, 0, 0, 0, 0, 'p', 0, 0, 0, 0, 0, 0, 0, 0, 0}, {2, 1, 0, 0}})},
      {"pause context", "@APLWORK", "prg_kCTR", 78, Cat({kRealCalc, {1, 0, 3, 0}}), Cat({kRealPc, {1, 0, 3, 0}})},
      {"string", "main", "s", 5, {0, 0, 0, 9}, {0, 0, 0, 9}},
      {"summary in system", "system", "summary", 1, kRealCalc, kRealCalc},
  };
  // STATSYS: count 1, a spare word, one 60-byte record.
  RoundTrip statsys{"STATSYS", "system", "STATSYS", 78, Bytes(64, 0x5A), Bytes(64, 0x5A)};
  // Count and spare word are two 16-bit fields, each swapped on its own; treating them as one
  // 32-bit word would also exchange them.
  const Bytes headCalc = {0x00, 0x01, 0x00, 0x07};
  const Bytes headPc = {0x01, 0x00, 0x07, 0x00};
  std::copy(headCalc.begin(), headCalc.end(), statsys.calc.begin());
  std::copy(headPc.begin(), headPc.end(), statsys.pc.begin());
  // The first, second and last words of the record, which covers bytes 4 to 63. The filler 0x5A
  // reads the same in both orders, so only these three can reveal a missed swap; their low byte is
  // their own offset.
  for (size_t at : {4u, 8u, 60u}) {
    PutBe32(statsys.calc, at, 0x0A0B0C00 + static_cast<uint32_t>(at));
    PutLe32(statsys.pc, at, 0x0A0B0C00 + static_cast<uint32_t>(at));
  }
  rows.push_back(statsys);

  RoundTrip graph{"graph memory", "main", "gmem", 80, {}, {}};
  GraphMemory(graph.calc, graph.pc);
  rows.push_back(graph);

  // A folder snapshot of two entries: a real "a" and a "summary" real
  // (left alone), then the count and a spare word.
  RoundTrip snap{"folder snapshot", "main", "snap", 83, {}, {}};
  const Bytes nameA = {'a', 0, 0, 0, 0, 0, 0, 0};
  const Bytes nameS = {'s', 'u', 'm', 'm', 'a', 'r', 'y', 0};
  // Two 20-byte entries make a directory of 40 bytes, so the data offsets are 40 and 40 + 12 = 52.
  // The trailer holds the count, 2, and the spare word.
  snap.calc = Cat({nameA, {0, 0, 0, 40, 0, 0, 0, 12, 1, 0, 0, 2}, nameS, {0, 0, 0, 52, 0, 0, 0, 12, 1, 0, 0, 2},
                   kRealCalc, kRealCalc, {0, 0, 0, 2, 0, 0, 0, 0}});
  // Within an entry only offset and size change order; type, flags and folder index are single
  // bytes.
  snap.pc = Cat({nameA, {40, 0, 0, 0, 12, 0, 0, 0, 1, 0, 0, 2}, nameS, {52, 0, 0, 0, 12, 0, 0, 0, 1, 0, 0, 2},
                 kRealPc, kRealCalc, {2, 0, 0, 0, 0, 0, 0, 0}});
  rows.push_back(snap);
  return rows;
}

// Converts each row to PC order and back in the same buffer. The comparison in the middle is
// needed because a converter that did nothing, or swapped the wrong bytes symmetrically, would
// still pass the return trip.
TEST(ByteOrderItem, RoundTripsByType) {
  for (const RoundTrip& r : RoundTrips()) {
    SCOPED_TRACE(r.label);
    // Conversion works in place, so a difference in length is a slip in the table, not in the
    // converter.
    ASSERT_EQ(r.calc.size(), r.pc.size());
    Bytes data = r.calc;
    ASSERT_EQ(McsConvertItem(r.folder, r.name, data.data(), r.type, static_cast<uint32_t>(data.size()), kMcsToPcOrder), 1);
    EXPECT_EQ(Hex(data), Hex(r.pc));
    ASSERT_EQ(McsConvertItem(r.folder, r.name, data.data(), r.type, static_cast<uint32_t>(data.size()),
                             kMcsToCalculatorOrder),
              1);
    EXPECT_EQ(Hex(data), Hex(r.calc));
  }
}

// The first 10 bytes must hold still in PC order as well. Reversing all 12 bytes would survive a
// round trip but fail here.
TEST(ByteOrderItem, RealKeepsDigitBytes) {
  Bytes data = kReal2Calc;
  McsConvertItem("main", "x", data.data(), 1, 12, kMcsToPcOrder);
  EXPECT_TRUE(std::equal(data.begin(), data.begin() + 10, kReal2Calc.begin()));
  McsConvertItem("main", "x", data.data(), 1, 12, kMcsToCalculatorOrder);
  EXPECT_EQ(data, kReal2Calc);
}

// An item the converter must turn down: the call returns 0 and the buffer still equals data.
struct Refusal {
  const char* label;
  uint8_t type;
  const char* name;
  Bytes data;
  int direction;
};

// A refusal must not leave an item half converted. The row with a bad second element tests this
// hardest, because the count and a valid first real come before the fault: its second offset, 12,
// points just past the single real that is there.
TEST(ByteOrderItem, RefusedItemsStayAsTheyWere) {
  // Most rows claim more than they hold. A list count of 9 needs 4 + 36 bytes but has 8, a real at
  // offset 8 would need 20 bytes of data but has 12, a STATSYS count of 2 needs 4 + 120 bytes but
  // has 64, and a snapshot count of 5 needs 100 bytes of directory.
  const Refusal rows[] = {
      {"type outside the table", 7, "x", {0, 0, 0, 1}, kMcsToPcOrder},
      {"stored expression without converter", 18, "x", {0, 0, 0, 8, 1, 2, 3, 4}, kMcsToPcOrder},
      {"list with an expression element", 10, "l",
       Cat({{0x00, 0x01, 0x00, 0x00, 0x10, 0x00, 0x00, 0x00}, {0, 0, 0, 4}}), kMcsToPcOrder},
      {"list element of unknown kind", 10, "l", Cat({{0x00, 0x01, 0x00, 0x00, 0x20, 0x00, 0x00, 0x00}, kRealCalc}),
       kMcsToPcOrder},
      {"list count past the item", 10, "l", {0x00, 0x09, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00}, kMcsToPcOrder},
      {"list count read little-endian", 10, "l", {0x09, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00},
       kMcsToCalculatorOrder},
      {"list element offset past the item", 10, "l",
       Cat({{0x00, 0x01, 0x00, 0x00, 0x01, 0x00, 0x00, 0x08}, kRealCalc}), kMcsToPcOrder},
      {"list real element cut short", 10, "l", Cat({{0x00, 0x01, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00}, {1, 2, 3, 4}}),
       kMcsToPcOrder},
      {"second element bad after a good first", 10, "l",
       Cat({{0x00, 0x02, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x0C}, kRealCalc}), kMcsToPcOrder},
      {"matrix words past the item", 12, "m", {0x00, 0x02, 0x00, 0x02, 0x01, 0x00, 0x00, 0x00}, kMcsToPcOrder},
      {"real too short", 1, "x", {1, 2, 3, 4, 5, 6, 7, 8}, kMcsToPcOrder},
      {"complex too short", 2, "z", kRealCalc, kMcsToPcOrder},
      {"program header too short", 71, "p", {0, 0, 0, 1, 0, 0, 0, 2}, kMcsToPcOrder},
      {"function without its u16", 72, "f", {0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3}, kMcsToPcOrder},
      {"picture too short", 77, "p", {0, 1, 0, 2, 0, 3, 0, 0}, kMcsToPcOrder},
      {"STATSYS count past the item", 78, "STATSYS", Cat({{0x00, 0x02, 0x00, 0x00}, Bytes(60, 1)}), kMcsToPcOrder},
      {"STATCALC too short", 78, "STATCALC", {0, 0, 0, 1}, kMcsToPcOrder},
      {"pause address without its offset", 78, "prg_kADR", Bytes(20, 0), kMcsToPcOrder},
      {"pause context too short", 78, "prg_kCTR", kRealCalc, kMcsToPcOrder},
      {"graph memory without its table", 80, "g", Bytes(1000, 0), kMcsToPcOrder},
      {"snapshot shorter than its trailer", 83, "s", {0, 0, 0, 0}, kMcsToPcOrder},
      {"snapshot count past the item", 83, "s", {0, 0, 0, 0, 0, 0, 0, 5, 0, 0, 0, 0}, kMcsToPcOrder},
  };
  for (const Refusal& r : rows) {
    SCOPED_TRACE(r.label);
    Bytes data = r.data;
    EXPECT_EQ(McsConvertItem("main", r.name, data.data(), r.type, static_cast<uint32_t>(data.size()), r.direction), 0);
    EXPECT_EQ(Hex(data), Hex(r.data));
  }
}

// The table's lengths must fit behind the fixed part: 1188 + 16 + 13 is 1217, one past the item's
// 1216 bytes.
TEST(ByteOrderItem, GraphMemoryRecordPastTheItem) {
  Bytes calc, pc;
  GraphMemory(calc, pc);
  PutBe32(calc, 288 + 45 + 5, 13);  // one byte more than is there
  const Bytes before = calc;
  EXPECT_EQ(McsConvertItem("main", "g", calc.data(), 80, static_cast<uint32_t>(calc.size()), kMcsToPcOrder), 0);
  EXPECT_EQ(calc, before);
}

// The entry's data would run from 20 to 36. That is inside the 40-byte item but reaches into the
// trailer, which starts at 32, so the limit for data is the trailer and not the item's end.
TEST(ByteOrderItem, SnapshotEntryPastTheSnapshotRefusesIt) {
  const Bytes nameA = {'a', 0, 0, 0, 0, 0, 0, 0};
  Bytes calc = Cat({nameA, {0, 0, 0, 20, 0, 0, 0, 16, 1, 0, 0, 2}, kRealCalc, {0, 0, 0, 1, 0, 0, 0, 0}});
  const Bytes before = calc;
  EXPECT_EQ(McsConvertItem("main", "s", calc.data(), 83, static_cast<uint32_t>(calc.size()), kMcsToPcOrder), 0);
  EXPECT_EQ(calc, before);
}

TEST(ByteOrderItem, SnapshotLeavesBadEntriesAndNestedSnapshots) {
  // Entry "b" claims type 7 (no converter), entry "c" is a nested snapshot,
  // entry "d" a list whose count does not fit: all three stay as they are.
  auto entry = [](char name, uint32_t offset, uint32_t size, uint8_t type) {
    // Builds a 20-byte directory entry with a one-letter name, offset and size in the calculator's
    // order at 8 and 12, the type at 16 and folder index 2 at 19.
    Bytes e = {static_cast<uint8_t>(name), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, type, 0, 0, 2};
    PutBe32(e, 8, offset);
    PutBe32(e, 12, size);
    return e;
  };
  // A count of 7 would need 28 bytes of element words, but the item ends after the count.
  const Bytes listBad = {0x00, 0x07, 0x00, 0x00};
  const Bytes nested = {0, 0, 0, 0, 0, 0, 0, 0};
  // Three entries take 60 bytes, so the data lies at 60 (12 bytes), 72 (8) and 80 (4), and the
  // trailer starts at 84.
  Bytes calc = Cat({entry('b', 60, 12, 7), entry('c', 72, 8, 83), entry('d', 80, 4, 10), kRealCalc, nested, listBad,
                    {0, 0, 0, 3, 0, 0, 0, 0}});
  // The ranges all fit, so the snapshot as a whole converts; an item that cannot be converted
  // inside it does not make the call fail.
  ASSERT_EQ(McsConvertItem("main", "s", calc.data(), 83, static_cast<uint32_t>(calc.size()), kMcsToPcOrder), 1);
  const Bytes bodyBefore = Cat({kRealCalc, nested, listBad});
  EXPECT_EQ(Hex(Bytes(calc.begin() + 60, calc.begin() + 84)), Hex(bodyBefore));
  EXPECT_EQ(calc[8], 60);  // offsets are in PC order now
  // The low byte of the count now comes first.
  EXPECT_EQ(calc[84], 3);
}

int fakeCalls = 0;
// Marks the first byte with direction + 1, which lets the test see that the direction was passed
// on: 0x10 turning into 0x12 means an XOR with 2, so a direction of 1.
int FakeExprConverter(uint8_t* data, uint32_t size, int direction) {
  ++fakeCalls;
  if (size < 4) return 0;
  data[0] ^= static_cast<uint8_t>(direction + 1);
  return 1;
}

// Covers a stored expression both as an item of its own and as a list element of kind 0x10. The
// element's data starts at byte 8, behind the 4-byte head and one element word.
TEST(ByteOrderItem, StoredExpressionsGoThroughTheInstalledConverter) {
  McsSetStoredExprConverter(FakeExprConverter);
  fakeCalls = 0;
  Bytes expr = {0x10, 0, 0, 0};
  EXPECT_EQ(McsConvertItem("main", "e", expr.data(), 18, 4, kMcsToPcOrder), 1);
  EXPECT_EQ(expr[0], 0x12);
  Bytes list = Cat({{0x00, 0x01, 0x00, 0x00, 0x10, 0x00, 0x00, 0x00}, {0x10, 0, 0, 0}});
  EXPECT_EQ(McsConvertItem("main", "l", list.data(), 10, static_cast<uint32_t>(list.size()), kMcsToPcOrder), 1);
  EXPECT_EQ(list[8], 0x12);
  EXPECT_EQ(list[0], 0x01);
  // Each expression is converted once on a scratch copy (the check before
  // any swap) and once in place.
  EXPECT_EQ(fakeCalls, 4);
  // The installed converter outlives the test body, so it is removed here; the refusal row for
  // type 18 depends on none being set. The call below confirms that the type is refused again.
  McsSetStoredExprConverter(nullptr);
  Bytes again = {0x10, 0, 0, 0};
  EXPECT_EQ(McsConvertItem("main", "e", again.data(), 18, 4, kMcsToPcOrder), 0);
}

// ---- Folders and whole stores ----

class ByteOrderStore : public storetest::StoreTest {};

// Converts a copy of a filled arena to the calculator's order, checks each region by its offset,
// then converts it back and compares the whole arena.
TEST_F(ByteOrderStore, ImageRoundTripSwapsCountsEntriesAndDataOnly) {
  ASSERT_EQ(McsWriteItem("main", "x", 1, 12, kRealPc.data()), 0);
  ASSERT_EQ(McsWriteItem("main", "s", 5, 4, "abc"), 0);
  const Bytes prog = {0x10, 0, 0, 0, 2, 1, 0, 0, 0, 0, 0, 0, 'A', 0, 0, 0};
  ASSERT_EQ(McsWriteItem("main", "p", 71, 16, prog.data()), 0);
  const Bytes before = storetest::ArenaBytes();

  // Working on a copy leaves the live arena in PC order, the order the store reads.
  McsArena* copy = new McsArena(*arena_);
  ASSERT_EQ(McsConvertImage(copy, kMcsToCalculatorOrder), 0);
  const uint8_t* b = copy->bytes;
  // Header and directory addresses untouched.
  EXPECT_EQ(0, std::memcmp(b, before.data(), 256));
  // Slots are 16 bytes each and start at 256, so this one lies at 256 + 2112 = 2368. Its first 12
  // bytes are the name and the directory address.
  const uint32_t mainSlot = 256 + 132 * 16;
  EXPECT_EQ(0, std::memcmp(b + mainSlot, before.data() + mainSlot, 12));
  EXPECT_EQ(b[mainSlot + 12], 0x00);  // count 3, big-endian
  EXPECT_EQ(b[mainSlot + 13], 0x03);
  // The address keeps its PC order even in a converted image, so it can be read low byte first;
  // taking off the arena's address gives an offset into the copy.
  const uint32_t dir = memstore::LoadLe32(b + mainSlot + 8) - memstore::kArenaAddress;
  // Directory order: p, s, x. Entry names, types and flags as they were.
  EXPECT_EQ(b[dir], 'p');
  EXPECT_EQ(b[dir + 16], 71);
  // Three entries take 60 bytes, so p's 16 bytes start at 60, s follows at 76 and x at 80,
  // whatever the order in which they were written.
  EXPECT_EQ(Hex(Bytes(b + dir + 8, b + dir + 16)), Hex({0, 0, 0, 60, 0, 0, 0, 16}));
  EXPECT_EQ(Hex(Bytes(b + dir + 60, b + dir + 76)),
            Hex({0, 0, 0, 0x10, 0, 0, 1, 2, 0, 0, 0, 0, 'A', 0, 0, 0}));
  EXPECT_EQ(Hex(Bytes(b + dir + 76, b + dir + 80)), Hex({'a', 'b', 'c', 0}));
  EXPECT_EQ(Hex(Bytes(b + dir + 80, b + dir + 92)), Hex(kRealCalc));

  ASSERT_EQ(McsConvertImage(copy, kMcsToPcOrder), 0);
  EXPECT_EQ(0, std::memcmp(copy->bytes, before.data(), memstore::kArenaSize))
      << storetest::FirstDifference(Bytes(copy->bytes, copy->bytes + memstore::kArenaSize), before);
  delete copy;
}

TEST_F(ByteOrderStore, FolderOfTheLiveArena) {
  ASSERT_EQ(McsWriteItem("main", "x", 1, 12, kRealPc.data()), 0);
  McsFolderEntry* mainFolder = nullptr;
  ASSERT_EQ(McsFindFolder("main", &mainFolder, nullptr), 0);
  const Bytes before = storetest::ArenaBytes();
  // Folder and image conversions return 0 for success and 1 for a refusal, the reverse of
  // McsConvertItem, where 1 means converted.
  ASSERT_EQ(McsConvertFolder(mainFolder, kMcsToCalculatorOrder), 0);
  EXPECT_EQ(Read("main", "x").size(), 0u);  // the count is big-endian now: the store cannot read it
  ASSERT_EQ(McsConvertFolder(mainFolder, kMcsToPcOrder), 0);
  EXPECT_EQ(storetest::ArenaBytes(), before);
  EXPECT_EQ(Read("main", "x"), kRealPc);
  // A slot pointer outside the live arena's table is refused.
  McsFolderEntry outside{};
  EXPECT_EQ(McsConvertFolder(&outside, kMcsToPcOrder), 1);
  EXPECT_EQ(McsConvertFolder(nullptr, kMcsToPcOrder), 1);
}

// One damaged folder must be reported without being touched and without keeping the others from
// being converted, which is why "system" gets an item too.
TEST_F(ByteOrderStore, DamagedFoldersAreReportedAndLeftAlone) {
  ASSERT_EQ(McsWriteItem("main", "x", 1, 12, kRealPc.data()), 0);
  ASSERT_EQ(McsWriteItem("system", "y", 1, 12, kRealPc.data()), 0);
  struct Damage {
    const char* label;
    uint32_t at;  // offset from the "main" slot or its directory
    bool inDirectory;
    Bytes bytes;
  };
  // The bytes are in the order the converted image uses: slot addresses low byte first, entry
  // fields high byte first. The size 00 08 00 00 is thus 524,288, as large as the arena, and the
  // offset 4 falls inside the 20-byte directory.
  const Damage rows[] = {
      {"count past the arena", 12, false, {0x00, 0xFF}},
      {"directory below the data area", 8, false, {0x00, 0x00, 0x10, 0x00}},
      {"directory past the arena", 8, false, {0xFF, 0xFF, 0x17, 0x00}},
      {"entry size past the arena", 12, true, {0x00, 0x08, 0x00, 0x00}},
      {"entry offset inside the directory", 8, true, {0x00, 0x00, 0x00, 0x04}},
  };
  const uint32_t mainSlot = 256 + 132 * 16;
  for (const Damage& d : rows) {
    SCOPED_TRACE(d.label);
    // Each row damages a fresh copy, so one row's damage cannot cause the next row's result.
    McsArena* copy = new McsArena(*arena_);
    ASSERT_EQ(McsConvertImage(copy, kMcsToCalculatorOrder), 0);
    const uint32_t dir = memstore::LoadLe32(copy->bytes + mainSlot + 8) - memstore::kArenaAddress;
    std::memcpy(copy->bytes + (d.inDirectory ? dir : mainSlot) + d.at, d.bytes.data(), d.bytes.size());
    // Taken after the damage and before the conversion, as the state "main" has to keep.
    const Bytes damaged(copy->bytes, copy->bytes + memstore::kArenaSize);
    EXPECT_EQ(McsConvertImage(copy, kMcsToPcOrder), 1);
    // "main" stays exactly as damaged; "system" was still converted.
    EXPECT_EQ(0, std::memcmp(copy->bytes + mainSlot, damaged.data() + mainSlot, 16));
    EXPECT_EQ(0, std::memcmp(copy->bytes + dir + 80, damaged.data() + dir + 80, 16));
    const uint32_t systemSlot = 256;
    // The count 1 is back in PC order; unconverted, this byte would be 0.
    EXPECT_EQ(copy->bytes[systemSlot + 12], 1);
    delete copy;
  }
}

}  // namespace
