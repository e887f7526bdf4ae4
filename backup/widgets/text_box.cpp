/*
 * Breaks a text into lines, scrolls it and draws it inside a window, while the mixin holds the
 * text itself. Changes of text, font, size or scroll mode lead to LayoutLines, which counts the
 * lines and records the byte offsets of a stretch of them around topLine_. LinePointer reads that
 * table for drawing and rebuilds it for a line outside it. Bars and layout depend on each other,
 * since a bar narrows the client and so moves the line breaks; layout therefore runs again when
 * the bars change. Scroll messages set topLine_ or hOffset_.
 */
#include "backup/widgets/text_box.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "backup/widgets/draw/screen.h"
#include "backup/widgets/draw/scroll_bar.h"
#include "backup/widgets/widget_geometry.h"

namespace {

// The cast matters where char is signed: a lead byte would otherwise be negative.
bool Lead(char c) { return GuiIsLeadByte(static_cast<std::uint8_t>(c)); }

// A lead byte right before the terminator counts as one byte, so a walk by this size never steps
// over the end.
int CharSize(const char* p) { return Lead(*p) && p[1] != '\0' ? 2 : 1; }

// The first n bytes, less a lead byte left at the end.
std::size_t CutBytes(const char* text, std::size_t length, std::size_t n) {
  if (length <= n) return length;
  std::size_t i = 0;
  while (i < n) {
    const std::size_t size = static_cast<std::size_t>(CharSize(text + i));
    // A character that would cross the limit is left out whole: "a\xEC\x41" cut to 2 bytes gives
    // 1.
    if (i + size > n) break;
    i += size;
  }
  return i;
}

// Bytes of the first n characters.
std::size_t CharBytes(const char* text, std::size_t n) {
  std::size_t i = 0;
  // Stops at the terminator, so n may be larger than the text. AppendText passes a number of bytes
  // to drop as n; as a character has at least one byte, at least that many go.
  for (std::size_t c = 0; c < n && text[i] != '\0'; ++c) i += static_cast<std::size_t>(CharSize(text + i));
  return i;
}

// Marks a table slot without a line, and is LineOffset's answer for a line that does not exist.
constexpr std::uint16_t kUnused = 0xFFFF;

}  // namespace

// The mixin copies or borrows the text depending on the style. The length limit is only known
// afterwards, so a text that is too long is laid out first and then replaced by a cut copy.
TextBox::TextBox(const Rect& b, std::uint16_t boxId, std::uint16_t boxStyle, const char* text,
                 std::uint16_t maxLength)
    : Window(b, boxStyle), TextMixin(text, (boxStyle & 0x2100) != 0 ? 1 : 0, 8) {
  id = boxId;
  colors[0] = 0;
  colors[1] = 1;
  colors[2] = 1;
  colors[3] = 0;
  typeCode = gui_type::kTextBox;
  maxLength_ = maxLength > kMaxBytes ? kMaxBytes : maxLength;
  // Must come before LayoutLines, which divides by it.
  lineHeight_ = static_cast<std::uint16_t>(TextHeight("A", TextMixin::Font()));
  if ((boxStyle & (text_box_style::kInteractive | text_box_style::kInteractiveToo)) != 0) {
    status |= gui_status::kTextual;
  } else {
    status &= static_cast<std::uint16_t>(~0x0244);
  }
  // The extra slot stays unused for good, so LinePointer may read the slot after the last line of
  // a full table.
  table_.reset(new std::uint16_t[kTableSize + 1]);
  std::fill(table_.get(), table_.get() + kTableSize + 1, kUnused);
  LayoutLines();
  if (text != nullptr && (Text() == nullptr ? text[0] != '\0' : Length() >= maxLength_)) {
    // Too long for the mixin or for the box: store a cut copy.
    TakeCopy();
    // The string dies with this statement. That is allowed because the mixin owns its text by now
    // and does not keep the pointer.
    SetText(std::string(text).c_str());
  }
}

TextBox::~TextBox() = default;

int TextBox::Length() const { return Text() != nullptr ? static_cast<int>(std::strlen(Text())) : 0; }

