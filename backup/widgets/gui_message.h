#pragma once
// The widget kit's input and control message, the message types, key codes
// and modifier bits that travel in it.
//
// The record keeps the kit's field order. The pointer fields are native
// pointers, so on a 64-bit host the record is larger than the 24 bytes of a
// 32-bit build; nothing stores or exchanges it as bytes. The payload holds
// a point, a rectangle, one or two 32-bit values, or one pointer.
#include <cstdint>
#include <cstring>

class Widget;
struct GuiMessage;

struct GuiMessage {
  std::uint16_t type = 0;
  std::uint16_t code = 0;
  Widget* target = nullptr;      // null: routed by the GUI root
  Widget* source = nullptr;      // sender, or the widget a message is about
  GuiMessage* link = nullptr;    // the queue's own chain; null in every copy handed out
  std::uint8_t payload[8] = {};  // point: i16 x, i16 y; key: u32 modifier bits
  // The text a paste message from the PC carries (the GUI clipboard text),
  // kept apart from source so that source is always a widget.
  const char* text = nullptr;

  GuiMessage() = default;
  GuiMessage(std::uint16_t t, Widget* to) : type(t), target(to) {}

  static GuiMessage Point(std::uint16_t type, std::int16_t x, std::int16_t y) {
    GuiMessage m;
    m.type = type;
    m.SetPoint(x, y);
    return m;
  }
  static GuiMessage Key(std::uint16_t code, std::uint32_t modifiers) {
    GuiMessage m;
    m.type = kKey;
    m.code = code;
    m.SetU32(0, modifiers);
    return m;
  }
  void SetPoint(std::int16_t x, std::int16_t y) {
    std::memcpy(payload, &x, 2);
    std::memcpy(payload + 2, &y, 2);
  }
  std::int16_t X() const {
    std::int16_t v;
    std::memcpy(&v, payload, 2);
    return v;
  }
  std::int16_t Y() const {
    std::int16_t v;
    std::memcpy(&v, payload + 2, 2);
    return v;
  }
  std::uint32_t Modifiers() const { return U32(0); }
  std::uint32_t U32(int index) const {
    std::uint32_t v;
    std::memcpy(&v, payload + 4 * index, 4);
    return v;
  }
  void SetU32(int index, std::uint32_t v) { std::memcpy(payload + 4 * index, &v, 4); }
  std::int32_t I32(int index) const { return static_cast<std::int32_t>(U32(index)); }
  template <typename T>
  T* Pointer() const {
    T* p;
    std::memcpy(&p, payload, sizeof p);
    return p;
  }
  template <typename T>
  void SetPointer(T* p) {
    std::memcpy(payload, &p, sizeof p);
  }

  // Message types.
  static constexpr std::uint16_t kAdd = 1;
  static constexpr std::uint16_t kRemove = 2;
  static constexpr std::uint16_t kDestroy = 3;
  static constexpr std::uint16_t kResize = 4;
  static constexpr std::uint16_t kClose = 6;
  static constexpr std::uint16_t kHide = 7;
  static constexpr std::uint16_t kShow = 8;
  static constexpr std::uint16_t kPenMove = 9;
  // The code of a pen move that a widget gives back to the root after
  // releasing the pointer: it is posted, so the pen may be up by the time
  // it arrives, and then it is dropped instead of pressing.
  static constexpr std::uint16_t kHandedBackMove = 1;
  static constexpr std::uint16_t kPenDown = 10;
  static constexpr std::uint16_t kPenUp = 11;
  static constexpr std::uint16_t kPenDown2 = 12;
  static constexpr std::uint16_t kPenUp2 = 13;
  static constexpr std::uint16_t kRedraw = 14;
  static constexpr std::uint16_t kDraw = 15;
  static constexpr std::uint16_t kFocusGained = 16;
  static constexpr std::uint16_t kFocusLost = 17;
  static constexpr std::uint16_t kPointerEntered = 18;
  static constexpr std::uint16_t kPointerLeft = 19;
  static constexpr std::uint16_t kExit = 20;
  static constexpr std::uint16_t kBeginDrag = 22;
  static constexpr std::uint16_t kParentResized = 23;
  static constexpr std::uint16_t kVScroll = 24;
  static constexpr std::uint16_t kHScroll = 25;
  static constexpr std::uint16_t kMaximize = 26;
  static constexpr std::uint16_t kRestore = 27;
  static constexpr std::uint16_t kMinimize = 28;
  static constexpr std::uint16_t kTimer = 30;
  static constexpr std::uint16_t kKey = 31;
  static constexpr std::uint16_t kFrameKey = 32;
  static constexpr std::uint16_t kCut = 33;
  static constexpr std::uint16_t kCopy = 34;
  static constexpr std::uint16_t kPaste = 35;
  static constexpr std::uint16_t kBoxResult = 37;
  static constexpr std::uint16_t kDialogResult = 38;
  static constexpr std::uint16_t kFocusRequest = 40;
  static constexpr std::uint16_t kPlatform41 = 41;
  static constexpr std::uint16_t kQuit = 44;
  static constexpr std::uint16_t kForward = 45;
  static constexpr std::uint16_t kClear = 47;
  static constexpr std::uint16_t kCornerPress = 48;
  static constexpr std::uint16_t kFocusMoving = 49;
  static constexpr std::uint16_t kFocusArriving = 50;
  static constexpr std::uint16_t kSaveState = 51;
  static constexpr std::uint16_t kStart = 52;
  static constexpr std::uint16_t kUndo = 3846;

