#pragma once
// The tools' native dialogs: picking a file or a folder and the last-resort message box. They go
// to one provider: the host's own (the shell's dialogs on Windows, zenity or kdialog elsewhere)
// unless a test installs a scripted one.
#include <filesystem>
#include <string>
#include <vector>

namespace am {

struct FileFilter {
    std::string description;
    std::string patterns;  // separated by ';'
};

class DialogProvider {
public:
    virtual ~DialogProvider() = default;
    // True when the dialogs can be shown at all.
    virtual bool available() = 0;
    // Filters in order, the first selected; the chosen file or empty.
    virtual std::filesystem::path openFile(const std::string& title, const std::vector<FileFilter>& filters) = 0;
    virtual std::filesystem::path pickFolder(const std::string& title, const std::filesystem::path& start) = 0;
    virtual void message(const std::string& title, const std::string& text, bool error) = 0;
};

// The provider the dialogs below go to; null puts the host's own back.
void setDialogProvider(DialogProvider* provider);
// The host's own provider on this platform.
DialogProvider& hostDialogs();

// "Free Ambrel - " and the title; the patterns may be separated by spaces ("*.obj *.dae").
std::filesystem::path openFileDialog(const std::string& title, const std::string& description,
                                     const std::string& patterns);
std::filesystem::path pickDiscImage();
std::filesystem::path pickDolphinTool();
// Opens in `start` when that is an existing folder.
std::filesystem::path pickFolderDialog(const std::string& title, const std::filesystem::path& start);
void showMessageBox(const std::string& title, const std::string& message, bool error);
bool nativeDialogsAvailable();
// Meant to close a dialog still open after the given time; the dialogs here cannot be closed
// from outside, so it does nothing and the dialog stays until the user closes it.
void cancelNativeDialog(int milliseconds);

}  // namespace am
