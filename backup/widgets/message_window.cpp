// The message box (see message_window.h).
#include "backup/widgets/message_window.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "backup/memstore/messages/language.h"
#include "backup/widgets/gui_root.h"
#include "backup/widgets/text_box.h"
#include "backup/widgets/widget_geometry.h"

namespace {

constexpr int kOkMessage = 93;
// ModalMessage answers 0 to these two message types and keeps them from Window while the box runs
// modally.
constexpr std::uint8_t kPlatformCommandA = 42;
constexpr std::uint8_t kPlatformCommandB = 43;
constexpr std::uint16_t kTextBoxLength = 1000;
// From this many lines on, text 2 gets a fixed box with a scroll bar.
constexpr int kScrolledLines = 6;
// The widest line of a message text in the computed-size form (the box is
// 150 pixels wide).
constexpr int kWrapWidth = 138;
// Layout 1: the lines its second box shows, and the most it grows to:
// nine lines lift its top to row 1, still on the screen.
constexpr int kStackedLines = 2;
constexpr int kMaxStackedLines = 9;
constexpr int kLineRows = 9;

// fromFlags says which word the bit is tested in: buttonFlags_ when true, style when false. The
// bit alone is ambiguous, since kOk and kEsc are both 0x0020. Table order decides both the
// left-to-right order and which buttons are kept when more than three are asked for.
struct ButtonSpec {
  bool fromFlags;
  std::uint16_t bit;
  int message;  // 0: the caption below
  const char* caption;
  std::uint16_t id;
};

// Creation order of the buttons.
constexpr ButtonSpec kButtons[] = {
    {true, gui_msgbox::kSet, 100, nullptr, 1023},       {true, gui_msgbox::kInput, 97, nullptr, 1022},
    {true, gui_msgbox::kCopyButton, 102, nullptr, 1025}, {false, gui_msgbox::kYes, 98, nullptr, 1006},
    {true, gui_msgbox::kExe, 95, nullptr, 1020},        {false, gui_msgbox::kOk, 93, nullptr, 1002},
    {false, gui_msgbox::kRetry, 0, "Retry", 1008},      {true, gui_msgbox::kGoto, 101, nullptr, 1024},
    {false, gui_msgbox::kNo, 99, nullptr, 1007},        {true, gui_msgbox::kEsc, 96, nullptr, 1021},
    {false, gui_msgbox::kCancel, 94, nullptr, 1003},    {false, gui_msgbox::kAbort, 0, "Abort", 1005},
};

// The ids whose click ends the box. 1025, the id of the kCopyButton entry, is not listed, so that
// click goes on to Window::Message like other messages.
bool ClosingClick(std::uint16_t type) {
  if (!GuiMessage::IsSignal(type) || GuiMessage::SignalNumber(type) != gui_signal::kClicked) return false;
  switch (GuiMessage::SignalId(type)) {
    case 1000: case 1002: case 1003: case 1005: case 1006: case 1007:
    case 1008: case 1020: case 1021: case 1022: case 1023: case 1024:
      return true;
    default:
      return false;
  }
}

// Serves both the box height and the button rectangle, so the two agree; 0 while there is no
// screen.
int OkHeight() { return GuiGetScreen() != nullptr ? GuiGetScreen()->TextHeight(SysMessageText(kOkMessage), GuiGetFont(3)) : 0; }

// Counts style bits 0x0020 to 0x0400 and flag bits 0x0001 to 0x0020, capped at three. The error
// style 0x0022 with no flags gives 1: 0x0020 counts, and 0x0002 lies below the range.
int CountButtons(std::uint16_t style, std::uint16_t flags) {
  int n = 0;
  for (std::uint16_t bit = 0x0020; bit <= 0x0400; bit = static_cast<std::uint16_t>(bit << 1)) n += (style & bit) != 0;
  for (std::uint16_t bit = 0x0001; bit <= 0x0020; bit = static_cast<std::uint16_t>(bit << 1)) n += (flags & bit) != 0;
  return n < gui_msgbox::kMaxButtons ? n : gui_msgbox::kMaxButtons;
}

}  // namespace

