#pragma once
// The profile value OSDead: a dword in section Link_ver3 of the key
// Software\ZORVA\<application name>. Non-zero says that an OS write was
// started on the calculator and has not yet ended in success. A copy of the
// program under another file name keeps a value of its own.

#include <cstdint>
#include <string>

#include "platform/profile_store.h"

// "Software\ZORVA\" + the application name.
std::string WizardProfileKey(const std::string& applicationName);

// The value, 0 when it is not stored.
std::uint32_t ReadOsDead(platform::ProfileStore& store, const std::string& applicationName);

// Stores the value; false when the profile could not be written.
bool WriteOsDead(platform::ProfileStore& store, const std::string& applicationName, std::uint32_t value);