// A box that borrowed its text becomes an owning one here.
void TextBox::StoreInMixin(const char* text) {
  TakeCopy();  // the texts stored here are temporary copies
  SetTextOnly(text);
}

// ---- Text ---------------------------------------------------------------

void TextBox::SetText(const char* text) {
  // A text of exactly maxLength_ bytes also comes this way, but CutBytes returns it whole.
  if (text != nullptr && std::strlen(text) >= maxLength_) {
    const std::size_t keep = CutBytes(text, std::strlen(text), maxLength_);
    StoreInMixin(std::string(text, keep).c_str());
  } else if (text != nullptr && Text() != nullptr && text >= Text() && text <= Text() + Length()) {
    // The new text lies inside the box's own buffer, such as Text() + 3. It is copied out first,
    // since storing may overwrite or free what is being read.
    StoreInMixin(std::string(text).c_str());
  } else {
    SetTextOnly(text);
  }
  LayoutLines();
  // The view has reached the end of the text. ScrollToEnd also brings the bars up to date, so the
  // other branch is not needed then.
  if (topLine_ != 0 && topLine_ + visibleLines_ >= lineCount_) {
    ScrollToEnd();
  } else if (scrollMode_ != 0 && UpdateScrollBars()) {
    // The bars changed the client's width, so the lines break elsewhere; the bars then need the
    // new count.
    LayoutLines();
    UpdateScrollBars();
  }
  if (HasStatus(gui_status::kVisible)) InvalidateClient();
}

void TextBox::SetTextFromTop(const char* text) {
  // Cleared before SetText, which would otherwise keep the old position or go to the end.
  topLine_ = 0;
  SetText(text);
}

void TextBox::SetFont(const GuiFont* font) {
  TextMixin::SetFont(font);
  lineHeight_ = static_cast<std::uint16_t>(TextHeight("A", TextMixin::Font()));
  LayoutWithBars();
  if (HasStatus(gui_status::kVisible)) InvalidateClient();
}

// Adds to the end and, when the limit is passed, drops characters from the front, so the newest
// text is what stays. The box then shows its end.
void TextBox::AppendText(const char* text, int redraw) {
  if (text == nullptr || text[0] == '\0') return;
  // Copied first because the text may point into the buffer that is about to be replaced.
  const std::string appended(text);
  const std::size_t d = appended.size();
  const std::size_t maximum = maxLength_;
  if (Text() == nullptr) {
    std::size_t from = 0;
    if (d > maximum) from = CharBytes(appended.c_str(), d - maximum);
    SetText(appended.c_str() + from);
    if (redraw != 0) Draw();
    return;
  }
  std::string current(Text());
  const std::size_t c = current.size();
  std::size_t currentFrom = 0;
  std::size_t appendedFrom = 0;
  if (c + d >= maximum) {
    // With a limit of 10, 8 bytes present and 5 new ones the excess is 3: the first three
    // characters go and 5 + 5 remain. With 4 present and 12 new the excess of 6 is more than the
    // old text, so all of it goes, and the first two new characters as well.
    const std::size_t excess = c + d - maximum;
    if (c >= excess) {
      currentFrom = CharBytes(current.c_str(), excess);
    } else {
      currentFrom = c;
      if (d > maximum) appendedFrom = CharBytes(appended.c_str(), d - maximum);
    }
  }
  const std::string joined = current.substr(currentFrom) + appended.substr(appendedFrom);
  // The joined text is within the limit already, so it needs no cut by SetText.
  StoreInMixin(joined.c_str());
  LayoutWithBars();
  ScrollToEnd();
  if (redraw != 0) Draw();
}

// ---- Lines --------------------------------------------------------------

