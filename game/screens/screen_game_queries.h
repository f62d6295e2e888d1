#pragma once
// What the screen drawers and the HUD read of the game above them (player state, captains, game
// flow, day clock, run modes). The application installs the entries; an empty entry answers as
// when the game object is absent (no player state, no captain manager, no flags set).
#include <cstdint>

struct Texture;

namespace zen {

// The HUD player's captain as the HUD reads it.
struct CaptainView {
    float health = 0.0f;
    float maxHealth = 0.0f;
    bool damaged = false;  // the damage flag
    int stateId = -1;      // -1 when the captain has no current state
};

struct ScreenGameQueries {
    // Whether a player state exists, and whether it holds a collected ship part of that id.
    bool (*hasPlayerState)() = nullptr;
    bool (*shipPartCollected)(std::uint32_t id) = nullptr;
    // Whether the captain manager exists; the captain of a player index (false: none, already logged).
    bool (*hasCaptainManager)() = nullptr;
    bool (*captain)(int player, CaptainView& out) = nullptr;
    // The game flow's message-hold flag, the game clock's time of day (hours) and day number.
    bool (*messageHold)() = nullptr;
    float (*clockTime)() = nullptr;
    int (*dayNumber)() = nullptr;
    // The game flow's challenge-mode flag, and a message posted to the running game's queue.
    bool (*challengeMode)() = nullptr;
    void (*postGameMessage)(int message, int value) = nullptr;
    // The day manager's time of day (hours).
    float (*dayTime)() = nullptr;
    // Run modes and custom maps.
    bool (*twoCaptainMode)() = nullptr;
    bool (*missionActive)() = nullptr;
    bool (*campaignZoneActive)() = nullptr;
    // The language setting (3: Spanish) and the cursor mode of menu screens (true) or of play.
    int (*language)() = nullptr;
    void (*applyCursorMode)(bool menuScreen) = nullptr;
    // The pause menu's keyboard shortcuts (Ctrl+C copies the run's randomizer code).
    void (*pauseShortcuts)() = nullptr;
    int (*versusCreatureLimit)() = nullptr;
    int (*captainOf)(int player) = nullptr;
    // Character art and installed characters' portraits (null when missing).
    Texture* (*artTexture)(const char* name) = nullptr;
    Texture* (*customCharacterArt)(int captainId) = nullptr;
};

void setScreenGameQueries(const ScreenGameQueries& queries);
const ScreenGameQueries& screenGameQueries();

}  // namespace zen
