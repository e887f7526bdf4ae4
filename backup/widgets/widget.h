#pragma once
// Everything on the calculator screen is a Widget: a rectangle in a tree of
// parent and children (front-most child first), with a message handler, a
// drawing routine and a few words of state. Rectangles are screen
// coordinates, never relative to the parent. A widget owns its children.
//
// Class identity is the 8-bit type code each constructor sets (150 and
// above: windows); code tests it instead of run-time type information.
// One thread: the one that runs the GUI loops.
#include <cstdint>

#include "backup/widgets/color_set.h"
#include "backup/widgets/gui_message.h"
#include "backup/widgets/rect.h"

class Screen;
class GuiRoot;
class MessageQueue;
struct GuiBitmap;
struct GuiFont;
struct GuiPoint;

// Status bits.
namespace gui_status {
inline constexpr std::uint16_t kVisible = 0x0001;
inline constexpr std::uint16_t kFocusPath = 0x0002;
inline constexpr std::uint16_t kPointerInput = 0x0004;
inline constexpr std::uint16_t kResizable = 0x0008;
inline constexpr std::uint16_t kMovable = 0x0010;
inline constexpr std::uint16_t kDecoration = 0x0020;
inline constexpr std::uint16_t kSelectable = 0x0040;
inline constexpr std::uint16_t kKeepsFocus = 0x0080;
inline constexpr std::uint16_t kScrollFlag = 0x0100;
inline constexpr std::uint16_t kTextual = 0x0200;
inline constexpr std::uint16_t kCaptured = 0x0400;
inline constexpr std::uint16_t kNoFocusOnPress = 0x1000;
inline constexpr std::uint16_t kNonActivating = 0x2000;
inline constexpr std::uint16_t kInFront = 0x4000;
inline constexpr std::uint16_t kTopLevel = 0x8000;
}  // namespace gui_status

// Widget type codes.
namespace gui_type {
inline constexpr std::uint8_t kWidget = 1;
inline constexpr std::uint8_t kTitleBar = 2;
inline constexpr std::uint8_t kPopupMenu = 3;
inline constexpr std::uint8_t kButton = 5;
inline constexpr std::uint8_t kHScrollBar = 6;
inline constexpr std::uint8_t kVScrollBar = 7;
inline constexpr std::uint8_t kMenuBar = 9;
inline constexpr std::uint8_t kMenuItem = 10;
inline constexpr std::uint8_t kTextButton = 11;
inline constexpr std::uint8_t kBitmapButton = 12;
inline constexpr std::uint8_t kRadioButton = 14;
inline constexpr std::uint8_t kCheckBox = 15;
inline constexpr std::uint8_t kStatusBar = 16;
inline constexpr std::uint8_t kTextLabel = 17;
inline constexpr std::uint8_t kEditString = 22;
inline constexpr std::uint8_t kSecondTopBar = 28;
inline constexpr std::uint8_t kFlatMenuBar = 32;
inline constexpr std::uint8_t kOnDemandMenuItem = 33;
inline constexpr std::uint8_t kWindow = 150;
inline constexpr std::uint8_t kTitledWindow = 151;
inline constexpr std::uint8_t kTextBox = 154;
inline constexpr std::uint8_t kMessageWindow = 155;
inline constexpr std::uint8_t kFrameWindow = 156;
inline constexpr std::uint8_t kFirstWindow = 150;
}  // namespace gui_type

// Border kinds (low five bits of the style word).
namespace gui_border {
inline constexpr std::uint16_t kLine = 1;
inline constexpr std::uint16_t kThin = 2;
inline constexpr std::uint16_t kBevel = 16;
inline constexpr std::uint16_t kMask = 0x1F;
}  // namespace gui_border

struct ClipNode;

class Widget {
 public:
  Widget(const Rect& bounds, std::uint16_t id, std::uint16_t style);
  Widget(std::uint16_t id, std::uint16_t style);
  Widget(const Widget&) = delete;
  Widget& operator=(const Widget&) = delete;

  // Virtual operations, in the kit's slot order.
  virtual ~Widget();
  virtual std::uint16_t Message(GuiMessage& message);
  virtual void Draw();
  virtual void Add(Widget* child, int draw);
  virtual void AddToEnd(Widget* child, int draw);
  virtual void ChildHidden(Widget* child);
  virtual Widget* Remove(Widget* child, int draw);
  virtual void CenterChild(Widget* child);
  virtual void DrawChildren();
  virtual void Resize(const Rect& bounds);
  virtual Widget* FindById(std::uint16_t id, int recursive);
  virtual void AddStatus(std::uint16_t mask);
  virtual void RemoveStatus(std::uint16_t mask);
  virtual void SetStyle(std::uint16_t style);
  virtual std::uint16_t GetStyle();
  virtual void InitClient();
  virtual void SendSignal(int n);
  virtual void Shift(int dx, int dy);
  virtual int ForwardsFocus();
  virtual Widget* DefaultFocusChild();
  virtual void RememberFocus(Widget* widget);
  virtual void DeliverText(Widget* target, const char* text);
  virtual void SpareHook1(void*) {}
  virtual void SpareHook2(void*) {}
  virtual void SpareHook3(void*) {}

