#pragma once
// One connection of the simulated USB cable, served by the protocol the PC
// speaks. The first data byte tells them apart: the data-exchange link
// always opens with the PC's call byte 0x16, the update protocol with
// anything else (its DLE burst, or a frame). Driver controls before that
// byte change nothing; a connection that ends before any byte (a presence
// probe) is no run at all.
#include <atomic>
#include <string>

#include "sim/byte_link.h"
#include "sim/calc_device.h"
#include "sim/event_log.h"
#include "sim/session_settings.h"

namespace calcsim {

void ServeUsbConnection(ByteLink& link, SharedDevice& device, const SessionSettings& settings, EventLog& log,
                        std::atomic<int>& runCounter, const std::string& cableName);

}  // namespace calcsim
