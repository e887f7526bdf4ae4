// Applying one LINK entry: the code resets of each application, the setup
// references and the named (callback) resets.
#include <cstdio>
#include <cstring>
#include <string>

#include "backup/algebra/kernel/numeric/num_random.h"
#include "backup/algebra/kernel/number_text/txt_number_parse.h"
#include "backup/memstore/text/calc_text.h"
#include "backup/memstore/messages/language.h"
#include "backup/memstore/store/mcs_items.h"
#include "backup/memstore/variables/mcs_list_items.h"
#include "backup/memstore/system/sys_setup_flags.h"
#include "backup/core/graph_link_defaults.h"
#include "backup/core/link_registry.h"
#include "backup/core/solve_link_defaults.h"
#include "backup/core/stat_items.h"

namespace link_detail {

namespace {

// These values are what LinkAppNumber returns; changing one side alone would send entries to
// another application's resets.
enum App { kNone = 0, kGraph = 1, kStat = 2, kRuncas = 3, kSolve = 4, kCalc = 5, kSetup = 6 };

constexpr int kTextKind = 5;
constexpr int kSheetMessage = 774;

bool Same(const char* a, const char* b) { return TxtCompareNoCase(a, b) == 0; }

// 0xFF is left out, as it serves as a field separator in the records and not as the start of a
// character.
bool IsLead(unsigned char c) { return c >= 0x80 && c <= 0xFE; }

// One code at p: a two-byte character or a single byte.
bool ReadCode(const char*& p, const char* end, unsigned& code) {
  if (p >= end) return false;
  const unsigned char c = static_cast<unsigned char>(*p);
  // These bytes begin or separate other items, so meeting one where a code is due makes the item
  // malformed.
  if (c == ',' || c == '~' || c == '"' || c == '(' || c == 0) return false;
  if (IsLead(c)) {
    if (p + 1 >= end) return false;
    // The lead byte goes in the high half: E4 followed by 26 becomes 0xE426. A lead byte with
    // nothing after it is refused.
    code = c * 256u + static_cast<unsigned char>(p[1]);
    p += 2;
  } else {
    code = c;
    ++p;
  }
  return true;
}

// Copies up to `limit` bytes until `stop`; false when the stop is missing
// or the piece is longer than the limit.
bool ReadUntil(const char*& p, const char* end, char stop, char* out, std::size_t limit) {
  // `out` needs room for limit + 1 bytes because of the closing NUL. On success p stands just past
  // the stop character; on failure p may have moved, which is harmless since NextDataItem works on
  // its own copy of the cursor.
  std::size_t n = 0;
  while (p < end && *p != stop) {
    if (n == limit) return false;
    out[n++] = *p++;
  }
  if (p >= end) return false;
  out[n] = '\0';
  ++p;
  return true;
}

// The reverse of ReadCode: 0xE426 becomes the bytes E4 26 and a NUL, while a code up to 0xFF
// becomes a single character.
void CodeName(unsigned code, char name[3]) {
  if (code > 0xFF) {
    name[0] = static_cast<char>(code >> 8);
    name[1] = static_cast<char>(code & 0xFF);
    name[2] = '\0';
  } else {
    name[0] = static_cast<char>(code);
    name[1] = '\0';
  }
}

void DeleteSystem(const char* name) { McsDeleteItem("system", name); }

// The text a graph variable is reset to; null when the item is deleted.
const char* GraphDefault(unsigned code) {
  // A full turn and its step depend on the angle unit: 360 and 3 normally, or 2 pi and pi / 60
  // when the flag is 1. The flag is read at each call, so the Setup record has to be applied
  // before the Graph record.
  const bool radians = SysGetSetupFlag(kSetupAngleUnit) == 1;
  switch (code) {
    case 0xE410: case 0xE413: case 0xE416: return "-3";
    case 0xE411: case 0xE414: case 0xE417: return "3";
    case 0xE412: case 0xE415: return "25";
    case 0xE418: return "20";
    case 0xE419: return "70";
    case 0xE41A: return "-7.7";
    case 0xE41B: return "7.7";
    case 0xE41C: case 0xE420: return "1";
    case 0xE41D: case 0xE4D0: return "0.1";
    case 0xE41E: return "-3.8";
    case 0xE41F: return "3.8";
    case 0xE422: return radians ? "6.28318530717960" : "360";
    case 0xE423: return radians ? "0.05235987755983" : "3";
    case 0xE424: case 0xE425: return "2";
    case 0xE426: case 0xE428: case 0xE429: case 0xE42B: case 0xE42C: case 0xE42E: case 0xE445: return "1";
    case 0xE427: case 0xE42A: case 0xE42D: case 0xE446: return "5";
    case 0xE42F: case 0xE447: case 0xE45C: return nullptr;
    // Codes in the Graph record that have no case of their own, such as 0xE421 and 0xE430 to
    // 0xE435, are reset to zero.
    default: return "0";
  }
}

void GraphCodeReset(unsigned code, const char* name) {
  const char* text = GraphDefault(code);
  if (text == nullptr) {
    DeleteSystem(name);
    return;
  }
  BcdReal value{};
  TxtParseReal(text, value);
  // The second store is tried only when the first returns a nonzero status, and its own result is
  // dropped like other store failures during a reset.
  if (McsWriteItem("system", name, 1, 12, value.bytes) != 0) McsWriteItemBytes("system", name, 0, 12, value.bytes);
}

void CodeReset(int app, unsigned code) {
  char name[3];
  CodeName(code, name);
  switch (app) {
    case kGraph: GraphCodeReset(code, name); break;
    case kStat:
      // The six codes 0xE45D to 0xE462 are put back as lists without elements; the other Stat
      // codes are deleted.
      if (code >= 0xE45D && code <= 0xE462) {
        McsCreateList("system", name, 12, 0, 1);
      } else {
        DeleteSystem(name);
      }
      break;
    case kRuncas:
    case kCalc:
    case kSetup: DeleteSystem(name); break;
    // Codes in a Solve entry or in one of an unknown application are read but change nothing.
    default: break;
  }
}

void SetupReference(const char* folder, const char* name) {
  // A reference written as "\" has both parts empty and names no item.
  if (folder[0] == '\0' && name[0] == '\0') return;
  // Folder and item names are compared exactly here, unlike the titles and callback names that go
  // through Same.
  if (std::strcmp(folder, "system") == 0) {
    if (std::strcmp(name, "StupList") == 0) {
      McsCreateList("system", "StupList", 12, 4, kTextKind);
      return;
    }
    if (std::strcmp(name, "StupPict") == 0) {
      McsCreateList("system", "StupPict", 12, 2, kTextKind);
      return;
    }
    if (std::strcmp(name, "StupFLG1") == 0) {
      McsWriteItem("system", "StupFLG1", 5, kSetupFirstItemBytes, nullptr);
      return;
    }
    if (std::strcmp(name, "STATSYS") == 0) {
      StatSysWriteDefaults(10);
      return;
    }
    if (std::strcmp(name, "LISTSYS") == 0) {
      ListSysRecreate();
      return;
    }
  }
  // A reference that is not one of the five known "system" items is simply deleted, whatever its
  // folder.
  McsDeleteItem(folder, name);
}

// A list of text elements in "system", each NUL-padded to `size` bytes.
void TextList(const char* name, uint32_t size, std::initializer_list<std::string> texts) {
  // Without a list there is nothing to fill, so a failed creation ends the reset of this item.
  if (McsCreateList("system", name, size, static_cast<uint32_t>(texts.size()), kTextKind) != 0) return;
  uint32_t index = 0;
  for (const std::string& text : texts) {
    // Keeping size - 1 bytes leaves room for at least one NUL. With size 16, "Sheet1" is stored as
    // 6 characters and 10 NULs, and a text of 20 bytes is cut to 15.
    std::string element = text.substr(0, size - 1);
    element.resize(size, '\0');
    McsSetListElement("system", name, size, index++, kTextKind, element.data());
  }
}

void EmptyTextList(const char* name, uint32_t count) {
  McsCreateList("system", name, 4, count, kTextKind);
}

void SheetList(const char* name) {
  // The list gets six elements: five numbered names, each fitting a 16-byte row with its NUL, and
  // then the bare message without a number.
  char sheets[5][16];
  for (int n = 1; n <= 5; ++n) GraphSheetName(n, sheets[n - 1]);
  const char* alone = SysMessageText(kSheetMessage);
  TextList(name, 16, {sheets[0], sheets[1], sheets[2], sheets[3], sheets[4], alone == nullptr ? "" : alone});
}

// The title picks the group and the name the reset within it. For the 2D sheet, 3D sheet and View
// Window titles an unknown name does nothing, while under "Sequence" and the remaining titles the
// name itself is taken as an item of "system" and deleted.
void GraphNamedReset(const char* title, const char* name) {
  if (Same(title, "Graph Sheet 2D")) {
    if (Same(name, "Sheet")) SheetList("Sheet");
    if (Same(name, "f1-f100")) {
      for (int n = 1; n <= 100; ++n) GraphDeleteFunction(n);
    }
    if (Same(name, "Modify")) TextList("Modify", 12, {"a", "b"});
    if (Same(name, "Graph2D")) {
      SysSetSetupFlag(31, 0);
      EmptyTextList("Graph2D", 2);
    }
    return;
  }
  if (Same(title, "Graph Sheet 3D")) {
    if (Same(name, "Sheet3D")) SheetList("Sheet3D");
    if (Same(name, "z1-z100")) {
      for (int n = 1; n <= 100; ++n) Graph3DDeleteFunction(n);
    }
    if (Same(name, "Graph3D")) EmptyTextList("Graph3D", 1);
    return;
  }
  if (Same(title, "View Window")) {
    if (Same(name, "ViewWindow")) EmptyTextList("ViewWindow", 3);
    return;
  }
  if (Same(title, "Sequence")) {
    if (Same(name, "an-cn+2")) {
      for (int n = 1; n <= 3; ++n) {
        // Three kinds are enough, since 3137 and 3139 lead to the same items as 3136 and 3138.
        // With n from 1 to 3 this makes nine deletions.
        for (int kind : {3140, 3136, 3138}) SeqResetFunction(n, kind, 0);
      }
    } else if (Same(name, "Sequence")) {
      SysSetSetupFlag(30, 0);
      EmptyTextList("Sequence", 5);
    } else {
      DeleteSystem(name);
    }
    return;
  }
  // This is how "(summary)" under "Graph Summary" works: the item "summary" of "system" is
  // deleted.
  DeleteSystem(name);
}

// Both the title and the name must match, so a callback name placed under another title is
// ignored. Graph is the exception and decides for itself in GraphNamedReset.
void NamedReset(int app, const char* title, const char* name) {
  switch (app) {
    case kCalc:
      if (Same(title, "Random Value") && Same(name, "CalRandom")) NumResetRandom();
      break;
    case kRuncas:
      if (Same(title, "Ans Memory") && Same(name, "ANSMEM")) McsDeleteItem("@APLWORK", "Answer");
      if (Same(title, "Main History") && Same(name, "HISTRY")) McsDeleteItem("@APLWORK", "History");
      if (Same(title, "wLor") && Same(name, "WLO_TEMP")) McsDeleteItem("@REV3", "wLorSave");
      if (Same(title, "Geometry") && Same(name, "GEO_TEMP")) McsDeleteItem("system", "GSave");
      // No application window exists in this system, so only the item goes.
      if (Same(title, "Clipboad") && Same(name, "CLIP")) McsDeleteItem("@APLWORK", "ClipData");
      break;
    case kSolve:
      if (Same(title, "Numeric Solve") && Same(name, "NumericSolveData")) {
        McsWriteItem("system", "SolveEq", 5, 4, nullptr);
        NumSolveDefaults();
      }
      break;
    case kStat:
      if (Same(title, "Stat Result") && Same(name, "IntrnalCodeS")) StatResultGroupReset();
      break;
    case kSetup:
      if (Same(title, "Setup") && std::strcmp(name, "StupFLG2") == 0) {
        McsWriteItem("@REV3", "StupFLG2", 5, kSetupSecondItemBytes, nullptr);
        // The table follows the items before the defaults go in, so flags
        // without a default read as stored.
        SysLoadSetupFlags();
        SysDefaultSetupFlags();
      }
      break;
    case kGraph: GraphNamedReset(title, name); break;
    default: break;
  }
}

}  // namespace

// The caller's cursor moves only when a whole item was read, so after false it still points at the
// item that could not be read. Given E4 26 "~" E4 2B ",(Sheet)", the first call returns the range
// 0xE426 to 0xE42B and leaves the cursor on "(".
bool NextDataItem(const char** cursor, const char* end, LinkDataItem& item) {
  const char* p = *cursor;
  if (p >= end || *p == '\0') return false;
  // Clears what the previous item left behind, because ApplyEntry uses one LinkDataItem for the
  // whole walk.
  item = LinkDataItem{};
  if (*p == '"') {
    ++p;
    item.kind = LinkDataItem::kReference;
    // Each part may have up to 8 bytes, which with the NUL fills the 9-byte arrays. A part of 9
    // bytes makes the item malformed.
    if (!ReadUntil(p, end, '\\', item.folder, 8) || !ReadUntil(p, end, '"', item.name, 8)) return false;
  } else if (*p == '(') {
    ++p;
    item.kind = LinkDataItem::kCallback;
    if (!ReadUntil(p, end, ')', item.callback, 255)) return false;
  } else {
    item.kind = LinkDataItem::kCodes;
    if (!ReadCode(p, end, item.first)) return false;
    item.last = item.first;
    if (p < end && *p == '~') {
      ++p;
      if (!ReadCode(p, end, item.last)) return false;
    }
  }
  // An item must be followed by a comma, a NUL or the end of the field; "(Sheet)x" is refused even
  // though its callback was read.
  if (p < end && *p != ',' && *p != '\0') return false;
  if (p < end && *p == ',') ++p;
  *cursor = p;
  return true;
}

void ApplyEntry(int application, const char* title, const char* data, const char* dataEnd) {
  const char* cursor = data;
  LinkDataItem item;
  while (NextDataItem(&cursor, dataEnd, item)) {
    switch (item.kind) {
      case LinkDataItem::kCodes:
        // Both ends are included, so 0xE45D to 0xE462 makes six resets. A range whose last code is
        // below its first does nothing. ReadCode yields at most 0xFEFF, so the counter cannot
        // wrap.
        for (unsigned code = item.first; code <= item.last; ++code) CodeReset(application, code);
        break;
      case LinkDataItem::kReference:
        // The title must be spelled exactly "Setup" here, although the filter in LinkResetEntries
        // ignores case.
        if (std::strcmp(title, "Setup") == 0) SetupReference(item.folder, item.name);
        break;
      case LinkDataItem::kCallback: NamedReset(application, title, item.callback); break;
    }
  }
}

}  // namespace link_detail
