/*
 * Turns the live mission record into "key=value" text and reads such text back into a record.
 * missionStateText draws on three globals, the record, the map fingerprint and the active
 * modifiers, while parseMissionState writes into the state it is handed and reads just the
 * fingerprint. Lists are stored by position without their length, so the target state must be
 * sized for the map before parsing. The fingerprint must be set before either direction runs,
 * since it ties a text to its map.
 */
#include "game/custom/mission_state.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>

#include "game/custom/campaign_slots.h"
#include "game/custom/custom_map_run_state.h"

namespace ambrel {

MissionState currentMissionState;
std::uint64_t missionMapFingerprint = 0;
MissionMods missionModifiers;

MissionState captureMissionState() { return currentMissionState; }

namespace {

// The position in the text is the index in the list, and any non-zero value becomes 1: {1, 0, 5}
// gives "101".
std::string flagText(const std::vector<std::uint8_t>& flags) {
    std::string text;
    for (std::uint8_t f : flags) text += f != 0 ? '1' : '0';
    return text;
}

template <typename T>
std::string numberList(const T* values, std::size_t count, const char* between) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        if (i != 0) text += between;
        text += std::to_string(values[i]);
    }
    return text;
}

// Text without the separator comes back as one piece, and a trailing separator adds an empty last
// piece: "a;b;" gives "a", "b" and "". parseMissionState passes over that last one because it has
// no '='.
std::vector<std::string> split(const std::string& text, char at) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (std::size_t cut = text.find(at); cut != std::string::npos; cut = text.find(at, start)) {
        pieces.push_back(text.substr(start, cut - start));
        start = cut + 1;
    }
    pieces.push_back(text.substr(start));
    return pieces;
}

std::int32_t decimal(const std::string& text) {
    return static_cast<std::int32_t>(std::strtol(text.c_str(), nullptr, 10));
}

// Up to `most` decimals separated by white space; stops at the first that cannot be read.
std::size_t decimals(const std::string& text, std::int32_t* out, std::size_t most) {
    const char* at = text.c_str();
    std::size_t read = 0;
    while (read < most) {
        char* end = nullptr;
        const long value = std::strtol(at, &end, 10);
        // strtol leaves `end` at the start when it finds no number; without this exit the rest of
        // `out` would be filled with zeros.
        if (end == at) break;
        out[read++] = static_cast<std::int32_t>(value);
        at = end;
    }
    return read;
}

void readFlags(const std::string& value, std::vector<std::uint8_t>& flags) {
    // The shorter of text and list sets the end, so entries past the text keep what they held.
    for (std::size_t i = 0; i < value.size() && i < flags.size(); ++i) flags[i] = value[i] == '1' ? 1 : 0;
}

void readList(const std::string& value, std::vector<std::int32_t>& list) {
    const std::vector<std::string> pieces = split(value, ',');
    for (std::size_t i = 0; i < pieces.size() && i < list.size(); ++i) list[i] = decimal(pieces[i]);
}

}  // namespace

std::string missionStateText(char separator) {
    const MissionState& s = currentMissionState;
    std::string text;
    const auto item = [&](const char* key, const std::string& value) {
        text += key;
        text += '=';
        text += value;
        text += separator;
    };
    char fingerprint[17];
    std::snprintf(fingerprint, sizeof fingerprint, "%016" PRIx64, missionMapFingerprint);
    item("map", fingerprint);
    item("day", std::to_string(s.day));
    item("parts", flagText(s.parts));
    item("pellets", flagText(s.pellets));
    item("objects", flagText(s.objects));
    item("triggers", flagText(s.triggers));
    item("onions", numberList(s.onionTotals, 3, " "));
    item("onst", numberList(s.onionStages, 9, " "));
    item("found", numberList(s.onionFound, 3, " "));
    // Comma lists are read back by readList and the space-separated ones by decimals, so a
    // separator changed here must change there too.
    item("dead", numberList(s.enemyDeathDays.data(), s.enemyDeathDays.size(), ","));
    item("tcount", numberList(s.triggerCounts.data(), s.triggerCounts.size(), ","));
    const MissionMods& m = missionModifiers;
    // The global modifiers are written, not s.modifiers, which parseMissionState fills.
    item("mods", std::to_string(m.enemyHealth) + " " + std::to_string(m.extraDays) + " " + (m.noLosses ? "1" : "0") +
                     " " + std::to_string(m.carrySpeed));
    std::string states;
    for (std::size_t i = 0; i < s.objectStates.size(); ++i) {
        // Objects without a state are left out, so the index goes with each entry: states at 0 and
        // 3 give "0:ab,3:cd".
        if (s.objectStates[i].empty()) continue;
        states += (states.empty() ? "" : ",") + std::to_string(i) + ":" + s.objectStates[i];
    }
    item("ostate", states);
    if (!s.generatorCache.empty()) item("gcache", s.generatorCache);
    return text;
}

