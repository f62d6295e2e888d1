#pragma once
// A release's notes (Markdown as published) as the what's-new dialog shows them: headings,
// bullets and paragraphs, with links reduced to their text and emphasis marks dropped.
#include <string>
#include <vector>

namespace budlet::launcher {

struct NoteBlock {
    int kind = 0;    // 0 paragraph (empty for a blank line), 1 heading, 2 second-level heading, 3 bullet
    int indent = 0;  // bullets: leading spaces / 2
    std::string text;
};

std::vector<NoteBlock> splitReleaseNotes(const std::string& notes);
// The text to show: "**" and backticks dropped, "[text](link)" shown as its text.
std::string noteDisplayText(const std::string& text);

}  // namespace budlet::launcher
