/*
 * Builds the simulated calculator's starting contents in memory and can pad them up to a requested
 * size. Small helpers turn numbers, text and element lists into big-endian byte strings; Put and
 * PutFile wrap such a string in a record and name its folder or container first. SampleContents
 * starts from an empty object, while the fill functions and AddUnconvertibleItem add to the object
 * the caller passes. The bytes are constants or computed from indexes, so the same calls give the
 * same contents.
 */
#include "sim/calc_sample.h"

#include <algorithm>
#include <string>

#include "sim/calc_records.h"

namespace calcsim {

namespace {

using Bytes = std::vector<std::uint8_t>;

// Item types.
constexpr std::uint8_t kReal = 1;
constexpr std::uint8_t kComplex = 2;
constexpr std::uint8_t kInteger = 3;
constexpr std::uint8_t kString = 5;
constexpr std::uint8_t kList = 10;
constexpr std::uint8_t kMatrix = 12;
constexpr std::uint8_t kProgram = 71;
constexpr std::uint8_t kFunction = 72;
constexpr std::uint8_t kPicture = 77;
constexpr std::uint8_t kSystemRecord = 78;
constexpr std::uint8_t kRegistry = 85;
constexpr std::uint8_t kUnconvertible = 7;

// Element kinds of list and matrix words.
constexpr std::uint8_t kElementReal = 0x01;
constexpr std::uint8_t kElementComplex = 0x02;

void Append(Bytes& out, const Bytes& more) { out.insert(out.end(), more.begin(), more.end()); }

Bytes Be16(std::uint16_t v) { return {static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)}; }

Bytes Be32(std::uint32_t v) {
  Bytes b(4);
  WriteBe32(b.data(), v);
  return b;
}

Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

// Zero bytes up to the next multiple of 4.
Bytes Padded(Bytes bytes) {
  // The division rounds up to whole words: 13 bytes give (13 + 3) / 4 * 4 = 16. A size already
  // divisible by 4 stays as it is, and empty input stays empty.
  bytes.resize((bytes.size() + 3) / 4 * 4, 0x00);
  return bytes;
}

// A decimal real in calculator order: 15 digits from the low nibble of byte
// 0 (kind 0: finite), bytes 8 and 9 zero, then the exponent word 1000 + e in
// BCD, most significant byte first.
Bytes Real(const std::string& digits, int exponent) {
  std::string d = digits;
  // Missing digits become trailing zeros, so "25" reads as 2.5 times ten to the exponent; digits
  // past the 15th are cut off without rounding.
  d.resize(15, '0');
  Bytes b(12, 0x00);
  b[0] = static_cast<std::uint8_t>(d[0] - '0');
  // Digits 1 to 14 go in pairs into bytes 1 to 7, the odd index in the high nibble: "25" gives
  // byte 0 = 0x02 and byte 1 = 0x50.
  for (int i = 1; i < 15; i += 2) {
    b[static_cast<std::size_t>((i + 1) / 2)] = static_cast<std::uint8_t>(((d[static_cast<std::size_t>(i)] - '0') << 4) |
                                                                         (d[static_cast<std::size_t>(i + 1)] - '0'));
  }
  // Exponent 3 makes e 1003 and the two bytes 0x10 and 0x03. The four nibbles hold decimal digits
  // only while e lies between 0 and 9999.
  const int e = 1000 + exponent;
  b[10] = static_cast<std::uint8_t>(((e / 1000) << 4) | (e / 100 % 10));
  b[11] = static_cast<std::uint8_t>(((e / 10 % 10) << 4) | (e % 10));
  return b;
}

// Element words (kind in the top byte, offset behind the word array in the
// low 24 bits) followed by the elements.
Bytes Elements(const std::vector<std::pair<std::uint8_t, Bytes>>& elements) {
  Bytes words, data;
  for (const auto& [kind, bytes] : elements) {
    // The offset is read before the element is appended, so it points at the element's first byte:
    // two 12-byte reals get the words 0x01000000 and 0x0100000C. All data before an element must
    // stay below 16 MiB, or its offset would run into the kind byte.
    Append(words, Be32((std::uint32_t{kind} << 24) | static_cast<std::uint32_t>(data.size())));
    Append(data, bytes);
  }
  Append(words, data);
  return words;
}

Bytes List(const std::vector<std::pair<std::uint8_t, Bytes>>& elements) {
  // The count has 16 bits, which limits a list to 65535 elements; the two zero bytes after it
  // bring the element words to offset 4.
  Bytes b = Be16(static_cast<std::uint16_t>(elements.size()));
  Append(b, Be16(0));
  Append(b, Elements(elements));
  return b;
}

void Put(CalcContents& contents, const std::string& folder, const std::string& name, std::uint8_t type, Bytes data,
         bool locked = false) {
  contents.AddFolder(folder);
  contents.PutItem(folder, CalcItem{name, type, locked, std::move(data)});
}

void PutFile(CalcContents& contents, const std::string& container, const std::string& name, Bytes data) {
  contents.AddContainer(container);
  contents.PutFile(container, CalcFile{name, std::move(data)});
}

}  // namespace

