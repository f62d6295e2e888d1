/*
 * Answers both the local and the roaming setting with the one folder localAppDataDirectory gives.
 */
#include "platform/app_data_folders.h"

#include "platform/system_info.h"

namespace ambrel::platform {

std::string localAppDataSetting() { return localAppDataDirectory(); }
std::string roamingAppDataSetting() { return localAppDataDirectory(); }

}  // namespace ambrel::platform
