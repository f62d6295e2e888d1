#include "tools/devodizo/notifications.h"

#include <imgui.h>

#include <cstdio>

#include "tools/devodizo/app.h"

namespace am {

namespace {

// A word longer than this is data, not language: it keeps its start and an ellipsis.
constexpr std::size_t kLongestWord = 40;
constexpr std::size_t kKeptOfLongWord = 24;
// About four lines of the editor's notices.
constexpr std::size_t kLongestMessage = 320;
constexpr std::string_view kEllipsis = "...";

// The end of a UTF-8 text cut to at most `length` bytes, never inside a character.
std::size_t characterBoundary(std::string_view text, std::size_t length) {
    if (length >= text.size()) return text.size();
    while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) --length;
    return length;
}

}  // namespace

std::string readableParserMessage(std::string_view message) {
    if (message.starts_with("[json.exception.")) {
        const std::size_t tag = message.find("] ");
        if (tag != std::string_view::npos) message.remove_prefix(tag + 2);
    }
    std::string out;
    std::size_t at = 0;
    while (at < message.size()) {
        std::size_t end = message.find(' ', at);
        if (end == std::string_view::npos) end = message.size();
        const std::string_view word = message.substr(at, end - at);
        if (word.size() > kLongestWord) {
            out.append(word.substr(0, characterBoundary(word, kKeptOfLongWord)));
            out.append(kEllipsis);
        } else {
            out.append(word);
        }
        if (end < message.size()) out.push_back(' ');
        at = end + 1;
    }
    if (out.size() > kLongestMessage) {
        out.resize(characterBoundary(out, kLongestMessage));
        out.append(kEllipsis);
    }
    return out;
}

void App::notify(int level, const std::string& text) {
    const double now = clockSeconds();
    toasts.push_back({level, text, now + (level == 2 ? kErrorToastSeconds : kToastSeconds)});
    if (toasts.size() > kMaxToasts) toasts.erase(toasts.begin());
    std::fprintf(stderr, "[devodizo] %s\n", text.c_str());
}

void App::drawToasts() {
    const double now = clockSeconds();
    std::erase_if(toasts, [now](const Toast& toast) { return toast.expiresAt < now; });
    static const ImVec4 kLevelColours[] = {
        {0.59f, 0.62f, 0.56f, 1.0f}, {0.96f, 0.76f, 0.28f, 1.0f}, {0.96f, 0.40f, 0.30f, 1.0f}};
    for (const Toast& toast : toasts) {
        const int level = toast.level < 0 || toast.level > 2 ? 0 : toast.level;
        // Wrapped at the window's edge: a long message is read whole.
        ImGui::PushStyleColor(ImGuiCol_Text, kLevelColours[level]);
        ImGui::TextWrapped("%s", toast.text.c_str());
        ImGui::PopStyleColor();
    }
}

}  // namespace am
