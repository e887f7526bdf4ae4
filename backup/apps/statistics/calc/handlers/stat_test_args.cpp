/*
 * Walks a statement's arguments against a pattern of positions and fills one StatParsedArgs.
 * Numbers, references and texts go into the slot with the position's own index, so a handler reads
 * them back by their place in its pattern. The kPosForm position sets the data form and later
 * positions branch on it, so it must stand before them. After the walk the list references pass
 * through the kept-list store, which must happen before the caller clears the old results.
 */
#include "backup/apps/statistics/calc/handlers/stat_test_args.h"

#include <cstring>

#include "backup/apps/statistics/calc/handlers/stat_value_args.h"
#include "backup/program/prg_args.h"
#include "backup/program/prg_errors.h"
#include "backup/program/prg_scan.h"

namespace statcmd {

// The sample points into this object's ref array, so the arguments must outlive its use. A
// negative f or an omitted frequency leaves the freq fields of s as they were.
void StatParsedArgs::ListSample(int i, int f, statcalc::StatSampleArgs& s) const {
  s.list = List(i);
  if (f >= 0 && present[f]) {
    s.freq = List(f);
    s.freqIsList = 1;
  }
}

namespace {

// Tells whether the statement may end before this position. The three value positions after the
// form are required for values only: with lists, OneSampleZTest may stop after its list, but with
// a mean it still needs n.
bool Required(StatArgPos pos, std::int16_t form) {
  switch (pos) {
    case kPosChoice:
    case kPosNumber:
    case kPosForm:
    case kPosValueOrList:
    case kPosList: return true;
    case kPosValueOrFreq:
    case kPosValueOrPooled:
    case kPosValueOrNone: return form == 0;
    default: return false;
  }
}

int ParseOne(const char** cursor, StatArgPos pos, int i, StatParsedArgs* out, std::uint8_t* flags) {
  // Read on entry, so kPosForm affects only the positions parsed after it.
  const bool lists = out->form == 1;
  StatValueArg value;
  switch (pos) {
    case kPosChoice: return PrgParseStatChoiceArg(cursor, false, &out->choice, flags);
    case kPosNumber: {
      const int code = PrgParseStatValueArg(cursor, kModeNumber, false, &value, flags);
      out->number[i] = value.number;
      return code;
    }
    case kPosForm: {
      const int code = PrgParseStatValueArg(cursor, kModeNumberOrList, false, &value, flags);
      if (code != 0) return code;
      // Both the number and the reference are stored, but only the one chosen by form is
      // meaningful.
      out->form = value.isList ? 1 : 0;
      out->number[i] = value.number;
      out->ref[i] = value.list;
      return 0;
    }
    case kPosValueOrList:
    case kPosList:
      if (lists || pos == kPosList) {
        // The start is saved because the failed list parse may move the cursor. The second try
        // works on its own cursor and flags, so the caller's stay untouched; a number where a list
        // is due gives kDataType instead of the list parser's code.
        const char* start = *cursor;
        const int code = PrgParseStatValueArg(cursor, kModeList, false, &value, flags);
        out->ref[i] = value.list;
        if (code != 0 && pos == kPosValueOrList) {
          // The first data argument chose lists; a number here is data of the other kind.
          const char* again = start;
          std::uint8_t numberFlags = 0;
          StatValueArg number;
          if (PrgParseStatValueArg(&again, kModeNumber, true, &number, &numberFlags) == 0) return prg::kDataType;
        }
        return code;
      }
      return PrgParseStatFreqArg(cursor, &out->number[i], flags);
    case kPosValueOrFreq:
      if (lists) return PrgParseStatFreqList(cursor, &out->ref[i], &out->present[i], flags);
      return PrgParseStatFreqArg(cursor, &out->number[i], flags);
    case kPosFreq: return PrgParseStatFreqList(cursor, &out->ref[i], &out->present[i], flags);
    case kPosValueOrPooled:
      if (lists) return PrgParseOnOffArg(cursor, &out->pooled, flags);
      {
        const int code = PrgParseStatValueArg(cursor, kModeNumber, false, &value, flags);
        out->number[i] = value.number;
        return code;
      }
    case kPosValueOrNone:
      if (lists) return prg::kSyntax;
      return PrgParseStatFreqArg(cursor, &out->number[i], flags);
    case kPosPooled: return PrgParseOnOffArg(cursor, &out->pooled, flags);
    case kPosText: {
      const char* start = nullptr;
      int length = 0;
      PrgParseArgText(cursor, &start, &length, flags);
      // The text slots hold 8 bytes and start zeroed, so 7 characters still leave a closing zero.
      if (length > 7) return prg::kSyntax;
      std::memcpy(out->text[i], start, static_cast<size_t>(length));
      out->textLength[i] = length;
      return 0;
    }
  }
  return prg::kSyntax;
}

}  // namespace

int StatParseTestArgs(const char** cursor, std::initializer_list<StatArgPos> pattern, StatParsedArgs* out,
                      bool listsOnly) {
  out->form = listsOnly ? 1 : 0;
  prg::SkipBlanks(cursor);
  // Catches a command with no arguments at all, before a parser has set kArgLast.
  bool ended = prg::TerminatorAt(*cursor, prg::kScanPlain) != prg::kTermNone;
  int i = 0;
  for (const StatArgPos pos : pattern) {
    if (ended) {
      if (Required(pos, out->form)) return prg::kArgumentCount;
      break;
    }
    // The cursor stands on the comma that ended the previous argument; the first argument has none
    // to step over.
    if (i > 0) PrgNextArg(cursor);
    std::uint8_t flags = 0;
    if (const int code = ParseOne(cursor, pos, i, out, &flags); code != 0) return code;
    ended = (flags & kArgLast) != 0;
    ++i;
  }
  if (!ended) return prg::kArgument;
  // If Keep swaps in a copy, the pointers in list change and the copy's folder and name are
  // written back into ref. Later List(i) calls then name the copy, whose life is tied to
  // out->kept.
  for (PrgVarRef& ref : out->ref) {
    statcalc::StatListRef list{ref.folder, ref.name};
    if (const uint16_t e = out->kept.Keep(list)) return e;
    if (list.folder != ref.folder) {
      std::strcpy(ref.folder, list.folder);
      std::strcpy(ref.name, list.name);
    }
  }
  return 0;
}

}  // namespace statcmd
