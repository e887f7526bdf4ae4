// FrameBox and EditControl: hooks, focus hand-on and the command dispatch.
#include "backup/framework/editing/editing_widget.h"

#include "backup/widgets/draw/screen.h"
#include "backup/widgets/gui_root.h"
#include "backup/widgets/widget_geometry.h"

namespace {
// Turns widget messages into overridable calls in two layers. FrameBox::Message makes pointer
// positions relative to the client area for the pointer hooks, hands keys to Key and passes a
// gained focus down to a selectable descendant. EditControl wraps each key in an EditCommand and
// sends it through the virtual DoCommand, which picks the handler. Clicked signals go straight
// from EditControl::Message to OnClicked, so an override of DoCommand does not see them.
constexpr std::uint16_t kBoxStatus = 0x8200;
}  // namespace

// FrameBox.

FrameBox::FrameBox(const Rect& b, std::uint16_t boxStyle) : Widget(b, 0, boxStyle) {
  colors[0] = 0;
  typeCode = kTypeCode;
  status |= kBoxStatus;
  InitClient();
}

FrameBox::FrameBox(std::uint16_t boxStyle) : Widget(0, boxStyle) {
  bounds = geo::Make(0, 0, 20, 20);
  client = bounds;
  clip = bounds;
  colors[0] = 0;
  typeCode = kTypeCode;
  status |= kBoxStatus;
  InitClient();
}

FrameBox::~FrameBox() = default;

void FrameBox::Draw() {
  BeginDraw();
  DrawFrame(1);
  DrawChildren();
  EndDraw();
}

void FrameBox::DrawFrame(int flag) {
  if (flag == 0) return;
  const int kind = style & 0x1F;
  // The low five bits of the style choose the border: style 0x22 gives kind 2 and border 1, 0x30
  // gives kind 16 and border 5, and other kinds get 0.
  const int border = kind == 2 ? 1 : kind == 16 ? 5 : 0;
  DrawRect(bounds, ColorSet(1, colors[0], ColorSet::kFilled), border);
}

void FrameBox::Add(Widget* child, int draw) {
  if (child == nullptr || child == firstChild) return;
  // Read before the base call, so that the test below sees the child's state on arrival: a child
  // that was already visible does not take the focus.
  const bool wasVisible = child->HasStatus(gui_status::kVisible);
  Widget::Add(child, draw);
  if (!wasVisible && HasStatus(gui_status::kVisible) && HasStatus(gui_status::kFocusPath) &&
      child->HasStatus(gui_status::kSelectable) && !child->HasStatus(gui_status::kDecoration)) {
    MoveFocusTo(child);
  }
}

void FrameBox::Resize(const Rect& b) {
  Widget::Resize(b);
  for (Widget* c = firstChild; c != nullptr; c = c->next) {
    GuiMessage changed(GuiMessage::kParentResized, c);
    changed.source = this;
    c->Message(changed);
  }
}

// Goes down the tree without backing up: the first selectable child that is no decoration is
// chosen, then its own children are tried. If none of those qualifies, the last choice stands and
// its later siblings are not tried. A child with kKeepsFocus ends the descent.
void FrameBox::FocusFirstChild() {
  Widget* chosen = nullptr;
  Widget* w = firstChild;
  while (w != nullptr) {
    if (!w->HasStatus(gui_status::kSelectable) || w->HasStatus(gui_status::kDecoration)) {
      w = w->next;
      continue;
    }
    chosen = w;
    if (w->HasStatus(gui_status::kKeepsFocus)) break;
    w = w->firstChild;
  }
  if (chosen != nullptr && !chosen->HasStatus(gui_status::kFocusPath)) MoveFocusTo(chosen);
}

std::uint16_t FrameBox::Message(GuiMessage& m) {
  switch (m.type) {
    case GuiMessage::kClose:
      Destroy(this);
      return 1000;
    case GuiMessage::kPenMove:
    case GuiMessage::kPenDown:
    case GuiMessage::kPenUp: {
      GuiPoint p{static_cast<std::int16_t>(m.X() - client.left), static_cast<std::int16_t>(m.Y() - client.top)};
      if (m.type == GuiMessage::kPenMove) {
        PointerMove(p);
      } else if (m.type == GuiMessage::kPenDown) {
        PointerDown(p);
      } else {
        PointerUp(p);
      }
      return 0;
    }
    case GuiMessage::kFocusGained: {
      const std::uint16_t answer = Widget::Message(m);
      GuiRoot* root = GuiGetRoot();
      // Checked after the base handler, so a focus that has meanwhile gone elsewhere is left
      // alone.
      if (root != nullptr && root->Focus() == this && !HasStatus(gui_status::kKeepsFocus)) FocusFirstChild();
      return answer;
    }
    case GuiMessage::kVScroll:
    case GuiMessage::kHScroll:
      return 0;
    case GuiMessage::kKey:
      Key(m);
      return 0;
    default:
      return Widget::Message(m);
  }
}

// EditControl.

EditControl::EditControl(const Rect& b, std::uint16_t controlStyle) : FrameBox(b, controlStyle) {}

EditControl::EditControl(std::uint16_t controlStyle) : FrameBox(controlStyle) {}

int EditControl::DoCommand(EditCommand& command) {
  switch (command.kind) {
    case EditCommand::kCommand1: OnCommand1(command); return 1;
    case EditCommand::kCommand2: OnCommand2(command); return 1;
    case EditCommand::kCommand3: OnCommand3(command); return 1;
    case EditCommand::kClicked: return OnClicked(command);
    case EditCommand::kCharacter: OnCharacter(command); return 1;
    case EditCommand::kSpecialKey: OnSpecialKey(command); return 1;
    default: return 0;
  }
}

std::uint16_t EditControl::Message(GuiMessage& m) {
  // Application messages share numbers with a few signal types; they are
  // never clicked signals of a child.
  if (GuiMessage::IsSignal(m.type) && GuiMessage::SignalNumber(m.type) == gui_signal::kClicked) {
    EditCommand command(EditCommand::kClicked, GuiMessage::SignalId(m.type));
    // A zero answer lets the signal go on to FrameBox as an ordinary message.
    if (OnClicked(command) != 0) return 0;
  }
  return FrameBox::Message(m);
}

void EditControl::Key(GuiMessage& m) {
  const std::uint16_t c = m.code;
  EditCommand command;
  // These keys are tested before the 256 limit, so they arrive as special keys whatever their
  // code; of the rest, codes up to 255 become characters.
  if (c == gui_key::kBackspace || c == gui_key::kDelete || (c >= gui_key::kUp && c <= gui_key::kRight)) {
    command = EditCommand(EditCommand::kSpecialKey, c);
  } else if (c < 256) {
    command = EditCommand(EditCommand::kCharacter, c);
  } else {
    command = EditCommand(EditCommand::kSpecialKey, c);
  }
  DoCommand(command);
}
