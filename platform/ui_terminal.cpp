/*
 * Shows pages, boxes and progress as text and turns single keys into button presses and answers.
 * Display calls update State under its mutex and then draw: a terminal has its page redrawn in
 * place, while a log gets each page once and progress in steps. A reader thread, started by the
 * first handler, waits for keys and for a stop signal through a pipe. When input ends, or in an
 * unattended run, boxes take their default and Finish is pressed when offered. Input is handed to
 * the handler with the mutex free, because the handler may call display methods.
 */
#include "platform/ui_terminal.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace platform {
namespace {

constexpr int kBarWidth = 30;
// Four frames, picked with spin % 4 in DrawBar; the divisor must match the number of characters.
constexpr char kSpinner[] = "|/-\\";
constexpr char kEscape = 0x1B;
constexpr char kCtrlC = 0x03;

const char* AnswerName(UiAnswer answer) {
  switch (answer) {
    case UiAnswer::kOk: return "OK";
    case UiAnswer::kYes: return "Yes";
    case UiAnswer::kNo: return "No";
  }
  return "?";
}

UiInput ButtonInput(UiButton button) {
  UiInput input;
  input.kind = UiInput::Kind::kButton;
  input.button = button;
  return input;
}

UiInput AnswerInput(UiAnswer answer) {
  UiInput input;
  input.kind = UiInput::Kind::kAnswer;
  input.answer = answer;
  return input;
}

}  // namespace

// Everything the callers and the reader thread share. The mutex is not recursive, so the methods
// here that draw expect it to be held already and do not take it themselves.
struct UiTerminal::State {
  UiTerminalOptions options;
  bool screenTty = false;
  bool progressTty = false;
  bool inputTty = false;

  std::mutex mutex;
  InputHandler handler;
  std::string title;
  UiPageView page;
  bool pageShown = false;
  unsigned buttons = 0;
  bool cancelEnabled = true;
  std::string status;
  int position = 0;
  int high = 100;
  // The last tenth printed to a log; -1 means none yet, so that 0% is printed too.
  int lastBucket = -1;
  bool animationPlaying = false;
  int spin = 0;
  std::optional<UiBox> box;
  bool inputEnded = false;  // unattended, or the input has ended
  bool closed = false;
  // True while the cursor stands at the end of the bar's row, with no newline after it. Other
  // output must end that row first.
  bool barDrawn = false;
  // On a terminal: the rows the page (with its boxes) takes above the
  // cursor, and what they show, so that a change redraws them in place and
  // no change draws nothing.
  int regionRows = 0;
  std::string drawnScreen;
  // Without a terminal: the pages already printed (each is printed once).
  std::set<std::string> printedPages;

  bool rawMode = false;
  termios savedTermios{};
  // Writing a byte to this pipe wakes the reader from a poll that has no time-out.
  int stopPipe[2] = {-1, -1};
  std::thread reader;

  // --- drawing; the caller holds the mutex ---

  std::string KeysLine() const {
    // With Back, Next and Cancel enabled the line reads "[b] Back   [n] Next   [c] Cancel". The
    // letters must agree with KeyToInput.
    std::string keys;
    auto add = [&](const char* text) { keys += keys.empty() ? text : std::string("   ") + text; };
    if (buttons & kUiBackButton) add("[b] Back");
    if (buttons & kUiNextButton) add("[n] Next");
    if (buttons & kUiFinishButton) add("[f] Finish");
    if (cancelEnabled) add("[c] Cancel");
    return keys;
  }

  void DrawBar() {
    if (!pageShown || !(page.hasProgress || page.hasStatus)) return;
    char spinner = animationPlaying ? kSpinner[spin % 4] : ' ';
    std::string line = page.hasProgress ? BarLine(position, high, status, spinner) : std::string(1, spinner) + " " + status;
    // A line that wrapped would leave the cursor on its second row, and the next carriage return
    // could not reach the first one to draw over it.
    line = FitLine(line, Columns());
    // Back to the start of the row, erase it, write without a newline: the next bar lands on the
    // same row.
    std::fprintf(options.progress, "\r\x1b[K%s", line.c_str());
    std::fflush(options.progress);
    barDrawn = true;
  }