// Has to run before AddButtons, which reads buttonFlags_.
void MessageWindow::InitCommon(const GuiBitmap* icon, std::uint16_t flags, Widget* owner) {
  typeCode = gui_type::kMessageWindow;
  colors[0] = 0;
  colors[2] = 1;
  owner_ = owner;
  icon_ = icon;
  buttonFlags_ = flags;
}

MessageWindow::MessageWindow(const Rect& b, const char* title, const char* text, std::uint16_t windowStyle,
                             std::uint16_t flags, const GuiBitmap* icon, Widget* owner)
    : Window(b, windowStyle | gui_border::kThin), TextMixin(text, windowStyle & 0x2000, 14) {
  InitCommon(icon, flags, owner);
  AddTitle(title);
  if (Text() != nullptr) textWidth_ = static_cast<std::uint16_t>(Widget::TextWidth(Text(), TextMixin::Font()));
  AddButtons();
}

MessageWindow::MessageWindow(const char* title, const char* text, std::uint16_t windowStyle, std::uint16_t flags,
                             const GuiBitmap* icon, Widget* owner)
    : Window(windowStyle | gui_border::kThin), TextMixin(text, windowStyle & 0x2000, 14) {
  InitCommon(icon, flags, owner);
  const bool anyButton = (windowStyle & gui_msgbox::kStyleButtons) != 0 || (flags & gui_msgbox::kFlagButtons) != 0;
  // Rows for the buttons are reserved only when a button is asked for. The box then grows
  // downwards step by step, by the title bar and by the text lines, before it is placed.
  const int h = anyButton ? OkHeight() : 0;
  bounds = geo::Make(0, 0, 80, h + 26);
  InitClient();
  if (title != nullptr) {
    AddTitle(title);
    if (titleBar_ != nullptr) bounds.bottom = static_cast<std::int16_t>(bounds.bottom + titleBar_->Height());
  }
  if (Text() != nullptr) {
    const int width = Widget::TextWidth(Text(), TextMixin::Font());
    // The extra 16 cancels the 8 that Draw adds to x for an unbroken text. With a client 150 wide
    // and a text of 100, (150 - 116) / 2 + 8 = 25, the same as (150 - 100) / 2.
    textWidth_ = static_cast<std::uint16_t>(width + 16);
    int lines = 1;
    // A text with line breaks, or wider than the box, is shown whole on as
    // many lines as it needs: centred on one line it would lose both ends.
    if (width > kWrapWidth || std::strpbrk(Text(), "\r\n") != nullptr) {
      wrapped_ = BreakIntoLines(*this, Text(), TextMixin::Font(), kWrapWidth);
      // A text of nothing but spaces or nothing at all can yield no lines; one line's height is
      // reserved even then.
      lines = std::max<int>(1, static_cast<int>(wrapped_.size()));
    }
    bounds.bottom = static_cast<std::int16_t>(bounds.bottom + lines * Widget::TextHeight(Text(), TextMixin::Font()) + 8);
  }
  bounds.right = static_cast<std::int16_t>(bounds.left + 150);
  // Only right and bottom are set again after the growth; client.top already includes the title
  // bar height that AddTitle added.
  client.right = static_cast<std::int16_t>(bounds.right - 1);
  client.bottom = static_cast<std::int16_t>(bounds.bottom - 1);
  if (owner_ != nullptr) {
    owner_->CenterChild(this);
  } else {
    const int w = geo::Width(bounds);
    const int hh = geo::Height(bounds);
    // Both edges are inclusive, so a height of 50 gives rows 81 to 130.
    Resize(geo::Make(5, 130 - hh + 1, 5 + w - 1, 130));
  }
  // The button row is computed from client, so this comes after the box has its final size and
  // place.
  AddButtons();
}

// Takes no owner: owner_ stays null until kShow sets it to the parent.
MessageWindow::MessageWindow(const char* title, const char* text1, const char* text2, std::uint16_t windowStyle,
                             std::uint16_t flags, const GuiBitmap* icon, int layout)
    : Window(geo::Make(5, 72, 154, 130), windowStyle | gui_border::kThin), TextMixin(0, 0) {
  typeCode = gui_type::kMessageWindow;
  colors[0] = 0;
  colors[2] = 1;
  icon_ = icon;
  buttonFlags_ = flags;
  text1_ = text1;
  text2_ = text2;
  AddTitle(title);
  LayOutTexts(layout);
  // LayOutTexts has replaced bounds, so client and clip are taken from it anew. This also undoes
  // the shift AddTitle made to client.top, so the icon offset in Draw counts from the top of the
  // box. AddButtons needs the new client and runs last.
  client = bounds;
  clip = bounds;
  AddButtons();
}

