/*
 * Writes the registry records through LinkWriter and later walks them to reset what they name. A
 * reset copies a record's bytes, cuts them into lines, splits each line into application, title
 * and data, and hands these to link_detail::ApplyEntry. The stored records are the only link
 * between the two halves, so on a new store LinkRegisterAll has to run before a reset finds
 * anything to do.
 */
#include "backup/core/link_registry.h"

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "backup/memstore/text/calc_text.h"
#include "backup/memstore/store/mcs_item_queries.h"
#include "backup/memstore/store/mcs_items.h"
#include "backup/core/link_writer.h"

namespace {

constexpr const char* kRecordFolder = "@REV3";
constexpr int kMaxRecords = 299;

struct Entry {
  const char* application;
  const char* title;
  std::string data;
};

// Two-byte code as its text.
std::string Code(unsigned code) {
  return std::string{static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
}

// Range(0xE426, 0xE42B) gives five bytes: E4 26, "~", E4 2B. NextDataItem reads this form back as
// an inclusive range.
std::string Range(unsigned first, unsigned last) { return Code(first) + "~" + Code(last); }

std::string Join(std::initializer_list<std::string> items) {
  std::string out;
  for (const std::string& item : items) {
    if (!out.empty()) out += ",";
    out += item;
  }
  return out;
}

// Begin deletes the old record first, so each call rebuilds it from nothing. The results of the
// later steps are not looked at: an entry that is refused is left out and the ones after it are
// still tried.
void WriteRecord(const char* name, const std::vector<Entry>& entries) {
  LinkWriter writer;
  if (!writer.SetName(name) || !writer.Begin()) return;
  writer.Tag("LINK", false);
  for (const Entry& entry : entries) writer.AddEntry(entry.application, entry.title, entry.data.c_str());
  writer.Tag("LINK", true);
  writer.End();
}

bool EqualNoCase(const char* a, const char* b) { return TxtCompareNoCase(a, b) == 0; }

// A record's lines between the opening and the closing tag. Lines end at
// NUL or carriage return; empty lines (the padding) are skipped.
std::vector<std::pair<const char*, const char*>> RecordLines(const std::vector<char>& bytes) {
  // The pairs returned point into `bytes`, so the caller must keep that buffer alive and unchanged
  // while it uses them.
  std::vector<std::pair<const char*, const char*>> lines;
  // Steps over the 4-byte header; the caller has to pass at least 4 bytes or this starts beyond
  // the end.
  const char* p = bytes.data() + 4;
  const char* end = bytes.data() + bytes.size();
  bool open = false;
  while (p < end) {
    const char* start = p;
    while (p < end && *p != '\0' && *p != '\r') ++p;
    const std::string line(start, p);
    if (p < end) ++p;
    if (line.empty()) continue;
    if (!open) {
      if (line == "<LINK>") open = true;
      continue;
    }
    // Stopping here also keeps the four 0xFF bytes after the closing tag from being read as an
    // entry.
    if (line == "</LINK>") break;
    lines.emplace_back(start, start + line.size());
  }
  return lines;
}

// Splits a line into at most three fields at TAB, NUL or 0xFF (a two-byte
// character is never split), skipping spaces before a field and stopping at
// "//". The fields end at the first empty one.
int SplitFields(const char* p, const char* end, std::string fields[3]) {
  int count = 0;
  while (count < 3) {
    while (p < end && *p == ' ') ++p;
    std::string field;
    bool comment = false;
    while (p < end && *p != '\t' && *p != '\xFF') {
      const unsigned char c = static_cast<unsigned char>(*p);
      if (c == '/' && p + 1 < end && p[1] == '/') {
        comment = true;
        break;
      }
      // Both bytes are taken together because the second one may equal TAB, "/" or 0xFF and would
      // otherwise end the field in the middle of a character.
      if (c >= 0x80 && c <= 0xFE && p + 1 < end) {
        field.append(p, 2);
        p += 2;
        continue;
      }
      field.push_back(*p++);
    }
    if (field.empty()) break;
    fields[count++] = field;
    // Text before "//" still counts as a field: "Calc", TAB, "Random//x" gives the two fields
    // "Calc" and "Random".
    if (comment || p >= end) break;
    ++p;  // the separator
  }
  return count;
}

}  // namespace

void LinkRegisterAll() {
  // The same references serve two Stat entries, but ApplyEntry acts on them only under the title
  // "Setup"; under "Stat List" they are read and passed over, leaving the list codes to be reset.
  const std::string setupRefs = "\"system\\STATSYS\",\"system\\LISTSYS\"";
  // (StupFLG2) comes last because its callback reloads the flag table from the stored items, so
  // StupFLG1 should already be rewritten by then.
  WriteRecord("Setup", {{"Setup", "Setup", "\"system\\StupList\",\"system\\StupPict\",\"system\\StupFLG1\",(StupFLG2)"}});
  WriteRecord("Graph",
              {
                  {"Graph", "Graph Sheet 2D",
                   Join({"(Sheet)", Range(0xE426, 0xE42B), Code(0xE430), Code(0xE431), Code(0xE433), Code(0xE434),
                         Code(0xE435), "(f1-f100)", "(Modify)", "(Graph2D)"})},
                  {"Graph", "Graph Sheet 3D", Join({"(Sheet3D)", Code(0xE432), "(z1-z100)", "(Graph3D)"})},
                  {"Graph", "Graph Summary", "(summary)"},
                  {"Graph", "View Window", Join({Range(0xE41A, 0xE423), Code(0xE4D0), "(ViewWindow)"})},
                  {"Graph", "View Window 3D", Range(0xE410, 0xE419)},
                  {"Graph", "Factor", Join({Code(0xE424), Code(0xE425)})},
                  {"Graph", "Table", Join({Code(0xE42F), Code(0xE42C), Code(0xE42D), Code(0xE42E)})},
                  {"Graph", "Conics Eq", Code(0xE45C)},
                  {"Graph", "Sequence",
                   Join({Code(0xE447), Code(0xE445), Code(0xE446), Code(0xE448), Code(0xE452), Code(0xE453),
                         Code(0xE454), Range(0xE449, 0xE451), "(an-cn+2)", "(seq_hist)", "(Sequence)"})},
              });
  WriteRecord("Stat", {
                          {"Setup", "Setup", setupRefs},
                          {"Stat", "Stat List", Join({setupRefs, Range(0xE45D, 0xE462)})},
                          {"Stat", "Stat Result", Join({Code(0xE463), Range(0xE464, 0xE475), "(IntrnalCodeS)"})},
                      });
  WriteRecord("Solve", {{"Solve", "Numeric Solve", "(NumericSolveData)"}});
  WriteRecord("Runcas", {
                            {"Runcas", "Ans Memory", "(ANSMEM)"},
                            {"Runcas", "Main History", "(HISTRY)"},
                            {"Runcas", "wLor", "(WLO_TEMP)"},
                            {"Runcas", "Geometry", "(GEO_TEMP)"},
                            {"Runcas", "Clipboad", "(CLIP)"},
                        });
  WriteRecord("Calc", {{"Calc", "Random Value", "(CalRandom)"}});
}

void LinkProcessAll() { LinkResetEntries(nullptr); }

void LinkResetEntries(const char* title) {
  if (McsCountItemsOfType(kRecordFolder, kLinkRecordType) > kMaxRecords) return;
  std::vector<char[9]> names(kMaxListedItems);
  const int count = McsListItemsOfType(kRecordFolder, kLinkRecordType, names.data());
  for (int i = 0; i < count; ++i) {
    // Setup must go first because the defaults of some graph variables depend on the angle unit
    // flag, which the Setup record resets. The swap changes the place of one other record only: A,
    // B, Setup becomes Setup, B, A.
    if (EqualNoCase(names[i], "Setup")) {
      char held[9];
      std::memcpy(held, names[0], 9);
      std::memcpy(names[0], names[i], 9);
      std::memcpy(names[i], held, 9);
      break;
    }
  }
  for (int i = 0; i < count; ++i) {
    uint8_t* data = nullptr;
    uint32_t size = 0;
    // A record that cannot be found or is shorter than its header is skipped, and the walk goes on
    // with the next name.
    if (McsFindItem(kRecordFolder, names[i], nullptr, nullptr, &data, &size) != 0 || size < 4) continue;
    // A copy: resetting entries moves the store's data.
    const std::vector<char> bytes(data, data + size);
    for (const auto& [start, end] : RecordLines(bytes)) {
      std::string fields[3];
      const int n = SplitFields(start, end, fields);
      if (n == 0 || fields[0].empty()) continue;
      // With a filter set, a line without a title field can never match and is skipped; without a
      // filter it is applied with an empty title.
      if (title != nullptr && (n < 2 || !EqualNoCase(fields[1].c_str(), title))) continue;
      const std::string entryTitle = n >= 2 ? fields[1] : std::string();
      const std::string entryData = n >= 3 ? fields[2] : std::string();
      link_detail::ApplyEntry(LinkAppNumber(fields[0].c_str()), entryTitle.c_str(), entryData.c_str(),
                              entryData.c_str() + entryData.size());
    }
  }
}

int LinkAppNumber(const char* name) {
  // The position plus one is the application number, so the order must stay in step with enum App
  // in link_resets.cpp.
  static const char* const kNames[] = {"Graph", "Stat", "Runcas", "Solve", "Calc", "Setup"};
  if (name == nullptr) return 0;
  for (int i = 0; i < 6; ++i) {
    if (EqualNoCase(name, kNames[i])) return i + 1;
  }
  return 0;
}
