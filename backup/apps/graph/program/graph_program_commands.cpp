// The graph rows of the program's command table.

#include "backup/apps/graph/program/graph_program_commands.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "backup/algebra/kernel/decimal/bcd_compare.h"
#include "backup/algebra/kernel/decimal/bcd_convert.h"
#include "backup/algebra/kernel/decimal/bcd_round.h"
#include "backup/apps/graph/analysis/graph_zoom.h"
#include "backup/apps/graph/editor/graph_function_items.h"
#include "backup/apps/graph/editor/graph_memory.h"
#include "backup/apps/graph/program/graph_program_draw.h"
#include "backup/apps/graph/settings/graph_settings.h"
#include "backup/apps/graph/settings/graph_store_items.h"
#include "backup/apps/graph/settings/view_window.h"
#include "backup/apps/graph/view/graph_bcd.h"
#include "backup/apps/graph/view/graph_view.h"
#include "backup/apps/graph/window/graph_picture_items.h"
#include "backup/apps/graph/window/graph_window.h"
#include "backup/apps/graph/windows/graph_broadcast.h"
#include "backup/core/graph_link_defaults.h"
#include "backup/framework/windows/app_window_factory.h"
#include "backup/memstore/messages/language.h"
#include "backup/memstore/program/prg_item_header.h"
#include "backup/memstore/store/mcs_items.h"
#include "backup/memstore/variables/mcs_list_items.h"
#include "backup/memstore/variables/mcs_var_resolve.h"
#include "backup/memstore/system/sys_setup_flags.h"
#include "backup/program/prg_args.h"
#include "backup/program/prg_command_table.h"
#include "backup/program/prg_errors.h"
#include "backup/program/prg_graph_services.h"
#include "backup/program/prg_status_error.h"
#include "backup/program/prg_store.h"
#include "backup/program/prg_value.h"
#include "backup/program/prg_var_ref.h"
#include "backup/widgets/text_mixin.h"