void MessageWindow::AddTextBox(const Rect& r, std::uint16_t boxStyle, const char* text, bool scrolled) {
  auto* box = new (std::nothrow) TextBox(r, 0, boxStyle, text, kTextBoxLength);
  if (box == nullptr) return;
  if (scrolled) {
    box->SetScrollMode(gui_scroll::kVerticalAlways);
    box->Resize(r);
  }
  Add(box, 1);
}

// Builds the text boxes and sets bounds, with the bottom edge held at 130 so that longer texts
// move the top up. With a layout other than 0 or 1, bounds stays as the constructor gave it.
void MessageWindow::LayOutTexts(int layout) {
  if (layout == 1) {
    textWidth_ = 137;
    height1_ = 9;
    width2_ = 137;
    height2_ = 18;
    // Two lines of text 2 fit; a longer one lifts the box (and text 1)
    // by its extra lines, so that none of it hides behind the buttons.
    int extra = 0;
    if (text2_ != nullptr) {
      // A temporary box used only for its line count. It has the same left, right and style as the
      // box added below, because the count depends on the width.
      TextBox measure(geo::Make(10, 90, 147, 111), 0, 0x0441, text2_, kTextBoxLength);
      const int lines = std::min(measure.LineCount(), kMaxStackedLines);
      // Five lines give extra = 27: text 1 moves to rows 50 to 63, text 2 starts at 63 and the box
      // top rises from 64 to 37. The cap of nine lines gives 63 and a top of 1.
      if (lines > kStackedLines) extra = (lines - kStackedLines) * kLineRows;
    }
    height2_ = static_cast<std::uint16_t>(height2_ + extra);
    AddTextBox(geo::Make(10, 77 - extra, 147, 90 - extra), 0x0441, text1_, false);
    AddTextBox(geo::Make(10, 90 - extra, 147, 111), 0x0441, text2_, false);
    bounds = geo::Make(5, 64 - extra, 154, 130);
    return;
  }
  if (layout != 0) return;
  if (icon_ != nullptr) {
    textWidth_ = 116;
    height1_ = 17;
  } else {
    // Text 1 stands beside the icon: without one there is no room for it.
    text1_ = nullptr;
  }
  int lines = 0;
  if (text2_ != nullptr) {
    width2_ = 137;
    TextBox measure(geo::Make(9, 0, 151, 57), 0, 0x0441, text2_, kTextBoxLength);
    lines = measure.LineCount();
    // Up to five lines take 9 rows each, 45 at most; from six on the height stays at 52 and the
    // rest is reached by scrolling.
    height2_ = static_cast<std::uint16_t>(lines < kScrolledLines ? lines * 9 : 52);
  }
  int h = 49;
  if (text1_ != nullptr && text2_ != nullptr) {
    // With an icon, text 1 and three lines of text 2, h = 55 + 17 + 27 = 99 and top = 31. Text 1
    // then takes rows 51 to 72 and text 2 rows 74 to 104.
    h = 55 + height1_ + height2_;
  } else if (text2_ != nullptr) {
    h += height2_;
  } else if (text1_ != nullptr) {
    h += height1_;
  }
  const int top = 130 - h;
  if (text1_ != nullptr) AddTextBox(geo::Make(30, top + 20, 151, top + height1_ + 24), 0x0441, text1_, false);
  if (text2_ != nullptr) {
    // The icon decides the start, not text 1: with an icon, text 2 stays below it even when text 1
    // is null.
    const int y = top + (icon_ != nullptr ? 46 : 20);
    if (lines >= kScrolledLines) {
      AddTextBox(geo::Make(8, y, 150, y + height2_ - 2), 0x8442, text2_, true);
    } else {
      AddTextBox(geo::Make(9, y - 3, 151, y - 3 + height2_ + 3), 0x0441, text2_, false);
    }
  }
  bounds = geo::Make(5, top, 154, 130);
}

MessageWindow::~MessageWindow() = default;

