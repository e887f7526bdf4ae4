#pragma once
// A byte link that hands out one event it was given back before the events
// of the link beneath, so that a first byte can be looked at to choose the
// protocol and still reach the protocol that serves it.
#include <optional>

#include "sim/byte_link.h"

namespace calcsim {

class ReplayLink : public ByteLink {
 public:
  ReplayLink(ByteLink& inner, LinkEvent first) : inner_(inner), first_(std::move(first)) {}

  LinkEvent Next(int timeoutMs) override {
    if (first_) {
      LinkEvent event = std::move(*first_);
      first_.reset();
      return event;
    }
    return inner_.Next(timeoutMs);
  }
  bool Write(std::span<const std::uint8_t> bytes) override { return inner_.Write(bytes); }
  void Unplug() override {
    first_.reset();
    inner_.Unplug();
  }
  bool IsUsb() const override { return inner_.IsUsb(); }

 private:
  ByteLink& inner_;
  std::optional<LinkEvent> first_;
};

}  // namespace calcsim
