#pragma once
// The player state's "first time" events: a bit per flag and, per flag, the cut scene it may start
// once. The game setup fills the table; until then a flag has no cut scene.
#include <cstdint>

class Creature;

class DemoFlags {
public:
    static constexpr int kFlagCount = 64;
    static constexpr int kFacingFlag = 4;  // its cut scene turns a quarter about the vertical axis

    struct Entry {
        const char* name = "";
        std::uint16_t index = 0;
        std::int16_t movie = 0;  // cut scene id, 0 none
        std::uint16_t part = 0;
        std::uint16_t option = 0;
    };

    // Sets flag n once ("FLAG <%s> SET\n", "MOVIE INDEX = %d\n") and posts its cut scene, if any,
    // to the game's movie interface at the creature (which may be null).
    void setFlag(int n, Creature* creature);
    // Sets bit n without a cut scene.
    void setFlagOnly(int n);
    int isSet(int n) const;
    // The most open of eight directions around the creature (k x 45 degrees): the one whose
    // ground rises least within 200 units; -1 when the first direction is walled in.
    static int openDirection(const Creature& creature);

    static void print(const char* format, ...) __attribute__((format(printf, 1, 2)));

    std::uint8_t bits[kFlagCount / 8] = {};
    Entry entries[kFlagCount] = {};
};

// The result flags: a 2-bit state per flag (0 none, 1 reached, 2 passed), four per byte, reached
// through the index table.
struct ResultFlags {
    static constexpr int kFlagCount = 32;
    static constexpr std::uint8_t kNone = 0;
    static constexpr std::uint8_t kOn = 1;
    static constexpr std::uint8_t kSeen = 2;

    // A flag in state none becomes reached.
    static void setOn(std::uint8_t* states, const std::uint8_t* indexTable, int n);
    // The flag's state becomes passed: the pair's low bit cleared, its high bit set.
    static void setPassed(std::uint8_t* states, const std::uint8_t* indexTable, int n);
    static int state(const std::uint8_t* states, const std::uint8_t* indexTable, int n);
};
