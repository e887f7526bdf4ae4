// The setup commands: each writes one or two setup flags from a keyword,
// a digit or nothing; three name a list or picture in the setup records.

#include <cstring>
#include <string>
#include <vector>

#include "backup/memstore/store/mcs_items.h"
#include "backup/memstore/system/sys_setup_flags.h"
#include "backup/memstore/tokens/tok_expand.h"
#include "backup/memstore/tokens/tok_statement.h"
#include "backup/memstore/variables/mcs_list_items.h"
#include "backup/memstore/variables/mcs_var_resolve.h"
#include "backup/program/prg_args.h"
#include "backup/program/prg_core_commands.h"
#include "backup/program/prg_errors.h"
#include "backup/program/prg_graph_services.h"
#include "backup/program/prg_status_error.h"

namespace {

// Arguments are compared as raw program text, where these keywords are two-byte tokens. The same
// word spelled out in letters does not match.
constexpr char kOn[] = "\xE8\xB9";
constexpr char kOff[] = "\xE8\xB8";
constexpr char kBox[] = "\xE8\xBF";
constexpr char kStepDisp[] = "\xE8\xE4";
constexpr char kTableInput[] = "\xE8\xE6";
constexpr char kViewWindow[] = "\xE8\x96";
// The same type codes that PrgPlainTypeName calls LIST and PICT.
constexpr std::uint8_t kListType = 10;
constexpr std::uint8_t kPictureType = 77;
// Bytes per entry in the setup records: up to 11 of text and a closing zero.
constexpr std::uint32_t kReferenceSlot = 12;
constexpr int kStringKind = 5;

// The one raw argument of a setup command: 0 with its text, 2 when it is
// empty or another follows.
int OneText(const char** cursor, std::string* text) {
  const char* start = nullptr;
  int length = 0;
  std::uint8_t flags = 0;
  PrgParseArgText(cursor, &start, &length, &flags);
  if ((flags & kArgPresent) == 0) return prg::kSyntax;
  if ((flags & kArgLast) == 0) {
    // A further argument follows, so the cursor steps over the separator before the error is
    // returned.
    ++*cursor;
    return prg::kSyntax;
  }
  text->assign(start, static_cast<std::size_t>(length));
  return 0;
}

// Keyword commands: the keywords in order give the values.
struct Keyword {
  const char* text;
  int value;
};

int Keywords(const char** cursor, int flag, std::initializer_list<Keyword> keywords, void (*after)() = nullptr) {
  std::string text;
  if (const int code = OneText(cursor, &text); code != 0) return code;
  for (const Keyword& k : keywords) {
    // The whole argument must equal a keyword. If none matches, no flag is touched and the
    // follow-up does not run.
    if (text == k.text) {
      SysSetSetupFlag(flag, static_cast<std::uint8_t>(k.value));
      // Runs after the flag is written, so that a refresh works with the new setting.
      if (after != nullptr) after();
      return 0;
    }
  }
  return prg::kSyntax;
}

int OnOff(const char** cursor, int flag) { return Keywords(cursor, flag, {{kOn, 1}, {kOff, 0}}); }

// Commands without an argument.
int NoArgument(const char** cursor, int flag, int value) {
  const char* start = nullptr;
  int length = 0;
  std::uint8_t flags = 0;
  PrgParseArgText(cursor, &start, &length, &flags);
  // The flags must be exactly "last": a present argument adds its own bit, and a separator means
  // that another one follows. Both are syntax errors.
  if (flags != kArgLast) return prg::kSyntax;
  SysSetSetupFlag(flag, static_cast<std::uint8_t>(value));
  return 0;
}

// A digit command: flag 0 = format, flag 1 = the digit.
int Digit(const char** cursor, int format, char low, char high) {
  std::string text;
  if (const int code = OneText(cursor, &text); code != 0) return code;
  // One character within the bounds is accepted, so "10" or an expression fails before either flag
  // changes.
  if (text.size() != 1 || text[0] < low || text[0] > high) return prg::kSyntax;
  // Format and digit belong together and are written as a pair: SetFix with 4 puts 1 into flag 0
  // and 4 into flag 1.
  SysSetSetupFlag(0, static_cast<std::uint8_t>(format));
  SysSetSetupFlag(1, static_cast<std::uint8_t>(text[0] - '0'));
  return 0;
}

// SetTVariable, SetSmryTable, SetBG: a keyword, a statistics list or a
// variable written into the setup record.
int NamedSetting(const char** cursor, const char* keyword, bool lists, int flag, const char* record, int element,
                 std::uint8_t type) {
  // Tries three readings in turn: the keyword gives flag value 0, a statistics list token gives 1
  // to 6, and anything else must name an existing variable. A variable gives 7 for the list
  // settings or 1 for the picture, and its folder and name go into the setup record.
  std::string text;
  if (const int code = OneText(cursor, &text); code != 0) return code;
  if (text == keyword) {
    SysSetSetupFlag(flag, 0);
    return 0;
  }
  // The six tokens 0x5D to 0x62 after 0xE4 become 1 to 6; 0x5F, for example, gives 3. The picture
  // setting skips this test, so its flag never takes these values here.
  if (lists && text.size() == 2 && static_cast<std::uint8_t>(text[0]) == 0xE4 &&
      static_cast<std::uint8_t>(text[1]) >= 0x5D && static_cast<std::uint8_t>(text[1]) <= 0x62) {
    SysSetSetupFlag(flag, static_cast<std::uint8_t>(static_cast<std::uint8_t>(text[1]) - 0x5C));
    return 0;
  }
  PrgVarRef ref{};
  if (PrgParseVarRef(text.c_str(), static_cast<int>(text.size()), &ref, kUsageExisting, true) != 0)
    return prg::kInvalidName;
  char folder[9];
  char name[9];
  std::memcpy(folder, ref.folder, 9);
  std::memcpy(name, ref.name, 9);
  // Resolving writes into the local copies. A variable found in no readable folder is an argument
  // error, not an invalid name.
  if (folder[0] == 0 && McsResolveReadFolder(folder, name) != 0) return prg::kArgument;
  std::uint8_t itemType = 0;
  // The item has to exist already and be of the wanted type: a list for the table settings, a
  // picture for the background.
  if (McsFindItem(folder, name, &itemType, nullptr, nullptr, nullptr) != 0 || itemType != type) return prg::kArgument;
  // Comparing six characters refuses all folders whose name begins with @LOCAL, whatever follows.
  if (std::strcmp(folder, "system") == 0 || std::strncmp(folder, "@LOCAL", 6) == 0) return prg::kArgument;
  // The record holds the readable name, so a name stored as tokens is expanded first.
  std::vector<char> display(kTokLineBytes, 0);
  TokTokensToText(name, display.data(), nullptr);
  // The slots start zeroed and the copies stop at 8 and 11 bytes, so a terminator remains in both.
  char f[kReferenceSlot] = {};
  char n[kReferenceSlot] = {};
  std::memcpy(f, folder, strnlen(folder, 8));
  std::memcpy(n, display.data(), strnlen(display.data(), kReferenceSlot - 1));
  // Folder and name take two neighbouring elements. SetTVariable uses 0 and 1 and SetSmryTable 2
  // and 3 of the same record, so the pairs must not overlap. The name is written after the folder
  // has succeeded.
  int status = McsSetListElement("system", record, kReferenceSlot, static_cast<std::uint32_t>(element), kStringKind, f);
  if (status == 0)
    status = McsSetListElement("system", record, kReferenceSlot, static_cast<std::uint32_t>(element + 1), kStringKind, n);
  // For lists, 7 comes right after the six statistics lists. The next flag is set as well, which
  // reserves the pairs 8 and 9, 11 and 12, and 19 and 20.
  SysSetSetupFlag(flag, lists ? 7 : 1);
  SysSetSetupFlag(flag + 1, 1);
  return PrgMcsStatusToError(status);
}

void RefreshTable() { PrgGraph().PrgRefreshTableGraph(); }
void RefreshSequence() { PrgGraph().PrgRefreshSequenceGraph(); }

int SetDispGCon(const char** c) { return OnOff(c, 23); }
// Reversed against the other switches: On stores 0 and Off stores 1, so OnOff cannot be used.
int SetStatWinAuto(const char** c) { return Keywords(c, 24, {{kOn, 0}, {kOff, 1}}); }
int SetAxes(const char** c) { return OnOff(c, 16); }
// Has a third state besides on and off: the box keyword stores 2.
int SetAxes3D(const char** c) { return Keywords(c, 28, {{kOn, 1}, {kOff, 0}, {kBox, 2}}); }
int SetCoord(const char** c) { return OnOff(c, 14); }
// Changing this flag also refreshes the table graph; SetSequenceDisp does likewise for the
// sequence graph.
int SetDeriv(const char** c) { return Keywords(c, 22, {{kOn, 1}, {kOff, 0}}, RefreshTable); }
int SetFunc(const char** c) { return OnOff(c, 13); }
int SetGrid(const char** c) { return OnOff(c, 15); }
int SetLabel(const char** c) { return OnOff(c, 17); }
int SetLabel3D(const char** c) { return OnOff(c, 29); }
int SetLeadCursor(const char** c) { return OnOff(c, 18); }
int SetSequence(const char** c) { return Keywords(c, 26, {{kOn, 1}, {kOff, 0}, {kStepDisp, 2}}); }
int SetSimulGraph(const char** c) { return OnOff(c, 21); }
int SetSequenceDisp(const char** c) { return Keywords(c, 7, {{kOn, 1}, {kOff, 0}}, RefreshSequence); }
int SetSmryTableQD(const char** c) { return OnOff(c, 10); }
// The flag holds the width less 2, so a width of 4 is stored as 2.
int SetCellWidth(const char** c) { return Keywords(c, 6, {{"2", 0}, {"3", 1}, {"4", 2}}); }
// SetNormal, SetFix and SetSci share flags 0 and 1, so the latest of them replaces the others.
// SetNormal takes just 1 or 2 as its digit.
int SetNormal(const char** c) { return Digit(c, 0, '1', '2'); }
int SetFix(const char** c) { return Digit(c, 1, '0', '9'); }
int SetSci(const char** c) { return Digit(c, 2, '0', '9'); }
int SetTVariable(const char** c) { return NamedSetting(c, kTableInput, true, 8, "StupList", 0, kListType); }
int SetSmryTable(const char** c) { return NamedSetting(c, kViewWindow, true, 11, "StupList", 2, kListType); }
int SetBG(const char** c) { return NamedSetting(c, kOff, false, 19, "StupPict", 0, kPictureType); }
// SetComplex and SetReal write the same flag with different values, so choosing one drops the
// other. The three SetCoord commands for 3D work this way on flag 27.
int SetComplex(const char** c) { return NoArgument(c, 3, 2); }
int SetReal(const char** c) { return NoArgument(c, 3, 1); }
int SetCoordOff3D(const char** c) { return NoArgument(c, 27, 2); }
int SetCoordPol3D(const char** c) { return NoArgument(c, 27, 1); }
int SetCoordRect3D(const char** c) { return NoArgument(c, 27, 0); }
int SetDecimal(const char** c) { return NoArgument(c, 4, 1); }
int SetStandard(const char** c) { return NoArgument(c, 4, 0); }
int SetDegree(const char** c) { return NoArgument(c, 2, 0); }
int SetRadian(const char** c) { return NoArgument(c, 2, 1); }
int SetDrawCon(const char** c) { return NoArgument(c, 25, 0); }
int SetDrawPlt(const char** c) { return NoArgument(c, 25, 1); }

int DefaultSetup(const char** cursor) {
  const char* start = nullptr;
  int length = 0;
  std::uint8_t flags = 0;
  PrgParseArgText(cursor, &start, &length, &flags);
  if (flags != kArgLast) return prg::kSyntax;
  SysDefaultSetupFlags();
  // The graph side is told after the defaults are in place, so that it does not work from the old
  // flags.
  PrgGraph().PrgGraphDataChanged();
  return 0;
}

// SetSequenceDisp is listed under a name that contains the two-byte character 0xEC 'x', so that
// row is not plain ASCII.
constexpr PrgNamedCommand kSetupRows[] = {
    {"SetSmryTable", SetSmryTable},     {"SetDispGCon", SetDispGCon},     {"SetStatWinAuto", SetStatWinAuto},
    {"SetAxes", SetAxes},               {"SetAxes3D", SetAxes3D},         {"SetBG", SetBG},
    {"SetCellWidth", SetCellWidth},     {"SetComplex", SetComplex},       {"SetCoord", SetCoord},
    {"SetCoordOff3D", SetCoordOff3D},   {"SetCoordPol3D", SetCoordPol3D}, {"SetCoordRect3D", SetCoordRect3D},
    {"SetDecimal", SetDecimal},         {"SetDegree", SetDegree},         {"SetDeriv", SetDeriv},
    {"SetFix", SetFix},                 {"SetFunc", SetFunc},             {"SetGrid", SetGrid},
    {"SetLabel", SetLabel},             {"SetLabel3D", SetLabel3D},       {"SetLeadCursor", SetLeadCursor},
    {"SetNormal", SetNormal},           {"SetRadian", SetRadian},         {"SetReal", SetReal},
    {"SetSci", SetSci},                 {"SetSequence", SetSequence},     {"SetSimulGraph", SetSimulGraph},
    {"SetStandard", SetStandard},       {"Set\xEC" "xdisp", SetSequenceDisp}, {"DefaultSetup", DefaultSetup},
    {"SetTVariable", SetTVariable},     {"SetSmryTableQD", SetSmryTableQD}, {"SetDrawCon", SetDrawCon},
    {"SetDrawPlt", SetDrawPlt},
};

}  // namespace

// Hands out a constant table and its length; the length is computed, so rows can be added without
// touching this.
int PrgSetupCommandRows(const PrgNamedCommand** rows) {
  *rows = kSetupRows;
  return static_cast<int>(sizeof kSetupRows / sizeof kSetupRows[0]);
}