// Fills each line greedily: characters gather in word, and placeWord moves it to the current line
// or starts a new one. Runs of spaces shrink to one, and spaces at the ends of a line vanish. Null
// or empty text gives no lines.
std::vector<std::string> MessageWindow::BreakIntoLines(const Widget& measurer, const char* text, const GuiFont* font,
                                                       int maxWidth) {
  std::vector<std::string> lines;
  if (text == nullptr) return lines;
  std::string line;
  std::string word;
  bool lineOpen = false;
  const auto width = [&](const std::string& t) { return measurer.TextWidth(t.c_str(), font); };
  const auto placeWord = [&] {
    if (word.empty()) return;
    // The width is tested only when the line already has a word, so an overlong word is placed
    // whole on its own line instead of pushing an empty one.
    if (!line.empty() && width(line + " " + word) > maxWidth) {
      lines.push_back(line);
      line.clear();
    }
    line += line.empty() ? word : " " + word;
    word.clear();
    lineOpen = true;
  };
  for (const char* p = text;; ++p) {
    const char c = *p;
    if (c == '\0' || c == '\r' || c == '\n') {
      placeWord();
      // A line break pushes even an empty line, but the end of the text pushes only a line that
      // has a word. "a\n\nb" gives "a", "" and "b", while "a\n" gives just "a".
      if (lineOpen || c != '\0') lines.push_back(line);
      line.clear();
      lineOpen = false;
      if (c == '\0') break;
      // CR LF counts as one break; without the skip, the LF would add an empty line.
      if (c == '\r' && p[1] == '\n') ++p;
      continue;
    }
    if (c == ' ') {
      placeWord();
      continue;
    }
    const std::uint8_t b = static_cast<std::uint8_t>(c);
    // A two-byte character stays whole.
    if (b >= 0x80 && b <= 0xFE && p[1] != '\0') {
      // The lead byte is added here and the second one below, so a second byte is never tested as
      // a space or break. The check of p[1] keeps the loop from stepping past the terminator.
      word += c;
      ++p;
    }
    word += *p;
  }
  return lines;
}

void MessageWindow::AddTitle(const char* title) {
  if (title == nullptr) return;
  titleBar_ = new (std::nothrow) TitleBar(title, 0x2880);
  if (titleBar_ == nullptr) return;
  titleBar_->SetFont(GuiGetFont(1));
  Add(titleBar_, 1);
  client.top = static_cast<std::int16_t>(client.top + titleBar_->Height());
}

// Centres the row in client. Three buttons take 3 * 39 + 2 * 8 = 133 pixels, and each starts 47
// after the last. Only the constructors call this, so a later SetButtonFlags changes the stored
// word but no button.
void MessageWindow::AddButtons() {
  const int n = CountButtons(style, buttonFlags_);
  rowWidth_ = static_cast<std::uint16_t>(n == 0 ? 0 : n * buttonWidth_ + (n - 1) * gui_msgbox::kButtonGap);
  if (n == 0) return;
  const int left = client.left - 1 + (geo::Width(client) - rowWidth_) / 2;
  Rect r = geo::Make(left, client.bottom - OkHeight() - 8, left + buttonWidth_, client.bottom - 5);
  int made = 0;
  for (const ButtonSpec& spec : kButtons) {
    if (made == n) break;
    const std::uint16_t word = spec.fromFlags ? buttonFlags_ : style;
    if ((word & spec.bit) == 0) continue;
    const char* caption = spec.message != 0 ? SysMessageText(spec.message) : spec.caption;
    auto* button = new (std::nothrow) TextButton(r, caption, spec.id, 0x8080);
    if (button == nullptr) return;
    Add(button, 1);
    r = geo::Offset(r, buttonWidth_ + gui_msgbox::kButtonGap, 0);
    ++made;
  }
}

void MessageWindow::RemoveCloseButton() {
  if (titleBar_ != nullptr) titleBar_->RemoveCloseButton();
}

