#pragma once
// The base of everything on the calculator screen, as far as others need
// it yet: a widget type code by which windows are found. Not copyable.
#include <cstdint>

class Widget {
 public:
  explicit Widget(std::uint16_t typeCode) : typeCode_(typeCode) {}
  virtual ~Widget() = default;
  Widget(const Widget&) = delete;
  Widget& operator=(const Widget&) = delete;

  std::uint16_t TypeCode() const { return typeCode_; }

 private:
  std::uint16_t typeCode_;
};