  // Accessors.
  Widget* Parent() const { return parent; }
  Widget* FirstChild() const { return firstChild; }
  Widget* NextSibling() const { return next; }
  Widget* PreviousSibling() const { return previous; }
  Widget* LastChild() const;
  std::uint8_t TypeCode() const { return typeCode; }
  void SetTypeCode(std::uint8_t code) { typeCode = code; }
  std::uint16_t Id() const { return id; }
  void SetId(std::uint16_t value) { id = value; }
  void SetSignalMask(std::uint16_t mask) { signalMask = mask; }
  bool HasStatus(std::uint16_t mask) const { return (status & mask) != 0; }
  bool IsWindow() const { return typeCode >= gui_type::kFirstWindow; }
  std::uint16_t BorderKind() const { return style & gui_border::kMask; }
  void SetBorderKind(std::uint16_t kind) { style = static_cast<std::uint16_t>((style & ~gui_border::kMask) | kind); }
  ClipNode* ClipList() const { return clipList; }

  // Tree operations.
  void Destroy(Widget* widget);
  void Detach(Widget* child);
  void MoveFocusTo(Widget* widget);
  void CapturePointer();
  void ReleasePointer();
  void BeginDrag();
  bool IsDragSource() const;
  void BroadcastToChildren(GuiMessage& message);
  void SendFocusLost(Widget* widget);
  void SendResize(const Rect& bounds);
  bool NotifyParent(int n);
  void ReclipChildren();
  bool IsObscured() const;
  bool IsAncestorOf(const Widget* widget) const;
  bool HasInSubtree(const Widget* widget) const;
  bool IsOrWithinType(std::uint8_t code) const;
  void CenterOnRect(const Rect& rect, int keepInside, int axes);
  void CenterOnPoint(int x, int y, int keepInside, int axes);
  void SetColor(int index, std::uint8_t colour);
  std::uint8_t GetColor(int index) const;
  int FetchDeliveredText(Widget* target);
  static const char* Version();

  // Drawing through the screen, with this widget as the drawing widget.
  void DrawBorder(std::uint8_t fill);
  void FillClient();
  void BeginDraw();
  void EndDraw();
  void DrawRect(const Rect& rect, const ColorSet& colours, int border, std::uint8_t mode = 0);
  void DrawLine(int x1, int y1, int x2, int y2, const ColorSet& colours, int width = 1, std::uint8_t mode = 0);
  void DrawText(int x, int y, const char* text, const ColorSet& colours, const GuiFont* font, int count = -1);
  void DrawBitmap(int x, int y, const GuiBitmap* bitmap, std::uint8_t mode = 0);
  void DrawPixel(int x, int y, std::uint8_t colour);
  void DrawCircle(int cx, int cy, int r, const ColorSet& colours, int width = 1, std::uint8_t mode = 0);
  void DrawClientCircle(int cx, int cy, int r, const ColorSet& colours, int width = 1);
  // The widget's timers on the kit's queue: a first delay and a period in
  // ticks (0: once); KillTimer with id 0 stops all of them.
  void SetTimer(std::uint16_t timerId, int first, int period);
  void KillTimer(std::uint16_t timerId);
  int TextWidth(const char* text, const GuiFont* font, int count = -1) const;
  int TextHeight(const char* text, const GuiFont* font) const;
  void InvalidateRect(const Rect& rect);
  void InvalidateClient();
  void InvalidateBounds();
  void InvalidateClip();
  void ClientToScreen(int* x, int* y) const;
  void ScreenToClient(int* x, int* y) const;
  Rect ClientToScreenRect(const Rect& rect) const;
  bool PointerInClient(int x, int y) const;
  void InvalidateClientRect(const Rect& rect);
  void DrawClientRect(const Rect& rect, const ColorSet& colours, int border);
  void DrawClientLine(int x1, int y1, int x2, int y2, const ColorSet& colours, int width = 1);
  void DrawClientText(int x, int y, const char* text, const ColorSet& colours, const GuiFont* font, int count = -1);

  // Fields, in the kit's order; public because the root, the windows and
  // the drawing surface work on them directly, as the kit's own code does.
  std::uint8_t colors[4] = {0, 1, 1, 0};
  Rect bounds{};
  Rect client{};
  Rect clip{};
  std::uint8_t typeCode = gui_type::kWidget;
  std::uint16_t style = 0;
  std::uint16_t id = 0;
  std::uint16_t status = 0x0044;
  std::uint16_t signalMask = 0;
  Widget* parent = nullptr;
  Widget* firstChild = nullptr;
  Widget* next = nullptr;
  Widget* previous = nullptr;
  ClipNode* clipList = nullptr;

 protected:
  // Unlinks a child from this widget's list (links cleared).
  void Unlink(Widget* child);
  // Links a child after `after` (null: at the front).
  void LinkAfter(Widget* child, Widget* after);
  // Clip of a child from this widget's clip and client.
  void ClipChild(Widget* child) const;
  // Client = bounds inset by the border kind.
  void InitClientBase();
};

// Singletons (gui_root.cpp).
GuiRoot* GuiGetRoot();
MessageQueue* GuiGetMessageQueue();
Screen* GuiGetScreen();
Widget* GuiGetCaretOwner();
void GuiSetCaretOwner(Widget* owner);

// Stores a text as the memory-store item "Deliver" of "@APLWORK": 0 stored,
// 4 out of memory, 104 for an empty text or any other store error.
int GuiStoreDeliveredText(const char* text);

// Posts a message through the queue (dropped when there is none).
void GuiPost(const GuiMessage& message);
