#pragma once
// A connected socket of the simulated USB cable, as a ByteLink: it unpacks
// the sim records into bytes and controls and packs what the calculator
// writes into data records. Owns the descriptor.
#include <cstddef>
#include <deque>

#include "sim/byte_link.h"
#include "sim/sim_record_codec.h"

namespace calcsim {

class SocketLink : public ByteLink {
 public:
  explicit SocketLink(int fd);
  ~SocketLink() override;
  SocketLink(const SocketLink&) = delete;
  SocketLink& operator=(const SocketLink&) = delete;

  LinkEvent Next(int timeoutMs) override;
  bool Write(std::span<const std::uint8_t> bytes) override;
  void Unplug() override;
  bool IsUsb() const override { return true; }

  // Whether anything at all has arrived; a presence probe sends nothing.
  bool HasReceived() const { return received_; }
  // Why the link closed on its own (a malformed record), else empty.
  const std::string& Error() const { return decoder_.Error(); }

 private:
  bool Fill(int timeoutMs);

  int fd_;
  bool unplugged_ = false;  // by this side: nothing more is delivered
  bool peerGone_ = false;   // by the other side, or a malformed record
  bool received_ = false;
  RecordDecoder decoder_;
  std::deque<SimRecord> records_;
  std::size_t position_ = 0;  // in the front data record
};

}  // namespace calcsim
