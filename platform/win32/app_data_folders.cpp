#include "platform/app_data_folders.h"

#include "platform/system_info.h"

namespace ambrel::platform {

namespace {
std::string variable(const char* name) { return getEnv(name).value_or(std::string()); }
}  // namespace

std::string localAppDataSetting() { return variable("LOCALAPPDATA"); }
std::string roamingAppDataSetting() { return variable("APPDATA"); }

}  // namespace ambrel::platform
