#pragma once
// The selected mission map, loaded and checked for the players once per selection with the
// fingerprint of its file, and the start of a mission day: the mission state cleared for the map
// and restored from the mission's saved file or the zone's saved text. Main thread only.
#include <cstdint>
#include <string>

#include "maplib/document/map_def.h"

namespace ambrel {

// Whether the port's language is Spanish, in which the map reader's messages are then given;
// without it they are English.
inline bool (*missionLanguageSpanish)() = nullptr;

// 64-bit FNV-1a over the bytes of a map.json text, from this system's own offset basis; saved
// progress is only taken back for the map it was written for.
std::uint64_t mapFingerprint(const std::string& text);
// The selected map, or null when it cannot be used (the reason in missionError()). Read once per
// selection: a failed map stays failed until something else is chosen.
const MapDef* missionMap();
// A fresh day 1 sized for the selected map; the active modifiers stay.
void clearMissionState();
// Prepares the running state for a new day: from day 1, or (loadSaved) the mission's saved day.
// A campaign zone takes the zone's saved text instead and always counts from day 1.
void startMissionDay(bool loadSaved);

// A refused start of the command line's map, in words: the game goes back to the title, where a
// person who only sees the screen must still learn why no day began. Kept until its notice ends.
void noteMapStartRefused(const std::string& line);
// While the notice is up: its start (the `now` of the first call after the note) and its line.
bool mapStartRefusedNotice(std::uint32_t now, std::uint32_t& startedAt, const char* const*& lines, int& count);
void clearMapStartRefusedNotice();

}  // namespace ambrel
