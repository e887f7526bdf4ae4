/*
 * Weighs the calculator's device bits against the trailer's flags and then compares version bytes;
 * the first rule that settles the matter decides.
 */
#include "wizard/backup_rules.h"

#include <cstring>

namespace {

// Four bytes as unsigned values from the left; the first that differs
// decides.
int compare4(const std::uint8_t* a, const char* b) { return std::memcmp(a, b, 4); }
int compare4(const std::uint8_t* a, const std::uint8_t* b) { return std::memcmp(a, b, 4); }

}  // namespace

BackupVerdict DecideAfterBackup(const OsDataTrailer& trailer, const CalculatorVersion& calculator) {
  const std::uint32_t f = calculator.deviceByte;
  const std::uint8_t h = trailer.hardwareFlags;
  // The low two bits of f pick one flag of h: 0 tests 0x20, 1 tests 0x10, 2 tests 0x08 and 3 tests
  // 0x04.
  const bool h1 = (h & (0x20u >> (f & 3))) != 0;
  const bool h2 = (f & 0x08) ? (h & 0x02) != 0 : (h & 0x01) != 0;
  const bool h3 = (f & 0x40) ? (h & 0x80) != 0 : (h & 0x40) != 0;
  if (!h1 || !h2 || !h3) return BackupVerdict::kHardwareFailed;
  // All eight bytes of both fields must match here, while the rules below compare four.
  if (calculator.deviceInfo1 == trailer.version1 && calculator.osVersion == trailer.version2) {
    return BackupVerdict::kFinish;
  }
  // Strictly greater: "0200" itself fails unless bit 0x20 is set.
  const bool v1 = (f & 0x20) != 0 || compare4(trailer.version2.data(), "0200") > 0;
  const bool v2 = (f & 0x10) != 0 || compare4(trailer.version2.data(), calculator.osVersion.data()) >= 0;
  if (!v1 || !v2) return BackupVerdict::kHardwareFailed;
  return BackupVerdict::kInstall;
}
