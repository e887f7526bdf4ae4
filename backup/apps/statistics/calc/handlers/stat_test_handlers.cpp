// The test, interval and distribution commands: arguments parsed here,
// the work done by the statistics commands over parsed arguments. The
// arguments are read (result lists copied) before the old results are
// cleared, since they may name those results (x̄ or residual right after
// a calculation); the results are cleared after an argument error too.
#include <cstring>

#include "backup/apps/statistics/calc/commands/stat_prg_commands.h"
#include "backup/apps/statistics/calc/commands/stat_prg_publish.h"
#include "backup/apps/statistics/calc/handlers/stat_handlers.h"
#include "backup/apps/statistics/calc/handlers/stat_test_args.h"
#include "backup/apps/statistics/calc/handlers/stat_value_args.h"
#include "backup/apps/statistics/calc/record/stat_calc_record.h"
#include "backup/memstore/store/mcs_items.h"
#include "backup/memstore/tokens/tok_graph_function.h"
#include "backup/program/prg_args.h"
#include "backup/program/prg_errors.h"
#include "backup/program/prg_scan.h"
#include "backup/program/prg_status_error.h"
#include "backup/program/prg_store.h"
#include "backup/program/prg_value.h"

namespace statcmd {

namespace {

using namespace statcalc;
using P = StatParsedArgs;

// The code passed here is not the command's outcome; the handlers return their own.
void Clear() { StatCommandEnd(prg::kSyntax); }

// The parse code is held across the clearing, so success and failure leave the same cleared state.
// On success, p must stay alive until the command has run, since it owns the copied result lists.
int ParseThenClear(const char** cursor, std::initializer_list<StatArgPos> pattern, P* p, bool listsOnly = false) {
  const int e = StatParseTestArgs(cursor, pattern, p, listsOnly);
  Clear();
  return e;
}

// The counterpart for commands that take only numbers. The values are already in n when the
// results go, so nothing has to be kept.
int NumbersThenClear(const char** cursor, int count, unsigned infinities, Real* n) {
  const int e = PrgParseStatNumbers(cursor, count, infinities, n);
  Clear();
  return e;
}

// Slots follow the pattern: place 0 is the choice, so number[0] stays unused, mu0 and sigma sit at
// 1 and 2, and the data starts at 3.
int OneSampleZTest(const char** cursor) {
  P p;
  if (const int e = ParseThenClear(cursor, {kPosChoice, kPosNumber, kPosNumber, kPosForm, kPosValueOrFreq}, &p))
    return e;
  OneSampleZTestRecord r;
  r.alternative = p.choice;
  r.mu0 = p.number[1];
  r.sigma = p.number[2];
  if (p.form == 0) {
    r.data.mean = p.number[3];
    r.data.n = p.number[4];
  } else {
    // Place 3 is the list and place 4 its optional frequency, the same places that hold the mean
    // and n in the values form.
    p.ListSample(3, 4, r.data);
  }
  return StatCommandOneSampleZTest(p.form, r);
}

// Two samples in the order x̄1|List1, n1|List2, x̄2|Freq1, n2|Freq2.
void TwoZSamples(const P& p, int first, StatSampleArgs& d1, StatSampleArgs& d2) {
  // With first = 3, the values form reads mean and n from 3 and 4, then from 5 and 6. The list
  // form pairs crosswise instead: list 3 with frequency 5, and list 4 with frequency 6.
  if (p.form == 0) {
    d1.mean = p.number[first];
    d1.n = p.number[first + 1];
    d2.mean = p.number[first + 2];
    d2.n = p.number[first + 3];
  } else {
    p.ListSample(first, first + 2, d1);
    p.ListSample(first + 1, first + 3, d2);
  }
}

// The form is decided at place 3, after both sigmas, which are numbers in either form.
int TwoSampleZTest(const char** cursor) {
  P p;
  if (const int e = ParseThenClear(cursor,
                                      {kPosChoice, kPosNumber, kPosNumber, kPosForm, kPosValueOrList,
                                       kPosValueOrFreq, kPosValueOrFreq},
                                      &p))
    return e;
  TwoSampleZTestRecord r;
  r.alternative = p.choice;
  r.sigma1 = p.number[1];
  r.sigma2 = p.number[2];
  TwoZSamples(p, 3, r.data1, r.data2);
  return StatCommandTwoSampleZTest(p.form, r);
}

// Without a kPosForm the form stays 0, and all four positions are required.
int OnePropZTest(const char** cursor) {
  P p;
  if (const int e = ParseThenClear(cursor, {kPosChoice, kPosNumber, kPosNumber, kPosNumber}, &p)) return e;
  OnePropZTestRecord r;
  r.alternative = p.choice;
  r.p0 = p.number[1];
  r.x = p.number[2];
  r.n = p.number[3];
  return StatCommandOnePropZTest(r);
}

// The counts come in pairs, x before n for the first sample and then for the second, at places 1
// to 4.
int TwoPropZTest(const char** cursor) {
  P p;
  if (const int e =
          ParseThenClear(cursor, {kPosChoice, kPosNumber, kPosNumber, kPosNumber, kPosNumber}, &p))
    return e;
  TwoPropZTestRecord r;
  r.alternative = p.choice;
  r.x1 = p.number[1];
  r.n1 = p.number[2];
  r.x2 = p.number[3];
  r.n2 = p.number[4];
  return StatCommandTwoPropZTest(r);
}

// One sample of a T command: x̄|List, sx|[Freq], n|(none) from first.
void OneTSample(const P& p, int first, StatSampleArgs& d) {
  // In the list form only first and first + 1 are used; an argument at first + 2 has already been
  // refused by kPosValueOrNone.
  if (p.form == 0) {
    d.mean = p.number[first];
    d.sx = p.number[first + 1];
    d.n = p.number[first + 2];
  } else {
    p.ListSample(first, first + 1, d);
  }
}

// In the values form the statement needs all five arguments; in the list form it may end after the
// list at place 2.
int OneSampleTTest(const char** cursor) {
  P p;
  if (const int e = ParseThenClear(cursor, {kPosChoice, kPosNumber, kPosForm, kPosValueOrFreq, kPosValueOrNone},
                                      &p))
    return e;
  OneSampleTTestRecord r;
  r.alternative = p.choice;
  r.mu0 = p.number[1];
  OneTSample(p, 2, r.data);
  return StatCommandOneSampleTTest(p.form, r);
}

// x̄1|List1, sx1|List2, n1|[Freq1], x̄2|[Freq2], sx2|[pooled], n2|(none),
// [pooled] from first.

void TwoTSamples(const P& p, int first, StatSampleArgs& d1, StatSampleArgs& d2) {
  // With first = 1, the values form takes slots 1 to 3 for the first sample and 4 to 6 for the
  // second. The list form takes lists 1 and 2 with frequencies 3 and 4; slot 5 is then the pooled
  // choice, which is not part of a sample.
  if (p.form == 0) {
    d1.mean = p.number[first];
    d1.sx = p.number[first + 1];
    d1.n = p.number[first + 2];
    d2.mean = p.number[first + 3];
    d2.sx = p.number[first + 4];
    d2.n = p.number[first + 5];
  } else {
    p.ListSample(first, first + 2, d1);
    p.ListSample(first + 1, first + 3, d2);
  }
}

// Two positions can supply the pooled choice: place 5 with lists, place 7 with values. Both write
// p.pooled, so it is read the same way in either form, and it stays 0 when omitted.
int TwoSampleTTest(const char** cursor) {
  P p;
  if (const int e = ParseThenClear(cursor,
                                      {kPosChoice, kPosForm, kPosValueOrList, kPosValueOrFreq, kPosValueOrFreq,
                                       kPosValueOrPooled, kPosValueOrNone, kPosPooled},
                                      &p))
    return e;
  TwoSampleTTestRecord r;
  r.alternative = p.choice;
  r.pooled = p.pooled;
  TwoTSamples(p, 1, r.data1, r.data2);
  return StatCommandTwoSampleTTest(p.form, r);
}

// The last argument of the parse fixes the list form, because this command has no values form and
// its pattern no kPosForm.
int LinRegTTest(const char** cursor) {
  P p;
  if (const int e = ParseThenClear(cursor, {kPosChoice, kPosList, kPosList, kPosFreq, kPosText}, &p, true))
    return e;
  LinRegTTestRecord r;
  r.alternative = p.choice;
  r.xList = p.List(1);
  r.yList = p.List(2);
  // Frequency is copied only when given, so the record's own defaults stand otherwise.
  if (p.present[3]) {
    r.freq = p.List(3);
    r.freqIsList = 1;
  }
  // The graph function that receives the line: a function name y1..y100.
  const int length = p.textLength[4];
  // The name is checked only after the parse, so a bad one still leaves the old results cleared.
  // An omitted name skips the check and goes on as an empty string; y5 has an accepted shape,
  // while a name starting "yt" is refused.
  if (length > 0 && (length < 2 || length > 4 || p.text[4][0] != 'y' || p.text[4][1] == 't' ||
                     !TokGraphFunctionVariable(p.text[4], length, nullptr)))
    return prg::kSyntax;
  return StatCommandLinRegTTest(r, p.text[4], nullptr);
}

// The observed matrix of ChiTest, kept in a work item for the command.
constexpr const char* kWorkFolder = "@APLWORK";
// The name is fixed, so each run stores to and then deletes the same item.
constexpr const char* kObservedItem = "sta_obs";

// The matrix argument may be an expression, so it is evaluated here and stored under a work name,
// because the command takes its matrix by folder and name.
int ChiTest(const char** cursor) {
  BcdComplex number{};
  // Static storage keeps this answer-sized buffer off the stack. One buffer serves all calls, so
  // ChiTest must not be entered again while it is in use.
  static std::uint8_t expr[kPrgAnswerBytes];
  int kind = 0;
  std::uint8_t flags = 0;
  // Evaluation comes before Clear because the expression may use a result of the last calculation.
  const int parsed = PrgParseArgValue(cursor, &number, expr, sizeof expr, &kind, &flags, 1);
  Clear();
  // The order of the tests decides which error is seen: a list followed by a second argument
  // reports kDataType, not kArgument.
  if (parsed != 0) return parsed;
  if ((flags & kArgPresent) == 0) return prg::kSyntax;
  if (kind != kValueMatrix) return prg::kDataType;
  if ((flags & kArgLast) == 0) return prg::kArgument;
  PrgVarRef observed{};
  std::strcpy(observed.folder, kWorkFolder);
  std::strcpy(observed.name, kObservedItem);
  if (const int e = PrgStoreValue(number, expr, observed, kind); e != 0) {
    // The work item is deleted after a failed store too, so nothing partly written stays behind.
    McsDeleteItem(kWorkFolder, kObservedItem);
    return e;
  }
  const int e = StatCommandChiTest({kWorkFolder, kObservedItem});
  // The command's code is held in e so that the item is removed on success and on failure alike.
  McsDeleteItem(kWorkFolder, kObservedItem);
  return e;
}

// This test takes no means: the values are sx and n for one sample, then sx and n for the other.
// With lists, places 1 and 2 are the data and 3 and 4 their optional frequencies.
int TwoSampleFTest(const char** cursor) {
  P p;
  if (const int e = ParseThenClear(
          cursor, {kPosChoice, kPosForm, kPosValueOrList, kPosValueOrFreq, kPosValueOrFreq}, &p))
    return e;
  TwoSampleFTestRecord r;
  r.alternative = p.choice;
  if (p.form == 0) {
    r.data1.sx = p.number[1];
    r.data1.n = p.number[2];
    r.data2.sx = p.number[3];
    r.data2.n = p.number[4];
  } else {
    p.ListSample(1, 3, r.data1);
    p.ListSample(2, 4, r.data2);
  }
  return StatCommandTwoSampleFTest(p.form, r);
}

// Both lists are required and there is no choice argument, so the list slots start at 0.
int OneWayANOVA(const char** cursor) {
  P p;
  if (const int e = ParseThenClear(cursor, {kPosList, kPosList}, &p, true)) return e;
  return StatCommandOneWayAnova(p.List(0), p.List(1));
}

// Three required lists are passed on in the order written; a fourth argument is refused by the
// walk.
int TwoWayANOVA(const char** cursor) {
  P p;
  if (const int e = ParseThenClear(cursor, {kPosList, kPosList, kPosList}, &p, true)) return e;
  return StatCommandTwoWayAnova(p.List(0), p.List(1), p.List(2));
}

// An interval has no alternative, so c takes place 0 and the data starts one place earlier than in
// OneSampleZTest, at 2.
int OneSampleZInt(const char** cursor) {
  P p;
  if (const int e = ParseThenClear(cursor, {kPosNumber, kPosNumber, kPosForm, kPosValueOrFreq}, &p)) return e;
  OneSampleZIntRecord r;
  r.c = p.number[0];
  r.sigma = p.number[1];
  if (p.form == 0) {
    r.data.mean = p.number[2];
    r.data.n = p.number[3];
  } else {
    p.ListSample(2, 3, r.data);
  }
  return StatCommandOneSampleZInt(p.form, r);
}

// Here c stands where the test has its choice, so the samples start at place 3 in both commands
// and share TwoZSamples.
int TwoSampleZInt(const char** cursor) {
  P p;
  if (const int e = ParseThenClear(cursor,
                                      {kPosNumber, kPosNumber, kPosNumber, kPosForm, kPosValueOrList,
                                       kPosValueOrFreq, kPosValueOrFreq},
                                      &p))
    return e;
  TwoSampleZIntRecord r;
  r.c = p.number[0];
  r.sigma1 = p.number[1];
  r.sigma2 = p.number[2];
  TwoZSamples(p, 3, r.data1, r.data2);
  return StatCommandTwoSampleZInt(p.form, r);
}

// With no list form, the fixed-count number parser is enough; mask 0 allows no infinite value.
int OnePropZInt(const char** cursor) {
  Real n[3];
  if (const int e = NumbersThenClear(cursor, 3, 0, n)) return e;
  OnePropZIntRecord r;
  r.c = n[0];
  r.x = n[1];
  r.n = n[2];
  return StatCommandOnePropZInt(r);
}

// n[0] is c, followed by the two x and n pairs.
int TwoPropZInt(const char** cursor) {
  Real n[5];
  if (const int e = NumbersThenClear(cursor, 5, 0, n)) return e;
  TwoPropZIntRecord r;
  r.c = n[0];
  r.x1 = n[1];
  r.n1 = n[2];
  r.x2 = n[3];
  r.n2 = n[4];
  return StatCommandTwoPropZInt(r);
}

// The data starts at place 1, one earlier than in OneSampleTTest, as there is no mu0.
int OneSampleTInt(const char** cursor) {
  P p;
  if (const int e = ParseThenClear(cursor, {kPosNumber, kPosForm, kPosValueOrFreq, kPosValueOrNone}, &p)) return e;
  OneSampleTIntRecord r;
  r.c = p.number[0];
  OneTSample(p, 1, r.data);
  return StatCommandOneSampleTInt(p.form, r);
}

// The pattern differs from TwoSampleTTest only at place 0, a number instead of a choice, so
// TwoTSamples starts at 1 here too.
int TwoSampleTInt(const char** cursor) {
  P p;
  if (const int e = ParseThenClear(cursor,
                                      {kPosNumber, kPosForm, kPosValueOrList, kPosValueOrFreq, kPosValueOrFreq,
                                       kPosValueOrPooled, kPosValueOrNone, kPosPooled},
                                      &p))
    return e;
  TwoSampleTIntRecord r;
  r.c = p.number[0];
  r.pooled = p.pooled;
  TwoTSamples(p, 1, r.data1, r.data2);
  return StatCommandTwoSampleTInt(p.form, r);
}

// The distributions: their numbers in order, the bounds of the CD
// commands (the first two) may be infinite.
constexpr unsigned kBounds = 3;

// Declares n in the calling function and returns from it on a parse error, so it must stand as a
// statement in the function body, where a parameter named cursor is in scope. The mask has one bit
// per number: kBounds is binary 11 and covers n[0] and n[1].
#define STAT_NUMBERS(count, infinities) \
  Real n[count];                        \
  if (const int e = NumbersThenClear(cursor, count, infinities, n)) return e

// All three numbers must be finite, as mask 0 is passed.
int NormPD(const char** cursor) {
  STAT_NUMBERS(3, 0);
  return StatCommandNormPD(n[0], n[1], n[2]);
}
// Only n[0] and n[1] may be infinite; n[2] and n[3] fall outside the mask.
int NormCD(const char** cursor) {
  STAT_NUMBERS(4, kBounds);
  return StatCommandNormCD(n[0], n[1], n[2], n[3]);
}
// Kept apart from InvNorm so that its several early returns all lead back to a single Clear there.
int InvNormArgs(const char** cursor, std::int32_t* tail, Real* n) {
  std::uint8_t flags = 0;
  prg::SkipBlanks(cursor);
  // An empty statement is reported as a wrong argument count before the choice parser can see it.
  if (prg::TerminatorAt(*cursor, prg::kScanPlain) != prg::kTermNone) return prg::kArgumentCount;
  if (const int e = PrgParseStatChoiceArg(cursor, true, tail, &flags)) return e;
  // The choice was the last argument, so the three numbers are absent; otherwise the cursor is on
  // the comma, which PrgNextArg steps over.
  if (flags & kArgLast) return prg::kArgumentCount;
  PrgNextArg(cursor);
  return PrgParseStatNumbers(cursor, 3, 0, n);
}
// The clearing follows the parse whatever its outcome, as in NumbersThenClear, which cannot be
// used here because a choice precedes the numbers.
int InvNorm(const char** cursor) {
  std::int32_t tail = 0;
  Real n[3];
  const int e = InvNormArgs(cursor, &tail, n);
  Clear();
  if (e != 0) return e;
  return StatCommandInvNorm(tail, n[0], n[1], n[2]);
}
int TPD(const char** cursor) {
  STAT_NUMBERS(2, 0);
  return StatCommandTPD(n[0], n[1]);
}
// The two bounds come first and the remaining number last, which lets TCD and ChiCD share the
// kBounds mask.
int TCD(const char** cursor) {
  STAT_NUMBERS(3, kBounds);
  return StatCommandTCD(n[0], n[1], n[2]);
}
int ChiPD(const char** cursor) {
  STAT_NUMBERS(2, 0);
  return StatCommandChiPD(n[0], n[1]);
}
int ChiCD(const char** cursor) {
  STAT_NUMBERS(3, kBounds);
  return StatCommandChiCD(n[0], n[1], n[2]);
}
int FPD(const char** cursor) {
  STAT_NUMBERS(3, 0);
  return StatCommandFPD(n[0], n[1], n[2]);
}
// Like NormCD, two bounds followed by two finite numbers.
int FCD(const char** cursor) {
  STAT_NUMBERS(4, kBounds);
  return StatCommandFCD(n[0], n[1], n[2], n[3]);
}
int BinomialPD(const char** cursor) {
  STAT_NUMBERS(3, 0);
  return StatCommandBinomialPD(n[0], n[1], n[2]);
}
// Unlike the CD commands above, this one passes mask 0, so none of its numbers may be infinite;
// PoissonCD and GeoCD do the same.
int BinomialCD(const char** cursor) {
  STAT_NUMBERS(3, 0);
  return StatCommandBinomialCD(n[0], n[1], n[2]);
}
int PoissonPD(const char** cursor) {
  STAT_NUMBERS(2, 0);
  return StatCommandPoissonPD(n[0], n[1]);
}
int PoissonCD(const char** cursor) {
  STAT_NUMBERS(2, 0);
  return StatCommandPoissonCD(n[0], n[1]);
}
int GeoPD(const char** cursor) {
  STAT_NUMBERS(2, 0);
  return StatCommandGeoPD(n[0], n[1]);
}
// Reads the same two finite numbers as GeoPD; only the command called differs.
int GeoCD(const char** cursor) {
  STAT_NUMBERS(2, 0);
  return StatCommandGeoCD(n[0], n[1]);
}

#undef STAT_NUMBERS

}  // namespace

// The table is static, so the returned pointer stays valid after the call, and the count is
// computed from it, so a new row needs no second edit here. The names must be ones the command
// table knows, or registration fails at start.
const PrgNamedCommand* StatTestHandlers(int* count) {
  static const PrgNamedCommand kRows[] = {
      {"OneSampleZTest", OneSampleZTest}, {"TwoSampleZTest", TwoSampleZTest}, {"OnePropZTest", OnePropZTest},
      {"TwoPropZTest", TwoPropZTest},     {"OneSampleTTest", OneSampleTTest}, {"TwoSampleTTest", TwoSampleTTest},
      {"LinRegTTest", LinRegTTest},       {"ChiTest", ChiTest},               {"TwoSampleFTest", TwoSampleFTest},
      {"OneWayANOVA", OneWayANOVA},       {"TwoWayANOVA", TwoWayANOVA},       {"OneSampleZInt", OneSampleZInt},
      {"TwoSampleZInt", TwoSampleZInt},   {"OnePropZInt", OnePropZInt},       {"TwoPropZInt", TwoPropZInt},
      {"OneSampleTInt", OneSampleTInt},   {"TwoSampleTInt", TwoSampleTInt},   {"NormPD", NormPD},
      {"NormCD", NormCD},                 {"InvNorm", InvNorm},               {"TPD", TPD},
      {"TCD", TCD},                       {"ChiPD", ChiPD},                   {"ChiCD", ChiCD},
      {"FPD", FPD},                       {"FCD", FCD},                       {"BinomialPD", BinomialPD},
      {"BinomialCD", BinomialCD},         {"PoissonPD", PoissonPD},           {"PoissonCD", PoissonCD},
      {"GeoPD", GeoPD},                   {"GeoCD", GeoCD},
  };
  *count = static_cast<int>(sizeof kRows / sizeof kRows[0]);
  return kRows;
}

}  // namespace statcmd
