#include "game/port/quick_save.h"

#include "game/port/coop_direct_start.h"

namespace ambrel::quicksave {

QuickLoadRequest quickLoadRequest;

namespace {
bool gActive = false;
}  // namespace

constexpr std::int32_t kLoadTaken = 4;

bool loadPending() { return quickLoadRequest.state == kLoadDayRequested; }

bool takeLoadAtTitle() {
    if (quickLoadRequest.state != kLoadDayRequested) return false;
    quickLoadRequest.state = kLoadTaken;
    // The loaded day decides the players; a co-op start asked for beside it is used up.
    coop::takeDirectStartAtTitle();
    return true;
}

void setActive(bool on) { gActive = on; }
bool active() { return gActive; }

// The quick-save file format comes with the save code; until then no file can be loaded.
bool readFile(const std::string& /*path*/, FileHeader& /*header*/, bool& versus, std::string& reason) {
    versus = false;
    reason = "this build cannot read quick saves yet";
    return false;
}

// No day is recorded and nothing is kept per tick until the save code exists.
void recordTick(std::span<const std::uint8_t> /*frame*/) {}
void tick() {}

}  // namespace ambrel::quicksave
