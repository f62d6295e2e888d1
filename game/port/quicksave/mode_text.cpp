/*
 * Pairs are written as NAME=value; by buildModeText and testSwitches, and read back through
 * findKey, on which findIntKey and parseModeText rest. escapeValue keeps ';' and '=' out of the
 * values taken from outside, so a value can neither end its pair early nor pass for a key. Nothing
 * is kept between calls.
 */
#include "game/port/quicksave/mode_text.h"

#include <cstdio>
#include <utility>

#include "game/port/env_switch.h"

namespace ambrel::quicksave {

namespace {
constexpr unsigned char kFirstPlain = 32;
constexpr unsigned char kLastPlain = 126;
constexpr const char* kSwitchVariables[] = {"BUDLET_NETPLAY_SEED", "BUDLET_UNLOCK_ALL", "BUDLET_COOP_CAPTAINS",
                                            "BUDLET_NETPLAY_TEST_PREROLL_RAND", "BUDLET_NETPLAY_TEST_NAVI_TO_BOSS"};

// Stops at the first character that is no digit and ignores the rest: " -12x" gives -12, "x" gives
// 0.
int leadingInt(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long long value = 0;
    constexpr long long kLimit = 1LL << 32;  // keeps a long run of digits from overflowing
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        // Once value reaches 2^32 further digits are skipped, so it stays below 42949672970, far
        // inside a long long.
        if (value < kLimit) value = value * 10 + (text[i] - '0');
    }
    return static_cast<int>(negative ? -value : value);
}
}  // namespace

bool findKey(std::string_view text, std::string_view key, std::string& value) {
    std::size_t from = 0;
    while (from <= text.size()) {
        const std::size_t at = text.find(key, from);
        if (at == std::string_view::npos) return false;
        const std::size_t eq = at + key.size();
        // A hit inside a longer name does not count: in "qsmode=1;" the key "mode" is found at 2,
        // after an 's', so the search goes on from 3.
        if ((at == 0 || text[at - 1] == ';') && eq < text.size() && text[eq] == '=') {
            const std::size_t end = text.find(';', eq + 1);
            // With no ';' left no later pair can start either, so the search ends here with value
            // untouched.
            if (end == std::string_view::npos) return false;
            value.assign(text.substr(eq + 1, end - eq - 1));
            return true;
        }
        from = at + 1;
    }
    return false;
}

bool findIntKey(std::string_view text, std::string_view key, int& value) {
    std::string raw;
    if (!findKey(text, key, raw)) return false;
    value = leadingInt(raw);
    return true;
}

bool parseModeText(std::string_view text, ModeInfo& info) {
    std::string mode;
    if (!findKey(text, "qsmode", mode) || mode != "1") return false;
    // Filled apart from info, so a text with a key missing leaves the caller's ModeInfo as it was.
    // The arena stays in the escaped form it has in the text.
    ModeInfo parsed;
    if (!findIntKey(text, "vs", parsed.vs) || !findIntKey(text, "coop", parsed.coop) ||
        !findIntKey(text, "captain0", parsed.captain0) || !findIntKey(text, "captain1", parsed.captain1) ||
        !findIntKey(text, "skip", parsed.skip) || !findKey(text, "arena", parsed.arena)) {
        return false;
    }
    info = std::move(parsed);
    return true;
}

std::string buildModeText(const ModeInfo& info) {
    // The fixed text takes 51 characters and the five numbers at most 11 each: 106 and the
    // terminator.
    char numbers[160];
    std::snprintf(numbers, sizeof numbers, "qsmode=1;vs=%d;coop=%d;captain0=%d;captain1=%d;skip=%d;arena=", info.vs,
                  info.coop, info.captain0, info.captain1, info.skip);
    return std::string(numbers) + escapeValue(info.arena) + ";";
}

std::string escapeValue(std::string_view value) {
    std::string out;
    for (const char c : value) {
        // Unsigned, so that bytes from 128 up also print as two digits; ';' is 59 and becomes %3B.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < kFirstPlain || byte > kLastPlain || c == '%' || c == ';' || c == '=') {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", byte);
            out += hex;
        } else {
            out += c;
        }
    }
    return out;
}

std::string testSwitches() {
    std::string text;
    for (const char* name : kSwitchVariables) {
        const std::optional<std::string> value = det::envValue(name);
        if (!value || value->empty()) continue;
        text += name;
        text += '=';
        text += escapeValue(*value);
        text += ';';
    }
    return text;
}

}  // namespace ambrel::quicksave