// Items are applied as they come, even when the map item is missing or differs, so a caller that
// gets false must not go on with `state`.
bool parseMissionState(const std::string& text, MissionState& state) {
    bool matches = false;
    // One semicolon anywhere decides for semicolons, so no value in a line-feed text may hold one.
    const char separator = text.find(';') != std::string::npos ? ';' : '\n';
    for (const std::string& piece : split(text, separator)) {
        const std::size_t equals = piece.find('=');
        if (equals == std::string::npos) continue;
        const std::string key = piece.substr(0, equals);
        const std::string value = piece.substr(equals + 1);
        if (key == "map") {
            matches = std::strtoull(value.c_str(), nullptr, 16) == missionMapFingerprint;
        } else if (key == "day") {
            state.day = decimal(value);
        } else if (key == "parts") {
            readFlags(value, state.parts);
        } else if (key == "pellets") {
            readFlags(value, state.pellets);
        } else if (key == "objects") {
            readFlags(value, state.objects);
        } else if (key == "triggers") {
            readFlags(value, state.triggers);
        } else if (key == "bosses") {
            // The older form of dead: only whether each enemy died.
            for (std::size_t i = 0; i < value.size() && i < state.enemyDeathDays.size(); ++i) {
                // This form holds no day, so a death is entered as day 1.
                state.enemyDeathDays[i] = value[i] == '1' ? 1 : 0;
            }
        } else if (key == "dead") {
            readList(value, state.enemyDeathDays);
        } else if (key == "tcount") {
            readList(value, state.triggerCounts);
        } else if (key == "ostate") {
            for (const std::string& entry : split(value, ',')) {
                const std::size_t colon = entry.find(':');
                if (colon == std::string::npos) continue;
                const std::int32_t index = decimal(entry.substr(0, colon));
                // An index outside the list is dropped rather than growing it.
                if (index < 0 || static_cast<std::size_t>(index) >= state.objectStates.size()) continue;
                state.objectStates[static_cast<std::size_t>(index)] = entry.substr(colon + 1);
            }
        } else if (key == "gcache") {
            state.generatorCache = value;
        } else if (key == "onions") {
            decimals(value, state.onionTotals, 3);
        } else if (key == "onst") {
            // Fewer than nine readable numbers leave the stages unmarked, and the step after the
            // loop then fills the leaf entries from the totals.
            state.onionStagesValid = decimals(value, state.onionStages, 9) == 9 ? 1 : 0;
        } else if (key == "found") {
            std::int32_t found[3] = {0, 0, 0};
            decimals(value, found, 3);
            for (int i = 0; i < 3; ++i) state.onionFound[i] = found[i] != 0 ? 1 : 0;
        } else if (key == "mods") {
            // Numbers missing at the end keep these starting values: "150 2" sets the first two,
            // keeps the carry speed, reads noLosses as false and leaves modifiersRecorded at 0.
            std::int32_t mods[4] = {state.modifiers.enemyHealth, state.modifiers.extraDays, 0,
                                    state.modifiers.carrySpeed};
            const std::size_t read = decimals(value, mods, 4);
            state.modifiers = MissionMods{mods[0], mods[1], mods[2] != 0, mods[3]};
            state.modifiersRecorded = read == 4 ? 1 : 0;
        }
    }
    // Without valid stages each colour's total counts as leaves: totals 5, 0, 2 go to entries 0, 3
    // and 6. This waits for the end of the loop because the items may come in any order.
    if (state.onionStagesValid == 0) {
        for (int colour = 0; colour < 3; ++colour) state.onionStages[colour * 3] = state.onionTotals[colour];
    }
    return matches;
}

}  // namespace ambrel
