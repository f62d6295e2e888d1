#include "platform/message_box.h"

namespace ambrel::platform {

// No system message box here; callers with a desktop use its own dialog programs.
bool showMessageBox(const std::string& /*title*/, const std::string& /*message*/, bool /*error*/) { return false; }

}  // namespace ambrel::platform
