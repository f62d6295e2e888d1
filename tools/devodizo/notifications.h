#pragma once
// The editor's timed messages: what an operation reports to the user, also written to the log.
#include <cstddef>
#include <string>
#include <string_view>

namespace am {

struct Toast {
    int level = 0;  // 0 information, 1 warning, 2 error
    std::string text;
    double expiresAt = 0;  // seconds of the program clock
};

// How long a message stays, in seconds.
inline constexpr double kToastSeconds = 4.0;
inline constexpr double kErrorToastSeconds = 7.0;
// Older messages give way to newer ones beyond this many.
inline constexpr std::size_t kMaxToasts = 4;

// A reader's message as a person can read it: without the JSON library's "[json.exception...]"
// tag, every run of characters without a space (the base64 of a cut-off file) shortened to its
// start, and the whole no longer than a few lines.
std::string readableParserMessage(std::string_view message);

}  // namespace am