const char* TextBox::NextLine(const char* start, int maxWidth) {
  // Null means that no further line starts; the walks in BuildTable end on it.
  if (start == nullptr || *start == '\0') return nullptr;
  // Measuring each character is costly, so it is done only for wrapping or for the widest line
  // that the horizontal bar needs.
  const bool measure = (style & (text_box_style::kWordWrap | text_box_style::kCharWrap)) != 0 ||
                       (scrollMode_ & (gui_scroll::kHorizontalAlways | gui_scroll::kHorizontalAuto)) != 0;
  const char* breakAfter = nullptr;
  int width = 0;
  for (const char* p = start; *p != '\0';) {
    // A CR or CR LF always starts a line, an empty one at the text's end;
    // only a final LF leaves no line after it.
    if (*p == '\r') return p[1] == '\n' ? p + 2 : p + 1;
    if (*p == '\n') return p[1] != '\0' ? p + 1 : nullptr;
    const int size = CharSize(p);
    // A space is a break even if it is the character that overflows, as it may vanish at the
    // line's end. Commas and hyphens must fit first, so they are noted after the measuring.
    if (*p == ' ') breakAfter = p;
    if (measure) {
      width += Widget::TextWidth(p, TextMixin::Font(), size);
      if (width > widest_) widest_ = static_cast<std::uint16_t>(std::min(width, 0xFFFF));
      if (width >= maxWidth) {
        // A line always takes at least one character, so the walk moves on.
        if ((style & text_box_style::kCharWrap) != 0) return p == start ? p + size : p;
        if ((style & text_box_style::kWordWrap) != 0) {
          // If the d of "ab cd" is the first to reach the limit, the next line starts at the c. A
          // word without a break before it is split where it overflows.
          if (breakAfter != nullptr) return breakAfter + CharSize(breakAfter);
          return p == start ? p + size : p;
        }
      }
    }
    if (*p == ' ' || *p == ',' || *p == '-') breakAfter = p;
    p += size;
  }
  return nullptr;
}

// Fills the table from the given line on. Line starts depend on all text before them, so the walk
// begins at the top each time. Without recount it stops once the table is full and keeps the known
// line count.
void TextBox::BuildTable(int first, bool recount) {
  if (first < 0) first = 0;
  tableFirst_ = tableLast_ = static_cast<std::uint16_t>(first);
  widest_ = 0;
  std::fill(table_.get(), table_.get() + kTableSize + 1, kUnused);
  const char* text = Text();
  if (text == nullptr || text[0] == '\0') {
    // An empty text still counts as one line.
    lineCount_ = 1;
    return;
  }
  const int maxWidth = geo::Width(client) - 5;
  const char* p = text;
  int line = 0;
  for (; line < first && p != nullptr; ++line) p = NextLine(p, maxWidth);
  if (p == nullptr) {
    // The text ends before that line: an empty table, the count as walked.
    if (recount) lineCount_ = static_cast<std::uint16_t>(std::max(1, line));
    return;
  }
  // Starts from the lines skipped and adds one for each line found, both in the table and beyond
  // it.
  if (recount) lineCount_ = static_cast<std::uint16_t>(first);
  for (int k = 0; k < kTableSize && p != nullptr; ++k) {
    table_[k] = static_cast<std::uint16_t>(p - text);
    tableLast_ = static_cast<std::uint16_t>(first + k);
    if (recount) ++lineCount_;
    p = NextLine(p, maxWidth);
  }
  if (recount) {
    while (p != nullptr) {
      ++lineCount_;
      p = NextLine(p, maxWidth);
    }
  }
}

void TextBox::LayoutLines() {
  // Two pixels stay free at the top and bottom: a client 100 high with lines of 9 shows 96 / 9 =
  // 10.
  visibleLines_ = lineHeight_ == 0 ? 1 : static_cast<std::uint16_t>(std::max(0, (geo::Height(client) - 4) / lineHeight_));
  // Starting 25 lines above the view lets short scrolls upwards use the same table.
  BuildTable(topLine_ - 25, true);
  ScrollInfo info;
  VerticalScrollInfo(&info);
  if (lineCount_ < topLine_ + info.visible) topLine_ = static_cast<std::uint16_t>(std::max(0, lineCount_ - info.visible));
}

