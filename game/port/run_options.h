#pragma once
// The command-line values of the run modes, read once at start-up and kept for the input hook
// and the state-hash log (each falls back to its environment switch when the option is absent).
#include <optional>
#include <string>

namespace ambrel::det {

// The argument that follows the first exact match of `option` among arguments 1 to count-2;
// none when the option is absent or is the last argument.
std::optional<std::string> lookupOptionValue(int count, const char* const* arguments, const char* option);

struct RunOptions {
    std::optional<std::string> inputRecord;     // --input-record
    std::optional<std::string> inputReplay;     // --input-replay
    std::optional<std::string> stateHashLog;    // --state-hash-log
    std::optional<std::string> exitAfterTicks;  // --netplay-exit-after-ticks
};

RunOptions readRunOptions(int count, const char* const* arguments);
const RunOptions& runOptions();
void setRunOptions(const RunOptions& options);

}  // namespace ambrel::det
