/*
 * Picks the values of four options out of the argument list and keeps one process-wide copy, which
 * start-up fills and later readers get by reference.
 */
#include "game/port/run_options.h"

#include <cstring>

namespace ambrel::det {

namespace {
RunOptions keptOptions;
}  // namespace

std::optional<std::string> lookupOptionValue(int count, const char* const* arguments, const char* option) {
    // Stopping one short of the end guarantees that i + 1 is a valid index; argument 0, the
    // program's name, is skipped.
    for (int i = 1; i + 1 < count; ++i) {
        if (arguments[i] != nullptr && std::strcmp(arguments[i], option) == 0) {
            // The first match decides: a null value ends the search even if the option appears
            // again later.
            if (arguments[i + 1] == nullptr) return std::nullopt;
            return std::string(arguments[i + 1]);
        }
    }
    return std::nullopt;
}

RunOptions readRunOptions(int count, const char* const* arguments) {
    RunOptions options;
    options.inputRecord = lookupOptionValue(count, arguments, "--input-record");
    options.inputReplay = lookupOptionValue(count, arguments, "--input-replay");
    options.stateHashLog = lookupOptionValue(count, arguments, "--state-hash-log");
    options.exitAfterTicks = lookupOptionValue(count, arguments, "--netplay-exit-after-ticks");
    return options;
}

const RunOptions& runOptions() { return keptOptions; }
void setRunOptions(const RunOptions& options) { keptOptions = options; }

}  // namespace ambrel::det
