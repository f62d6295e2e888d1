#pragma once
// The system's last-resort message box: the shell's on Windows; elsewhere the desktop's dialog
// program, as for the file dialogs.
#include <string>

namespace ambrel::platform {

// Shows a modal box with an OK button and the error or the information icon, and returns when it
// is closed. Texts are UTF-8; invalid sequences show as replacement characters. False where no box
// can be shown (nothing was shown).
bool showMessageBox(const std::string& title, const std::string& message, bool error);

}  // namespace ambrel::platform
