#pragma once
// FittedTextWidget keeps a text and hands out a version of it that fits a
// pixel width: the whole text when it fits, else the longest leading part
// (never splitting a two-byte character) followed by the ellipsis
// character 0xEE8F. A width too narrow even for the ellipsis alone gives
// the empty text. The widget draws nothing of its own; its owner draws the
// text it gets. One thread (the GUI thread).
#include <memory>

#include "backup/widgets/text_mixin.h"
#include "backup/widgets/widget.h"

class FittedTextWidget : public Widget, public TextMixin {
 public:
  FittedTextWidget(const char* text, const GuiFont* font);
  ~FittedTextWidget() override;

  // Replaces the kept text (null or "" keep ""); drops the fitted form.
  void SetFullText(const char* text);
  // SetFullText, then the mixin's text.
  void SetText(const char* text) override;
  // The text for the width, in `font` when given (it becomes the mixin's
  // font). Owned by the widget, valid until the next call or change.
  const char* FittedText(int width, const GuiFont* font);

  const char* FullText() const { return full_.get(); }
  bool HasFittedForm() const { return fitted_ != nullptr; }

 private:
  std::unique_ptr<char[]> full_;
  std::unique_ptr<char[]> fitted_;
};
