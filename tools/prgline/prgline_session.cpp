#include "tools/prgline/prgline_session.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "backup/apps/statistics/calc/handlers/stat_handlers.h"
#include "backup/apps/statistics/calc/commands/stat_app_services.h"
#include "backup/apps/statistics/windows/results/stat_result_window.h"
#include "backup/apps/statistics/windows/stat_windows_startup.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/nodes/app_tree_copy.h"
#include "backup/algebra/kernel/nodes/cas_node.h"
#include "backup/algebra/kernel/print/cas_print.h"
#include "backup/apps/program/prg_output_window.h"
#include "backup/apps/program/prg_program_windows.h"
#include "backup/apps/program/prg_window_store.h"
#include "backup/apps/graph/conics/conics_graph_window.h"
#include "backup/apps/graph/program/graph_program_commands.h"
#include "backup/apps/graph/sequence/seq_program_commands.h"
#include "backup/apps/tables/seqtable/seq_table_window.h"
#include "backup/apps/graph/window/graph_window.h"
#include "backup/apps/tables/table/table_program_commands.h"
#include "backup/apps/tables/summary/summary_program_commands.h"
#include "backup/apps/tables/summary/summary_table_window.h"
#include "backup/apps/tables/table/table_window.h"
#include "backup/widgets/calc_screen.h"
#include "testing/screen_golden.h"
#include "backup/core/core_startup.h"
#include "backup/framework/windows/app_main_window.h"
#include "backup/framework/bridge/app_bridge.h"
#include "backup/framework/bridge/app_guarded.h"
#include "backup/framework/bridge/app_text_eval.h"
#include "backup/framework/bridge/expression_handle.h"
#include "backup/algebra/kernel/eval/cas_var_bridge.h"
#include "backup/memstore/text/calc_string.h"
#include "backup/framework/ui/message_boxes.h"
#include "backup/memstore/messages/language.h"
#include "backup/memstore/program/prg_item_header.h"
#include "backup/memstore/variables/mcs_var_resolve.h"
#include "backup/memstore/tokens/tok_statement.h"
#include "backup/program/prg_core_start.h"
#include "backup/program/prg_errors.h"
#include "backup/program/prg_runner.h"
#include "backup/memstore/system/busy_clock.h"
#include "backup/shell/shell_pump.h"
#include "backup/widgets/message_queue.h"
#include "backup/widgets/message_window.h"
#include "backup/widgets/buttons.h"
#include "backup/widgets/edit_string.h"
#include "backup/widgets/frame_window.h"
#include "backup/widgets/text_box.h"
#include "platform/message.h"
#include "platform/message_queue.h"
#include "backup/widgets/gui_root.h"
#include "backup/widgets/widget_geometry.h"
#include "tools/casline/casline_text.h"
#include "tools/prgline/prgline_screen.h"
#include "tools/prgline/prgline_source.h"