void TextBox::LayoutWithBars() {
  LayoutLines();
  // The layout is repeated at most once. The result of the second update is ignored, so a bar that
  // comes and goes cannot keep this running.
  if (scrollMode_ != 0 && UpdateScrollBars()) {
    LayoutLines();
    UpdateScrollBars();
  }
}

// Gives a line's start inside the stored text, so it is not terminated at the line's end and is
// good only until the text changes. The length leaves out the line break. Null means no such line,
// with length 0.
const char* TextBox::LinePointer(int line, int* length) {
  if (length != nullptr) *length = 0;
  const char* text = Text();
  if (text == nullptr || line < 0) return nullptr;
  if (line < tableFirst_) {
    BuildTable(line - 25, false);
  } else if (line > tableLast_) {
    // Going down, 50 lines before the wanted one are kept; kTableSize must be above 50 for that
    // line to be in the table.
    BuildTable(line - 50, false);
  }
  if (line < tableFirst_ || line > tableLast_) return nullptr;
  const int k = line - tableFirst_;
  if (table_[k] == kUnused) return nullptr;
  const char* start = text + table_[k];
  int n = 0;
  if (table_[k + 1] != kUnused) {
    // The next line's start includes the line break in the length; it is taken off below.
    n = table_[k + 1] - table_[k];
  } else {
    for (const char* p = start; *p != '\0' && *p != '\r' && *p != '\n'; p += CharSize(p)) n += CharSize(p);
  }
  // Drop the line end, never the second byte of a two-byte character: the
  // y-bar ends in 0x0D, and "\xee\x0d\n" lost both its last bytes.
  auto endsTwoByte = [start](int count) {
    // A byte alone does not tell whether it is the second of a pair, so the characters are walked
    // from the line's start.
    int lastStart = 0;
    for (int i = 0; i < count; i += CharSize(start + i)) lastStart = i;
    return count > 0 && count - lastStart == 2;
  };
  if (n > 0 && !endsTwoByte(n) && start[n - 1] == '\n') --n;
  if (n > 0 && !endsTwoByte(n) && start[n - 1] == '\r') --n;
  if (length != nullptr) *length = n;
  return start;
}

std::uint16_t TextBox::LineOffset(int line) {
  const char* p = LinePointer(line, nullptr);
  return p != nullptr ? static_cast<std::uint16_t>(p - Text()) : kUnused;
}

// ---- Scrolling ----------------------------------------------------------

void TextBox::ScrollTo(int line) {
  int top = line;
  // The lower limit is applied last: 3 lines with 10 visible give -7, which becomes 0.
  if (top + visibleLines_ >= lineCount_) top = lineCount_ - visibleLines_;
  if (top < 0) top = 0;
  topLine_ = static_cast<std::uint16_t>(top);
  // Runs after topLine_ is set, because the table is built around it.
  LayoutWithBars();
  if (HasStatus(gui_status::kVisible)) {
    InvalidateClient();
    Draw();
  }
}

void TextBox::ScrollToEnd() { ScrollTo(lineCount_); }

// Hands the vertical bar a click from id 1001 instead of changing topLine_ here; LineUp does the
// same with 1000. Returns 0 without a bar or at the end, as with position 2, 10 visible and a
// maximum of 12.
int TextBox::LineDown() {
  if (vbar_ == nullptr) return 0;
  ScrollInfo info;
  VerticalScrollInfo(&info);
  if (info.position + info.visible >= info.maximum) return 0;
  GuiMessage m(GuiMessage::SignalType(1001, gui_signal::kClicked), vbar_);
  m.code = 1001;
  vbar_->Message(m);
  return 1;
}

int TextBox::LineUp() {
  if (vbar_ == nullptr || topLine_ == 0) return 0;
  GuiMessage m(GuiMessage::SignalType(1000, gui_signal::kClicked), vbar_);
  m.code = 1000;
  vbar_->Message(m);
  return 1;
}

// Counts in lines, while HorizontalScrollInfo counts in pixels. The maximum is at least 1, even
// without text.
void TextBox::VerticalScrollInfo(ScrollInfo* info) {
  info->minimum = 0;
  info->maximum = static_cast<std::int16_t>(Text() != nullptr && lineCount_ > 1 ? lineCount_ : 1);
  info->position = static_cast<std::int16_t>(topLine_);
  info->step = 1;
  info->visible = static_cast<std::int16_t>(visibleLines_);
}

