#pragma once
// The texts a quick save carries about how its day was played: the mode text (key=value pairs,
// each ended by ';') and the test switches taken from the environment.
#include <cstdint>
#include <string>
#include <string_view>

namespace ambrel::quicksave {

struct ModeInfo {
    int vs = 0;
    int coop = 0;
    int captain0 = 0;
    int captain1 = 0;
    int skip = 0;
    std::string arena;
};

// The value of `key` where "key=" starts the text or follows a ';', up to the next ';'; false
// when the key is missing or its value has no closing ';'.
bool findKey(std::string_view text, std::string_view key, std::string& value);
// The same read as a decimal integer (leading blanks, an optional sign, the digits; none reads 0).
bool findIntKey(std::string_view text, std::string_view key, int& value);
// Accepted only with "qsmode" exactly 1 and every other key present.
bool parseModeText(std::string_view text, ModeInfo& info);
std::string buildModeText(const ModeInfo& info);

// Bytes outside 32..126 and '%', ';', '=' as '%' and two upper-case hexadecimal digits.
std::string escapeValue(std::string_view value);
// NAME=value; for each simulation-changing test variable that is set and not empty.
std::string testSwitches();

}  // namespace ambrel::quicksave