namespace {

using graphbcd::Finite;

// Implements the graph commands of the program language as functions that take the statement
// cursor and return 0 or an error number. Most split the statement into argument spans, evaluate
// and check them, and only then fetch the graph window or change stored settings, so a bad
// argument is reported before anything is drawn. Drawing commands go through DrawingWindow or
// Prepared, while setting and selection commands notify the graphs through PrgGraph. The 2D and 3D
// sheet commands share their code through a SheetSet. The table at the end ties names to
// functions, and GraphStartProgramCommands registers it.
constexpr int kSheets = 5;
// Function n lies on sheet index (n - 1) / 20: function 25 is on index 1, which holds 21 to 40.
constexpr int kSheetLines = 20;
constexpr int kSheetNameChars = 8;
constexpr int kSheetSlotBytes = 16;
constexpr int kMaxDrawArgs = 5;

// ---- arguments ---------------------------------------------------------

// The argument texts of a statement, blanks trimmed; none for a command
// with nothing after it.
struct ArgSpan {
  // The span only points to the text and carries its length; a callee that needs a terminated
  // string gets a copy, as in DrawGraphCommand.
  const char* text = nullptr;
  int length = 0;
};

// Collects spans until one is flagged as the last. Empty arguments between commas are kept, so
// "1,,3" gives three spans with an empty middle one, while a single empty span means no arguments
// and gives an empty list.
std::vector<ArgSpan> SplitArgs(const char** cursor) {
  std::vector<ArgSpan> args;
  for (;;) {
    ArgSpan span;
    std::uint8_t flags = 0;
    PrgParseArgText(cursor, &span.text, &span.length, &flags);
    args.push_back(span);
    if ((flags & kArgLast) != 0) break;
    PrgNextArg(cursor);
  }
  if (args.size() == 1 && args[0].length == 0) args.clear();
  return args;
}

// One evaluated argument. The kind says what the result is, and PrgValueText and PrgStoreValue
// need the number, the expression bytes and the kind together.
struct ArgValue {
  BcdComplex number{};
  std::vector<std::uint8_t> expr = std::vector<std::uint8_t>(kPrgExprBytes);
  int kind = 0;
};

// Refuses an empty span as a syntax error before the evaluator sees it, so commands that allow
// omitted arguments must test the length themselves.
int Evaluate(const ArgSpan& span, int mode, ArgValue* value) {
  if (span.length == 0) return prg::kSyntax;
  return PrgEvaluateText(span.text, span.length, &value->number, value->expr.data(),
                         static_cast<std::uint32_t>(value->expr.size()), &value->kind, mode);
}

// A real number argument: 2 when empty, 32 when not real.
int RealArg(const ArgSpan& span, BcdReal* out) {
  ArgValue v;
  if (const int code = Evaluate(span, 1, &v); code != 0) return code;
  // A complex result is refused as well, and out is written only on success.
  if (v.kind != kValueReal) return prg::kDataType;
  *out = v.number.re;
  return 0;
}

// A pixel position: a finite integer in 32 bits, else 16.
int PixelArg(const BcdReal& value, int* out) {
  if (!Finite(value)) return prg::kDomain;
  // The fraction is taken from a copy because BcdFracPart changes its argument. For 12 the rest is
  // 0 and the value passes; 12.5 leaves 0.5 and is refused.
  BcdReal fraction = value;
  if (BcdFracPart(fraction) != 0 || BcdIsZero(fraction) != BcdEqual) return prg::kDomain;
  std::int32_t n = 0;
  // A whole number can still be too large: 3000000000 passes the fraction test but does not fit in
  // 32 signed bits.
  if (BcdToInt32(value, n) != 0) return prg::kDomain;
  *out = n;
  return 0;
}

// The text of a string argument (32 when it is none).
int StringArg(const ArgSpan& span, std::string* text) {
  ArgValue v;
  if (const int code = Evaluate(span, 1, &v); code != 0) return code;
  if (v.kind != kValueString) return prg::kDataType;
  return PrgValueText(v.number, v.expr.data(), v.kind, true, text);
}

// Characters of calculator text (a two-byte character counts once).
int CharacterCount(const std::string& text) {
  int count = 0;
  for (std::size_t i = 0; i < text.size(); ++count) {
    // A lead byte followed by one more byte counts as one character, so three bytes starting with
    // a lead byte make 2. A lead byte at the very end counts alone, which keeps the index inside
    // the text.
    i += GuiIsLeadByte(static_cast<std::uint8_t>(text[i])) && i + 1 < text.size() ? 2 : 1;
  }
  return count;
}

// ---- drawing commands --------------------------------------------------

// Up to five numbers, at least `needed`; else 8.
int DrawArgs(const char** cursor, int needed, BcdReal* values) {
  const std::vector<ArgSpan> args = SplitArgs(cursor);
  if (static_cast<int>(args.size()) < needed || static_cast<int>(args.size()) > kMaxDrawArgs) return prg::kArgument;
  for (std::size_t i = 0; i < args.size(); ++i) {
    BcdReal value{};
    if (const int code = RealArg(args[i], &value); code != 0) return code;
    // Arguments beyond the needed ones are evaluated and must be real, but are not stored, since
    // the caller's array has room for only `needed` values. Circle with four numbers uses three.
    if (static_cast<int>(i) < needed) values[i] = value;
  }
  return 0;
}

// Gives the window only after GraphPrepareForProgram succeeded. A null result always comes with
// kSilent in code, and a window with 0.
GraphWindow* Prepared(int* code) {
  GraphWindow* w = GraphWindowForProgram();
  if (w == nullptr || GraphPrepareForProgram(w) != 0) {
    *code = prg::kSilent;
    return nullptr;
  }
  *code = 0;
  return w;
}

bool LogAxis() { return GraphGetXLog() == 1 || GraphGetYLog() == 1; }

// The numbers of a drawing command, then the prepared window: null with
// *code the argument's error or 135.
GraphWindow* DrawingWindow(const char** cursor, int needed, BcdReal* values, int* code) {
  // The arguments come first, so an error in them is returned before the window is fetched or
  // prepared.
  if ((*code = DrawArgs(cursor, needed, values)) != 0) return nullptr;
  return Prepared(code);
}

int CircleCommand(const char** cursor) {
  BcdReal v[3];
  int code = 0;
  GraphWindow* w = DrawingWindow(cursor, 3, v, &code);
  // With a logarithmic axis the window is valid and code is 0, so the command draws nothing and
  // still succeeds.
  if (w == nullptr || LogAxis()) return code;
  BcdReal r = v[2];
  // A negative radius is turned positive: -2 becomes 0 - (-2) = 2.
  if (BcdValSign(r) < 0) r = graphbcd::Sub(graphbcd::Int(0), r);
  return GraphDrawCircle(v[0], v[1], r, w, 0);
}

int LineCommand(const char** cursor) {
  BcdReal v[4];
  int code = 0;
  GraphWindow* w = DrawingWindow(cursor, 4, v, &code);
  // As for Circle, a logarithmic axis means nothing is drawn and 0 is returned.
  if (w == nullptr || LogAxis()) return code;
  return GraphDrawLine(v[0], v[1], v[2], v[3], w, 0);
}

int DistanceCommand(const char** cursor) {
  BcdReal v[4];
  int code = 0;
  GraphWindow* w = DrawingWindow(cursor, 4, v, &code);
  return w == nullptr ? code : GraphDrawDistance(v[0], v[1], v[2], v[3], w);
}

int VerticalCommand(const char** cursor) {
  BcdReal v[1];
  int code = 0;
  GraphWindow* w = DrawingWindow(cursor, 1, v, &code);
  return w == nullptr ? code : GraphDrawVertical(v[0], w, 0);
}

int HorizontalCommand(const char** cursor) {
  BcdReal v[1];
  int code = 0;
  GraphWindow* w = DrawingWindow(cursor, 1, v, &code);
  return w == nullptr ? code : GraphDrawHorizontal(v[0], w, 0);
}

// Plot: the pixel of the point set, the point written to xc and yc.
int PlotCommand(const char** cursor) {
  BcdReal v[2];
  int code = 0;
  GraphWindow* w = DrawingWindow(cursor, 2, v, &code);
  if (w == nullptr) return code;
  int column = 0;
  int row = 0;
  // The single | runs both conversions before the test. A point that cannot be converted is no
  // error: the command returns 0 and leaves the pixel, the two variables and the marked point
  // alone.
  if ((w->View().XToColumn(v[0], &column) | w->View().YToRow(v[1], &row)) != 0) return 0;
  GraphPlotPixel(column, row, w, 0, 0);
  GraphWriteSystemReal(0xE430, v[0]);
  GraphWriteSystemReal(0xE431, v[1]);
  // The window is given both the coordinates and the pixel they were converted to, so the mark and
  // the plotted pixel agree.
  w->MarkProgramPoint(v[0], v[1], column, row);
  return 0;
}

// The first two values match the clear argument of the plot calls, 0 and 1. Toggle has no such
// value and is turned into one of them by testing the point first.
enum PlotChange : int { kPlotSet = 0, kPlotClear = 1, kPlotToggle = 2 };

// Shared by PlotOn, PlotOff and PlotChg. The picture is shown after the plot call whatever it
// returned, and that result becomes the command's.
int PointCommand(const char** cursor, int change) {
  BcdReal v[2];
  int code = 0;
  GraphWindow* w = DrawingWindow(cursor, 2, v, &code);
  if (w == nullptr) return code;
  int clear = change == kPlotClear ? 1 : 0;
  // A point that is already set is cleared and one that is not is set.
  if (change == kPlotToggle) clear = GraphTestPoint(v[0], v[1]) != 0 ? 1 : 0;
  const int result = GraphPlotPoint(v[0], v[1], w, 0, clear);
  w->ShowPicture();
  return result;
}

int PlotOnCommand(const char** cursor) { return PointCommand(cursor, kPlotSet); }
int PlotOffCommand(const char** cursor) { return PointCommand(cursor, kPlotClear); }
int PlotChgCommand(const char** cursor) { return PointCommand(cursor, kPlotToggle); }

// The program counts rows from 1; the drawing area's first row is 0.
int PixelCommand(const char** cursor, int change) {
  BcdReal v[2];
  if (const int code = DrawArgs(cursor, 2, v); code != 0) return code;
  int column = 0;
  int row = 0;
  // Both positions must be whole numbers before the window is prepared, so PxlOn 1.5,2 ends with a
  // domain error and no window work.
  if (const int code = PixelArg(v[0], &column); code != 0) return code;
  if (const int code = PixelArg(v[1], &row); code != 0) return code;
  int code = 0;
  GraphWindow* w = Prepared(&code);
  if (w == nullptr) return code;
  int clear = change == kPlotClear ? 1 : 0;
  if (change == kPlotToggle) {
    clear = GraphTestPixel(column, row) != 0 ? 1 : 0;
  }
  // Program row 1 becomes row 0 of the drawing area; the column is passed on as it is.
  const int result = GraphPlotPixel(column, row - 1, w, 0, clear);
  w->ShowPicture();
  return result;
}

int PxlOnCommand(const char** cursor) { return PixelCommand(cursor, kPlotSet); }
int PxlOffCommand(const char** cursor) { return PixelCommand(cursor, kPlotClear); }
int PxlChgCommand(const char** cursor) { return PixelCommand(cursor, kPlotToggle); }

// Takes exactly three arguments: column, row and a value. Numbers, strings and expressions are
// turned into text by PrgValueText; other kinds are a data type error.
int TextCommand(const char** cursor) {
  const std::vector<ArgSpan> args = SplitArgs(cursor);
  if (args.size() != 3) return prg::kArgument;
  BcdReal columnValue{};
  BcdReal rowValue{};
  if (const int code = RealArg(args[0], &columnValue); code != 0) return code;
  if (const int code = RealArg(args[1], &rowValue); code != 0) return code;
  ArgValue v;
  // The value is evaluated with mode 2, where the other arguments here use 1.
  if (const int code = Evaluate(args[2], 2, &v); code != 0) return code;
  if (v.kind != kValueReal && v.kind != kValueComplex && v.kind != kValueString && v.kind != kValueExpression) {
    return prg::kDataType;
  }
  std::string text;
  if (const int code = PrgValueText(v.number, v.expr.data(), v.kind, true, &text); code != 0) {
    // A string or expression that cannot become text reports its own error, a real or complex
    // number a syntax error.
    return v.kind == kValueString || v.kind == kValueExpression ? code : prg::kSyntax;
  }
  int column = 0;
  int row = 0;
  // The positions are checked as pixels only after the text is ready, so with a column of 1.5 and
  // a value that fails, the value's error is the one reported.
  if (const int code = PixelArg(columnValue, &column); code != 0) return code;
  if (const int code = PixelArg(rowValue, &row); code != 0) return code;
  return GraphDrawProgramText(column, row, text.c_str());
}

// Without an expression a null pointer is passed on. Otherwise the argument is copied, because the
// span is delimited by its length and the call takes a plain C string.
int DrawGraphCommand(const char** cursor) {
  const char* start = nullptr;
  int length = 0;
  std::uint8_t flags = 0;
  PrgParseArgText(cursor, &start, &length, &flags);
  if (length == 0) return GraphDrawGraphCommand(nullptr);
  const std::string expression(start, static_cast<std::size_t>(length));
  return GraphDrawGraphCommand(expression.c_str());
}

// ---- window commands ---------------------------------------------------

int ClsCommand(const char** cursor) {
  // The statement is skipped before anything can fail, so the cursor has moved on even when the
  // command returns an error.
  PrgSkipStatement(cursor);
  GraphWindow* w = GraphWindowForProgram();
  if (w == nullptr) return prg::kSilent;
  return w->ClearScreen() != 0 ? prg::kSilent : 0;
}

// Removes the drawn items and turns off the automatic view and both logarithmic axes, then clears
// the screen.
int ClrGraphCommand(const char** cursor) {
  PrgSkipStatement(cursor);
  GraphWindow* w = GraphWindowForProgram();
  if (w == nullptr) return prg::kSilent;
  w->SetProgramDrawId(0);
  w->View().ClearItems();
  GraphSetAutoView(0);
  GraphSetXLog(0);
  GraphSetYLog(0);
  // The settings are changed before this call and before ClearScreen, so both run with the new
  // values.
  w->View().RefreshDisplayFlags();
  return w->ClearScreen() != 0 ? prg::kSilent : 0;
}

int ZAutoCommand(const char** cursor) {
  PrgSkipStatement(cursor);
  GraphWindow* w = GraphWindowForProgram();
  if (w == nullptr) return prg::kSilent;
  // A window of variant 3002 is not zoomed, and the command still succeeds.
  if (w->Variant() == 3002) return 0;
  return GraphZoomCommand(w->View(), 3039) != 0 ? prg::kSilent : 0;
}

// DrawConics: the stored conic equation in the conics graph window.
int DrawConicsCommand(const char** cursor) {
  PrgSkipStatement(cursor);
  return GraphDrawConicsCommand();
}

// Draw3D: the first selected surface of the active 3D sheet, drawn by the
// 3D graph window's own request.
int Draw3DCommand(const char** cursor) {
  PrgSkipStatement(cursor);
  // The sheet index starts at 0, so with sheet 1 the names tried are z21 to z40. The search stops
  // at the first selected one, as a single hit is enough to open the window.
  const int sheet = Graph3DGetActiveSheet();
  bool any = false;
  for (int i = 1; i <= kSheetLines && !any; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "z%d", i + kSheetLines * sheet);
    std::uint32_t word = 0;
    // The selection is the top byte of the word, 1 when selected; an item that cannot be read
    // counts as not selected.
    any = TokReadItemWord12("system", name, &word) == 0 && (word >> 24) == 1;
  }
  if (!any) return 49;
  return AppOpenWindow(3101, nullptr, 1) != nullptr ? 0 : prg::kSilent;
}

