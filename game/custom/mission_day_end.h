#pragma once
// The sunset of a mission or campaign-zone day: the Budlet safe for the night decide between
// failing, ending the mission on its last day and carrying on to the next day, whose progress is
// saved. Main thread only.
#include <cstdint>

namespace ambrel {

// `stages`: the Budlet in the Onions tonight, three growth stages per colour (blue, red, yellow);
// `lost`: those left outside. Once per day; nothing when the day's result is already decided.
void endMissionDay(const std::int32_t (&stages)[9], std::int32_t lost);

}  // namespace ambrel
