#pragma once
// What a quick save keeps of the story at a day's start: the game clock as raw words and the
// exact buried Budlet of every stage (the card block stores their positions only to the unit).
#include <cstdint>
#include <vector>

#include "game/port/quicksave/day_replay.h"
#include "game/port/quicksave/save_record.h"

namespace ambrel::flow {

inline constexpr int kDayClockWords = 12;
void dayClockWords(std::uint32_t (&words)[kDayClockWords]);
void dayPrecisionBlock(std::vector<std::uint8_t>& block);

// A quick load writing its saved start back: the clock's raw words, and the buried Budlet checked
// stage by stage against the game's (positions to the unit) and only then copied exactly.
void writeDayClockWords(const std::uint32_t (&words)[kDayClockWords]);
int applyPrecisionBlock(const quicksave::PrecisionBlock& block);
// The file select's step of a quick load: the card block loaded, the clock and tutorial flag set,
// the saved stage made current; false when no stage has the saved id.
bool enterSavedDay(const quicksave::SaveRecord& record);

}  // namespace ambrel::flow
