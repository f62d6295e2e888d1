#pragma once
// The first-event flags of a story game: a 256-bit array and a table of named entries, each with
// the cut scene it plays. The table is filled in index order by the game set-up.
#include <cstdint>

class Creature;

class DemoFlags {
public:
    static constexpr int kBitBytes = 32;
    static constexpr int kMaxFlags = kBitBytes * 8;
    static constexpr int kMaxEntries = 256;
    static constexpr int kFacingFlag = 4;  // its cut scene turns a quarter about the vertical axis

    struct Entry {
        const char* name = nullptr;
        std::uint16_t index = 0;
        std::int16_t cutScene = 0;  // 0 none
        std::uint16_t partNumber = 0;
        std::uint16_t option = 0;
    };

    // Appends an entry; one out of index order or past the table is fatal.
    void registerEntry(const char* name, int index, int cutScene, int partNumber = 0, int option = 0);
    // The demo-flag list's entry: its index (in order), name, cut scene and kind.
    Entry* addEntry(int index, const char* name, int cutScene, int kind);
    // Sets flag n once ("FLAG <%s> SET\n", "MOVIE INDEX = %d\n") and posts its cut scene, if any,
    // to the game's movie interface at the creature (which may be null).
    void setFlag(int index, Creature* creature);
    // Sets a flag without playing its cut scene; an index past the array is ignored.
    void setFlagOnly(int index);
    // Clears one flag; an index past the array is ignored.
    void clearFlag(int index);
    bool isSet(int index) const;
    bool isFlag(int index) const { return isSet(index); }
    void clearFlags();
    // The most open of eight directions around the creature (k x 45 degrees): the one whose
    // ground rises least within 200 units; -1 when the first direction is walled in.
    static int openDirection(const Creature& creature);

    static void print(const char* format, ...) __attribute__((format(printf, 1, 2)));

    std::uint8_t bits[kBitBytes] = {};
    Entry entries[kMaxEntries] = {};
    int entryCount = 0;
};
