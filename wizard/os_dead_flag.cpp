/*
 * Reads and writes one dword in a profile store, building the key from the application name on
 * each call, so both directions reach the same entry for the same name.
 */
#include "wizard/os_dead_flag.h"

namespace {

constexpr char kSection[] = "Link_ver3";
constexpr char kValueName[] = "OSDead";

}  // namespace

std::string WizardProfileKey(const std::string& applicationName) { return "Software\\ZORVA\\" + applicationName; }

std::uint32_t ReadOsDead(platform::ProfileStore& store, const std::string& applicationName) {
  return store.ReadDword(WizardProfileKey(applicationName), kSection, kValueName).value_or(0);
}

bool WriteOsDead(platform::ProfileStore& store, const std::string& applicationName, std::uint32_t value) {
  return store.WriteDword(WizardProfileKey(applicationName), kSection, kValueName, value);
}
