#pragma once
// Speedrun mode of the current run: the game's own rules, with the port's gameplay extras off.
// Main thread only.

#include <cstdint>

namespace ambrel::speedrun {

bool isActive();
bool isOff();  // not active
void setActive(bool on);

// The category of the current run: 0 all parts, 1 low creature count, 2 five parts, 3 the
// 200-creature challenge; a stored value outside 0..3 reads as 0.
int category();
void setCategory(int category);
// The category setting, once the shell installs it; until then the value of setCategory counts.
void setCategoryQuery(int (*query)());
int (*categoryQuery())();
// Speedrun mode on in the 200-creature challenge category.
bool isChallengeCategory();

// The reset action's hold, once per frame while the mode is on: held for more than 999 ms it
// triggers once, and must be released before it can trigger again. `nowMs` is the millisecond tick.
void updateResetHold(bool held, std::uint32_t nowMs);
// How long the reset action has been held at `nowMs` while a hold may still trigger; -1 otherwise
// (not held, or held on after it triggered).
std::int64_t resetHoldMs(std::uint32_t nowMs);
// A completed hold at most 499 ms old (else dropped), taken once while the mode is on: the run is
// cleared and is to start again from the file select.
bool takeResetTrigger(std::uint32_t nowMs);
// The run is to start again from the file select.
void requestRestart();
// A debug request to end the day, made at the millisecond tick `nowMs`.
void requestDayEnd(std::uint32_t nowMs);
// The day-end request, cleared: true only while the mode is on and the request is at most 499 ms
// old. The running state of a day asks every frame and ends the day.
bool takeDayEndRequest(std::uint32_t nowMs);
// The millisecond tick of the reset hold and its trigger (a steady clock, wrapping at 32 bits).
std::uint32_t tickMs();
// The restart request, cleared; true only while the mode is on (a request taken while it is off
// is dropped).
bool takeRestartRequest();

}  // namespace ambrel::speedrun
