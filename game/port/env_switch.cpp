/*
 * Looks up switches in the environment and parses their numbers strictly, without signs, spaces or
 * partial results.
 */
#include "game/port/env_switch.h"

#include <limits>

#include "platform/system_info.h"

namespace ambrel::det {

std::optional<std::string> envValue(const char* name) { return platform::getEnv(name); }

bool envIsExactlyOne(const char* name) {
    const auto value = envValue(name);
    return value && *value == "1";
}

std::optional<std::uint64_t> parseWholeDecimal(std::string_view text) {
    if (text.empty()) return std::nullopt;
    constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
    std::uint64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        const auto digit = static_cast<std::uint64_t>(c - '0');
        // Tests before multiplying, so value never wraps: 18446744073709551615 is accepted, while
        // a last digit of 6 is refused.
        if (value > (kMax - digit) / 10) return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}

std::optional<std::string> optionOrEnv(const std::optional<std::string>& option, const char* name) {
    // An option given as an empty string still wins over the environment.
    return option ? option : envValue(name);
}

}  // namespace ambrel::det
