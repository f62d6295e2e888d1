#pragma once
// The SETUP state of the one-player section: the one-time preparation of a story game (the stage
// list, the common archives and shapes, the generator cache, the player state with its demo-flag
// and result-flag tables, the save stream). Its update hands over to the file select.
#include <cstdint>

#include "game/world/flow/section.h"

class DemoFlags;
class RamStream;

class GameSetupSection : public Section {
public:
    GameSetupSection();

    void update() override;

    // Whether the set-up loads the plants archive pair (the European disc has none).
    static void setLoadsPlants(bool loads);

    // Registers the 62 fixed demo-flag entries in index order.
    static void registerDemoFlags(DemoFlags& flags);

    // The save stream over a 36,000-byte buffer, made by the set-up; none before it.
    static inline RamStream* saveStream = nullptr;
    // The memory-card manager's record made by the set-up, and the card word beside it.
    static inline std::uint8_t* cardBuffer = nullptr;
    static inline std::uint8_t cardFlags[2] = {};
    static inline std::uint64_t cardWord = 0;
};
