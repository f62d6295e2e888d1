/*
 * Cuts release notes into blocks line by line and, separately, strips the inline marks from a
 * text. splitReleaseNotes leaves those marks in its blocks, so a block's text still goes through
 * noteDisplayText to lose them.
 */
#include "launcher/services/release_notes.h"

namespace budlet::launcher {

std::vector<NoteBlock> splitReleaseNotes(const std::string& notes) {
    std::vector<NoteBlock> blocks;
    std::size_t start = 0;
    while (start < notes.size()) {
        std::size_t end = notes.find('\n', start);
        if (end == std::string::npos) end = notes.size();
        std::string line = notes.substr(start, end - start);
        start = end + 1;
        // With CRLF line ends a blank line would otherwise hold a '\r' and not count as blank.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::size_t spaces = line.find_first_not_of(' ');
        if (spaces == std::string::npos) {
            blocks.push_back({});  // ends the paragraph or bullet before it
            continue;
        }
        const std::string text = line.substr(spaces);
        if (text.rfind("## ", 0) == 0) {
            blocks.push_back({2, 0, text.substr(3)});
        } else if (text.rfind("# ", 0) == 0) {
            blocks.push_back({1, 0, text.substr(2)});
        } else if (text.rfind("- ", 0) == 0 || text.rfind("* ", 0) == 0) {
            blocks.push_back({3, static_cast<int>(spaces / 2), text.substr(2)});
        } else if (!blocks.empty() && (blocks.back().kind == 0 || blocks.back().kind == 3) &&
                   !blocks.back().text.empty()) {
            // A wrapped line joins the paragraph or bullet above it. A blank line's block has kind
            // 0 too; only its empty text keeps the next line from joining it.
            blocks.back().text += " " + text;
        } else {
            blocks.push_back({0, 0, text});
        }
    }
    return blocks;
}

std::string noteDisplayText(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        // At the last character only one is compared, so a lone '*' is kept.
        if (text.compare(i, 2, "**") == 0) {
            i += 2;
            continue;
        }
        if (text[i] == '`') {
            ++i;
            continue;
        }
        if (text[i] == '[') {
            // In "see [notes](page)" i is 4, middle 10 and close 16: "notes" is copied and the
            // scan goes on at 17. Without both parts the '[' is copied as it stands.
            const std::size_t middle = text.find("](", i + 1);
            const std::size_t close = middle == std::string::npos ? middle : text.find(')', middle + 2);
            if (close != std::string::npos) {
                out += text.substr(i + 1, middle - i - 1);
                i = close + 1;
                continue;
            }
        }
        out += text[i++];
    }
    return out;
}

}  // namespace budlet::launcher
