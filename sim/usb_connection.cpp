/*
 * Blocks until a USB connection delivers its first byte, picks the session by that byte, and
 * returns once the session's Serve does.
 */
#include "sim/usb_connection.h"

#include "sim/exchange_session.h"
#include "sim/link_packet_codec.h"
#include "sim/replay_link.h"
#include "sim/update_session.h"

namespace calcsim {

void ServeUsbConnection(ByteLink& link, SharedDevice& device, const SessionSettings& settings, EventLog& log,
                        std::atomic<int>& runCounter, const std::string& cableName) {
  LinkEvent first;
  for (;;) {
    // Only a close or a byte ends the wait; after any other event the loop asks again with the
    // full 3,600,000 timeout.
    first = link.Next(3600 * 1000);
    if (first.kind == LinkEvent::Kind::kClosed) return;
    if (first.kind == LinkEvent::Kind::kByte) break;
  }
  // The deciding byte has already been taken from the link, so either session gets this wrapper,
  // which holds that event, instead of the bare link.
  ReplayLink replay(link, first);
  if (first.byte == kLinkHello) {
    ExchangeSession session(replay, device, settings, log, runCounter, cableName);
    session.Serve();
  } else {
    UpdateSession session(replay, device, settings, log, runCounter, cableName);
    session.Serve();
  }
}

}  // namespace calcsim
