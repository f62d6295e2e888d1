#pragma once
// Numbers in text tokens, read the way "%d" and "%f" read them: leading blanks, then as much
// of the token as forms a number; a token that holds no number leaves the fallback.
#include <cerrno>
#include <climits>
#include <cstdlib>

namespace ambrel::text {

inline int tokenInt(const char* token, int fallback = 0) {
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(token, &end, 10);
    if (end == token) return fallback;
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

inline float tokenFloat(const char* token, float fallback = 0.0f) {
    char* end = nullptr;
    const float value = std::strtof(token, &end);
    return end == token ? fallback : value;
}

}  // namespace ambrel::text