CalcContents SampleContents() {
  CalcContents c;
  c.AddFolder("main");
  c.AddFolder("library");
  c.AddFolder("system");
  c.AddFolder("@APLWORK");
  // Put passes no lock flag for a folder, so the locked state has to be given here.
  c.AddFolder("work", true);
  c.AddFolder("empty");
  // The calculator's own resources, which a backup passes over.
  c.AddFolder(kResourcesFolder);

  Put(c, "main", "A", kReal, Real("25", 0));  // 2.5
  Put(c, kResourcesFolder, "icons", kString, Padded(Text("calculator icons")));
  {
    Bytes z = Real("15", 0);                 // 1.5
    Append(z, Real("3", 0));                 // + 3i
    Put(c, "main", "Z", kComplex, z);
  }
  Put(c, "main", "L1", kList,
      List({{kElementReal, Real("1", 0)}, {kElementReal, Real("25", 0)}, {kElementReal, Real("1003", 3)}}));
  {
    std::vector<std::pair<std::uint8_t, Bytes>> many;
    // Real reads its digits as d.ddd, so the exponent is the digit count less one: 42 takes 1, 100
    // takes 2. The whole item comes to 4 + 100 * 4 + 100 * 12 = 1604 bytes.
    for (int i = 1; i <= 100; ++i) many.push_back({kElementReal, Real(std::to_string(i), i >= 100 ? 2 : i >= 10 ? 1 : 0)});
    Put(c, "main", "BIG", kList, List(many));
  }
  {
    Bytes m = Be16(1);  // rows
    Append(m, Be16(2)); // columns
    Bytes complex = Real("5", 0);
    Append(complex, Real("2", 0));
    // Same element layout as in a list, behind rows and columns instead of a count. The complex
    // element is two reals in a row, 24 bytes, and starts at offset 12.
    Append(m, Elements({{kElementReal, Real("7", 0)}, {kElementComplex, complex}}));
    Put(c, "main", "MAT", kMatrix, m);
  }
  // The explicit length 13 keeps the final NUL, at which a plain literal would end; padding then
  // brings the text to 16 bytes.
  Put(c, "main", "TXT", kString, Padded(Text(std::string("Hello\\world\n\0", 13))));
  {
    // Equals the size of the padded text below: 11 bytes with the NUL, 12 after padding. A changed
    // text needs a changed number here.
    Bytes p = Be32(12);
    Append(p, Be32(0));
    Append(p, Be32(1));
    Append(p, Padded(Text(std::string("Print \"hi\"\0", 11))));
    Put(c, "main", "prg", kProgram, p);
  }
  {
    Bytes f = Be32(4);
    Append(f, Be32(0));
    Append(f, Be32(3));  // this kind carries one more 16-bit word
    Append(f, Be16(0x0102));
    // Fills the extra 16-bit word up to 4 bytes, so that the text starts at offset 16.
    Append(f, Be16(0));
    Append(f, Text(std::string("x^2\0", 4)));
    Put(c, "main", "fn", kFunction, f);
  }
  {
    Bytes p{0x00, 0x01};
    Append(p, Be16(16));  // width
    Append(p, Be16(4));   // height
    Append(p, Be32(8));   // bitmap bytes
    Append(p, {0xFF, 0x00, 0x81, 0x42, 0x24, 0x18, 0x5C, 0x0A});
    Put(c, "main", "pic", kPicture, Padded(p));
  }
  Put(c, "main", "int", kInteger, {0x00, 0x00, 0x01, 0x2C, 0x00, 0x00, 0x00, 0x00});

  {
    Bytes p = Be32(8);
    Append(p, Be32(0));
    Append(p, Be32(1));
    Append(p, Padded(Text("Disp 1")));
    Put(c, "library", "lib", kProgram, p, true);
  }
  {
    Bytes l = Be32(2);
    Append(l, Be32(0x00010203));
    Put(c, "system", "LISTSYS", kSystemRecord, l);
  }
  {
    Bytes s = Be32(3);
    Append(s, Be32(40));
    Put(c, "system", "STATCALC", kSystemRecord, s);
  }
  Put(c, "system", "summary", kString, Padded(Text("summary of the system")));
  Put(c, "system", "setup", kRegistry, {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08});
  Put(c, "@APLWORK", "tmp", kString, {'w', 'o', 'r', 'k'});
  Put(c, "work", "x", kReal, Real("42", 1), true);

  c.AddContainer("empty.WLR");
  PutFile(c, "main.WLR", "doc", Text("A document\r\nwith a backslash \\ and a tab\t.\r\n"));
  {
    Bytes big(1300);
    // 7 is odd, so the pattern runs through all 256 byte values before it repeats, and a part
    // shifted by fewer than 256 bytes shows up as different.
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<std::uint8_t>(i * 7);
    PutFile(c, "main.WLR", "big", big);
  }
  PutFile(c, "main.WLR", "blank", {});
  {
    Bytes all;
    // The counter is an int because an 8-bit one could never reach 256 and the loop would not end.
    for (int b = 0; b < 256; ++b) all.push_back(static_cast<std::uint8_t>(b));
    PutFile(c, "work.WLR", "notes", all);
  }
  return c;
}

