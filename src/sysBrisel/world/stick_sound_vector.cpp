/*
 * Picks which player's stick vector reaches the audio system: each call for a valid player stores
 * the vector with the current tick, then compares the recent entries by clamped squared length and
 * feeds the winner through the installed callback. The table of sound labels is filled and
 * searched independently of this.
 */
#include "src/sysBrisel/world/stick_sound_vector.h"

#include <algorithm>

#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/system/run_mode_queries.h"

namespace {

// The squared length of the vector as the audio system would clamp it.
int strength(const SeMgr::PlayerEntry& e) {
    const int cx = std::clamp(e.x, -SeMgr::kStickLimit, SeMgr::kStickLimit);
    const int cy = std::clamp(e.y, -SeMgr::kStickLimit, SeMgr::kStickLimit);
    return cx * cx + cy * cy;
}

// The unsigned difference stays right when the tick counter wraps. The set mark keeps an entry
// never filled, whose tick is 0, from counting during the first ticks.
bool recent(const SeMgr::PlayerEntry& e, std::uint32_t now) {
    return e.set != 0 && now - e.tick <= SeMgr::kMaxAgeTicks;
}

void feed(int x, int y) {
    if (SeMgr::stickInput != nullptr) SeMgr::stickInput(x, y);
}

}  // namespace

SeMgr::PlayerEntry SeMgr::players[SeMgr::kPlayerCount];

void SeMgr::addInfo(int id, const char* text) {
    if (infoCount >= kLabelCapacity) {
        const ambrel::ModuleLog log{"seMgr"};
        log.print("maxInfos !\n");
        log.error("mail to me\n");
    }
    // Only the pointer is kept, so the text must stay valid as long as labels are read.
    infos[infoCount++] = SeInfo{id, text};
}

const char* SeMgr::label(int id) const {
    for (int i = 0; i < infoCount; ++i) {
        if (infos[i].id == id) return infos[i].label;
    }
    return nullptr;
}

void SeMgr::clearPlayers() {
    for (PlayerEntry& entry : players) entry = PlayerEntry{};
}

void SeMgr::setPlayerSoundVector(int player, int x, int y) {
    if (player < 0 || player >= kPlayerCount) {
        feed(x, y);
        return;
    }
    const std::uint32_t now = ambrel::runModeQueries.tick();
    players[player] = PlayerEntry{x, y, now, 1};

    int chosenX = 0;
    int chosenY = 0;
    int best = 0;
    if (recent(players[0], now) && strength(players[0]) != 0) {
        chosenX = players[0].x;
        chosenY = players[0].y;
        best = strength(players[0]);
    }
    for (int p = 1; p < kPlayerCount; ++p) {
        // A tie goes to the lower player number; (100, 0) scores 10000 and loses to (80, 80) with
        // 12800. When all are centred, (0, 0) is fed.
        if (!recent(players[p], now) || strength(players[p]) <= best) continue;
        chosenX = players[p].x;
        chosenY = players[p].y;
        best = strength(players[p]);
    }
    feed(chosenX, chosenY);
}
