#pragma once
// What a quick save keeps of the story at a day's start: the game clock as raw words and the
// exact buried Budlet of every stage (the card block stores their positions only to the unit).
#include <cstdint>
#include <vector>

namespace ambrel::flow {

inline constexpr int kDayClockWords = 12;
void dayClockWords(std::uint32_t (&words)[kDayClockWords]);
void dayPrecisionBlock(std::vector<std::uint8_t>& block);

}  // namespace ambrel::flow
