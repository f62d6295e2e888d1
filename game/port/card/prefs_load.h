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

// The file select's form of the load: the card's preferences, except that the rumble, the sound
// mode, the language bit and both volumes in force are kept (the preferences count as changed
// where the card's differ). Installed by the wiring place.
using PrefsRecordMerger = void (*)(const std::uint8_t* record);
void setPrefsRecordMerger(PrefsRecordMerger merger);
PrefsRecordMerger prefsRecordMerger();
bool loadPrefsKeepingInForce();

}  // namespace ambrel::card
