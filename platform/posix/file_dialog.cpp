#include "platform/file_dialog.h"

namespace ambrel::platform {

// No native dialog here: every request ends as a failed dialog.
bool hasFileDialog() { return false; }
std::string openFileDialog(const std::string& /*title*/, const std::string& /*filters*/) { return {}; }
std::string pickFolderDialog(const std::string& /*title*/, const std::string& /*startFolder*/) { return {}; }

}  // namespace ambrel::platform
