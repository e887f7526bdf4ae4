/*
 * Runs a modal dialog whose title and message are kept as calculator text and handed to a dialog
 * port as UTF-8. New text first swaps its glyph uses in the shared basic font, then replaces the
 * stored string, then reaches the port if the dialog is open. Changes from other threads are sent
 * to the dialog's window, and button presses are posted to it, so both are handled in `dispatch`
 * on the dialog's thread. `window_` tells setters whether there is a window to send to, and
 * `loop_` marks a run in progress.
 */
#include "backup/link/dialogs/calc_text_dialog.h"

#include <algorithm>
#include <vector>

#include "backup/link/fonts/calc_font.h"
#include "backup/link/fonts/calc_font_pointers.h"
#include "backup/memstore/text/calc_unicode.h"
#include "backup/memstore/tokens/tok_expand.h"
#include "backup/memstore/tokens/tok_statement.h"
#include "platform/modal_loop.h"
#include "platform/window.h"

namespace {

constexpr int kMessageBandPixels = 11;

bool templateExists(int templateId) {
  switch (templateId) {
    case linkdialogs::kProgressTemplate:
    case linkdialogs::kErrorTemplate:
    case linkdialogs::kInfoTemplate:
    case linkdialogs::kOverwriteQuestionTemplate:
    case linkdialogs::kLockedQuestionTemplate:
      return true;
    default:
      return false;
  }
}

}  // namespace

CalcTextDialog::CalcTextDialog(int templateId) : templateId_(templateId) {}

// Swapping to an empty text only gives up uses, which balances those taken when the texts were
// set.
CalcTextDialog::~CalcTextDialog() {
  swapGlyphs(title_, {});
  swapGlyphs(text_, {});
}

// The new text is added before unused glyphs are released, so a character in both texts stays in
// use: going from "AB" to "BC" keeps B. Without a font nothing is counted.
void CalcTextDialog::swapGlyphs(const std::string& oldText, const std::string& newText) {
  CalcFont* font = linkfonts::ModuleBasicFont();
  if (!font) return;
  font->RemoveText(oldText.c_str());
  font->AddText(newText.c_str());
  font->LoadGlyphsInUse();
  font->ReleaseUnused();
}

// Another thread's call goes through the window. The message carries a pointer to the caller's
// string, so it must be sent and not posted. With no window, on the dialog's own thread, or when
// delivery fails, the title is applied directly.
void CalcTextDialog::SetTitle(const std::string& title) {
  const platform::WindowHandle window = window_.load();
  if (window != platform::kNoWindow && !platform::OwnsWindow(window)) {
    bool delivered = false;
    platform::SendToWindow(window, kSetTitleMessage, reinterpret_cast<std::uintptr_t>(&title), 0, &delivered);
    if (delivered) return;
  }
  applyTitle(title);
}

void CalcTextDialog::SetText(const std::string& tokens) {
  // Token form is expanded here, on the caller's thread; only the plain
  // text crosses to the dialog's thread.
  std::vector<char> plain(kTokLineBytes + 1, 0);
  int length = 0;
  TokTokensToText(tokens.c_str(), plain.data(), &length);
  const std::string text(plain.data());
  const platform::WindowHandle window = window_.load();
  if (window != platform::kNoWindow && !platform::OwnsWindow(window)) {
    bool delivered = false;
    platform::SendToWindow(window, kSetTextMessage, reinterpret_cast<std::uintptr_t>(&text), 0, &delivered);
    if (delivered) return;
  }
  applyText(text);
}

// The glyph swap needs the old `title_`, so it has to come before the assignment.
void CalcTextDialog::applyTitle(const std::string& title) {
  swapGlyphs(title_, title);
  title_ = title;
  if (IsOpen()) linkdialogs::CurrentDialogPort().TextsChanged(CurrentView());
}