// ---- selection and style -----------------------------------------------

// A function number 1..100, else 16.
int FunctionNumberArg(const ArgSpan& span, int* n) {
  BcdReal value{};
  if (const int code = RealArg(span, &value); code != 0) return code;
  std::int32_t index = 0;
  if (PrgToIndex(value, &index) != 0 || index < 1 || index > kGraphFunctionCount) return prg::kDomain;
  *n = index;
  return 0;
}

// The store's answer for one function: a missing function is skipped.
int FunctionStatus(int status) { return status == 0 || status == 48 ? 0 : PrgMcsStatusToError(status); }

// Calls change for one given function, or without an argument for the 20 functions of the active
// sheet. GTSelOn and GTSelOff share it and differ only in the value passed.
int ApplyToFunctions(const char** cursor, int (*change)(int n, int value), int value) {
  const std::vector<ArgSpan> args = SplitArgs(cursor);
  if (args.size() > 1) return prg::kArgument;
  // Sheet index 2 gives the functions 41 to 60. A number given as argument overrides both ends of
  // the range, whatever sheet is active.
  int first = 1 + kSheetLines * GraphGetActiveSheet();
  int last = first + kSheetLines - 1;
  if (!args.empty()) {
    if (const int code = FunctionNumberArg(args[0], &first); code != 0) return code;
    last = first;
  }
  for (int n = first; n <= last; ++n) {
    if (const int code = FunctionStatus(change(n, value)); code != 0) return code;
  }
  PrgGraph().PrgGraphDataChanged();
  return 0;
}

