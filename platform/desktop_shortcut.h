#pragma once
// A shortcut to a program on the user's desktop: a shell link on Windows, a desktop entry file
// elsewhere.
#include <string>

namespace ambrel::platform {

// Creates (or replaces) the shortcut `name` (without extension) to the program, starting in the
// program's folder, with its icon and the description. True when the shortcut file was saved;
// false when the desktop folder is unknown or the file could not be written.
bool createDesktopShortcut(const std::string& program, const std::string& name, const std::string& description);

}  // namespace ambrel::platform
