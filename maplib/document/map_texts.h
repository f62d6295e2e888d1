#pragma once
// The closed word lists of map.json and the codes they stand for. A word matches only as the
// whole text, byte for byte; any other text fails with the list's message and the text itself.
#include <cstdint>
#include <string_view>

namespace ambrel {

std::int32_t parseOnionColor(std::string_view word);        // blue 0, red 1, yellow 2
std::int32_t parseObjective(std::string_view word);         // parts .. waves, 0..5
std::int32_t parseTriggerCondition(std::string_view word);  // parts .. enemies, 0..10
std::int32_t parseTriggerAction(std::string_view word);     // message .. camera, 0..9
std::int32_t parseCountdownEnd(std::string_view word);      // "" 0, lose 1, win 2, endday 3

}  // namespace ambrel
