#include "backup/apps/numsolve/num_solve_continue_box.h"

#include <new>
#include <utility>

#include "backup/widgets/buttons.h"
#include "backup/widgets/text_box.h"
#include "backup/widgets/widget_geometry.h"

namespace {

constexpr std::uint16_t kYesId = 1006;
constexpr std::uint16_t kNoId = 1007;
constexpr std::uint16_t kTextStyle = 0x0441;
// A label that keeps its own copy of the text, with no frame.
constexpr std::uint16_t kLineStyle = 0x2041;
constexpr std::uint16_t kTextLength = 1000;
// Across the screen above the bottom rows, like the kit's other boxes.
constexpr int kLeft = 5;
constexpr int kRight = 154;
constexpr int kBottom = 130;
constexpr int kHeight = 96;
// From the client's top: the two lines.
constexpr int kFirstLineTop = 5;
constexpr int kSecondLineTop = 15;
// From the box's top: the question.
constexpr int kQuestionTop = 39;
constexpr int kQuestionBottom = 78;
// From the box's left edge and bottom: the buttons.
constexpr int kYesLeft = 30;
constexpr int kNoLeft = 76;
constexpr int kButtonWidth = 39;
constexpr int kButtonTopAboveBottom = 15;
constexpr int kButtonBottomAboveBottom = 3;
constexpr int kTextInset = 5;

}  // namespace

NumSolveContinueBox::NumSolveContinueBox(const char* title, const char* resultLine, const char* differenceLine,
                                         const char* question)
    : MessageWindow(geo::Make(kLeft, kBottom - kHeight + 1, kRight, kBottom), title, nullptr,
                    gui_msgbox::kYes | gui_msgbox::kNo, 0, nullptr, nullptr) {
  const int left = bounds.left + kTextInset;
  const int right = bounds.right - kTextInset;
  for (const auto& [top, text] : {std::pair{kFirstLineTop, resultLine}, std::pair{kSecondLineTop, differenceLine}}) {
    if (auto* line = new (std::nothrow) TextLabel(left, client.top + top, right - left, text, 0, kLineStyle, nullptr))
      Add(line, 1);
  }
  if (auto* box = new (std::nothrow)
          TextBox(geo::Make(left, bounds.top + kQuestionTop, right, bounds.top + kQuestionBottom), 0, kTextStyle,
                  question, kTextLength))
    Add(box, 1);
  // The buttons the base made, moved to their places.
  for (Widget* c = FirstChild(); c != nullptr; c = c->NextSibling()) {
    if (c->TypeCode() != gui_type::kTextButton) continue;
    const int x = c->Id() == kYesId ? kYesLeft : c->Id() == kNoId ? kNoLeft : -1;
    if (x < 0) continue;
    c->Resize(geo::Make(bounds.left + x, bounds.bottom - kButtonTopAboveBottom, bounds.left + x + kButtonWidth,
                        bounds.bottom - kButtonBottomAboveBottom));
  }
}

std::uint16_t NumSolveAskContinue(const char* title, const char* resultLine, const char* differenceLine,
                                  const char* question) {
  auto* box = new (std::nothrow) NumSolveContinueBox(title, resultLine, differenceLine, question);
  return box != nullptr ? box->RunModalAndDestroy() : 1005;
}
