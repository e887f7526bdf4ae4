#pragma once
// The base of everything on the calculator screen: a rectangle in a tree of
// parent and children (front-most child first) with a few words of state.
// Rectangles are screen coordinates. Not copyable.
//
// Interim: only the fields the drawing surface reads, under the names the
// full widget gives them; the full widget replaces this file.
#include <cstdint>

#include "backup/widgets/color_set.h"
#include "backup/widgets/rect.h"

// Status bits.
namespace gui_status {
inline constexpr std::uint16_t kVisible = 0x0001;
inline constexpr std::uint16_t kDecoration = 0x0020;
inline constexpr std::uint16_t kTopLevel = 0x8000;
}  // namespace gui_status

struct ClipNode;

class Widget {
 public:
  Widget(const Rect& bounds, std::uint16_t id, std::uint16_t style) : bounds(bounds), client(bounds), id(id), style(style) {}
  Widget(std::uint16_t id, std::uint16_t style) : id(id), style(style) {}
  explicit Widget(std::uint8_t code) : typeCode(code) {}
  virtual ~Widget() = default;
  Widget(const Widget&) = delete;
  Widget& operator=(const Widget&) = delete;

  Widget* Parent() const { return parent; }
  Widget* FirstChild() const { return firstChild; }
  Widget* NextSibling() const { return next; }
  std::uint8_t TypeCode() const { return typeCode; }
  bool HasStatus(std::uint16_t mask) const { return (status & mask) != 0; }
  ClipNode* ClipList() const { return clipList; }

  std::uint8_t colors[4] = {0, 1, 1, 0};
  Rect bounds{};
  Rect client{};
  Rect clip{};
  std::uint8_t typeCode = 1;
  std::uint16_t id = 0;
  std::uint16_t style = 0;
  std::uint16_t status = 0x0044;
  std::uint16_t signalMask = 0;
  Widget* parent = nullptr;
  Widget* firstChild = nullptr;
  Widget* next = nullptr;
  Widget* previous = nullptr;
  ClipNode* clipList = nullptr;
};