  int Columns() const {
    if (options.progressColumns) return *options.progressColumns;
    winsize size{};
    if (::ioctl(::fileno(options.progress), TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
    return 80;
  }

  int ScreenColumns() const {
    // Asked of the screen stream, which may be a different terminal from the progress stream; a
    // width set in the options serves both.
    if (options.progressColumns) return *options.progressColumns;
    winsize size{};
    if (::ioctl(::fileno(options.screen), TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
    return 80;
  }

  // One line of the screen; on a terminal its rows (a long one wraps) are
  // counted into the page's region.
  void ScreenLine(const std::string& text) {
    if (!screenTty) {
      std::fprintf(options.screen, "%s\n", text.c_str());
      return;
    }
    // Over whatever the row showed before: the rest of it is erased.
    std::fprintf(options.screen, "%s\x1b[K\n", text.c_str());
    std::size_t characters = 0;
    // Counts each byte that does not continue a UTF-8 sequence, so a two-byte letter counts as one
    // character.
    for (unsigned char c : text) characters += (c & 0xC0) != 0x80;
    const std::size_t columns = static_cast<std::size_t>(std::max(1, ScreenColumns()));
    // Rounded up to whole rows: 200 characters on 80 columns give (200 + 79) / 80 = 3. An empty
    // line still takes one row.
    regionRows += characters == 0 ? 1 : static_cast<int>((characters + columns - 1) / columns);
  }

  void EndBarLine() {
    if (progressTty && barDrawn) {
      std::fputc('\n', options.progress);
      std::fflush(options.progress);
      // The bar's row now belongs to what a redraw of the page replaces.
      if (screenTty) ++regionRows;
    }
    barDrawn = false;
  }

  void DrawBox() {
    if (!box) return;
    ScreenLine("");
    ScreenLine("  " + box->caption + ": " + box->text);
    // Without anybody to press keys the hint would be pointless; the chosen answer is printed by
    // TakeAnswer instead.
    if (!inputEnded) {
      ScreenLine(box->yesNo ? std::string("  [y] Yes   [n] No   (Enter: ") + AnswerName(box->defaultAnswer) + ")"
                            : std::string("  [Enter] OK"));
    }
    std::fflush(options.screen);
  }

  // The page as text: what a terminal shows of it, and (without the keys)
  // what a log prints of it once.
  std::string PageText(bool withKeys) const {
    std::string text = "== " + title + " ==\n\n";
    for (const std::string& line : page.texts) text += "  " + line + "\n";
    if (withKeys && !inputEnded) text += "\n  " + KeysLine() + "\n";
    return text;
  }

  // Moves the cursor back to the first row of the page, so that the page
  // is drawn again over the same rows. Each row drawn erases its own rest
  // and the rows left below are erased after the drawing: an erase from
  // the top-left corner would make some terminals keep the whole screen
  // in their scrollback, the very copies a redraw in place avoids.
  void BackToRegionTop() {
    // Both streams may lead to the same terminal, so buffered bar output has to be out before the
    // cursor moves.
    std::fflush(options.progress);
    if (regionRows == 0 && !barDrawn) return;
    std::fputc('\r', options.screen);
    // Skipped for 0, because terminals take a cursor-up count of 0 as 1.
    if (regionRows > 0) std::fprintf(options.screen, "\x1b[%dA", regionRows);
    regionRows = 0;
    barDrawn = false;
  }

  void DrawScreen() {
    std::FILE* out = options.screen;
    if (screenTty) {
      // Drawn once; redrawn in place when it changes, and only then.
      const std::string shown = PageText(true) + (box ? box->caption + "\n" + box->text : std::string());
      if (shown == drawnScreen && regionRows > 0) return;
      BackToRegionTop();
      drawnScreen = shown;
      ScreenLine("== " + title + " ==");
      ScreenLine("");
      for (const std::string& text : page.texts) ScreenLine("  " + text);
      if (!inputEnded) {
        ScreenLine("");
        ScreenLine("  " + KeysLine());
      }
      ScreenLine("");
      DrawBox();
      std::fputs("\x1b[J", out);
      std::fflush(out);
      // The bar lies below the region and was overwritten or erased by the redraw, so it is put
      // back.
      if (progressTty) DrawBar();
      return;
    }
    // A log gets each page's text once, however often the page comes back
    // (after a library's dialog, say).
    if (!printedPages.insert(page.name + "\n" + PageText(false)).second) return;
    EndBarLine();
    std::fputc('\n', out);
    std::fputs(PageText(true).c_str(), out);
    std::fputc('\n', out);
    std::fflush(out);
    DrawBox();
  }

  // Redraws what changed about the buttons.
  void ButtonsChanged() {
    if (!pageShown || inputEnded) return;
    if (screenTty) {
      DrawScreen();
    } else {
      EndBarLine();
      // A log cannot be redrawn, so only the new line of keys is added to it.
      std::fprintf(options.screen, "  %s\n", KeysLine().c_str());
      std::fflush(options.screen);
    }
  }

  // --- input ---

  // Takes the open box's answer; returns the input to deliver.
  UiInput TakeAnswer(UiAnswer answer) {
    // Removed first, so that keys after this one act on the page again and the next redraw shows
    // no box.
    box.reset();
    EndBarLine();
    ScreenLine(std::string("  -> ") + AnswerName(answer));
    std::fflush(options.screen);
    if (progressTty) DrawBar();
    return AnswerInput(answer);
  }

  void Deliver(const std::optional<UiInput>& input) {
    if (input && handler) handler(*input);
  }

  // Unattended from now on: the open box takes its default, and Finish is
  // pressed when it is offered.
  std::vector<UiInput> EndInput() {
    std::vector<UiInput> out;
    inputEnded = true;
    if (box) out.push_back(TakeAnswer(box->defaultAnswer));
    else if (buttons & kUiFinishButton) out.push_back(ButtonInput(UiButton::kFinish));
    return out;
  }

  // Body of the reader thread. It returns when told to stop; when the input ends or fails it
  // leaves the loop instead, and the part after it switches to unattended behaviour.
  void ReadInput() {
    pollfd fds[2] = {{options.inputFd, POLLIN, 0}, {stopPipe[0], POLLIN, 0}};
    for (;;) {
      fds[0].revents = fds[1].revents = 0;
      if (::poll(fds, 2, -1) < 0) {
        if (errno == EINTR) continue;
        break;
      }
      // Checked before the keys, so that a stop is not held up by input still waiting.
      if (fds[1].revents) return;
      // Any event counts, not just readable data: on a hang-up the read below returns 0 or an
      // error and ends the loop.
      if (!fds[0].revents) continue;
      char keys[64];
      ssize_t count = ::read(options.inputFd, keys, sizeof keys);
      if (count < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      if (count <= 0) break;
      for (ssize_t i = 0; i < count; ++i) {
        std::optional<UiInput> input;
        InputHandler target;
        {
          std::lock_guard lock(mutex);
          if (closed) return;
          // Decided key by key under the lock, against the state of that moment. If "yn" arrives
          // in one read with a Yes/No box open, y answers it and n then means Next, if that is
          // enabled.
          input = KeyToInput(keys[i], box ? &*box : nullptr, buttons, cancelEnabled);
          if (input && input->kind == UiInput::Kind::kAnswer) input = TakeAnswer(input->answer);
          target = handler;
        }
        // Called without the mutex, since the handler may show a page or box from this very
        // thread.
        if (input && target) target(*input);
      }
    }
    std::vector<UiInput> inputs;
    InputHandler target;
    {
      std::lock_guard lock(mutex);
      if (closed) return;
      inputs = EndInput();
      target = handler;
    }
    if (target)
      for (const UiInput& input : inputs) target(input);
  }

  void StartReader() {
    // Runs on every SetInputHandler, so an existing reader is kept. An unattended run needs no
    // thread.
    if (reader.joinable() || inputEnded) return;
    if (::pipe(stopPipe) != 0) {
      // Without the pipe the reader could not be stopped, so none is started and the run goes on
      // as unattended.
      inputEnded = true;
      return;
    }
    if (inputTty && ::tcgetattr(options.inputFd, &savedTermios) == 0) {
      termios raw = savedTermios;
      // Keys arrive at once and without echo. With ISIG off Ctrl-C raises no signal but comes in
      // as byte 0x03, which KeyToInput turns into Cancel.
      raw.c_lflag &= ~(ICANON | ECHO | ISIG);
      // A read returns as soon as one byte is there and has no time-out.
      raw.c_cc[VMIN] = 1;
      raw.c_cc[VTIME] = 0;
      rawMode = ::tcsetattr(options.inputFd, TCSANOW, &raw) == 0;
    }
    reader = std::thread([this] { ReadInput(); });
  }

  // Call it without the mutex, which the reader may need before it can end, and from a thread
  // other than the reader, since it joins that thread.
  void StopReader() {
    if (reader.joinable()) {
      char stop = 1;
      (void)!::write(stopPipe[1], &stop, 1);
      reader.join();
    }
    // Closed only after the join, because until then the reader polls one end.
    for (int& fd : stopPipe)
      if (fd >= 0) ::close(fd), fd = -1;
    // Only when raw mode was really set; otherwise savedTermios may hold nothing worth restoring.
    if (rawMode) ::tcsetattr(options.inputFd, TCSANOW, &savedTermios);
    rawMode = false;
  }
};

UiTerminal::UiTerminal(UiTerminalOptions options) : state_(std::make_unique<State>()) {
  State& s = *state_;
  s.options = options;
  // A choice made in the options wins over what isatty says about the stream, here and for the
  // next two.
  s.screenTty = options.screenIsTerminal.value_or(::isatty(::fileno(options.screen)) == 1);
  s.progressTty = options.progressIsTerminal.value_or(::isatty(::fileno(options.progress)) == 1);
  s.inputTty = options.inputIsTerminal.value_or(::isatty(options.inputFd) == 1);
  s.inputEnded = options.unattended;
}

UiTerminal::~UiTerminal() { Close(); }

void UiTerminal::SetInputHandler(InputHandler handler) {
  std::lock_guard lock(state_->mutex);
  // Stored before the reader starts, so the first key already finds it. Later calls only swap the
  // handler.
  state_->handler = std::move(handler);
  if (!state_->closed) state_->StartReader();
}

void UiTerminal::SetTitle(const std::string& title) {
  std::lock_guard lock(state_->mutex);
  state_->title = title;
  // A log is not touched: the new title appears there with the next page printed.
  if (state_->pageShown && state_->screenTty) state_->DrawScreen();
}

void UiTerminal::ShowPage(const UiPageView& page) {
  std::lock_guard lock(state_->mutex);
  State& s = *state_;
  s.page = page;
  s.pageShown = true;
  // Status and progress belong to a page and start afresh; title, buttons and the Cancel state
  // carry over.
  s.status.clear();
  s.position = 0;
  s.high = 100;
  s.lastBucket = -1;
  s.DrawScreen();
}

void UiTerminal::SetWizardButtons(unsigned mask) {
  std::optional<UiInput> press;
  InputHandler target;
  {
    std::lock_guard lock(state_->mutex);
    State& s = *state_;
    // Saves a redraw, and in an unattended run keeps a repeated mask from pressing Finish again.
    if (s.buttons == mask) return;
    s.buttons = mask;
    s.ButtonsChanged();
    if (s.inputEnded && !s.closed && (mask & kUiFinishButton) && !s.box) press = ButtonInput(UiButton::kFinish);
    target = s.handler;
  }
  if (press && target) target(*press);
}

void UiTerminal::EnableCancel(bool enabled) {
  std::lock_guard lock(state_->mutex);
  if (state_->cancelEnabled == enabled) return;
  state_->cancelEnabled = enabled;
  state_->ButtonsChanged();
}

void UiTerminal::SetStatusText(const std::string& text) {
  std::lock_guard lock(state_->mutex);
  State& s = *state_;
  if (s.status == text) return;
  s.status = text;
  // The spinner turns with each new status or progress call, not with time, so it stands still
  // when nothing is reported.
  ++s.spin;
  if (s.progressTty) {
    s.DrawBar();
  } else if (!text.empty()) {
    std::fprintf(s.options.progress, "Status: %s\n", text.c_str());
    std::fflush(s.options.progress);
  }
}

void UiTerminal::SetProgress(int position, int high) {
  std::lock_guard lock(state_->mutex);
  State& s = *state_;
  // At least 1, because it is a divisor below and in BarLine.
  s.high = high > 0 ? high : 1;
  s.position = std::clamp(position, 0, s.high);
  ++s.spin;
  if (s.progressTty) {
    s.DrawBar();
    return;
  }
  // Whole tenths, rounded down: 47 of 100 gives 4 and prints 40%, and nothing more is printed
  // until 50 is reached.
  int bucket = s.position * 10 / s.high;
  if (bucket == s.lastBucket) return;
  s.lastBucket = bucket;
  std::fprintf(s.options.progress, "Progress: %d%%\n", bucket * 10);
  std::fflush(s.options.progress);
}

std::string UiTerminal::FitLine(const std::string& line, int columns) {
  // One column stays free so that the cursor does not reach the edge and wrap. 80 columns leave
  // room for 79 characters; a width of 1 or less gives an empty line.
  const std::size_t room = columns > 1 ? static_cast<std::size_t>(columns - 1) : 0;
  std::size_t characters = 0;
  for (std::size_t at = 0; at < line.size(); ++at) {
    // Continuation bytes of a UTF-8 sequence belong to the character before.
    if ((static_cast<unsigned char>(line[at]) & 0xC0) == 0x80) continue;
    // Reached only at the first byte of a character, so the cut never splits one. With 4 columns,
    // "aébcd" is cut to "aéb", which is four bytes.
    if (characters == room) return line.substr(0, at);
    ++characters;
  }
  return line;
}

void UiTerminal::SetAnimation(const std::string&, bool playing) {
  std::lock_guard lock(state_->mutex);
  // Takes effect when the bar is next drawn; the file itself cannot be shown as text.
  state_->animationPlaying = playing;
}

void UiTerminal::ShowBox(const UiBox& box) {
  std::optional<UiInput> answer;
  InputHandler target;
  {
    std::lock_guard lock(state_->mutex);
    State& s = *state_;
    // The bar has no newline after it, so without this the box would start on the bar's row.
    s.EndBarLine();
    s.box = box;
    s.DrawBox();
    // The box is still printed, so a log shows both the question and the answer taken for it.
    if (s.inputEnded) answer = s.TakeAnswer(box.defaultAnswer);
    target = s.handler;
  }
  if (answer && target) target(*answer);
}

void UiTerminal::Close() {
  {
    std::lock_guard lock(state_->mutex);
    if (state_->closed) return;
    state_->closed = true;
    state_->EndBarLine();
  }
  // After the block, because the reader may be waiting for the mutex and could not end while it is
  // held here.
  state_->StopReader();
}

std::optional<UiInput> UiTerminal::KeyToInput(char key, const UiBox* openBox, unsigned buttons, bool cancelEnabled) {
  // An open box takes every key, and one that does not fit it is ignored. So n means No here and
  // Next only when no box is open.
  if (openBox) {
    switch (key) {
      case '\r':
      case '\n':
      case ' ':
        return AnswerInput(openBox->defaultAnswer);
      case 'y':
      case 'Y':
        if (openBox->yesNo) return AnswerInput(UiAnswer::kYes);
        break;
      case 'n':
      case 'N':
        if (openBox->yesNo) return AnswerInput(UiAnswer::kNo);
        break;
      case 'o':
      case 'O':
        if (!openBox->yesNo) return AnswerInput(UiAnswer::kOk);
        break;
      case kEscape:
        // Escape declines where that is possible; a box with OK alone can only be acknowledged.
        return AnswerInput(openBox->yesNo ? UiAnswer::kNo : UiAnswer::kOk);
      default:
        break;
    }
    return std::nullopt;
  }
  switch (key) {
    case 'n':
    case 'N':
      if (buttons & kUiNextButton) return ButtonInput(UiButton::kNext);
      break;
    case '\r':
    case '\n':
      // Next comes first, so Enter finishes only on a page that does not offer Next.
      if (buttons & kUiNextButton) return ButtonInput(UiButton::kNext);
      if (buttons & kUiFinishButton) return ButtonInput(UiButton::kFinish);
      break;
    case 'f':
    case 'F':
      if (buttons & kUiFinishButton) return ButtonInput(UiButton::kFinish);
      break;
    case 'b':
    case 'B':
      if (buttons & kUiBackButton) return ButtonInput(UiButton::kBack);
      break;
    case 'c':
    case 'C':
    case 'q':
    case 'Q':
    case kEscape:
    case kCtrlC:
      if (cancelEnabled) return ButtonInput(UiButton::kCancel);
      break;
    default:
      break;
  }
  return std::nullopt;
}

std::string UiTerminal::BarLine(int position, int high, const std::string& status, char spinner) {
  if (high <= 0) high = 1;
  position = std::clamp(position, 0, high);
  // Rounded down, so the bar is full only at the very end: 50 of 200 gives 50 * 30 / 200 = 7 cells
  // and 25%. The wider type keeps the product from overflowing.
  int filled = static_cast<int>(static_cast<long long>(position) * kBarWidth / high);
  int percent = static_cast<int>(static_cast<long long>(position) * 100 / high);
  std::string line;
  line.reserve(kBarWidth + 16 + status.size());
  line.push_back('[');
  line.append(static_cast<std::size_t>(filled), '#');
  line.append(static_cast<std::size_t>(kBarWidth - filled), '-');
  line.append("] ");
  const std::string number = std::to_string(percent);
  // Pads the number to three places, so that the text after it does not shift between 7, 25 and
  // 100.
  line.append(3 - std::min<std::size_t>(3, number.size()), ' ');
  line.append(number);
  line.append("%  ");
  line.push_back(spinner);
  if (!status.empty()) {
    line.push_back(' ');
    line.append(status);
  }
  return line;
}

}  // namespace platform
