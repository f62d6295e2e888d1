#pragma once
// The game statistics: per-colour Budlet counters {blue, red, yellow} that the HUD, game over, the
// saves and the high scores read, their derived "map" and "all" counters and the running maximum.
#include <cstdint>

struct GameStat {
    static constexpr int kColours = 3;
    struct Counter {
        std::int32_t values[kColours] = {};
        std::int32_t total() const { return values[0] + values[1] + values[2]; }
        void clear() { values[0] = values[1] = values[2] = 0; }
    };

    static Counter formation, free, work, me, container, born, dead, fall, victim, map, all;
    static std::int32_t maximum;
    static std::int32_t pellets;
    static std::int32_t killedEnemies;
    // The container counts per colour and flower stage, carried from day to day.
    static std::int32_t containerStages[kColours][kColours];
    static std::int32_t budletsAtDayStart;

    // map = formation + free + work + me, all = map + container, the maximum follows the total;
    // returns the total of "all".
    static int update();
    // A Budl counted in the field changes place: one of the colour goes from `from` to `to`, and
    // the statistics are recomputed. Nothing moves when `from` holds none of the colour (a Budl
    // the statistics never counted stays out of them); returns whether it moved.
    static bool move(Counter& from, Counter& to, int colour);
    // One of the colour enters, or leaves, a counter (never below 0); the statistics are recomputed.
    static void add(Counter& to, int colour);
    static void remove(Counter& from, int colour);
    // The Budlets that died while the day ran: the dead less those the night took.
    static std::int32_t lostInTheDay();
    // Every counter of the day back to 0 (the container stages are kept).
    static void clearDay();
    // The "******** GAMESTAT DUMP **********" block.
    static void dump();
    static void print(const char* format, ...) __attribute__((format(printf, 1, 2)));
};