void TextBox::HorizontalScrollInfo(ScrollInfo* info) {
  const int width = geo::Width(client);
  info->minimum = 0;
  info->maximum = static_cast<std::int16_t>(widest_ + 13);
  info->position = hOffset_;
  // The added 1 keeps the step above zero in a very narrow box; a width of 100 gives 7.
  info->step = static_cast<std::int16_t>(width / 16 + 1);
  info->visible = static_cast<std::int16_t>(width - 4);
}

void TextBox::SetScrollMode(std::uint8_t mode) {
  // Set before the layout, since NextLine measures the widest line only when the mode has a
  // horizontal bar.
  scrollMode_ = mode;
  LayoutLines();
  Window::SetScrollMode(mode);
}

void TextBox::Resize(const Rect& b) {
  // The client must have its new size before the lines are broken to its width.
  Window::Resize(b);
  LayoutWithBars();
}

// ---- Drawing ------------------------------------------------------------

void TextBox::PushClientClip() {
  // Only the outermost call saves the clip, so nested calls narrow it further and the last
  // PopClientClip restores the original. Each push needs its pop.
  if (clipNesting_ == 0) savedClip_ = clip;
  ++clipNesting_;
  clip = geo::Intersect(clip, geo::Deflate(client, 2));
}

void TextBox::PopClientClip() {
  if (clipNesting_ == 0) return;
  if (--clipNesting_ == 0) clip = savedClip_;
}

void TextBox::Draw() {
  BeginDraw();
  Window::Draw();
  PushClientClip();
  DrawLines();
  PopClientClip();
  EndDraw();
}

void TextBox::DrawLines() {
  if (Text() == nullptr) return;
  Screen* screen = GuiGetScreen();
  int line = topLine_;
  const int x = client.left - hOffset_ + 2;
  // Only lines that fit whole are drawn: in a client from 0 to 99 with lines of 9 the last starts
  // at 83, the tenth, which agrees with visibleLines_.
  for (int y = client.top + 2; y <= client.bottom - lineHeight_ - 1 && line < lineCount_; y += lineHeight_, ++line) {
    const Rect strip = geo::Make(client.left, y, client.right, y + lineHeight_ - 1);
    if (screen == nullptr || screen->NeedsRedraw(&strip)) {
      DrawLine(line, GuiPoint{static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)}, 0);
    }
  }
}

void TextBox::DrawLine(int line, GuiPoint point, int fill) {
  int length = 0;
  const char* p = LinePointer(line, &length);
  // The buffer only grows, with a few bytes to spare, so most lines reuse it.
  if (lineBufferSize_ < length + 1) {
    lineBuffer_.reset(new char[static_cast<std::size_t>(length) + 8]);
    lineBufferSize_ = static_cast<std::uint16_t>(length + 8);
  }
  std::uint8_t fg = colors[2];
  std::uint8_t bg = colors[0];
  // The highlighted line uses the other colour pair and needs its background painted whatever the
  // caller asked.
  if (line == highlighted_) {
    fg = colors[3];
    bg = colors[1];
    fill = 1;
  }
  if (fill != 0) {
    DrawRect(geo::Make(client.left + 2, point.y, client.right, point.y + lineHeight_ - 1), ColorSet(bg, bg, ColorSet::kFilled),
             0);
  }
  // Comes after the fill, so an empty line still wipes what stood there.
  if (p == nullptr || length == 0) return;
  std::memcpy(lineBuffer_.get(), p, static_cast<std::size_t>(length));
  lineBuffer_[length] = '\0';
  const int width = Widget::TextWidth(lineBuffer_.get(), TextMixin::Font());
  int x = point.x;
  const std::uint16_t align = style & text_box_style::kAlignMask;
  // Right and centred lines ignore the given x, and with it the horizontal offset. In a client 100
  // wide a centred text of 28 starts 36 from the left.
  if (align == text_box_style::kRight) {
    x = client.right - width;
  } else if (align == text_box_style::kCentred) {
    x = client.left + (geo::Width(client) - width) / 2;
  }
  DrawText(x, point.y, lineBuffer_.get(), ColorSet(fg, bg, 0), TextMixin::Font());
}