int GTSelOnCommand(const char** cursor) { return ApplyToFunctions(cursor, GraphSetSelected, 1); }
int GTSelOffCommand(const char** cursor) { return ApplyToFunctions(cursor, GraphSetSelected, 0); }

// Unlike the selection commands, the function number is required here. Setting the style of a
// function that does not exist succeeds without effect, because FunctionStatus accepts 48.
int StyleCommand(const char** cursor, int style) {
  const std::vector<ArgSpan> args = SplitArgs(cursor);
  if (args.empty()) return prg::kSyntax;
  if (args.size() > 1) return prg::kArgument;
  int n = 0;
  if (const int code = FunctionNumberArg(args[0], &n); code != 0) return code;
  if (const int code = FunctionStatus(GraphSetLineStyle(n, style)); code != 0) return code;
  PrgGraph().PrgGraphDataChanged();
  return 0;
}

int PTNormalCommand(const char** cursor) { return StyleCommand(cursor, 0); }
int PTThickCommand(const char** cursor) { return StyleCommand(cursor, 1); }
int PTBrokenThckCommand(const char** cursor) { return StyleCommand(cursor, 2); }
int PTSquareCommand(const char** cursor) { return StyleCommand(cursor, 3); }
int PTCrossCommand(const char** cursor) { return StyleCommand(cursor, 4); }
int PTDotCommand(const char** cursor) { return StyleCommand(cursor, 5); }

// Reads the one required function number: none is a syntax error, more than one an argument error.
int SingleNumber(const char** cursor, int* n) {
  const std::vector<ArgSpan> args = SplitArgs(cursor);
  if (args.empty()) return prg::kSyntax;
  if (args.size() > 1) return prg::kArgument;
  return FunctionNumberArg(args[0], n);
}

// Makes one function the only selected one of its sheet and activates that sheet. For 25 the loop
// covers 21 to 40, selecting 25 and deselecting the others.
int SmryTSelOnCommand(const char** cursor) {
  int n = 0;
  if (const int code = SingleNumber(cursor, &n); code != 0) return code;
  const char* body1 = nullptr;
  const char* body2 = nullptr;
  // The function must exist before the others are deselected; otherwise the sheet could end up
  // with no selection at all.
  if (GraphFindFunction(n, &body1, &body2, nullptr) == 0) return prg::kDomain;
  const int sheet = (n - 1) / kSheetLines;
  for (int i = 1; i <= kSheetLines; ++i) {
    const int m = i + kSheetLines * sheet;
    if (const int code = FunctionStatus(GraphSetSelected(m, m == n ? 1 : 0)); code != 0) return code;
  }
  GraphSetActiveSheet(sheet);
  PrgGraph().PrgGraphDataChanged();
  return 0;
}

// Does for the z items of a 3D sheet what SmryTSelOnCommand does for functions, working directly
// on the selection byte in each item's word.
int SelOn3DCommand(const char** cursor) {
  int n = 0;
  if (const int code = SingleNumber(cursor, &n); code != 0) return code;
  const int sheet = (n - 1) / kSheetLines;
  for (int i = 1; i <= kSheetLines; ++i) {
    const int m = i + kSheetLines * sheet;
    char name[16];
    std::snprintf(name, sizeof name, "z%d", m);
    std::uint32_t word = 0;
    // Lines of the sheet without a readable item are passed over.
    if (TokReadItemWord12("system", name, &word) != 0) continue;
    // Only the top byte changes and the low 24 bits are kept: 0x01000005 becomes 0x00000005 when
    // another surface is chosen.
    word = (word & 0x00FFFFFFu) | (m == n ? 0x01000000u : 0u);
    if (TokWriteItemWord12("system", name, word) != 0) return prg::kMemory;
  }
  Graph3DSetActiveSheet(sheet);
  PrgGraph().PrgGraphDataChanged();
  return 0;
}

int InverseCommand(const char** cursor) {
  int n = 0;
  if (const int code = SingleNumber(cursor, &n); code != 0) return code;
  return GraphDrawInverse(n);
}

