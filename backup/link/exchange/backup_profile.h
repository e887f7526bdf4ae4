#pragma once
// Where the backup library keeps its settings in the user's profile: one
// key for the library, its values in section "Settings".
namespace link_exchange {

constexpr char kBackupProfileKey[] = "Software\\ZORVA\\Backup";
constexpr char kSettingsSection[] = "Settings";

}  // namespace link_exchange
