#pragma once
// Small helpers of the port that several layers share: byte counts for messages, lower-casing,
// the safety test for folders about to be written or deleted, whole-file readers, the native
// open-file dialog with its one pending result, and two parsers of command-line values.
#include <cstdint>
#include <string>
#include <vector>

namespace ambrel {

// The outcome of the last open-file dialog, taken once by the overlay. Request ids in use:
// 1 texture-pack zip, 2 share-pack import, 100 + k the HD model zip of kind k (0..5).
struct FilePickerResult {
    bool pending = false;  // a dialog has finished and its outcome was not taken yet
    std::int32_t requestId = 0;
    bool chosen = false;    // the user picked a file
    std::string path;       // UTF-8; empty when none
    bool noDialog = false;  // no dialog could be shown (kNoFileDialogText says why), so nothing was asked
};

// What the user is told when no file dialog can be shown.
inline constexpr const char* kNoFileDialogText =
    "No file dialog can be shown: install zenity or kdialog (on Debian: sudo apt install zenity).";
extern FilePickerResult filePickerResult;

// "999 B", "1.0 KB", "1.5 MB", "2.0 GB" (decimal units); at most 39 characters.
std::string formatByteSize(std::uint64_t bytes);
// The text with "A"-"Z" lower-cased; the argument is left empty.
std::string toLowerMove(std::string&& text);
// True when the path is an existing folder reached through no symbolic link, junction or other
// reparse point: safe to write into or delete.
bool isSafeDirectory(const std::string& path);
// Whole files, without line-end translation; false (out untouched) when the file cannot be read.
bool readTextFile(const std::string& path, std::string& out);
bool readBinaryFile(const std::string& path, std::vector<std::uint8_t>& out);

// The dialog's filter list: the description with its blank-separated patterns, then all files.
std::string filePickerFilters(const std::string& description, const std::string& patterns);
// Runs the open-file dialog titled "Free Ambrel - <title>" and stores its outcome; 0 without a
// dialog while an earlier outcome is still pending, else 1. Where no dialog can be shown (a POSIX
// host without a desktop session or without zenity and kdialog) the outcome is nothing chosen,
// marked noDialog.
int openFilePicker(std::int32_t requestId, const std::string& title, const std::string& description,
                   const std::string& patterns);

}  // namespace ambrel

namespace ambrel::cli {

// Equal when only the case of ASCII letters differs.
bool equalsIgnoreCase(const char* a, const char* b);
// Captain ids of the names "vellick" 0, "duffo" 1, "budlet-red" 2, "budlet-yellow" 3 and
// "budlet-blue" 4 in the range [first, end), blanks and tabs around the name ignored.
bool parseCaptainName(const char* first, const char* end, int& id);
// "first,second": both ids set when both names are captains.
bool parseCaptainPair(const char* text, int& first, int& second);

}  // namespace ambrel::cli
