// Progress bar and progress box (see progress.h).
#include "backup/framework/controls/progress.h"

#include <cstdio>
#include <new>

#include "backup/widgets/text_mixin.h"
#include "backup/widgets/widget_geometry.h"

ProgressBar::ProgressBar(const Rect& b, std::uint16_t barStyle, std::int16_t minimum, std::int16_t maximum,
                         std::int16_t value)
    : Widget(b, 0, barStyle), minimum_(minimum), maximum_(maximum), value_(value) {
  colors[0] = 0;
  colors[1] = 1;
  colors[2] = 1;
  colors[3] = 0;
  InitClient();
  // The fill comes before the button, which takes fill_ as its rectangle.
  RecomputeFill();
  if ((style & progress::kBlocks) == 0) {
    // If the allocation fails, bar_ stays null and a solid bar shows only its background.
    bar_ = new (std::nothrow) Button(fill_, 0, (style & progress::kPressedBar) != 0 ? gui_button::kPressed : 0);
    if (bar_ != nullptr) Add(bar_, 0);
  }
  font_ = GuiDefaultFont();
}

ProgressBar::~ProgressBar() = default;  // the bar button is a child

void ProgressBar::RecomputeFill() {
  fill_ = client;
  // An empty or reversed range counts as completely filled; returning here also keeps the
  // divisions below from dividing by zero.
  if (minimum_ >= maximum_) return;
  // The difference of two 16-bit values can reach 65535, so it is taken in 32 bits.
  const std::int32_t span = static_cast<std::int32_t>(maximum_) - minimum_;
  const std::int32_t part = static_cast<std::int32_t>(value_) - minimum_;
  if ((style & progress::kVertical) != 0) {
    // A vertical bar grows upwards from the bottom: with client.bottom 100, height 80 and a range
    // of 0 to 100, value 25 gives fill_.top = 80.
    fill_.top = static_cast<std::int16_t>(client.bottom - geo::Height(client) * part / span);
  } else {
    fill_.right = static_cast<std::int16_t>(client.left + geo::Width(client) * part / span);
  }
}

void ProgressBar::SetValue(std::int16_t value, int redraw) {
  if (value == value_) return;
  InvalidateClient();
  value_ = value;
  RecomputeFill();
  // The button follows the fill even when nothing is drawn now, so the next Draw finds it in the
  // right place.
  if (bar_ != nullptr) bar_->Resize(fill_);
  if (redraw != 0 && HasStatus(gui_status::kVisible)) Draw();
}

int ProgressBar::BlockLength() const {
  const int extent = (style & progress::kVertical) != 0 ? geo::Height(client) : geo::Width(client);
  // A tenth of the length, but at least 5: an extent of 80 gives 8, an extent of 30 gives 5.
  return extent / 10 < 5 ? 5 : extent / 10;
}

void ProgressBar::ValueText(char* out, int size) const {
  if (size <= 0) return;
  out[0] = '\0';
  if ((style & progress::kShowValue) == 0) return;
  if ((style & progress::kPercent) != 0) {
    const std::int32_t span = static_cast<std::int32_t>(maximum_) - minimum_;
    // The percentage counts from the minimum and drops the fraction: in a range of 50 to 150,
    // value 75 gives 25. A range of zero width gives 0.
    const std::int32_t percent = span != 0 ? (static_cast<std::int32_t>(value_) - minimum_) * 100 / span : 0;
    std::snprintf(out, static_cast<std::size_t>(size), "%d%%", static_cast<int>(percent));
  } else {
    std::snprintf(out, static_cast<std::size_t>(size), "%d", static_cast<int>(value_));
  }
}

