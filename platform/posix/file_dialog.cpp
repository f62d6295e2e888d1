/*
 * Turns a request for a file or folder into a command line for zenity or kdialog and returns the
 * path the user chose. Each dialog call looks the program up again, builds the arguments in that
 * program's own form and blocks until it ends. An empty string stands for no program, a cancelled
 * dialog and a failed run alike, so callers cannot tell these apart.
 */
#include "platform/file_dialog.h"

#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/posix/dialog_programs.h"

namespace ambrel::platform {

namespace {

namespace fs = std::filesystem;
using posix::DialogProgram;

// The pairs of description and patterns of a NUL-separated filter list.
std::vector<std::pair<std::string, std::string>> filterPairs(const std::string& filters) {
    // The list "Images\0*.png;*.jpg\0All\0*.*\0\0" gives four texts here and two pairs below.
    std::vector<std::string> texts;
    std::size_t at = 0;
    while (at < filters.size()) {
        const std::size_t end = filters.find('\0', at);
        std::string text = filters.substr(at, end == std::string::npos ? std::string::npos : end - at);
        if (text.empty()) break;  // the list's closing NUL
        texts.push_back(std::move(text));
        if (end == std::string::npos) break;
        at = end + 1;
    }
    std::vector<std::pair<std::string, std::string>> pairs;
    // The bound i + 1 drops a last description that has no patterns after it.
    for (std::size_t i = 0; i + 1 < texts.size(); i += 2) pairs.emplace_back(texts[i], texts[i + 1]);
    return pairs;
}

// The desktop dialogs separate patterns by spaces, and "*.*" would leave out names without a dot.
std::string spaced(std::string patterns) {
    if (patterns == "*.*") return "*";
    for (char& c : patterns) {
        if (c == ';') c = ' ';
    }
    return patterns;
}

// The folder to open in, with the trailing separator zenity needs to open inside it.
std::string startIn(const std::string& start) {
    std::error_code ec;
    // An empty result means no usable start folder: zenity then gets no --filename, and kdialog
    // gets ".".
    if (start.empty() || !fs::is_directory(start, ec)) return {};
    const fs::path absolute = fs::absolute(start, ec);
    return (ec ? fs::path(start) : absolute).string() + "/";
}

}  // namespace

bool hasFileDialog() {
    std::string path;
    return posix::dialogProgram(path) != DialogProgram::none;
}

std::string openFileDialog(const std::string& title, const std::string& filters) {
    std::string tool;
    const DialogProgram kind = posix::dialogProgram(tool);
    if (kind == DialogProgram::none) return {};
    std::vector<std::string> args;
    if (kind == DialogProgram::zenity) {
        args = {"--file-selection", "--title=" + title};
        for (const auto& [description, patterns] : filterPairs(filters)) {
            args.push_back("--file-filter=" + description + " | " + spaced(patterns));
        }
    } else {
        std::string list;
        for (const auto& [description, patterns] : filterPairs(filters)) {
            // One filter a line, patterns first: the list above becomes "*.png *.jpg|Images" and
            // "*|All", while zenity takes one option per filter with the description first.
            list += (list.empty() ? "" : "\n") + spaced(patterns) + "|" + description;
        }
        // kdialog reads these by position, so the start folder "." has to come before the filter
        // list.
        args = {"--title", title, "--getopenfilename", ".", list};
    }
    std::string chosen;
    return posix::runDialogProgram(tool, args, chosen) ? chosen : std::string();
}

std::string pickFolderDialog(const std::string& title, const std::string& startFolder) {
    std::string tool;
    const DialogProgram kind = posix::dialogProgram(tool);
    if (kind == DialogProgram::none) return {};
    const std::string folder = startIn(startFolder);
    std::vector<std::string> args;
    if (kind == DialogProgram::zenity) {
        args = {"--file-selection", "--directory", "--title=" + title};
        if (!folder.empty()) args.push_back("--filename=" + folder);
    } else {
        args = {"--title", title, "--getexistingdirectory", folder.empty() ? "." : folder};
    }
    std::string chosen;
    return posix::runDialogProgram(tool, args, chosen) ? chosen : std::string();
}

}  // namespace ambrel::platform
