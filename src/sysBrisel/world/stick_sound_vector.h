#pragma once
// The stick vector that drives the audio system's one stick-following sound track. With up to
// four players, each player's latest vector is kept with the tick it was set in, and the
// strongest recent one is fed to the audio system. The day's sound-effect manager also keeps the
// table of sound-effect labels (sound id and name) that the sound debug views show.
#include <cstdint>

class SeMgr {
public:
    static constexpr int kLabelCapacity = 128;
    struct SeInfo {
        int id = 0;
        const char* label = nullptr;
    };

    // A label for a sound id; beyond the room it prints "maxInfos !" and stops the program.
    void addInfo(int id, const char* label);
    // The label of a sound id, or null.
    const char* label(int id) const;
    // Forgets every player's vector.
    static void clearPlayers();

    SeInfo infos[kLabelCapacity];
    int infoCount = 0;
    // The day's manager (null outside a day).
    static inline SeMgr* current = nullptr;

    static constexpr int kPlayerCount = 4;
    static constexpr std::uint32_t kMaxAgeTicks = 2;  // older vectors no longer count
    static constexpr int kStickLimit = 127;           // stick units either way

    struct PlayerEntry {
        int x = 0;
        int y = 0;
        std::uint32_t tick = 0;
        std::uint8_t set = 0;
    };

    // vaudio::setStickInput, installed by the audio system; nothing is fed while it is empty.
    using StickInput = void (*)(int x, int y);

    // Stores the player's vector (players 0 to 3) and feeds the strongest recent one; for any
    // other player number its own vector is fed and nothing is stored.
    static void setPlayerSoundVector(int player, int x, int y);

    static PlayerEntry players[kPlayerCount];
    static inline StickInput stickInput = nullptr;
};
