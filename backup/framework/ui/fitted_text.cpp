// Width-fitted text (see fitted_text.h).
#include "backup/framework/ui/fitted_text.h"

#include <cstring>
#include <new>

#include "backup/memstore/text/char_class.h"

namespace {

// The array has no terminator, so code that appends these two bytes must write the zero itself.
constexpr char kEllipsis[] = {static_cast<char>(0xEE), static_cast<char>(0x8F)};

}  // namespace

FittedTextWidget::FittedTextWidget(const char* text, const GuiFont* font) : Widget(0, 1), TextMixin(text, 0, 0) {
  if (font != nullptr) TextMixin::SetFont(font);
  SetFullText(text);
}

FittedTextWidget::~FittedTextWidget() = default;

void FittedTextWidget::SetFullText(const char* text) {
  const std::size_t n = text != nullptr ? std::strlen(text) : 0;
  full_.reset(new (std::nothrow) char[n + 1]);
  if (full_ != nullptr) {
    if (n > 0) std::memcpy(full_.get(), text, n);
    full_[n] = '\0';
  }
  // The fitted form was cut from the previous text and would be stale.
  fitted_.reset();
}

void FittedTextWidget::SetText(const char* text) {
  SetFullText(text);
  TextMixin::SetText(text);
}

const char* FittedTextWidget::FittedText(int width, const GuiFont* font) {
  if (font != nullptr) TextMixin::SetFont(font);
  const GuiFont* f = TextMixin::Font();
  if (full_ == nullptr) return "";
  const char* full = full_.get();
  if (Widget::TextWidth(full, f) <= width) return full;
  const std::size_t length = std::strlen(full);
  // Room for the whole text, two ellipsis bytes and the terminator.
  std::unique_ptr<char[]> scratch(new (std::nothrow) char[length + 3]);
  fitted_.reset(new (std::nothrow) char[length + 3]);
  if (scratch == nullptr || fitted_ == nullptr) {
    fitted_.reset();
    return "";
  }
  fitted_[0] = '\0';  // nothing fits, not even the ellipsis alone
  // Tries ever longer beginnings and keeps the last one that fits with the ellipsis. For "abcdef"
  // and a width that just holds "abc" plus the ellipsis, i = 0 to 3 are stored, i = 4 is too wide
  // and ends the loop.
  for (std::size_t i = 0; i <= length;) {
    std::memcpy(scratch.get(), full, i);
    scratch[i] = kEllipsis[0];
    scratch[i + 1] = kEllipsis[1];
    scratch[i + 2] = '\0';
    if (Widget::TextWidth(scratch.get(), f) > width) break;
    std::memcpy(fitted_.get(), scratch.get(), i + 3);
    // At the full length full[i] is the terminator, and stepping on would leave the buffer.
    if (i == length) break;
    i += (TxtIsLeadByte(static_cast<std::uint8_t>(full[i])) && full[i + 1] != '\0') ? 2 : 1;
  }
  return fitted_.get();
}