// Shared by TangentLine (1) and NormalLine (0). The function number is checked before the second
// argument is evaluated, so its error comes first.
int TangentNormal(const char** cursor, int tangent) {
  const std::vector<ArgSpan> args = SplitArgs(cursor);
  if (args.size() < 2) return prg::kSyntax;
  if (args.size() > 2) return prg::kArgument;
  int n = 0;
  if (const int code = FunctionNumberArg(args[0], &n); code != 0) return code;
  BcdReal value{};
  if (const int code = RealArg(args[1], &value); code != 0) return code;
  return GraphDrawTangentNormal(n, value, tangent);
}

int TangentLineCommand(const char** cursor) { return TangentNormal(cursor, 1); }
int NormalLineCommand(const char** cursor) { return TangentNormal(cursor, 0); }

// GraphType: the plot kind by its name; setup flag 31 follows.
int GraphTypeCommand(const char** cursor) {
  const std::vector<ArgSpan> args = SplitArgs(cursor);
  if (args.empty()) return prg::kSyntax;
  if (args.size() > 1) return prg::kArgument;
  std::string name;
  if (const int code = StringArg(args[0], &name); code != 0) return code;
  struct KindName {
    const char* plain;
    const char* letters;
    int kind;
  };
  // Each kind can be written in two ways, and either one matches. The last row gives kind 3124 two
  // more spellings.
  static const KindName kNames[] = {
      {"y=", "\xED\xB9=", 3123},
      {"xt=", "\xED\xB8\xED\xB4=", 3124},
      {"r=", "\xED\xB2=", 3125},
      {"x=", "\xED\xB8=", 3126},
      {"y>", "\xED\xB9>", 3127},
      {"x>", "\xED\xB8>", 3128},
      {"y<", "\xED\xB9<", 3129},
      {"x<", "\xED\xB8<", 3130},
      {"y\xEE\x13", "\xED\xB9\xEE\x13", 3131},
      {"x\xEE\x13", "\xED\xB8\xEE\x13", 3132},
      {"y\xEE\x12", "\xED\xB9\xEE\x12", 3133},
      {"x\xEE\x12", "\xED\xB8\xEE\x12", 3134},
      {"x\xED\xB4=", "\xED\xB8t=", 3124},
  };
  int kind = 0;
  for (const KindName& k : kNames) {
    if (name == k.plain || name == k.letters) kind = k.kind;
  }
  if (kind == 0) return prg::kSyntax;
  // The flag holds the distance from the first kind, so the kinds 3123 to 3134 are stored as 0 to
  // 11; "r=" stores 2. The table must stay within this run of numbers.
  SysSetSetupFlag(31, static_cast<std::uint8_t>(kind - 3123));
  PrgGraph().PrgGraphDataChanged();
  return 0;
}

// ---- sheets ------------------------------------------------------------

struct SheetSet {
  // The system list with the sheet names. Together with the two functions below it is all in which
  // the 2D and 3D sheet commands differ.
  const char* list;
  int (*setActive)(int sheet);
  int (*deleteFunction)(int n);
};

const SheetSet kSheets2D{"Sheet", GraphSetActiveSheet, GraphDeleteFunction};
const SheetSet kSheets3D{"Sheet3D", Graph3DSetActiveSheet, Graph3DDeleteFunction};

std::string StoredSheetName(const SheetSet& set, int sheet) {
  // One byte more than an element, so the buffer ends in a NUL even when the name fills all 16
  // bytes.
  char slot[kSheetSlotBytes + 1] = {};
  int kind = 0;
  if (McsGetListElement("system", set.list, kSheetSlotBytes, static_cast<std::uint32_t>(sheet), &kind, slot) != 0) {
    return {};
  }
  return std::string(slot, strnlen(slot, kSheetSlotBytes));
}

// Writes the name into a zero-filled 16-byte slot, cut at 15 bytes so that at least one NUL
// remains. A store status is turned into a program error.
int WriteSheetName(const SheetSet& set, int sheet, const char* name) {
  char slot[kSheetSlotBytes] = {};
  std::memcpy(slot, name, strnlen(name, kSheetSlotBytes - 1));
  const int status =
      McsSetListElement("system", set.list, kSheetSlotBytes, static_cast<std::uint32_t>(sheet), 5, slot);
  return status != 0 ? PrgMcsStatusToError(status) : 0;
}

// A sheet by number 1..5 (16 outside) or by name (79 longer than eight
// characters, 78 when no sheet has it, 32 for another kind).
int SheetArg(const SheetSet& set, const ArgSpan& span, int* sheet) {
  ArgValue v;
  if (const int code = Evaluate(span, 1, &v); code != 0) return code;
  if (v.kind == kValueReal) {
    std::int32_t index = 0;
    if (PrgToIndex(v.number.re, &index) != 0 || index < 1 || index > kSheets) return prg::kDomain;
    *sheet = index - 1;
    return 0;
  }
  if (v.kind != kValueString) return prg::kDataType;
  std::string name;
  if (const int code = PrgValueText(v.number, v.expr.data(), v.kind, true, &name); code != 0) return code;
  // The length is checked before the search, so an overlong name gives 79 and not 78.
  if (CharacterCount(name) > kSheetNameChars) return 79;
  // The comparison is exact, and with equal names the lowest sheet wins.
  for (int s = 0; s < kSheets; ++s) {
    if (StoredSheetName(set, s) == name) {
      *sheet = s;
      return 0;
    }
  }
  return 78;
}

// Accepts a sheet by number or by name through SheetArg; the update is broadcast only after the
// sheet has been made active.
int SheetActive(const char** cursor, const SheetSet& set) {
  const std::vector<ArgSpan> args = SplitArgs(cursor);
  if (args.empty()) return prg::kSyntax;
  if (args.size() > 1) return prg::kArgument;
  int sheet = 0;
  if (const int code = SheetArg(set, args[0], &sheet); code != 0) return code;
  set.setActive(sheet);
  PrgGraph().GraphBroadcastUpdate(1);
  return 0;
}