// ---- Messages -----------------------------------------------------------

std::uint16_t TextBox::Message(GuiMessage& m) {
  switch (m.type) {
    case GuiMessage::kVScroll: {
      const int newTop = m.I32(0);
      if (newTop == topLine_) return 0;
      InvalidateClient();
      // Positive when the view moves up to earlier lines; children then move down by the same
      // number of pixels.
      const int d = topLine_ - newTop;
      ScrollChildren(0, d * lineHeight_, 0);
      topLine_ = static_cast<std::uint16_t>(std::max(0, newTop));
      // Moving pixels works only if the whole client is on the screen; a covered part would be
      // copied along. Otherwise everything is drawn anew.
      const bool uncovered = clipList != nullptr && geo::ContainsRect(clipList->rect, client);
      Screen* screen = GuiGetScreen();
      if (std::abs(d) < visibleLines_ && uncovered && screen != nullptr && lineHeight_ > 0) {
        // Move the lines that stay and draw only those that came into view.
        BeginDraw();
        PushClientClip();
        // Gives back the two pixels that the push took on the right, since the moved area reaches
        // the client's edge, but never goes past the saved clip.
        clip.right = static_cast<std::int16_t>(std::min<int>(clip.right + 2, savedClip_.right));
        const int left = client.left + 2;
        const int right = client.right;
        const int top = client.top + 2;
        const int k = std::abs(d);
        const int stay = visibleLines_ - k;
        const int x = client.left - hOffset_ + 2;
        // With 10 visible lines and a move down by 3, rows 3 to 9 go to the top and rows 7 to 9
        // are drawn. They are filled because old pixels are still there.
        if (d < 0) {
          const Rect area = geo::Make(left, top + k * lineHeight_, right, top + visibleLines_ * lineHeight_ - 1);
          screen->MoveArea(this, area, GuiPoint{static_cast<std::int16_t>(left), static_cast<std::int16_t>(top)});
          for (int i = 0; i < k; ++i) {
            DrawLine(topLine_ + stay + i,
                     GuiPoint{static_cast<std::int16_t>(x), static_cast<std::int16_t>(top + (stay + i) * lineHeight_)}, 1);
          }
        } else {
          // The other way round, rows 0 to 6 move down by 3 and rows 0 to 2 are drawn.
          const Rect area = geo::Make(left, top, right, top + stay * lineHeight_ - 1);
          screen->MoveArea(this, area,
                           GuiPoint{static_cast<std::int16_t>(left), static_cast<std::int16_t>(top + k * lineHeight_)});
          for (int i = 0; i < k; ++i) {
            DrawLine(topLine_ + i, GuiPoint{static_cast<std::int16_t>(x), static_cast<std::int16_t>(top + i * lineHeight_)},
                     1);
          }
        }
        PopClientClip();
        EndDraw();
      } else {
        Draw();
      }
      return 0;
    }
    case GuiMessage::kHScroll: {
      const int offset = m.I32(0);
      if (offset == hOffset_) return 0;
      const int d = hOffset_ - offset;
      // Set before the children move, so drawing from here on uses the new offset.
      hOffset_ = static_cast<std::int16_t>(offset);
      PushClientClip();
      ScrollChildren(d, 0, 1);
      PopClientClip();
      return 0;
    }
    case GuiMessage::kKey:
      if (m.code == gui_key::kPageUp) {
        // May go below 0 or past the end; ScrollTo brings it back into range.
        ScrollTo(topLine_ - visibleLines_);
        return 0;
      }
      if (m.code == gui_key::kPageDown) {
        ScrollTo(topLine_ + visibleLines_);
        return 0;
      }
      return Window::Message(m);
    default:
      return Window::Message(m);
  }
}
