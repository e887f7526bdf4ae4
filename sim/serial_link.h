#pragma once
// A serial line (a terminal device, in tests one end of a pseudo-terminal)
// as a ByteLink: plain bytes both ways, no controls. Owns its descriptors.
// The line speed is not modelled: on a pseudo-terminal it changes nothing.
#include <memory>
#include <string>

#include "sim/byte_link.h"

namespace calcsim {

class SerialLink : public ByteLink {
 public:
  // Takes over fd; puts it in raw mode when it is a terminal. keepFd, when
  // not -1, is held open with it (the far end of a pseudo-terminal that the
  // simulator created, so the line survives the PC closing its end).
  explicit SerialLink(int fd, int keepFd = -1);
  ~SerialLink() override;
  SerialLink(const SerialLink&) = delete;
  SerialLink& operator=(const SerialLink&) = delete;

  // Opens a terminal device by path; nullptr and a reason on failure.
  static std::unique_ptr<SerialLink> Open(const std::string& path, std::string& error);
  // Makes a pseudo-terminal pair, keeps the master and tells the path of the
  // other end, which the PC opens.
  static std::unique_ptr<SerialLink> OpenPseudoTerminal(std::string& peerPath, std::string& error);

  LinkEvent Next(int timeoutMs) override;
  bool Write(std::span<const std::uint8_t> bytes) override;
  void Unplug() override;
  bool IsUsb() const override { return false; }

 private:
  int fd_;
  int keepFd_;
  bool closed_ = false;
  std::uint8_t buffer_[4096];
  std::size_t have_ = 0;
  std::size_t position_ = 0;
};

}  // namespace calcsim
