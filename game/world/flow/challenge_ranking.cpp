/*
 * Keeps each course's row of scores in descending order by insertion, and marks the preferences as
 * changed only when a score enters.
 */
#include "game/world/flow/challenge_ranking.h"

#include "game/world/flow/game_prefs.h"

int enterChallengeScore(GamePrefs& prefs, int course, int score) {
    if (course < 0 || course >= GamePrefs::kEntries) return -1;
    std::int32_t* table = prefs.extras[course];
    for (int place = 0; place < GamePrefs::kExtras; ++place) {
        if (table[place] >= score) continue;
        // Copies from the bottom up so no entry is overwritten before it has moved: 85 entering
        // 100, 90, 80, 70, 60 shifts 70, then 80.
        for (int lower = GamePrefs::kExtras - 1; lower > place; --lower) table[lower] = table[lower - 1];
        table[place] = score;
        prefs.changed = true;
        return place;
    }
    return -1;
}

int challengeBestScore(const GamePrefs& prefs, int course, int place) {
    const bool known = course >= 0 && course < GamePrefs::kEntries && place >= 0 && place < GamePrefs::kExtras;
    return known ? static_cast<int>(prefs.extras[course][place]) : 0;
}
