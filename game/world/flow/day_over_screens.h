#pragma once
// The day-over state's screens as the program builds them: the day's account screen over the
// day's report pages (with its save dialogue), the challenge mode's result window and the
// end-of-game results.
#include "game/screens/draw_final_result.h"
#include "game/world/flow/mode_state.h"

class GamePrefs;

// The report page's layout name of a result page ("END" for page 0 and past the last page).
const char* dayResultText(int page);
// The account screen over the day's report pages (ended by "END"), started with the day's counts.
DayOverScreen* buildDayAccountScreen(const char* const* texts, int count);
// The challenge result window, started with the day's record.
DayOverScreen* buildDayChallengeResult(const ChallengeRecord& record);
// The end-of-game results over the finished game: its result is entered into the preferences'
// high-score tables first. Started by the movie interface; its update answers its step (6 over).
DayOverScreen* buildDayFinalResult();
// The finished game's record: the player state's figures, the preferences' total, and the places
// and tables after the result was entered (an empty lost entry, 9999, shows as -1).
zen::FinalResultRecord finishedGameRecord(GamePrefs& prefs);
