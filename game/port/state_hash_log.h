#pragma once
// The optional per-tick state-hash log (--state-hash-log, else BUDLET_STATE_HASH_LOG) and the
// optional tick limit (--netplay-exit-after-ticks, else BUDLET_NETPLAY_EXIT_AFTER_TICKS), which
// makes scripted comparison runs possible. Main thread only.
#include <cstdint>

namespace ambrel::det {

enum class TickLimitAction {
    None,
    Quit,  // the limit is reached: push a quit event so that the main loop ends in the ordinary way
    Exit,  // the main loop did not end within 600 ticks of the quit: exit now with kTickLimitExitCode
};
constexpr int kTickLimitExitCode = 0;

// After every tick: counts it, writes its log line, and tells when the tick limit stops the program.
[[nodiscard]] TickLimitAction stateHashLog();
// A quick load restores the log's tick count (the restored tick minus 1).
void setStateHashLogTick(std::uint64_t tick);
std::uint64_t stateHashLogTick();
void flushStateHashLog();

}  // namespace ambrel::det
