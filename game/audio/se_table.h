#pragma once
// The sound-effect table: one row per sound index the game passes, with the sound's number within
// its kind (object-sound event types 1..7, captain sounds -1, system sounds -2).

struct SeEntry {
    int index;
    int soundId;  // negative: no sound
    const char* name;
    int flag;
    int kind;
};

inline constexpr int kSeKindPlayer = -1;
inline constexpr int kSeKindSystem = -2;
inline constexpr int kSeTableRows = 331;

// The row of a sound index, null when there is none.
const SeEntry* findSeEntry(int index);
// Plays the captain sound of a row.
void playPlayerSeByIndex(int index);