// Names a sheet. Unlike SheetActive, the sheet can be given only by number, from 1 to 5.
int SheetName(const char** cursor, const SheetSet& set) {
  const std::vector<ArgSpan> args = SplitArgs(cursor);
  if (args.empty()) return prg::kSyntax;
  if (args.size() > 2) return prg::kArgument;
  std::string name;
  if (const int code = StringArg(args[0], &name); code != 0) return code;
  if (CharacterCount(name) > kSheetNameChars) return 79;
  // Without a second argument the first sheet is named, not the active one.
  int sheet = 0;
  if (args.size() == 2) {
    ArgValue v;
    if (const int code = Evaluate(args[1], 1, &v); code != 0) return code;
    if (v.kind != kValueReal) return prg::kDataType;
    std::int32_t index = 0;
    if (PrgToIndex(v.number.re, &index) != 0 || index < 1 || index > kSheets) return prg::kDomain;
    sheet = index - 1;
  }
  char stored[kSheetSlotBytes] = {};
  // An empty name brings back the default name, which GraphSheetName makes from the number counted
  // from 1.
  if (name.empty()) {
    GraphSheetName(sheet + 1, stored);
  } else {
    std::memcpy(stored, name.data(), std::min(name.size(), sizeof stored - 1));
  }
  if (const int code = WriteSheetName(set, sheet, stored); code != 0) return code;
  PrgGraph().GraphBroadcastUpdate(1);
  return 0;
}

// One sheet back to its default name and without functions, made active.
int ClearOneSheet(const SheetSet& set, int sheet) {
  char name[kSheetSlotBytes] = {};
  GraphSheetName(sheet + 1, name);
  if (const int code = WriteSheetName(set, sheet, name); code != 0) return code;
  // The list has one more element after the five names, index 5. It is written with message 774,
  // or left empty when there is no such message.
  const char* base = SysMessageText(774);
  char baseSlot[kSheetSlotBytes] = {};
  if (base != nullptr) std::memcpy(baseSlot, base, strnlen(base, kSheetSlotBytes - 1));
  McsSetListElement("system", set.list, kSheetSlotBytes, kSheets, 5, baseSlot);
  // For sheet index 1 this deletes the functions 21 to 40. The results are not looked at, so a
  // number without a function does not stop the loop.
  for (int i = 1; i <= kSheetLines; ++i) set.deleteFunction(i + kSheetLines * sheet);
  set.setActive(sheet);
  return 0;
}

int ClearSheet(const char** cursor, const SheetSet& set) {
  const std::vector<ArgSpan> args = SplitArgs(cursor);
  if (args.size() > 1) return prg::kArgument;
  if (args.empty()) {
    // Each cleared sheet is made active, so the loop runs from the last to the first and leaves
    // sheet 1 active.
    for (int s = kSheets - 1; s >= 0; --s) {
      if (const int code = ClearOneSheet(set, s); code != 0) return code;
    }
  } else {
    int sheet = 0;
    if (const int code = SheetArg(set, args[0], &sheet); code != 0) return code;
    if (const int code = ClearOneSheet(set, sheet); code != 0) return code;
  }
  PrgGraph().GraphBroadcastUpdate(1);
  return 0;
}

int SheetActiveCommand(const char** cursor) { return SheetActive(cursor, kSheets2D); }
int SheetActive3DCommand(const char** cursor) { return SheetActive(cursor, kSheets3D); }
int SheetNameCommand(const char** cursor) { return SheetName(cursor, kSheets2D); }
int SheetName3DCommand(const char** cursor) { return SheetName(cursor, kSheets3D); }
int ClearSheetCommand(const char** cursor) { return ClearSheet(cursor, kSheets2D); }
int ClearSheet3DCommand(const char** cursor) { return ClearSheet(cursor, kSheets3D); }

// ---- store and recall --------------------------------------------------

// One variable argument resolved for reading or writing.
int VariableArg(const char** cursor, bool forWriting, PrgVarRef* ref) {
  const std::vector<ArgSpan> args = SplitArgs(cursor);
  if (args.empty() || args[0].length == 0) return prg::kSyntax;
  if (args.size() > 1) return prg::kArgument;
  if (const int code = PrgParseVarRef(args[0].text, args[0].length, ref, 4, true); code != 0) return code;
  if (forWriting) {
    // Writing needs a folder that can be resolved, and a failure ends the command here. When
    // reading, the result is not tested and the recall that follows reports an item it cannot
    // read.
    if (McsResolveWriteFolder(ref->folder, ref->name) != 0) return prg::kFolder;
  } else {
    McsResolveReadFolder(ref->folder, ref->name);
  }
  return 0;
}

// Removes an old item only if it has the type about to be stored. An item of another type is left
// for the store call to deal with.
void DeleteOfType(const PrgVarRef& ref, std::uint8_t type) {
  if (GraphItemType(ref.folder, ref.name) == type) {
    McsDeleteItem(ref.folder, ref.name);
  }
}

int StoGMemCommand(const char** cursor) {
  PrgVarRef ref{};
  if (const int code = VariableArg(cursor, true, &ref); code != 0) return code;
  DeleteOfType(ref, kGraphMemoryItemType);
  return GraphMemoryStore(ref.folder, ref.name);
}

int RclGMemCommand(const char** cursor) {
  PrgVarRef ref{};
  if (const int code = VariableArg(cursor, false, &ref); code != 0) return code;
  // The graphs are told to update only after a successful recall.
  if (const int code = GraphMemoryRecall(ref.folder, ref.name); code != 0) return code;
  PrgGraph().GraphBroadcastUpdate(1);
  return 0;
}

int StoPictCommand(const char** cursor) {
  PrgVarRef ref{};
  if (const int code = VariableArg(cursor, true, &ref); code != 0) return code;
  GraphWindow* w = GraphWindowForProgram();
  // The window is fetched before the old picture is deleted, so without a window the stored
  // picture is kept.
  if (w == nullptr) return prg::kSilent;
  DeleteOfType(ref, kPictureItemType);
  return GraphStorePicture(ref.folder, ref.name, w->Picture());
}

