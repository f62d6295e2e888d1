/*
 * Fits the sentence about copying an older save folder into a few lines by wrapping it, testing
 * whether all of it was placed, and shortening the folder's path until it is. findSaveToMigrate
 * looks up such a folder; migrationNoteData takes one and runs the loop of building the sentence,
 * wrapping it with the caller's measure function and cutting the middle of the path. No state is
 * kept between calls, so a new width or line limit just means calling again.
 */
#include "launcher/content/migration_note.h"

#include "game/port/card/memory_card_folders.h"
#include "game/shell/paths/path_text.h"

namespace {

// The folder is shortened at most this often, never below kShortestShown bytes; long paths lose
// two bytes an attempt, short ones one.
constexpr int kAttempts = 64;
constexpr std::size_t kShortestShown = 8;
constexpr std::size_t kCoarseShorteningFrom = 13;

}  // namespace

namespace budlet::launcher {
namespace {

// Plain comparisons work the same in every locale and never match a byte of a multi-byte UTF-8
// character.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

std::vector<std::string> wordsOf(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    for (char c : text) {
        if (isBlank(c)) {
            if (!word.empty()) words.push_back(std::move(word));
            // A moved-from string has no guaranteed content, so it is emptied before the next word
            // starts.
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty()) words.push_back(std::move(word));
    return words;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& line : lines) {
        if (!all.empty()) all += ' ';
        all += line;
    }
    return all;
}

}  // namespace

std::string migrationNoteText(const std::string& folder) {
    return "Your save in " + folder + " will be copied here. The original is kept.";
}

std::string ellipsizeMiddle(const std::string& text, std::size_t maxLength) {
    if (text.size() <= maxLength) return text;
    if (maxLength <= 3) return "...";
    // With maxLength 10, 7 bytes are kept: 4 from the front and 3 from the end, the front taking
    // the odd one.
    const std::size_t kept = maxLength - 3;
    const std::size_t tail = kept / 2;
    return text.substr(0, kept - tail) + "..." + text.substr(text.size() - tail);
}

WrappedText wrapText(const std::string& text, float maxWidth, int maxLines, const TextWidth& measure) {
    WrappedText result;
    if (maxLines < 1 || maxWidth <= 0 || text.empty()) {
        result.complete = text.empty();
        return result;
    }
    const std::vector<std::string> words = wordsOf(text);
    const auto full = [&] { return static_cast<int>(result.lines.size()) >= maxLines; };
    std::string line;
    bool endedEarly = false;
    for (std::size_t i = 0; i < words.size() && !endedEarly;) {
        const std::string candidate = line.empty() ? words[i] : line + " " + words[i];
        if (measure(candidate) <= maxWidth) {
            line = candidate;
            ++i;
        } else if (!line.empty()) {
            result.lines.push_back(std::move(line));
            line.clear();
            endedEarly = full();  // the same word is tried again on the new line
        } else {
            result.lines.push_back(words[i]);  // too wide even alone
            ++i;
            endedEarly = full();
        }
    }
    if (!endedEarly && !line.empty()) result.lines.push_back(std::move(line));
    // Wrapping turns each run of blanks into one space, so "A  B" with two spaces comes back as "A
    // B" and does not count as complete.
    result.complete = !endedEarly && joined(result.lines) == text;
    return result;
}

std::filesystem::path findSaveToMigrate(const std::filesystem::path& installFolder) {
    const std::string folder = ambrel::paths::utf8Text(installFolder).value_or(std::string{});
    // An install path with no UTF-8 text stops here instead of being looked up as the empty
    // folder.
    if (folder.empty() && !installFolder.empty()) return {};
    const std::string older = ambrel::card::findLegacySaveDirectory(folder);
    if (older.empty()) return {};
    return ambrel::paths::pathFromUtf8(older).value_or(std::filesystem::path{});
}

}  // namespace budlet::launcher

namespace ambrel::launcher {

std::vector<std::string> migrationNoteData(const std::filesystem::path& olderSaveFolder, float maxWidth, int maxLines,
                                           const budlet::launcher::TextWidth& measure) {
    using budlet::launcher::ellipsizeMiddle;
    using budlet::launcher::migrationNoteText;
    if (olderSaveFolder.empty() || maxLines < 1 || maxWidth <= 0) return {};
    std::string shown = ambrel::paths::utf8Text(olderSaveFolder).value_or(std::string{});
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        budlet::launcher::WrappedText w =
            budlet::launcher::wrapText(migrationNoteText(shown), maxWidth, maxLines, measure);
        // At the shortest length the lines are returned even when words are missing. `w` is not
        // const so that its lines can be moved out.
        if (w.complete || shown.size() <= kShortestShown) return std::move(w.lines);
        const std::size_t length = shown.size();
        // Later cuts keep the dots in the middle: from 14 bytes to 12, "abcdef...lmnop" becomes
        // "abcde...mnop".
        shown = ellipsizeMiddle(shown, length >= kCoarseShorteningFrom ? length - 2 : length - 1);
    }
    // Reached by long paths only: 200 bytes are still 72 after 64 cuts of two, and the sentence
    // then goes out as a single unwrapped line.
    return {migrationNoteText(shown)};
}

}  // namespace ambrel::launcher
