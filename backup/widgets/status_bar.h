#pragma once
// The one-line band along the bottom of a frame window: a row of text
// fields (labels with ids) laid out left to right, and a resize grip at its
// right end when the window under it can be resized with the pointer.
#include <cstdint>

#include "backup/widgets/widget.h"

class TextLabel;

class StatusBar : public Widget {
 public:
  StatusBar();
  ~StatusBar() override;
  std::uint16_t Message(GuiMessage& message) override;
  void Draw() override;

  virtual void SetFont(const GuiFont* font);
  virtual TextLabel* AddField(int width, std::uint16_t id, const char* text);
  virtual void SetFieldText(std::uint16_t id, const char* text);
  virtual void StickToBottom();

  TextLabel* FieldById(std::uint16_t id);
  void DrawGrip(TextLabel* field);
  const GuiFont* Font() const { return font_; }
  TextLabel* LastField() const { return lastField_; }

 private:
  int FontHeight() const;
  const GuiFont* font_;
  TextLabel* lastField_ = nullptr;
};

// The 13 x 12 grip: transparent above the diagonal, stripes below it.
extern const GuiBitmap GuiResizeGripBitmap;
