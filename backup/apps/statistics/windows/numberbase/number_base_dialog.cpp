/*
 * Evaluates a typed expression and shows its whole part in decimal and in hexadecimal. Enter leads
 * to Convert, which keeps the digits in digits_ and the decimal text in decimal_. ShowDigits then
 * lays the hexadecimal digits out by the chosen figure and space settings, and the two menus call
 * it again without a new evaluation. The radio buttons and the letter button only help with typing
 * the base letter. While the dialog is open the soft keyboard is shown, and closing puts the
 * earlier layout back.
 */
#include "backup/apps/statistics/windows/numberbase/number_base_dialog.h"

#include <new>
#include <vector>

#include "backup/algebra/kernel/decimal_math/bcd_complex.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/algebra/kernel/number_text/txt_number_format.h"
#include "backup/algebra/kernel/service/cas_service.h"
#include "backup/apps/statistics/windows/editor/stat_list_entry_line.h"
#include "backup/framework/ui/message_boxes.h"
#include "backup/framework/windows/app_main_window.h"
#include "backup/memstore/tokens/tok_statement.h"
#include "backup/widgets/buttons.h"
#include "backup/widgets/color_set.h"
#include "backup/widgets/gui_message.h"
#include "backup/widgets/gui_root.h"
#include "backup/widgets/menu.h"
#include "backup/widgets/widget_geometry.h"