void CalcTextDialog::applyText(const std::string& text) {
  swapGlyphs(text_, text);
  text_ = text;
  if (IsOpen()) linkdialogs::CurrentDialogPort().TextsChanged(CurrentView());
}

linkdialogs::DialogView CalcTextDialog::View() const {
  linkdialogs::DialogView view;
  view.kind = linkdialogs::DialogKind::kError;
  view.templateId = templateId_;
  return view;
}

// Template number and texts are filled in after the virtual `View`, so a subclass's values for
// them are overwritten; its other fields are kept.
linkdialogs::DialogView CalcTextDialog::CurrentView() const {
  linkdialogs::DialogView view = View();
  view.templateId = templateId_;
  view.title = memstore::CalcTextToUtf8(title_.c_str());
  view.text = memstore::CalcTextToUtf8(text_.c_str());
  return view;
}

// An unknown template or a run already in progress gives -1. `window_` is set before
// `OnInitDialog`, so the hook can use `Window`. On the way out it is cleared before the window is
// removed, so later setters stop sending to it. `loop_` is cleared last, so calling `Run` from
// `AfterClose` also returns -1.
int CalcTextDialog::Run() {
  if (!templateExists(templateId_) || loop_) return -1;
  platform::ModalLoop loop;
  loop_ = &loop;
  const platform::WindowHandle window =
      platform::OpenWindow([this](const platform::Message& message) { return dispatch(message); });
  window_.store(window);
  OnInitDialog();
  linkdialogs::DialogPort& port = linkdialogs::CurrentDialogPort();
  // The callback captures the window handle by value and not the dialog, and posting leaves the
  // press to the modal loop.
  port.Opened(CurrentView(), [window](int buttonId) {
    platform::PostToWindow(window, kPressMessage, static_cast<std::uintptr_t>(buttonId));
  });
  const auto result = static_cast<int>(loop.Run());
  OnClosing();
  window_.store(platform::kNoWindow);
  platform::RemoveWindow(window);
  port.Closed();
  AfterClose();
  loop_ = nullptr;
  return result;
}

// Does nothing outside `Run`, when `loop_` is null.
void CalcTextDialog::EndDialog(int result) {
  if (loop_) loop_->End(result);
}

void CalcTextDialog::OnCommand(int buttonId) {
  if (buttonId == linkdialogs::kOkButton) {
    EndDialog(linkdialogs::kOkButton);
  } else if (buttonId == linkdialogs::kCancelButton) {
    OnCancel();
  }
}

std::intptr_t CalcTextDialog::OnMessage(const platform::Message&) { return 0; }

std::intptr_t CalcTextDialog::dispatch(const platform::Message& message) {
  switch (message.code) {
    case kPressMessage:
      OnCommand(static_cast<int>(message.first));
      return 0;
    case kSetTitleMessage:
      applyTitle(*reinterpret_cast<const std::string*>(message.first));
      return 1;
    case kSetTextMessage:
      applyText(*reinterpret_cast<const std::string*>(message.first));
      return 1;
    case platform::kMsgTimer:
      OnTimer(static_cast<std::uint32_t>(message.first));
      return 0;
    default:
      return OnMessage(message);
  }
}

// The background is filled even when there is no font.
void CalcTextDialog::DrawMessage(linkfonts::PixelSurface& surface, const linkfonts::CalcRect& control) const {
  surface.Fill(control, surface.backgroundColour);
  const CalcFont* font = linkfonts::ModuleBasicFont();
  if (!font) return;
  const CalcTextSize size = font->Measure(text_.c_str());
  linkfonts::CalcRect rect = control;
  // For a control at left 10 and 100 wide, text 40 wide starts at 10 + 50 - 20 = 40. Text 140 wide
  // would start at -10 and is held at 10, so it overruns on the right only.
  rect.left = std::max(control.left, control.left + control.Width() / 2 - size.width / 2);
  rect.top = control.bottom - kMessageBandPixels;
  font->Draw(text_.c_str(), surface, rect);
}