// keys_ sees each message first, and one it handles goes no further.
std::uint16_t MessageWindow::Message(GuiMessage& m) {
  if (keys_.HandleKey(m)) return 0;
  switch (m.type) {
    case GuiMessage::kClose:
      return Window::Message(m);
    case GuiMessage::kShow: {
      if (titleBar_ != nullptr) {
        titleBar_->SendResize(
            geo::Make(client.left, bounds.top + 2, client.right, bounds.top + 1 + titleBar_->Height()));
      }
      Window::Message(m);
      // Gives a box built without an owner a receiver for its result, if it has a parent.
      if (owner_ == nullptr) owner_ = parent;
      keys_.Scan(this);
      keys_.Scan(titleBar_);
      return 0;
    }
    case GuiMessage::kFocusGained:
    case GuiMessage::kFocusLost:
      Window::Message(m);
      if (titleBar_ != nullptr) {
        titleBar_->InvalidateClip();
        titleBar_->Draw();
      }
      return 0;
    default:
      break;
  }
  if (ClosingClick(m.type)) {
    // In a modal run the click is left to Window; the owner is told only when the box runs without
    // one.
    if (modal_ != 0) return Window::Message(m);
    if (owner_ != nullptr) {
      GuiMessage result(GuiMessage::kBoxResult, owner_);
      // The code is the whole signal type, so the owner gets the button id through
      // GuiMessage::SignalId. The owner is called directly, before Destroy, so source still points
      // to a live box during the call. Nothing may use the box after Destroy.
      result.code = m.type;
      result.source = this;
      owner_->Message(result);
    }
    Destroy(this);
    return 0;
  }
  return Window::Message(m);
}

std::uint16_t MessageWindow::RunModal(int dispatchPending, int destroyAfter) {
  keys_.Rearm();
  return Window::RunModal(dispatchPending, destroyAfter);
}

std::uint16_t MessageWindow::ModalMessage(GuiMessage& m) {
  if (m.type == kPlatformCommandA || m.type == kPlatformCommandB) return 0;
  return Window::ModalMessage(m);
}

void MessageWindow::Draw() {
  const ColorSet cs(colors[2], colors[2], 0);
  BeginDraw();
  const Rect saved = bounds;
  // Window draws its frame one pixel smaller, which leaves the last column and row for the two
  // edge lines drawn below. Those lines need the full bounds, so it is restored first.
  bounds.right = static_cast<std::int16_t>(bounds.right - 1);
  bounds.bottom = static_cast<std::int16_t>(bounds.bottom - 1);
  Window::Draw();
  bounds = saved;
  if (icon_ != nullptr) DrawBitmap(client.left + 6, client.top + 23, icon_);
  DrawLine(bounds.left + 1, bounds.bottom, bounds.right, bounds.bottom, cs);
  DrawLine(bounds.right, bounds.bottom, bounds.right, bounds.top + 1, cs);
  DrawRect(geo::Make(bounds.left + 1, bounds.top + 1, bounds.right - 1, bounds.top + 12), cs, 1);
  // With text 1 or text 2 set, the child text boxes show the words and nothing is drawn here.
  if (text1_ == nullptr && text2_ == nullptr && Text() != nullptr) {
    const Rect savedClip = clip;
    clip = geo::Intersect(clip, client);
    const ColorSet ink(colors[2], colors[0], 0);
    if (wrapped_.empty()) {
      const int x = client.left + (geo::Width(client) - textWidth_) / 2 + 8;
      DrawText(x, client.top + 8, Text(), ink, TextMixin::Font());
    } else {
      // Each line centred on its own.
      const int lineHeight = Widget::TextHeight(Text(), TextMixin::Font());
      int y = client.top + 8;
      for (const std::string& line : wrapped_) {
        const int x = client.left + (geo::Width(client) - Widget::TextWidth(line.c_str(), TextMixin::Font())) / 2;
        DrawText(x, y, line.c_str(), ink, TextMixin::Font());
        // The same line height the constructor multiplied by the number of lines, so the text fits
        // the height reserved for it.
        y += lineHeight;
      }
    }
    clip = savedClip;
  }
  EndDraw();
}

// With no owner the box stands at the lower left of the screen. If it cannot be allocated, no
// message appears.
void GuiShowErrorMessage(std::int32_t code) {
  auto* box = new (std::nothrow) MessageWindow(SysMessageText(gui_msgbox::kErrorTitleMessage), SysMessageText(code),
                                               gui_msgbox::kErrorStyle, 0, nullptr, nullptr);
  if (box == nullptr) return;
  box->RunModalAndDestroy();
}
