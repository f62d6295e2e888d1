#pragma once
// The note the install screens show when an older save folder will be copied into the new
// installation: the sentence fitted into a few lines, the middle of the folder path shortened
// until it fits. Texts are UTF-8 and lengths count bytes.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace budlet::launcher {

// Text to drawn width in pixels.
using TextWidth = std::function<float(const std::string&)>;

struct WrappedText {
    std::vector<std::string> lines;
    // Every word was placed and the lines joined with single spaces give back the text exactly.
    bool complete = false;
};

std::string migrationNoteText(const std::string& folder);
// The text cut to `maxLength` bytes with "..." in its middle; "..." when 3 or fewer are allowed.
std::string ellipsizeMiddle(const std::string& text, std::size_t maxLength);
// Greedy word wrap; a word wider than the width stands on a line of its own.
WrappedText wrapText(const std::string& text, float maxWidth, int maxLines, const TextWidth& measure);

// The older save folder an installation into `installFolder` would copy on first use, or an empty
// path when there is none (also when the install's own save folder already holds a card).
std::filesystem::path findSaveToMigrate(const std::filesystem::path& installFolder);

}  // namespace budlet::launcher

namespace ambrel::launcher {

// The note's lines for the older save folder; none for an empty folder, fewer than 1 line or a
// width of 0 or less.
std::vector<std::string> migrationNoteData(const std::filesystem::path& olderSaveFolder, float maxWidth, int maxLines,
                                           const budlet::launcher::TextWidth& measure);

}  // namespace ambrel::launcher
