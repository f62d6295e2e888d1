#pragma once
// Two-captain play started straight into a day from the command line (--coop-direct). Main thread only.
#include <cstdint>

namespace ambrel::coop {

// Start-request states.
constexpr std::int32_t kDirectStartNone = 0;
constexpr std::int32_t kDirectStartRequested = 1;  // by --coop-direct
constexpr std::int32_t kDirectStartTaken = 2;
constexpr std::int32_t kDirectStartDone = 3;

struct DirectStart {
    bool direct = false;  // the run is a direct co-op run
    std::int32_t request = kDirectStartNone;
};
extern DirectStart directStart;

// The start request waits for the title.
bool coopStartPending();
// Takes the waiting request (requested -> taken): true once.
bool takeCoopStart();

}  // namespace ambrel::coop
