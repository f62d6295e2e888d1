#pragma once
// "parms/gamePrms.bin": the game flow's parameter records, in the order the game writes them.
#include <cstdint>
#include <string>
#include <vector>

namespace ambrel::test {

struct GamePrmsValues {
    float dayStartHour = 7.0f;        // t00
    float dayEndHour = 19.0f;         // t01
    float dayMinutes = 20.0f;         // p00
    float nightEnd = 7.0f;            // p01
    float morning = 8.0f;             // s01
    float fullDayStart = 9.0f;        // p02
    float fullDayEnd = 17.5f;         // p03
    float evening = 18.5f;            // s03
    float nightStart = 19.5f;         // p04
    float hurryUpHour = 16.0f;        // p05
    float countdownHour = 18.5f;      // p06
    std::int32_t unusedInt = 1;       // x99
    std::string unusedText = "blah";  // x98
};

std::vector<std::uint8_t> gamePrmsFile(const GamePrmsValues& values = {});

}  // namespace ambrel::test
