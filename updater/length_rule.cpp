/*
 * Judges a received data length by the command code alone; a false answer makes
 * UpdateLink::receivePacket mark that frame bad.
 */
#include "updater/length_rule.h"

bool LengthRuleOk(uint8_t command, size_t length, size_t capacity) {
  switch (command) {
    case 0x00: return true;
    case 0x01:
    case 0x81: return length <= capacity;
    case 0x04: return length == 12;
    case 0x05: return length == 16;
    case 0x07:
    case 0x08:
    case 0x86:
    case 0x89: return length == 4;
    case 0x82:
    case 0x83: return length == 0;
    default: return false;
  }
}
