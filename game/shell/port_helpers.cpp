/*
 * Formats byte counts, wraps the platform layer's file readers and open-file dialog, and parses
 * captain names given as text. The parts stand alone except for two shared pieces. `lower` serves
 * both toLowerMove and equalsIgnoreCase, and filePickerResult carries a dialog's outcome from
 * openFilePicker to whoever takes it. While its pending flag is set openFilePicker refuses to run,
 * so the taker has to clear the flag before another dialog can open.
 */
#include "game/shell/port_helpers.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "platform/file_dialog.h"
#include "platform/files.h"
#include "platform/link_info.h"

namespace ambrel {

FilePickerResult filePickerResult;

namespace {

// Ample for the largest count: 2^64 - 1 bytes prints as "18446744073.7 GB", 16 characters.
constexpr std::size_t kByteSizeBuffer = 40;
constexpr std::uint64_t kKilo = 1000;
constexpr std::uint64_t kMega = 1000 * kKilo;
constexpr std::uint64_t kGiga = 1000 * kMega;

// The position in this table is the id parseCaptainName returns, so reordering it changes the ids.
constexpr const char* kCaptainNames[] = {"vellick", "duffo", "budlet-red", "budlet-yellow", "budlet-blue"};

// Touches ASCII letters only and ignores the locale, so the bytes of multi-byte UTF-8 characters
// pass through unchanged.
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

// The unit is chosen from the exact integer, before the conversion to double is rounded for
// printing: 12345 lies between kKilo and kMega and gives "12.3 KB".
std::string formatByteSize(std::uint64_t bytes) {
    char text[kByteSizeBuffer];
    const auto n = static_cast<double>(bytes);
    if (bytes >= kGiga) {
        std::snprintf(text, sizeof text, "%.1f GB", n / 1e9);
    } else if (bytes >= kMega) {
        std::snprintf(text, sizeof text, "%.1f MB", n / 1e6);
    } else if (bytes < kKilo) {
        std::snprintf(text, sizeof text, "%ju B", static_cast<std::uintmax_t>(bytes));
    } else {
        std::snprintf(text, sizeof text, "%.1f KB", n / 1000.0);
    }
    return text;
}

std::string toLowerMove(std::string&& text) {
    for (char& c : text) c = lower(c);
    std::string result = std::move(text);
    // A moved-from string is valid but its content is unspecified; clearing it is what guarantees
    // the empty argument.
    text.clear();
    return result;
}

bool isSafeDirectory(const std::string& path) { return platform::isLinkFreeDirectory(path); }

bool readTextFile(const std::string& path, std::string& out) {
    auto text = platform::readTextFile(path);
    if (!text) return false;
    out = std::move(*text);
    return true;
}

bool readBinaryFile(const std::string& path, std::vector<std::uint8_t>& out) {
    auto bytes = platform::readFile(path);
    if (!bytes) return false;
    out = std::move(*bytes);
    return true;
}

std::string filePickerFilters(const std::string& description, const std::string& patterns) {
    return platform::fileDialogFilters(description, patterns);
}

int openFilePicker(std::int32_t requestId, const std::string& title, const std::string& description,
                   const std::string& patterns) {
    if (filePickerResult.pending) return 0;
    const bool noDialog = !platform::hasFileDialog();
    std::string path;
    if (!noDialog) path = platform::openFileDialog("Free Ambrel - " + title, filePickerFilters(description, patterns));
    // Set after a cancelled dialog too, so each call that returns 1 leaves an outcome to take.
    filePickerResult.pending = true;
    filePickerResult.requestId = requestId;
    // Has to be read before the next line moves the path away.
    filePickerResult.chosen = !path.empty();
    filePickerResult.path = std::move(path);
    filePickerResult.noDialog = noDialog;
    return 1;
}

}  // namespace ambrel

namespace ambrel::cli {

bool equalsIgnoreCase(const char* a, const char* b) {
    for (;; ++a, ++b) {
        // The comparison comes before the end test, so a shorter string fails on its terminator
        // and neither pointer runs past the end.
        if (lower(*a) != lower(*b)) return false;
        if (*a == '\0') return true;
    }
}

// The name itself must match exactly, lower case included; on failure `id` keeps its old value.
bool parseCaptainName(const char* first, const char* end, int& id) {
    while (first < end && (*first == ' ' || *first == '\t')) ++first;
    while (end > first && (end[-1] == ' ' || end[-1] == '\t')) --end;
    const std::string_view name(first, static_cast<std::size_t>(end - first));
    for (int i = 0; i < static_cast<int>(std::size(kCaptainNames)); ++i) {
        if (name == kCaptainNames[i]) {
            id = i;
            return true;
        }
    }
    return false;
}

bool parseCaptainPair(const char* text, int& first, int& second) {
    if (!text) return false;
    const char* comma = std::strchr(text, ',');
    // Demands exactly one comma with text after it: "duffo," and "duffo,vellick,duffo" are both
    // refused.
    if (!comma || comma[1] == '\0' || std::strchr(comma + 1, ',')) return false;
    // Parsed into locals so that a bad second name leaves both outputs untouched. "duffo, vellick"
    // gives 1 and 0.
    int a = 0, b = 0;
    if (!parseCaptainName(text, comma, a) || !parseCaptainName(comma + 1, comma + std::strlen(comma), b)) {
        return false;
    }
    first = a;
    second = b;
    return true;
}

}  // namespace ambrel::cli