namespace prgline {

namespace {

constexpr int kLanguageEnglish = 0;
constexpr int kOwnTextCode = 200;
constexpr int kFirstEngineText = 150;
constexpr int kErrorTitleMessage = 340;
constexpr char kStoppedSilently[] = "ERROR: stopped without a message";

// The window a modal run waits on, front-most first; null for none.
Window* WaitingWindow() {
  GuiRoot* root = GuiGetRoot();
  for (Widget* w = root != nullptr ? root->FirstChild() : nullptr; w != nullptr; w = w->NextSibling()) {
    if (auto* window = dynamic_cast<Window*>(w); window != nullptr && window->IsModal()) return window;
  }
  return nullptr;
}

std::string BoxText(MessageWindow* box) {
  std::string text;
  for (const char* part : {box->Text1(), box->Text2(), box->Text1() == nullptr && box->Text2() == nullptr
                                                           ? static_cast<const TextMixin*>(box)->Text()
                                                           : nullptr}) {
    if (part == nullptr || part[0] == '\0') continue;
    if (!text.empty()) text += ' ';
    text += part;
  }
  for (char& c : text) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  return text;
}

// The lines of a text ("\n" or "\r" between them).
std::vector<std::string> Lines(const char* text) {
  std::vector<std::string> lines;
  std::string line;
  for (const char* p = text != nullptr ? text : ""; *p != '\0'; ++p) {
    const auto byte = static_cast<unsigned char>(*p);
    if (byte >= 0x80 && byte <= 0xFE && p[1] != '\0') {
      // A two-byte character: its second byte may be 0x0D (the y-bar).
      line += *p++;
      line += *p;
    } else if (*p == '\n' || *p == '\r') {
      lines.push_back(line);
      line.clear();
    } else {
      line += *p;
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// A dialog's children of one kind in reading order: by the row their
// bottom edge is on, then from the left (a label and its taller entry box
// end on about the same row).
template <class Kind>
std::vector<Kind*> ChildrenOf(Widget* parent) {
  std::vector<Kind*> found;
  for (Widget* c = parent->FirstChild(); c != nullptr; c = c->NextSibling())
    if (auto* k = dynamic_cast<Kind*>(c)) found.push_back(k);
  std::sort(found.begin(), found.end(), [](const Kind* a, const Kind* b) {
    return a->bounds.bottom != b->bounds.bottom ? a->bounds.bottom < b->bounds.bottom : a->bounds.left < b->bounds.left;
  });
  return found;
}

std::string Display(const char* calcText) { return casline::CalcTextToDisplay(calcText != nullptr ? calcText : ""); }

std::string TitleOf(Widget* window) {
  for (Widget* c = window->FirstChild(); c != nullptr; c = c->NextSibling())
    if (auto* bar = dynamic_cast<TitleBar*>(c)) return Display(bar->Text());
  return "";
}

// The click of a button as the dialog gets it.
GuiMessage ClickOf(Widget* window, Widget* button) {
  GuiMessage click(GuiMessage::SignalType(button->Id(), gui_signal::kClicked), window);
  click.code = button->Id();
  click.source = button;
  return click;
}

// A message box: written into the transcript and answered as Enter
// answers it (its default button, without the pressed look, whose pause a
// test clock would never end); a box that did not end is closed.
void AnswerMessageBox(MessageWindow* box, bool again) {
  GuiMessage answer(GuiMessage::kClose, box);
  if (!again) {
    const char* title = box->Title() != nullptr ? box->Title()->Text() : nullptr;
    const std::string text = casline::CalcTextToDisplay(BoxText(box));
    if (title != nullptr && std::strcmp(title, SysMessageText(kErrorTitleMessage)) == 0) {
      AddTranscriptLine("ERROR: " + text);
    } else {
      AddTranscriptLine("BOX \"" + casline::CalcTextToDisplay(title != nullptr ? title : "") + "\" " + text);
    }
    if (Widget* button = box->Keys().DefaultButton()) answer = ClickOf(box, button);
  }
  answer.target = box;
  GuiGetMessageQueue()->Push(answer);
}

// DispStat's result window: its rows written out ("STAT label value"),
// then closed with its OK.
void AnswerResultWindow(statwin::StatResultWindow* window, bool again) {
  GuiMessage answer(GuiMessage::kClose, window);
  if (!again) {
    for (TextLabel* title : ChildrenOf<TextLabel>(window)) AddTranscriptLine("STAT " + Display(title->Text()));
    const std::vector<std::string> labels =
        Lines(window->LabelColumn() != nullptr ? window->LabelColumn()->Text() : nullptr);
    const std::vector<std::string> values =
        Lines(window->ValueColumn() != nullptr ? window->ValueColumn()->Text() : nullptr);
    for (std::size_t i = 0; i < labels.size(); ++i)
      AddTranscriptLine("STAT " + Display(labels[i].c_str()) + " " +
                        (i < values.size() ? Display(values[i].c_str()) : ""));
    if (Widget* ok = window->Keys().DefaultButton()) answer = ClickOf(window, ok);
  }
  answer.target = window;
  GuiGetMessageQueue()->Push(answer);
}

// Any other dialog (the histogram's Set Interval): its labels and entry
// boxes written out, then answered from the script ("ok", "ok A,B" typing
// into the entry boxes from the top down, "button" its cancel, "close"),
// or by its default button when the script has no answer left. A dialog
// still waiting after its answer (a refused entry) is closed.
void AnswerDialog(TitledWindow* dialog, bool again) {
  GuiMessage answer(GuiMessage::kClose, dialog);
  if (!again) {
    std::string shown = "DIALOG \"" + TitleOf(dialog) + "\"";
    for (Widget* field : ChildrenOf<Widget>(dialog)) {
      if (auto* box = dynamic_cast<EditString*>(field)) {
        shown += " [" + Display(box->Text()) + "]";
      } else if (auto* label = dynamic_cast<TextLabel*>(field)) {
        shown += " " + Display(label->Text());
      }
    }
    const std::vector<EditString*> boxes = ChildrenOf<EditString>(dialog);
    std::string reply;
    if (!TakeScriptAnswer(&reply)) reply = "ok";
    AddTranscriptLine(shown + " -> " + reply);
    if (reply.rfind("ok", 0) == 0) {
      std::string typed = reply.size() > 3 ? reply.substr(3) : "";
      for (std::size_t i = 0; i < boxes.size() && !typed.empty(); ++i) {
        const std::size_t comma = typed.find(',');
        std::string calc, detail;
        const std::string one = typed.substr(0, comma);
        boxes[i]->SetText(casline::LineToCalcText(one, &calc, &detail) ? calc.c_str() : one.c_str());
        typed = comma == std::string::npos ? "" : typed.substr(comma + 1);
      }
      if (Widget* ok = dialog->Keys().DefaultButton()) answer = ClickOf(dialog, ok);
    } else if (reply == "button") {
      if (Widget* cancel = dialog->Keys().CancelButton()) answer = ClickOf(dialog, cancel);
    }
  }
  answer.target = dialog;
  GuiGetMessageQueue()->Push(answer);
}

// The kit's wait for input when the queue is empty. Nobody sits at the
// screen of a prgline run, so a modal window that a command shows (an
// error of a drawing, a graph's dialog) would wait for ever: it is written
// into the transcript and answered. Otherwise the shell's pump runs.
// A window answered once carries a timer that never fires as a mark: it
// goes with the window, so a later window made at the same address is a
// new one to print and answer, while one still waiting after its answer
// (an entry refused, a box its default did not end) is closed. The marks
// are taken off when no window waits any more.
constexpr std::uint16_t kAnsweredMark = 0xA45E;
constexpr std::int32_t kNeverTicks = 0x7FFFFFFF;
std::vector<const Window*> marked;
void AnswerWindowsPump() {
  MessageQueue* queue = GuiGetMessageQueue();
  if (Window* window = WaitingWindow()) {
    const bool again = queue->FindTimer(window, kAnsweredMark) != nullptr;
    if (!again) {
      queue->SetTimer(window, kAnsweredMark, kNeverTicks, 0);
      marked.push_back(window);
    }
    if (auto* box = dynamic_cast<MessageWindow*>(window)) {
      AnswerMessageBox(box, again);
    } else if (auto* results = dynamic_cast<statwin::StatResultWindow*>(window)) {
      AnswerResultWindow(results, again);
    } else if (auto* dialog = dynamic_cast<TitledWindow*>(window)) {
      AnswerDialog(dialog, again);
    } else {
      GuiMessage close(GuiMessage::kClose, window);
      queue->Push(close);
    }
    return;
  }
  // Compared only: a marked window may be gone, its timers with it.
  for (const Window* window : marked) queue->KillTimer(window, kAnsweredMark);
  marked.clear();
  ShellPumpOnce();
  SysBusyClockStop();
}

// The answer text as the Main area shows it: read back as an answer and
// printed in the current number format. *code is the error that reading
// it back gave (Overflow for a value past the decimal range), 0 when none;
// then the text is empty, as the Main area shows the error and no value.
std::string ShownAnswer(const CalcString& full, int* code) {
  *code = 0;
  std::vector<char> copy(full.Text(), full.Text() + full.ByteLength() + 1);
  if (copy.size() < 2) return full.Text();
  CasNode* shown = nullptr;
  int position = 0;
  if (const int failed = AppEvalText(copy.data(), &shown, AppHeapAllocate, AppHeapRelease, 0, &position, 0);
      failed != kCasOk) {
    *code = failed;
    return {};
  }
  std::string text = full.Text();
  if (shown != nullptr && shown->opcode == kOpError) {
    // After a statement run the failure comes back as an error node with
    // its code in the position.
    if (position != 0) *code = position;
  } else if (shown != nullptr) {
    CasErrorCode printCode = kCasOk;
    char* printed = AppTreeToText(shown, AppHeapAllocate, 0, &printCode);
    if (printCode == kCasOk && printed != nullptr) text = printed;
    if (printCode != kCasOk) *code = printCode;
    AppHeapRelease(printed);
  }
  AppFreeTree(shown, AppHeapRelease);
  return *code != 0 ? std::string() : text;
}

}  // namespace

std::string ErrorMessage(int code) {
  if (code == kOwnTextCode) return CasErrorMessage();
  if (code < kFirstEngineText) {
    const char* text = SysMessageText(AppErrorMessageNumber(code));
    return text != nullptr ? text : "";
  }
  std::vector<char> buffer(kCasOutputBufferBytes, 0);
  const CasErrorCode raised = cas::RunGuarded([&] { CasErrorText(buffer.data(), static_cast<CasErrorCode>(code)); });
  if (raised != kCasOk) return "code " + std::to_string(code);
  std::string text = buffer.data();
  const char* prefix = SysMessageText(341);
  if (prefix != nullptr && text.compare(0, std::strlen(prefix), prefix) == 0) text.erase(0, std::strlen(prefix));
  return text;
}

Session::~Session() {
  if (main_ != nullptr) {
    // The windows go before the core: the output window keeps its text in
    // the store as it closes.
    if (GuiRoot* root = GuiGetRoot()) root->Destroy(main_);
    main_ = nullptr;
  }
  MessageQueue::SetPumpHook(nullptr);
  GuiStopRoot();
  if (started_) SysStopCore();
}

bool Session::Start(const casline::Options& options) {
  if (SysStartCore(kLanguageEnglish) == 0) return false;
  started_ = true;
  if (PrgStartProgramCore() == 0 || StatStartProgramCommands() == 0) return false;
  // The Program application's output window on the in-memory screen, so
  // that Print and Locate leave what the window keeps in PrgWinWk.
  GuiStartRoot(nullptr);
  if (GuiRoot* root = GuiGetRoot(); root != nullptr && PrgInstallProgramWindows() != 0) {
    main_ = new AppMainWindow(geo::Make(0, 0, 159, 239), 40);
    root->Add(main_, 0);
    windowScreen_ = PrgScreenServices();
    // The graph and table windows and their program commands.
    GraphRegisterWindows();
    ConicsGraphRegisterWindows();
    TableRegisterWindows();
    SeqTableRegisterWindows();
    SummaryTableRegisterWindows();
    // DrawStat: the statistics graphs prepared and drawn in their window.
    statwin::StatGraphsStart();
    // DispStat: the result window, whose rows the transcript shows.
    statcalc::StatAppServices results;
    results.showResults = statwin::StatShowResultWindow;
    statcalc::StatInstallAppServices(results);
    if (GraphStartProgramCommands() == 0 || TableStartProgramCommands() == 0) return false;
    if (SeqStartProgramCommands() == 0 || SummaryStartProgramCommands() == 0) return false;
  }
  InstallTranscriptScreen(answers_, main_ != nullptr ? &windowScreen_ : nullptr);
  MessageQueue::SetPumpHook(&AnswerWindowsPump);
  CasSetAngleMode(options.angleUnit);
  CasSetComplexMode(options.complexMode);
  CasSetDecimalMode(options.decimalMode);
  if (options.assistant) {
    CasEnableAssistMode();
    CasSetAssistMode(1);
  } else {
    CasSetAssistMode(0);
    CasDisableAssistMode();
  }
  return true;
}

LineResult Session::Evaluate(const std::string& line) {
  LineResult out = EvaluateLine(line);
  EndLine();
  return out;
}

LineResult Session::EvaluateLine(const std::string& line) {
  LineResult out;
  std::string calcText;
  std::string detail;
  if (!casline::LineToCalcText(line, &calcText, &detail)) {
    out.calcText = "ERROR: " + ErrorMessage(2);
    return out;
  }
  // As the Main area evaluates an input: the statement's answer printed in
  // full is the stored Answer that "ans" reads on a later line. The answer
  // is shown in the current number format; in Decimal mode it is that text
  // read back as an answer, which is where the Main area makes it decimal.
  ExpressionHandle answer;
  CasErrorCode code = kCasOk;
  int position = 0;
  answer.InitFromStringErr(CalcString(calcText.c_str()), &code, 1, &position, 1);
  if (code != kCasOk) {
    out.calcText = "ERROR: " + ErrorMessage(code);
    return out;
  }
  CasErrorCode printCode = kCasOk;
  const CalcString full = answer.ToText(&printCode);
  CalcString shown;
  if (printCode == kCasOk) printCode = answer.PrintText(shown);
  if (printCode != kCasOk) {
    out.calcText = "ERROR: " + ErrorMessage(printCode);
    return out;
  }
  // ans keeps every digit of the answer's reals, as the Main area keeps it.
  CalcString kept;
  {
    AppPlainNumberScope plain(true);
    kept = answer.ToText();
  }
  if (kept.ByteLength() != 0) CasStoreAnswerText(kept.Text());
  if (CasGetDecimalMode() != 0) {
    int decimalCode = 0;
    const bool relation = AppAnswerHoldsRelation(answer.Tree()) && kept.ByteLength() != 0;
    out.calcText = ShownAnswer(relation ? kept : full, &decimalCode);
    if (decimalCode != 0) {
      out.calcText = "ERROR: " + ErrorMessage(decimalCode);
      return out;
    }
  } else {
    out.calcText = shown.Text();
  }
  out.ok = true;
  return out;
}

LineResult Session::RunProgram(const std::string& call) {
  LineResult out = RunProgramLine(call);
  EndLine();
  return out;
}

LineResult Session::RunProgramLine(const std::string& call) {
  LineResult out;
  std::string calcText;
  std::string detail;
  const std::size_t open = call.find('(');
  if (open == std::string::npos || call.empty() || call.back() != ')' ||
      !casline::LineToCalcText(call.substr(open + 1, call.size() - open - 2), &calcText, &detail)) {
    out.calcText = "ERROR: " + ErrorMessage(2);
    return out;
  }
  std::vector<char> tokens(kTokLineBytes, 0);
  int length = 0;
  if (!calcText.empty())
    if (const int code = TokTextToTokens(calcText.c_str(), tokens.data(), &length, nullptr); code != 0) {
      out.calcText = "ERROR: " + ErrorMessage(code);
      return out;
    }
  const std::string name = call.substr(0, open);
  // A function is not run as a program: its call is evaluated as a line,
  // and its value is the answer.
  if (std::string calcName; casline::LineToCalcText(name, &calcName, &detail) && calcName.size() <= 8) {
    char folder[9] = {};
    char item[9] = {};
    std::memcpy(item, calcName.data(), calcName.size());
    std::uint8_t type = 0;
    if (McsFindVariable(folder, item, &type, nullptr, nullptr, nullptr) <= 0 && type == memstore::kItemTypeFunction) {
      out = EvaluateLine(call);
      if (out.ok) out.calcText = std::string(kFunctionValue) + out.calcText;
      return out;
    }
  }
  const int code = PrgRunProgram("", name.c_str(), tokens.data());
  // A failure that shows nothing: what failed was shown already (a box,
  // written into the transcript).
  if (code == prg::kSilent) return out;
  if (code != 0 && code != 105) {
    out.calcText = "ERROR: " + ErrorMessage(code);
    return out;
  }
  out.calcText = code == 105 ? "paused" : "done";
  out.ok = true;
  return out;
}

void Session::SetAnswers(const std::vector<std::string>& answers) {
  answers_ = answers;
  if (started_) InstallTranscriptScreen(answers_, main_ != nullptr ? &windowScreen_ : nullptr);
}

std::vector<std::string> Session::RunTranscript(const std::string& call) {
  TakeTranscript();
  const LineResult result = RunProgram(call);
  if (result.ok && result.calcText.rfind(kFunctionValue, 0) == 0) {
    AddTranscriptLine("RESULT " + casline::CalcTextToDisplay(result.calcText.substr(std::strlen(kFunctionValue))));
    AddTranscriptLine("END");
  } else if (result.ok) {
    AddTranscriptLine(result.calcText == "paused" ? "PAUSE" : "END");
  } else if (!result.calcText.empty()) {
    AddTranscriptLine(casline::CalcTextToDisplay(result.calcText));
  }
  std::vector<std::string> lines = TakeTranscript();
  // A run that failed silently (what failed was shown as a box, or a
  // dialog of a graph was cancelled) still ends with its ERROR line.
  if (!result.ok && result.calcText.empty() && (lines.empty() || lines.back().rfind("ERROR", 0) != 0))
    lines.push_back(kStoppedSilently);
  return lines;
}

std::vector<std::string> Session::ResumeTranscript() {
  TakeTranscript();
  const int code = PrgResumeProgram();
  EndLine();
  if (code == 0) AddTranscriptLine("END");
  else if (code == 105) AddTranscriptLine("PAUSE");
  else AddTranscriptLine(casline::CalcTextToDisplay("ERROR: " + ErrorMessage(code)));
  return TakeTranscript();
}

void Session::EndLine() {
  SysBusyClockStop();
  if (ShellPumpEnabled() != 0) return;
  platform::Message quit;
  const platform::MessageFilter quitOnly{platform::kNoWindow, platform::kMsgQuit, platform::kMsgQuit};
  platform::PeekQueue(quit, true, quitOnly);
  if (MessageQueue* queue = GuiGetMessageQueue()) {
    queue->PurgeMatching(TypeMatcher(shell::kGuiQuitMessage));
    queue->SetQuitFlag(0);
  }
  ShellSetPumpEnabled(1);
}

bool Session::Load(const std::string& source, std::string* error) { return LoadSource(source, error); }

std::vector<std::string> Session::WindowLines() {
  std::vector<std::string> lines;
  if (main_ == nullptr) return lines;
  for (AppWorkWindow* w : {main_->MenuOwner(), main_->MenuOwnerPartner()})
    if (w != nullptr && w->TypeCode() == PrgOutputWindow::kTypeCode) static_cast<PrgOutputWindow*>(w)->Save();
  std::int32_t lineY = 0;
  std::vector<PrgWindowRecord> records;
  if (!PrgReadWindowStore(&lineY, &records)) return lines;
  for (const PrgWindowRecord& r : records)
    lines.push_back(std::string("WINDOW ") + (r.print ? "" : "LOCATE ") + std::to_string(r.x) + "," +
                    std::to_string(r.y) + " " + casline::CalcTextToDisplay(r.text));
  return lines;
}

}  // namespace prgline

namespace prgline {

bool Session::WriteScreen(const std::string& path, std::string* error) {
  CalcScreen* screen = GuiGetCalcScreen();
  if (screen == nullptr) {
    *error = "no screen";
    return false;
  }
  GuiGetMessageQueue()->DispatchPending();
  // The whole screen painted again, as the kit does before it shows it.
  if (main_ != nullptr) {
    GuiMessage redraw(GuiMessage::kRedraw, main_);
    main_->Message(redraw);
  }
  testsupport::PaletteImage image;
  image.width = CalcScreen::kWidth;
  image.height = CalcScreen::kHeight;
  image.pixels.assign(screen->Pixels().begin(), screen->Pixels().end());
  return testsupport::WritePalettePng(path, image, false, error);
}

}  // namespace prgline
