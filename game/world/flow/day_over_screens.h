#pragma once
// The day-over state's screens as the program builds them: the day's account screen over the
// day's report pages (with its save dialogue) and the challenge mode's result window.
#include "game/world/flow/mode_state.h"

// The report page's layout name of a result page ("END" for page 0 and past the last page).
const char* dayResultText(int page);
// The account screen over the day's report pages (ended by "END"), started with the day's counts.
DayOverScreen* buildDayAccountScreen(const char* const* texts, int count);
// The challenge result window, started with the day's record.
DayOverScreen* buildDayChallengeResult(const ChallengeRecord& record);
