#pragma once
// The system's modal open-file and folder dialogs: the shell's own on Windows; elsewhere the
// desktop's dialog programs (zenity, else kdialog) in a desktop session.
#include <string>

namespace ambrel::platform {

// True where the dialogs can be shown: always on Windows; elsewhere in a desktop session (DISPLAY
// or WAYLAND_DISPLAY set) with zenity or kdialog on the PATH.
bool hasFileDialog();

// Runs the dialog on the calling thread until it closes. `filters` is the dialog's filter list
// in UTF-8: pairs of description and ";"-separated patterns, each text ended by a NUL byte, the
// list ended by one more. Returns the chosen file's path; empty when the dialog was cancelled,
// failed, or cannot be shown.
std::string openFileDialog(const std::string& title, const std::string& filters);
// The filter list of one described pattern list (patterns separated by spaces or ';') followed by
// "All files" with "*.*", the first selected when the dialog opens.
std::string fileDialogFilters(const std::string& description, const std::string& patterns);

// The system's folder picker, opening in `startFolder` when that is an existing folder. Returns
// the chosen folder; empty when cancelled, failed, or it cannot be shown.
std::string pickFolderDialog(const std::string& title, const std::string& startFolder);

}  // namespace ambrel::platform
