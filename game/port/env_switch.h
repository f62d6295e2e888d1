#pragma once
// Reading the run modes' environment switches and the numbers they carry.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ambrel::det {

// The variable's value; none when it is not set.
std::optional<std::string> envValue(const char* name);
// True when the variable holds exactly the single character 1.
bool envIsExactlyOne(const char* name);
// A decimal number that makes up the whole text (digits only); none for anything else or on overflow.
std::optional<std::uint64_t> parseWholeDecimal(std::string_view text);
// The command-line value when one was given, else the environment's.
std::optional<std::string> optionOrEnv(const std::optional<std::string>& option, const char* name);

}  // namespace ambrel::det
