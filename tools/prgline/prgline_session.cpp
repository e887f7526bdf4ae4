#include "tools/prgline/prgline_session.h"

#include <cstring>
#include <vector>

#include "backup/apps/statistics/calc/handlers/stat_handlers.h"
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

// The message box a modal run waits on, front-most first; null for none.
MessageWindow* WaitingMessageBox() {
  GuiRoot* root = GuiGetRoot();
  for (Widget* w = root != nullptr ? root->FirstChild() : nullptr; w != nullptr; w = w->NextSibling()) {
    if (auto* box = dynamic_cast<MessageWindow*>(w); box != nullptr && box->IsModal()) return box;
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

// The kit's wait for input when the queue is empty. Nobody sits at the
// screen of a prgline run, so a message box that a command shows (an
// error of a drawing, for one) would wait for ever: it is written into the
// transcript and answered as Enter answers it (its default button); a box
// that Enter does not end is closed. Otherwise the shell's pump runs.
MessageWindow* answeredBox = nullptr;
void AnswerBoxesPump() {
  if (MessageWindow* box = WaitingMessageBox()) {
    const char* title = box->Title() != nullptr ? box->Title()->Text() : nullptr;
    const std::string text = casline::CalcTextToDisplay(BoxText(box));
    // The default button's click, as Enter would give it (without the
    // pressed look, whose pause a test clock would never end); a box
    // without one, or one it did not end, is closed.
    Widget* button = box->Keys().DefaultButton();
    GuiMessage answer(GuiMessage::kClose, box);
    if (button != nullptr && box != answeredBox) {
      answer = GuiMessage(GuiMessage::SignalType(button->Id(), gui_signal::kClicked), box);
      answer.code = button->Id();
      answer.source = button;
    }
    if (box != answeredBox) {
      if (title != nullptr && std::strcmp(title, SysMessageText(kErrorTitleMessage)) == 0) {
        AddTranscriptLine("ERROR: " + text);
      } else {
        AddTranscriptLine("BOX \"" + casline::CalcTextToDisplay(title != nullptr ? title : "") + "\" " + text);
      }
    }
    answer.target = box;
    answeredBox = box;
    GuiGetMessageQueue()->Push(answer);
    return;
  }
  answeredBox = nullptr;
  ShellPumpOnce();
  SysBusyClockStop();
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
    if (GraphStartProgramCommands() == 0 || TableStartProgramCommands() == 0) return false;
    if (SeqStartProgramCommands() == 0 || SummaryStartProgramCommands() == 0) return false;
  }
  InstallTranscriptScreen(answers_, main_ != nullptr ? &windowScreen_ : nullptr);
  MessageQueue::SetPumpHook(&AnswerBoxesPump);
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
  std::vector<char> text(calcText.begin(), calcText.end());
  text.push_back('\0');
  CasNode* answer = nullptr;
  int position = 0;
  const CasErrorCode code =
      AppEvalText(text.data(), &answer, AppHeapAllocate, AppHeapRelease, kAppEvalStatement, &position, 1);
  if (code != kCasOk) {
    out.calcText = "ERROR: " + ErrorMessage(code);
    return out;
  }
  CasErrorCode printCode = kCasOk;
  char* printed = AppTreeToText(answer, AppHeapAllocate, 0, &printCode);
  AppFreeTree(answer, AppHeapRelease);
  if (printCode != kCasOk) {
    out.calcText = "ERROR: " + ErrorMessage(printCode);
    AppHeapRelease(printed);
    return out;
  }
  out.calcText = printed != nullptr ? printed : "";
  AppHeapRelease(printed);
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
  return TakeTranscript();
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
