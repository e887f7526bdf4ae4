#pragma once
// Two thin bases between the widget tree and the editing controls.
// FrameBox is a framed container that behaves like a small window without
// being one: it turns pointer and key messages into overridable hooks and
// passes the focus on to its first selectable child. EditControl turns keys
// and the clicked signals of child buttons into EditCommand records that
// one virtual dispatcher hands to the control's handlers, and offers the
// drawing helpers through which the math editor's nodes draw.
// One thread (the GUI thread).
#include <cstdint>

#include "backup/framework/editing/math_drawing.h"
#include "backup/widgets/widget.h"

class CalcString;

struct EditCommand {
  static constexpr std::int32_t kCommand1 = 1;
  static constexpr std::int32_t kCommand2 = 2;
  static constexpr std::int32_t kCommand3 = 3;
  static constexpr std::int32_t kClicked = 6;    // value: the child's id
  static constexpr std::int32_t kCharacter = 7;  // value: a code below 256
  static constexpr std::int32_t kSpecialKey = 8; // value: the key code

  EditCommand() = default;
  EditCommand(std::int32_t k, std::int32_t v) : kind(k), value(v) {}
  std::int32_t kind = 0;
  std::int32_t value = 0;
  std::uint8_t extra[8] = {};
};

class FrameBox : public Widget {
 public:
  static constexpr std::uint8_t kTypeCode = 150;

  FrameBox(const Rect& bounds, std::uint16_t style);
  explicit FrameBox(std::uint16_t style);
  ~FrameBox() override;

  std::uint16_t Message(GuiMessage& message) override;
  void Draw() override;
  void Add(Widget* child, int draw) override;
  // Resizes, then tells every child that the client changed (message 23).
  void Resize(const Rect& bounds) override;

  // Own operations, in order.
  virtual void DrawFrame(int flag);
  virtual void PointerDown(GuiPoint point) { (void)point; }
  virtual void PointerUp(GuiPoint point) { (void)point; }
  virtual void PointerMove(GuiPoint point) { (void)point; }
  virtual void Key(GuiMessage& message) { (void)message; }

  void FocusFirstChild();
};

class EditControl : public FrameBox {
 public:
  EditControl(const Rect& bounds, std::uint16_t style);
  explicit EditControl(std::uint16_t style);

  std::uint16_t Message(GuiMessage& message) override;
  void Key(GuiMessage& message) override;

  // Own operations, in order. DoCommand answers 1 when a handler ran (for
  // kind 6: what its handler answers), 0 for an unknown kind.
  virtual int DoCommand(EditCommand& command);
  virtual int OnClicked(EditCommand& command) { (void)command; return 0; }
  virtual void OnCommand1(EditCommand& command) { (void)command; }
  virtual void OnCommand2(EditCommand& command) { (void)command; }
  virtual void OnCommand3(EditCommand& command) { (void)command; }
  virtual int OnCharacter(EditCommand& command) { (void)command; return 0; }
  virtual int OnSpecialKey(EditCommand& command) { (void)command; return 0; }

  std::uint8_t LineWidth() const { return lineWidth_; }
  void SetLineWidth(std::uint8_t width) { lineWidth_ = width; }
  std::uint8_t DrawMode() const { return drawMode_; }
  void SetDrawMode(std::uint8_t mode) { drawMode_ = mode; }

  // Drawing helpers of the math nodes (math_drawing.cpp). "Own pass": the
  // helper invalidates what it touches and opens and closes drawing
  // itself, unless the caller says it is already drawing.
  void DrawCalcString(GuiPoint point, const CalcString& text, const GuiFont* font);
  void DrawCalcStringOnScreen(GuiPoint screenPoint, const CalcString& text, const GuiFont* font);
  void MeasureCalcString(const CalcString& text, int* width, int* height, const GuiFont* font);
  void DrawLine(GuiPoint from, GuiPoint to);
  void DrawSegment(const MathLine& line);
  void DrawXorLine(const MathLine& line, bool alreadyDrawing);
  void DrawCross(GuiPoint point);
  void DrawFrameRect(const Rect* rect);
  void ClearRect(const Rect* rect, bool alreadyDrawing);
  void DrawSquare(GuiPoint screenPoint, bool alreadyDrawing, int halfSize);
  void DrawDot(GuiPoint point, int radius);
  void DrawCircle(GuiPoint point, int radius, bool alreadyDrawing);
  void DrawPolygon(const GuiPoint* points, int count);
  void PutPixel(GuiPoint point);

 private:
  GuiPoint ToScreen(GuiPoint point) const;
  // Invalidates the screen box and opens drawing unless already drawing.
  void OpenPass(const Rect& screenBox, bool alreadyDrawing);
  void ClosePass(bool alreadyDrawing);

  std::uint8_t lineWidth_ = 1;
  std::uint8_t drawMode_ = 0;
};
