#pragma once
// Loading the game preferences from the newest valid prefs copy of the card image.
#include <cstdint>

namespace ambrel::card {

// Reads the stored preferences record (191 bytes) into the game's preferences and applies it
// (sound mode, capped volumes, rumble); installed by the wiring place.
using PrefsRecordReader = void (*)(const std::uint8_t* record);
void setPrefsRecordReader(PrefsRecordReader reader);
PrefsRecordReader prefsRecordReader();

// False, with the preferences in memory unchanged, when no prefs copy is valid.
bool loadPrefs();

}  // namespace ambrel::card
