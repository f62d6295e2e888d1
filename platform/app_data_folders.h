#pragma once
// The per-user data folders that older releases kept saves in. On Windows they are exactly the
// LOCALAPPDATA and APPDATA variables (empty when unset); other hosts have one XDG data home for
// both.
#include <string>

namespace ambrel::platform {

std::string localAppDataSetting();
std::string roamingAppDataSetting();

}  // namespace ambrel::platform
