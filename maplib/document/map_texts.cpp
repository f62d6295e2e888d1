/*
 * Turns the words of a map into integer codes. Each parse function hands its own constant list to
 * codeOf, and the code is simply the position of the word in that list. The order of a list is
 * therefore part of its meaning: a word inserted before others shifts their codes.
 */
#include "maplib/document/map_texts.h"

#include <array>

#include "maplib/document/map_error.h"

namespace ambrel {

namespace {

// Returns the index of the first match, so "boss" among the objectives gives 3. Nothing is
// returned after failMap, so this relies on that call not coming back.
template <std::size_t N>
std::int32_t codeOf(const std::array<std::string_view, N>& words, std::string_view word, const char* prefixKey) {
    for (std::size_t i = 0; i < N; ++i) {
        if (words[i] == word) {
            return static_cast<std::int32_t>(i);
        }
    }
    failMap(prefixKey, word);
}

}  // namespace

std::int32_t parseOnionColor(std::string_view word) {
    static constexpr std::array<std::string_view, 3> kWords{"blue", "red", "yellow"};
    return codeOf(kWords, word, "color de cebolla desconocido: ");
}

std::int32_t parseObjective(std::string_view word) {
    // Codes belong to one list only: "budlet" is 2 here but 9 among the trigger conditions.
    static constexpr std::array<std::string_view, 6> kWords{"parts", "pellets", "budlet", "boss", "survive", "waves"};
    return codeOf(kWords, word, "objetivo desconocido: ");
}

std::int32_t parseTriggerCondition(std::string_view word) {
    static constexpr std::array<std::string_view, 11> kWords{"parts", "pellets", "bosses", "day",    "hour",   "time",
                                                             "after", "area",    "object", "budlet", "enemies"};
    return codeOf(kWords, word, "condición desconocida: ");
}

std::int32_t parseTriggerAction(std::string_view word) {
    static constexpr std::array<std::string_view, 10> kWords{"message", "textbox", "spawn",  "spawn_at",  "break",
                                                             "win",     "lose",    "endday", "countdown", "camera"};
    return codeOf(kWords, word, "acción desconocida: ");
}

std::int32_t parseCountdownEnd(std::string_view word) {
    static constexpr std::array<std::string_view, 4> kWords{"", "lose", "win", "endday"};
    return codeOf(kWords, word, "fin de cuenta atrás desconocido: ");
}

}  // namespace ambrel
