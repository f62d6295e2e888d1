#pragma once
// The system's modal open-file dialog.
#include <string>

namespace ambrel::platform {

// True where the host has a native open-file dialog (Windows).
bool hasFileDialog();

// Runs the dialog on the calling thread until it closes. `filters` is the dialog's filter list
// in UTF-8: pairs of description and ";"-separated patterns, each text ended by a NUL byte, the
// list ended by one more. Returns the chosen file's path; empty when the dialog was cancelled,
// failed, or the host has none.
std::string openFileDialog(const std::string& title, const std::string& filters);

}  // namespace ambrel::platform