std::size_t FillMemory(CalcContents& contents, std::size_t sizeBytes) {
  constexpr std::size_t kChunk = 16384;
  if (contents.AddFolder("bulk") != kStatusDone) return 0;
  std::size_t added = 0;
  for (int n = 0; added < sizeBytes; ++n) {
    // Sets aside the directory entry a new item takes beside its data. The inner min stops the
    // unsigned subtraction at 0 when less than an entry is left.
    const std::size_t room = kMemoryBytes - std::min(kMemoryBytes, contents.MemoryUsedBytes() + kDirEntryBytes);
    std::size_t size = std::min({kChunk, sizeBytes - added, room}) / 4 * 4;
    if (size == 0) break;
    Bytes data(size);
    for (std::size_t i = 0; i < size; ++i) data[i] = static_cast<std::uint8_t>(i * 31 + static_cast<std::size_t>(n));
    // Adding 10000 and dropping the first digit gives leading zeros: item 7 is named B0007.
    const std::string name = "B" + std::to_string(10000 + n).substr(1);
    if (contents.PutItem("bulk", CalcItem{name, kString, false, std::move(data)}) != kStatusDone) break;
    added += size;
  }
  return added;
}

std::size_t FillStorage(CalcContents& contents, std::size_t sizeBytes) {
  constexpr std::size_t kChunk = 65536;
  if (contents.AddContainer("bulk.WLR") != kStatusDone) return 0;
  std::size_t added = 0;
  for (int n = 0; added < sizeBytes; ++n) {
    const std::size_t room = kStorageBytes - contents.StorageUsedBytes();
    // Unlike in FillMemory, the size is not rounded to whole words, so the last file can have any
    // length.
    const std::size_t size = std::min({kChunk, sizeBytes - added, room});
    if (size == 0) break;
    Bytes data(size);
    for (std::size_t i = 0; i < size; ++i) data[i] = static_cast<std::uint8_t>(i * 13 + static_cast<std::size_t>(n));
    const std::string name = "f" + std::to_string(1000 + n).substr(1);
    if (contents.PutFile("bulk.WLR", CalcFile{name, std::move(data)}) != kStatusDone) break;
    added += size;
  }
  return added;
}

void AddUnconvertibleItem(CalcContents& contents) {
  Put(contents, "main", "ODD", kUnconvertible, {0x00, 0x00, 0x00, 0x01, 0x12, 0x34, 0x56, 0x78});
}

}  // namespace calcsim
