#pragma once
// The challenge mode's five best scores of each course, highest first: a new score takes the first
// place whose stored score is strictly lower (an equal score ranks below it), the lower entries
// move down one place and the fifth drops out; a score that beats none gets no place.

class GamePrefs;

// The place 0..4 the score took in the course's table, or -1 (also for a course outside 0..4).
int enterChallengeScore(GamePrefs& prefs, int course, int score);
// The stored score at place 0..4 of a course's table; 0 outside the table.
int challengeBestScore(const GamePrefs& prefs, int course, int place);