  // Signals: 128 + 16 x id + n.
  static constexpr std::uint16_t kSignalBase = 128;
  static constexpr std::uint16_t SignalType(std::uint16_t id, int n) {
    return static_cast<std::uint16_t>(kSignalBase + 16 * id + n);
  }
  // Application messages 3840 to 3903 share their numbers with the signals
  // of ids 232 to 235; those ids send no signals, so the range is never one.
  static constexpr bool IsSignal(std::uint16_t type) {
    return type >= kSignalBase && !(type >= 3840 && type <= 3903);
  }
  static constexpr bool SignalIdAllowed(std::uint16_t id) { return id < 232 || (id > 235 && id <= 4087); }
  static constexpr std::uint16_t SignalId(std::uint16_t type) {
    return static_cast<std::uint16_t>((type - kSignalBase) / 16);
  }
  static constexpr int SignalNumber(std::uint16_t type) { return (type - kSignalBase) % 16; }
};

// Signal numbers.
namespace gui_signal {
inline constexpr int kResized = 0;
inline constexpr int kFocusIn = 1;
inline constexpr int kFocusOut = 2;
inline constexpr int kClicked = 8;
inline constexpr int kOn = 9;
inline constexpr int kOff = 10;
inline constexpr int kSelected = 11;
inline constexpr int kDeselected = 12;
inline constexpr int kEnter = 13;
}  // namespace gui_signal

// The kit's command ids.
namespace gui_id {
inline constexpr std::uint16_t kClose = 1000;
inline constexpr std::uint16_t kSystemMenu = 1001;
inline constexpr std::uint16_t kOk = 1002;
inline constexpr std::uint16_t kCancel = 1003;
inline constexpr std::uint16_t kApply = 1004;
inline constexpr std::uint16_t kMaximize = 1008;
inline constexpr std::uint16_t kMinimize = 1009;
inline constexpr std::uint16_t kRestore = 1010;
inline constexpr std::uint16_t kDefault = 1020;
inline constexpr std::uint16_t kAbort = 1021;
inline constexpr std::uint16_t kDeliver = 1022;
inline constexpr std::uint16_t kCut = 1026;
inline constexpr std::uint16_t kCopy = 1027;
inline constexpr std::uint16_t kPaste = 1028;
// The ids whose click ends the window that gets it (close and the dialog
// buttons; 1001, the system menu, is not one of them).
constexpr bool EndsWindow(std::uint16_t id) {
  return id == kClose || (id >= kOk && id <= kMaximize) || (id >= kDefault && id <= 1025);
}
}  // namespace gui_id

// Key codes carried in a key message's code.
namespace gui_key {
inline constexpr std::uint16_t kBackspace = 8;
inline constexpr std::uint16_t kTab = 9;
inline constexpr std::uint16_t kEnter = 13;
inline constexpr std::uint16_t kEsc = 27;
inline constexpr std::uint16_t kDelete = 600;
inline constexpr std::uint16_t kHome = 602;
inline constexpr std::uint16_t kEnd = 603;
inline constexpr std::uint16_t kPageUp = 604;
inline constexpr std::uint16_t kPageDown = 605;
inline constexpr std::uint16_t kUp = 606;
inline constexpr std::uint16_t kDown = 607;
inline constexpr std::uint16_t kLeft = 608;
inline constexpr std::uint16_t kRight = 609;
inline constexpr std::uint16_t kMenu = 650;
inline constexpr std::uint16_t kCloseKey = 653;
// Modifier bits in a key message's payload.
inline constexpr std::uint32_t kShift = 0x03;
inline constexpr std::uint32_t kCtrl = 0x04;
inline constexpr std::uint32_t kAlt = 0x08;
}  // namespace gui_key