namespace statwin {

namespace {

// The input line and both output lines share kLineId, so Enter is answered alike whichever of them
// sends it: the input line is converted.
constexpr std::uint16_t kEnterSignal = GuiMessage::SignalType(NumberBaseDialog::kLineId, 13);

void AddLabel(Widget& parent, int x, int y, int width, const char* text, std::uint16_t style) {
  auto* label = new (std::nothrow) TextLabel(geo::Make(x, y, x + width, y + 9), text, 0, style);
  if (label != nullptr) parent.Add(label, 0);
}

constexpr std::uint16_t kPlainRadio = gui_menu::kEnabled | gui_menu::kRadio;
// Marks the entry shown as chosen when the menu is first opened, one in each table.
constexpr std::uint16_t kFirstRadio = kPlainRadio | gui_menu::kSelected;
constexpr MenuFullItem kBaseMenuEnd = {nullptr, 0, 0, 0, nullptr};

// Menu tables stand last entry first: the bar adds each entry at the
// front, so "NoSpace" and "Auto" end up at the top.
const MenuFullItem kSpaceItems[] = {{"6Space", -1, 205, kPlainRadio, nullptr},  {"5Space", -1, 204, kPlainRadio, nullptr},
                                    {"4Space", -1, 203, kPlainRadio, nullptr},  {"3Space", -1, 202, kPlainRadio, nullptr},
                                    {"2Space", -1, 201, kPlainRadio, nullptr},  {"NoSpace", -1, 200, kFirstRadio, nullptr},
                                    kBaseMenuEnd};

// Here the id less 300 is the number of figures, with 300 for Auto. The space ids do not follow
// that pattern: 200 is NoSpace but 201 is already 2Space, up to 205 for 6Space.
const MenuFullItem kFigureItems[] = {
    {"13Fig", -1, 313, kPlainRadio, nullptr},  {"12Fig", -1, 312, kPlainRadio, nullptr},
    {"11Fig", -1, 311, kPlainRadio, nullptr},  {"10Fig", -1, 310, kPlainRadio, nullptr},
    {"9Fig", -1, 309, kPlainRadio, nullptr},   {"8Fig", -1, 308, kPlainRadio, nullptr},
    {"7Fig", -1, 307, kPlainRadio, nullptr},   {"6Fig", -1, 306, kPlainRadio, nullptr},
    {"5Fig", -1, 305, kPlainRadio, nullptr},   {"4Fig", -1, 304, kPlainRadio, nullptr},
    {"3Fig", -1, 303, kPlainRadio, nullptr},   {"2Fig", -1, 302, kPlainRadio, nullptr},
    {"1Fig", -1, 301, kPlainRadio, nullptr},   {"Auto", -1, 300, kFirstRadio, nullptr},
    kBaseMenuEnd};

// The bar lays its table out from the last entry: "Space " left of "Figure".
const MenuFullItem kBaseMenus[] = {{"Figure", -1, 131, gui_menu::kEnabled, kFigureItems},
                                   {"Space ", -1, 130, gui_menu::kEnabled, kSpaceItems},
                                   kBaseMenuEnd};

// Whole text within the buffer of `bytes` (terminator included).
std::string Within(const std::string& text, size_t bytes) { return text.size() < bytes ? text : text.substr(0, bytes - 1); }

}  // namespace

NumberBaseDialog::NumberBaseDialog() : DialogWindow(1, 0, "Hex san", nullptr, 2, dialog_mode::kKeyboardHidden) {
  // Numbers are typed on the soft keyboard's page 1; the layout the main
  // window had goes back when the dialog closes.
  if (AppMainWindow* main = AppFindMainWindow()) {
    // Must be read before ShowKeyboard changes the layout, since closing relies on it.
    wasEnlarged_ = main->IsKeyboardLayout();
    main->ShowKeyboard();
    if (Widget* keyboard = AppMainWindow::Keyboard()) AppKeyboardSelectPage(keyboard, 1);
  }
  InitClient();
  // A copy: the menu bar lowers c.top for placing the controls, while client keeps its own top.
  // Draw has to work the same offset out again.
  Rect c = client;
  // The Space and Figure menus above the client area.
  if (auto* bar = new (std::nothrow) MenuBar(kBaseMenus, gui_type::kMenuBar)) {
    Add(bar, 0);
    bar->FitToParent();
    bar->Layout();
    if (bar->bounds.bottom >= c.top) c.top = static_cast<std::int16_t>(bar->bounds.bottom + 1);
    menuBar_ = bar;
  }
  const int x0 = c.left, y0 = c.top, x1 = c.right;
  AddLabel(*this, x0, y0 + 3, 150, "<Input>", 0x4001);
  dec_ = new (std::nothrow) RadioButton(x0 + 5, y0 + 1, "Dec", kDecId, 0x8000);
  hexRadio_ = new (std::nothrow) RadioButton(x0 + 5, y0 + 11, "Hex", kHexId, 0x8000);
  if (dec_ != nullptr) {
    Add(dec_, 0);
    dec_->SetSelected(true);
  }
  if (hexRadio_ != nullptr) Add(hexRadio_, 0);
  // Starts as "h" to match the Dec button selected above; TypeButtonCaption gives the same letter
  // while Hex is not chosen.
  typeButton_ = new (std::nothrow) TextButton(geo::Make(x1 - 35, y0 + 2, x1 - 5, y0 + 14), "h", kTypeButtonId, 0x8080);
  if (typeButton_ != nullptr) Add(typeButton_, 0);
  AddLabel(*this, x0, y0 + 40, 150, "<Output>", 0x4001);
  AddLabel(*this, x0 + 2, y0 + 45, 50, "Decimal", 0x4041);
  decimalLine_ = new (std::nothrow) StatListEntryLine(geo::Make(x0 + 2, y0 + 55, x1 - 2, y0 + 68), kLineId);
  if (decimalLine_ != nullptr) Add(decimalLine_, 0);
  AddLabel(*this, x0 + 2, y0 + 75, 100, "Hexadecimal", 0x4041);
  hexLine_ = new (std::nothrow) StatListEntryLine(geo::Make(x0 + 2, y0 + 85, x1 - 2, y0 + 98), kLineId);
  if (hexLine_ != nullptr) Add(hexLine_, 0);
  // Added last: in front, and it takes the focus.
  input_ = new (std::nothrow) StatListEntryLine(geo::Make(x0 + 2, y0 + 23, x1 - 2, y0 + 36), kLineId);
  if (input_ != nullptr) Add(input_, 0);
}

// Gives the letter of the base that is not selected, because a number in the selected base needs
// no letter.
const char* NumberBaseDialog::TypeButtonCaption() const { return hexSelected_ ? "d" : "h"; }

void NumberBaseDialog::Draw() {
  // One drawing block: a line drawn after the dialog's own block has ended
  // reaches no pixel unless the whole screen is being repainted.
  BeginDraw();
  DialogWindow::Draw();
  // Turns the space taken by the menu bar into an offset from the client top. With client.top 10
  // and a bar ending at 22 the controls start at 23, so top is 13 and the line lies 51 below the
  // client top, between the input line and the "<Output>" label.
  const int top = menuBar_ != nullptr ? menuBar_->bounds.bottom + 1 - client.top : 0;
  DrawClientLine(0, top + 38, client.Width() - 1, top + 38, GuiDefaultColorSet);
  EndDraw();
}

// Cuts the texts to 24 and 28 characters before keeping them. ShowDigits passes decimal_ itself
// back in; Within builds a new string before the assignment, so the text is kept.
void NumberBaseDialog::SetOutputs(const std::string& decimal, const std::string& hex) {
  decimal_ = Within(decimal, 25);
  hex_ = Within(hex, 29);
  if (decimalLine_ != nullptr) {
    decimalLine_->SetText(decimal_.c_str());
    decimalLine_->Draw();
  }
  if (hexLine_ != nullptr) {
    hexLine_->SetText(hex_.c_str());
    hexLine_->Draw();
  }
}

// Returns true only when a number was shown. A failure shows its error, empties both outputs and
// places the caret itself, so the caller must not move the caret afterwards.
bool NumberBaseDialog::Convert() {
  const std::string text = input_ != nullptr && input_->Text() != nullptr ? input_->Text() : "";
  std::vector<char> tokens(kTokLineBytes + 1, 0);
  int consumed = 0;
  int code = TokTextToTokens(text.c_str(), tokens.data(), nullptr, &consumed);
  // Text that cannot be turned into tokens puts the caret at the count of input consumed; errors
  // found later in the evaluation have no such place and use -1.
  int caret = code != 0 ? consumed : -1;
  BcdComplex number{};
  std::uint8_t* stored = nullptr;
  if (code == 0) {
    int error = 0;
    const int kind = CasEvalText(tokens.data(), &number, &stored, &error, 1);
    if (stored != nullptr) {
      CasFree(stored);
      stored = nullptr;
    }
    if (kind == kCasEvalNumber) {
      const std::uint8_t k = BcdComplexKind(number);
      // A complex result is refused with 17, as in the interval dialog.
      code = k == 2 ? 17 : k == 240 ? (error != 0 ? error : 32) : 0;
    } else {
      code = kind == kCasEvalError && error != 0 ? error : 32;
    }
  }
  if (code != 0) {
    AppShowError(code, 0);
    if (input_ != nullptr) input_->SetCaret(caret);
    // Forgets the digits of the previous number, so a later menu choice cannot bring them back
    // beside a failed input.
    digits_ = NumberBaseDigits{};
    SetOutputs("", "");
    return false;
  }
  // Both outputs come from the whole part, so 12.7 shows 12 in decimal and the digits of 12 in
  // hexadecimal.
  const statcalc::Real whole = statcalc::IntPart(statcalc::Real(number.re));
  char buffer[kTxtNumberBytes + 1] = {};
  TxtFormatReal(whole.v, buffer);
  digits_ = NumberBaseMakeDigits(whole);
  // When the number has no digits to show, the text of its status stands in the hexadecimal line,
  // and ShowDigits leaves it there. Otherwise this plain form is replaced at once by the laid-out
  // one.
  SetOutputs(buffer, digits_.status == NumberBaseStatus::Ok ? digits_.digits : NumberBaseStatusText(digits_.status));
  ShowDigits();
  return true;
}

// Works from the saved digits and the two menu ids, so the input line may have changed since
// without affecting the result. The status test keeps a message in the hexadecimal line from being
// overwritten.
void NumberBaseDialog::ShowDigits() {
  if (digits_.status != NumberBaseStatus::Ok) return;
  SetOutputs(decimal_, NumberBaseShowDigits(digits_, figureId_, spaceId_));
}

// Ids outside the menu's range change nothing. The choice stays for later conversions too, because
// Convert ends with ShowDigits.
void NumberBaseDialog::ChooseSpace(int id) {
  if (id < 200 || id > 205) return;
  spaceId_ = id;
  ShowDigits();
}

void NumberBaseDialog::ChooseFigure(int id) {
  if (id < 300 || id > 313) return;
  figureId_ = id;
  ShowDigits();
}

std::uint16_t NumberBaseDialog::Message(GuiMessage& m) {
  if (m.type == GuiMessage::kClose) {
    // The layout is put back before the base class handles the close, as the dialog may be gone
    // afterwards.
    if (AppMainWindow* main = AppFindMainWindow()) {
      if (wasEnlarged_) {
        main->ShowKeyboard();
      } else {
        main->SplitPanes();
      }
    }
    return DialogWindow::Message(m);
  }
  if (m.type == kEnterSignal) {
    // An empty line is ignored and the old outputs stay. The caret is set to -1 only on success,
    // since a failed Convert has already put it where the error is.
    if (input_ != nullptr && input_->Text() != nullptr && input_->Text()[0] != '\0' && Convert()) input_->SetCaret(-1);
    if (GuiRoot* root = GuiGetRoot(); root != nullptr && input_ != nullptr) root->SetFocus(input_);
    return 0;
  }
  // Changes only the letter on the button; the number already typed is neither converted nor
  // altered. This test has to come before the general one for kSelected below, because the radio
  // buttons send the same signal as the menu entries.
  if (m.type == GuiMessage::SignalType(kDecId, gui_signal::kSelected) ||
      m.type == GuiMessage::SignalType(kHexId, gui_signal::kSelected)) {
    hexSelected_ = m.type == GuiMessage::SignalType(kHexId, gui_signal::kSelected);
    if (typeButton_ != nullptr) {
      typeButton_->SetText(TypeButtonCaption());
      typeButton_->Draw();
    }
    return 0;
  }
  if (m.type == GuiMessage::SignalType(kTypeButtonId, gui_signal::kClicked)) {
    // The letter goes to the dialog and then into the input, so "FF"
    // typed then "h" reads as hex.
    GuiMessage key = GuiMessage::Key(hexSelected_ ? 'd' : 'h', 0);
    key.target = this;
    DialogWindow::Message(key);
    if (input_ != nullptr) {
      // A second message is built because each one names its own target.
      GuiMessage typed = GuiMessage::Key(hexSelected_ ? 'd' : 'h', 0);
      typed.target = input_;
      input_->Message(typed);
    }
    return 0;
  }
  // Menu choices arrive as kSelected with the entry's id, and the two id ranges tell Space from
  // Figure. Other ids go on to the base class.
  if (GuiMessage::IsSignal(m.type) && GuiMessage::SignalNumber(m.type) == gui_signal::kSelected) {
    const int id = GuiMessage::SignalId(m.type);
    if (id >= 200 && id <= 205) {
      ChooseSpace(id);
      return 0;
    }
    if (id >= 300 && id <= 313) {
      ChooseFigure(id);
      return 0;
    }
  }
  return DialogWindow::Message(m);
}

void StatRunNumberBaseDialog() {
  auto* dialog = new (std::nothrow) NumberBaseDialog();
  // Waits until the dialog is closed and hands nothing back; if the dialog could not be created,
  // the call simply returns.
  if (dialog != nullptr) dialog->RunModalAndDestroy();
}

}  // namespace statwin