int RclPictCommand(const char** cursor) {
  PrgVarRef ref{};
  if (const int code = VariableArg(cursor, false, &ref); code != 0) return code;
  GraphWindow* w = GraphWindowForProgram();
  if (w == nullptr) return prg::kSilent;
  // The recall writes directly into the window's picture, which is shown only when it succeeds.
  if (const int code = GraphRecallPicture(ref.folder, ref.name, w->Picture()); code != 0) return code;
  w->ShowPicture();
  return 0;
}

int StoVWinCommand(const char** cursor) {
  PrgVarRef ref{};
  if (const int code = VariableArg(cursor, true, &ref); code != 0) return code;
  // The view window calls take the name first and then the folder, the other way round from the
  // picture and graph memory calls.
  return GraphStoreViewWindowItem(ref.name, ref.folder);
}

int RclVWinCommand(const char** cursor) {
  PrgVarRef ref{};
  if (const int code = VariableArg(cursor, false, &ref); code != 0) return code;
  if (const int code = GraphRecallViewWindowItem(ref.name, ref.folder); code != 0) return code;
  PrgGraph().PrgGraphDataChanged();
  return 0;
}

// ---- view windows ------------------------------------------------------

// A view value: real (32) within the range of view values (84).
int ViewValue(const ArgSpan& span, BcdReal* out) {
  ArgValue v;
  if (const int code = Evaluate(span, 1, &v); code != 0) return code;
  if (v.kind != kValueReal) return prg::kDataType;
  // The range check runs before out is written, so a refused value leaves the caller's record
  // unchanged.
  if (const int code = GraphCheckRange(v.number.re); code != 0) return code;
  *out = v.number.re;
  return 0;
}

int WriteViewVariable(std::uint16_t code, const BcdReal& value) {
  const int status = GraphWriteSystemReal(code, value);
  return status != 0 ? PrgMcsStatusToError(status) : 0;
}

// The graph window in view takes the new view window.
void ViewChanged() {
  if (AppMainWindow* main = AppFindMainWindow()) {
    // Without a main window or an open graph pane there is no view to renew, and only the data
    // change is announced. The view is loaded into a local record first, so a failed load keeps
    // the current one.
    if (AppWorkWindow* shown = main->FindPaneByType(GraphWindow::kType)) {
      GraphView& view = static_cast<GraphWindow*>(shown)->View();
      ViewWindowRecord record{};
      if (view.LoadView(record, false) == 0) view.View() = record;
    }
  }
  PrgGraph().PrgGraphDataChanged();
}

// Without arguments it resets the view, with the Auto keyword it turns on the automatic view, and
// otherwise it sets up to nine values after an optional log keyword. Each form that succeeds ends
// in ViewChanged, so an open graph window takes the result.
int ViewWindowCommand(const char** cursor) {
  std::vector<ArgSpan> args = SplitArgs(cursor);
  if (args.empty()) {
    ViewWindowRecord record{};
    GraphLoadViewWindow(record);
    // The preset and the initial parameter range are put into the loaded record, which is stored
    // in one go before the automatic view and log axes are turned off.
    GraphPresetView(record, 3045);
    GraphInitialParamRange(record);
    GraphStoreViewWindow(record);
    GraphSetAutoView(0);
    GraphSetXLog(0);
    GraphSetYLog(0);
    ViewChanged();
    return 0;
  }
  // The keyword: Auto (0xE82D alone), or the log token with " x", " y" or
  // " xy".
  int xLog = 0;
  int yLog = 0;
  bool keyword = false;
  const std::string first(args[0].text, static_cast<std::size_t>(args[0].length));
  if (first == "\xE8\x2D") {
    // Auto leaves the view values as they are. It turns the log axes off, and arguments after the
    // keyword are not read.
    GraphSetXLog(0);
    GraphSetYLog(0);
    GraphSetAutoView(1);
    ViewChanged();
    return 0;
  }
  if (first == "\xE8\x5D x" || first == "\xE8\x5D y" || first == "\xE8\x5D xy") {
    keyword = true;
    // The x keyword gives 1 and 0, the y keyword 0 and 1, and the xy keyword 1 for both. Without a
    // keyword both stay 0, so plain values turn the log axes off.
    xLog = first != "\xE8\x5D y" ? 1 : 0;
    yLog = first != "\xE8\x5D x" ? 1 : 0;
    args.erase(args.begin());
  }
  constexpr int kViewArgs = 9;
  static constexpr int kSlots[kViewArgs] = {kViewXMin, kViewXMax, kViewXScl, kViewYMin, kViewYMax,
                                           kViewYScl, kViewTMin, kViewTMax, kViewTStep};
  if (static_cast<int>(args.size()) > kViewArgs) return prg::kArgument;
  (void)keyword;
  // All or nothing: every value and both dots are checked before the first
  // variable is written, so a refused value leaves the view as it was.
  ViewWindowRecord before{};
  GraphLoadViewWindow(before);
  ViewWindowRecord next = before;
  for (std::size_t i = 0; i < args.size(); ++i) {
    // An omitted value keeps what was loaded: ",5" changes only the x maximum.
    if (args[i].length == 0) continue;
    if (const int code = ViewValue(args[i], &next.v[kSlots[i]]); code != 0) return code;
  }
  std::vector<int> written;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i].length != 0) written.push_back(kSlots[i]);
  }
  if (!args.empty()) {
    // The dot size depends on both limits, so it is computed from the new record, where an omitted
    // limit has its old value. With "1,5" the variables written are the x minimum, the x maximum
    // and the x dot.
    next.v[kViewXDot] = GraphViewDot(next.v[kViewXMin], next.v[kViewXMax], 154);
    if (const int code = GraphCheckRange(next.v[kViewXDot]); code != 0) return code;
    written.push_back(kViewXDot);
  }
  // The y dot is renewed from the fourth argument on, the first one that concerns y.
  if (args.size() > 3) {
    next.v[kViewYDot] = GraphViewDot(next.v[kViewYMin], next.v[kViewYMax], kGraphShortRows);
    if (const int code = GraphCheckRange(next.v[kViewYDot]); code != 0) return code;
    written.push_back(kViewYDot);
  }
  for (std::size_t k = 0; k < written.size(); ++k) {
    const int slot = written[k];
    if (const int code = WriteViewVariable(kViewVariableCodes[slot], next.v[slot]); code != 0) {
      // A variable that refuses the write (locked, in use): the ones
      // written before it go back.
      for (std::size_t j = 0; j < k; ++j) WriteViewVariable(kViewVariableCodes[written[j]], before.v[written[j]]);
      return code;
    }
  }
  // The log axes and the automatic view change only after all variables were written, so a refused
  // write leaves them alone too.
  GraphSetXLog(xLog);
  GraphSetYLog(yLog);
  // A log keyword without values changes the axes but leaves the automatic view setting.
  if (!args.empty()) GraphSetAutoView(0);
  ViewChanged();
  return 0;
}