// Paints back to front: border, background, blocks or button, then the text, which must come last
// to stay readable on top of the bar.
void ProgressBar::Draw() {
  if (!HasStatus(gui_status::kVisible)) return;
  BeginDraw();
  if ((style & progress::kNoBorder) == 0) DrawBorder(colors[0]);
  if ((style & progress::kBlocks) != 0) {
    DrawRect(client, ColorSet(colors[0], colors[0], ColorSet::kFilled), 0);
    const ColorSet block(colors[1], colors[1], ColorSet::kFilled);
    const int length = BlockLength();
    if ((style & progress::kVertical) == 0) {
      Rect r = geo::Make(client.left + 1, client.top + 1, client.left + length - 1, client.bottom - 1);
      // A block appears once the fill has passed its right edge. With client.left 0, length 8 and
      // fill_.right 20, the blocks ending at 7 and 15 are drawn and the one ending at 23 is not.
      // Each is one pixel shorter than the step, which leaves a gap between neighbours.
      while (r.right < fill_.right) {
        DrawRect(r, block, 0);
        r = geo::Offset(r, length, 0);
      }
    } else {
      Rect r = geo::Make(client.left + 1, client.bottom - length + 1, client.right - 1, client.bottom - 1);
      // The vertical form works up from the bottom and stops at the first block whose top the fill
      // has not passed.
      while (fill_.top < r.top) {
        DrawRect(r, block, 0);
        r = geo::Offset(r, 0, -length);
      }
    }
  } else {
    DrawRect(client, ColorSet(colors[0], colors[0], ColorSet::kFilled), 0);
    if (bar_ != nullptr) {
      bar_->SetColor(0, colors[1]);
      bar_->InvalidateClip();
      bar_->Draw();
    }
  }
  if ((style & progress::kShowValue) != 0) {
    char text[16];
    ValueText(text, sizeof text);
    const int tw = TextWidth(text, font_);
    const int th = TextHeight(text, font_);
    const int x = (client.left + client.right) / 2 - tw / 2;
    const int y = (client.top + client.bottom) / 2 - th / 2;
    const Rect textBox = geo::Make(x, y, x + tw - 1, y + th - 1);
    const ColorSet outside(colors[2], colors[2], 0);
    const ColorSet over(colors[3], colors[3], 0);
    const bool vertical = (style & progress::kVertical) != 0;
    // The fill edge: the first column (row) not covered by the bar.
    const int edge = vertical ? fill_.top : fill_.right + 1;
    // A text box from x = 40 to 59 with the edge at 50 is neither fully over the bar nor fully
    // outside it, so it is split below: columns 40 to 49 in one colour, 50 to 59 in the other.
    const bool allOver = vertical ? textBox.top >= edge : textBox.right < edge;
    const bool allOutside = vertical ? textBox.bottom < edge : textBox.left >= edge;
    if (colors[2] == colors[3] || allOutside) {
      DrawText(x, y, text, outside, font_);
    } else if (allOver) {
      DrawText(x, y, text, over, font_);
    } else {
      // The same text is drawn twice at the same place under two clips that meet at the edge, so a
      // letter can change colour in its middle. The widget's own clip is put back afterwards,
      // since later drawing depends on it.
      const Rect saved = clip;
      Rect barPart = saved;
      Rect rest = saved;
      if (vertical) {
        barPart.top = static_cast<std::int16_t>(std::max<int>(barPart.top, edge));
        rest.bottom = static_cast<std::int16_t>(std::min<int>(rest.bottom, edge - 1));
      } else {
        barPart.right = static_cast<std::int16_t>(std::min<int>(barPart.right, edge - 1));
        rest.left = static_cast<std::int16_t>(std::max<int>(rest.left, edge));
      }
      clip = barPart;
      DrawText(x, y, text, over, font_);
      clip = rest;
      DrawText(x, y, text, outside, font_);
      clip = saved;
    }
  }
  EndDraw();
}

ProgressBox::ProgressBox(const Rect& b, const char* title, const char* text, std::uint16_t boxStyle,
                         std::uint16_t buttonFlags, std::int32_t barStyle, const GuiBitmap* icon, Widget* owner)
    : MessageWindow(b, title, text, boxStyle, buttonFlags, icon, owner), barStyle_(barStyle) {
  status &= static_cast<std::uint16_t>(~gui_status::kSelectable);
  AddBar();
}

ProgressBox::ProgressBox(const char* title, const char* text, std::uint16_t boxStyle, std::uint16_t buttonFlags,
                         std::int32_t barStyle, const GuiBitmap* icon, Widget* owner)
    : MessageWindow(title, text, boxStyle, buttonFlags, icon, owner), barStyle_(barStyle) {
  status &= static_cast<std::uint16_t>(~gui_status::kSelectable);
  const bool buttons =
      (boxStyle & gui_msgbox::kStyleButtons) != 0 || (buttonFlags & gui_msgbox::kFlagButtons) != 0;
  Rect taller = bounds;
  taller.bottom = static_cast<std::int16_t>(taller.bottom + (buttons ? 40 : 24));
  Resize(taller);
  // The buttons go down by the same 40 that was added to the height, which opens the space above
  // them for the bar. Text buttons marked as decoration stay where they are.
  for (Widget* c = FirstChild(); c != nullptr; c = c->NextSibling()) {
    if (c->TypeCode() == gui_type::kTextButton && !c->HasStatus(gui_status::kDecoration)) {
      c->Resize(geo::Offset(c->bounds, 0, 40));
    }
  }
  AddBar();
}

ProgressBox::~ProgressBox() = default;  // the bar is a child

// Places the bar by its distance from client.bottom, so any resizing of the box has to be finished
// before this is called.
void ProgressBox::AddBar() {
  Rect r;
  if ((style & gui_msgbox::kStyleButtons) != 0) {
    r = geo::Make(client.left + 10, client.bottom - 56, client.right - 10, client.bottom - 32);
  } else {
    r = geo::Make(client.left + 10, client.bottom - 28, client.right - 10, client.bottom - 4);
  }
  bar_ = new (std::nothrow) ProgressBar(r, static_cast<std::uint16_t>(barStyle_), 0, 100, 0);
  if (bar_ != nullptr) Add(bar_, 1);
}
