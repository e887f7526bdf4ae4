#pragma once
// The driver that stands for a serial port on the data-exchange link: it
// does nothing, reports success for everything and is never open.
#include "backup/link/protocol/link_driver.h"

class NullSerialDriver final : public LinkDriver {
 public:
  int Open() override { return 1; }
  int Close() override { return 1; }
  int IsOpen() override { return 0; }
  void Flush() override {}
  int Settings() override { return 1; }
  int Peek(std::uint8_t&, std::uint32_t) override { return 1; }
  int Read(std::uint8_t*, std::size_t, std::uint32_t) override { return 1; }
  int Write(const std::uint8_t*, std::size_t) override { return 1; }
};
