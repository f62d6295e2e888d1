#pragma once
// The desktop's dialog programs, which give the file, folder and message dialogs on a host
// without its own: zenity, else kdialog, started with their arguments and read on standard output.
#include <string>
#include <vector>

namespace ambrel::platform::posix {

enum class DialogProgram { none, zenity, kdialog };

// The program the dialogs use, with its path: none without a desktop session (neither DISPLAY
// nor WAYLAND_DISPLAY set) or when neither program is on the PATH.
DialogProgram dialogProgram(std::string& path);
// Runs the program and waits for it; true when it ended with exit code 0 (cancelling ends with
// 1). `answer` receives the first line it wrote.
bool runDialogProgram(const std::string& path, const std::vector<std::string>& args, std::string& answer);

}  // namespace ambrel::platform::posix