// Works on a loaded copy of the 3D view and stores it once at the end, so a refused value leaves
// the stored view unchanged. Omitted arguments keep their old values.
int ViewWindow3DCommand(const char** cursor) {
  const std::vector<ArgSpan> args = SplitArgs(cursor);
  constexpr int kValues = 10;
  if (static_cast<int>(args.size()) > kValues) return prg::kArgument;
  View3DRecord record{};
  Graph3DLoadViewWindow(record);
  if (args.empty()) {
    static constexpr int kReset[kValues] = {-3, 3, 25, -3, 3, 25, -3, 3, 20, 70};
    // Without arguments all ten values are replaced by the defaults; the argument loop below then
    // has nothing to do.
    for (int i = 0; i < kValues; ++i) record.v[i] = graphbcd::Int(kReset[i]);
  }
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i].length == 0) continue;
    BcdReal value{};
    if (const int code = ViewValue(args[i], &value); code != 0) return code;
    record.v[i] = value;
  }
  Graph3DStoreViewWindow(record);
  PrgGraph().PrgGraphDataChanged();
  return 0;
}

// ZFactor x, y: both stored with their kinds; one value has no second to
// store and is refused like an empty one.
int ZFactorCommand(const char** cursor) {
  const std::vector<ArgSpan> args = SplitArgs(cursor);
  if (args.size() > 2) return prg::kArgument;
  if (args.size() < 2) return prg::kSyntax;
  static const char* const kNames[2] = {"\xE4\x24", "\xE4\x25"};
  // Both factors are evaluated and must be real before the first is stored, so an error in the
  // second does not leave a new first factor behind.
  ArgValue values[2];
  for (int i = 0; i < 2; ++i) {
    if (const int code = Evaluate(args[static_cast<std::size_t>(i)], 1, &values[i]); code != 0) return code;
    if (values[i].kind != kValueReal) return prg::kDataType;
  }
  for (int i = 0; i < 2; ++i) {
    PrgVarRef ref{};
    std::strcpy(ref.folder, "system");
    std::strcpy(ref.name, kNames[i]);
    ref.kind = 0;
    if (const int code = PrgStoreValue(values[i].number, values[i].expr.data(), ref, values[i].kind); code != 0) {
      return code;
    }
  }
  return 0;
}

// Pairs each command name with its function. All functions share one signature, so variants such
// as PlotOn and PlotOff have small wrappers that fix the extra parameter.
const PrgNamedCommand kGraphRows[] = {
    {"Circle", CircleCommand},
    {"ClrGraph", ClrGraphCommand},
    {"Cls", ClsCommand},
    {"Plot", PlotCommand},
    {"Distance", DistanceCommand},
    {"ZAuto", ZAutoCommand},
    {"DrawGraph", DrawGraphCommand},
    {"GraphType", GraphTypeCommand},
    {"GTSelOff", GTSelOffCommand},
    {"GTSelOn", GTSelOnCommand},
    {"Horizontal", HorizontalCommand},
    {"Inverse", InverseCommand},
    {"NormalLine", NormalLineCommand},
    {"TangentLine", TangentLineCommand},
    {"Line", LineCommand},
    {"PlotChg", PlotChgCommand},
    {"PlotOff", PlotOffCommand},
    {"PlotOn", PlotOnCommand},
    {"PTCross", PTCrossCommand},
    {"PTDot", PTDotCommand},
    {"PTNormal", PTNormalCommand},
    {"PTSquare", PTSquareCommand},
    {"PTBrokenThck", PTBrokenThckCommand},
    {"PTThick", PTThickCommand},
    {"PxlChg", PxlChgCommand},
    {"PxlOff", PxlOffCommand},
    {"PxlOn", PxlOnCommand},
    {"RclGMem", RclGMemCommand},
    {"RclPict", RclPictCommand},
    {"RclVWin", RclVWinCommand},
    {"SheetActive", SheetActiveCommand},
    {"SheetName", SheetNameCommand},
    {"StoGMem", StoGMemCommand},
    {"StoPict", StoPictCommand},
    {"StoVWin", StoVWinCommand},
    {"ClearSheet", ClearSheetCommand},
    {"Text", TextCommand},
    {"Vertical", VerticalCommand},
    {"ViewWindow", ViewWindowCommand},
    {"SmryTSelOn", SmryTSelOnCommand},
    {"ZFactor", ZFactorCommand},
    {"Draw3D", Draw3DCommand},
    {"DrawConics", DrawConicsCommand},
    {"SelOn3D", SelOn3DCommand},
    {"ClearSheet3D", ClearSheet3DCommand},
    {"SheetName3D", SheetName3DCommand},
    {"SheetActive3D", SheetActive3DCommand},
    {"ViewWindow3D", ViewWindow3DCommand},
};

}  // namespace

int GraphStartProgramCommands() {
  // The count follows from the table, so a new row needs no change here.
  const int count = static_cast<int>(sizeof kGraphRows / sizeof kGraphRows[0]);
  // Registration reports success as 0, which is turned into 1 for the caller.
  return PrgRegisterNamedCommands(kOwnerGraph, kGraphRows, count) == 0 ? 1 : 0;
}
