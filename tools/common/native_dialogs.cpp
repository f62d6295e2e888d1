/*
 * Adds titles and file filters to the tools' dialog requests and sends them to the current
 * provider. The provider is looked up again for every request, so installing another one takes
 * effect from the next dialog.
 */
#include "tools/common/native_dialogs.h"

#include "tools/common/disc_converter.h"

namespace am {

namespace {

constexpr const char* kTitlePrefix = "Free Ambrel - ";

// Hands out the slot itself, so the same function serves reading and replacing. The provider is
// not owned: whoever installs one must keep it alive until it is replaced.
DialogProvider*& installed() {
    static DialogProvider* provider = nullptr;
    return provider;
}

DialogProvider& provider() { return installed() ? *installed() : hostDialogs(); }

std::vector<FileFilter> withAllFiles(FileFilter first) { return {std::move(first), {"All files", "*.*"}}; }

}  // namespace

void setDialogProvider(DialogProvider* provider) { installed() = provider; }

std::filesystem::path openFileDialog(const std::string& title, const std::string& description,
                                     const std::string& patterns) {
    std::string list = patterns;
    // Filters separate patterns with semicolons, so "*.obj *.dae" becomes "*.obj;*.dae".
    for (char& c : list) {
        if (c == ' ') c = ';';
    }
    return provider().openFile(kTitlePrefix + title, withAllFiles({description, list}));
}

std::filesystem::path pickDiscImage() {
    return provider().openFile(std::string(kTitlePrefix) + "Choose your disc image",
                               withAllFiles({"Quadrel disc image", "*.iso;*.gcm;*.rvz;*.wia;*.gcz"}));
}

std::filesystem::path pickDolphinTool() {
    const auto names = dolphinToolNames();
    // Joins the first two converter names into one filter, so either file is listed. This title
    // goes out without the common prefix.
    return provider().openFile("Choose DolphinTool.exe from your Dolphin installation",
                               withAllFiles({"Dolphin converter", std::string(names[0]) + ";" + names[1]}));
}

std::filesystem::path pickFolderDialog(const std::string& title, const std::filesystem::path& start) {
    return provider().pickFolder(kTitlePrefix + title, start);
}

void showMessageBox(const std::string& title, const std::string& message, bool error) {
    provider().message(title, message, error);
}

bool nativeDialogsAvailable() { return provider().available(); }

void cancelNativeDialog(int /*milliseconds*/) {}

}  // namespace am
