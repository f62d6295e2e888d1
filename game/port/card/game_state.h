#pragma once
// The running game as a 32 KB play-state copy and back: the 20-byte header, for a saved game the
// six tagged sections, and the run-rules trailer. The state belongs to the game's own records
// (progress, generator cache, buried Budlets, containers), which the wiring place connects here as
// section writers and readers. Writers stop at the trailer; the reader never leaves the copy and
// stops at the first section that does not read cleanly.
#include <cstdint>

#include "game/port/card/run_rules.h"

class RandomAccessStream;
class CheckedRamStream;

namespace ambrel::card {

constexpr int kGameStateSections = 6;
constexpr int kTagSize = 4;

// One tagged section: its writer (quickSave: the quick-save image, which captures every ship part
// and leaves the running game untouched) and its reader, false on values it refuses.
struct GameStateSection {
    char tag[kTagSize + 1];
    // The stream's positions are offsets in the copy, as the save's log lines give them.
    void (*write)(RandomAccessStream& stream, bool quickSave);
    bool (*read)(CheckedRamStream& stream);
    // The section's name in the load log ("LOAD CARD (name)" before its id); none: no such line.
    const char* name = nullptr;
};

struct GameStateHooks {
    // Whether a progress record exists (a game is running); without one only the header is kept.
    bool (*progressExists)() = nullptr;
    // The running `PlayState` header, 20 bytes.
    void (*readPlayState)(std::uint8_t* header) = nullptr;
    // Resets what a load replaces; then takes the loaded header (and the current day from it).
    void (*resetForLoad)() = nullptr;
    void (*loadPlayState)(const std::uint8_t* header) = nullptr;
    // The run's permadeath, hard mode and randomizer record, and setting them from a loaded trailer.
    RunRules (*currentRunRules)() = nullptr;
    void (*applyRunRules)(const RunRules& rules) = nullptr;
    // After a saved game was read whole: the loaded game's fix-ups and the progression repair.
    void (*afterLoad)() = nullptr;
    GameStateSection sections[kGameStateSections] = {};
};
void setGameStateHooks(const GameStateHooks& hooks);
const GameStateHooks& gameStateHooks();

// Zeroes the copy up to its sequence number and writes the header and, for a saved game, the
// sections. False when the sections would reach past the trailer: the copy must not be saved.
bool writeGameState(std::uint8_t* copy, const std::uint8_t* header);
// The running game's header with the progress record's totals; zeros without hooks.
void runningHeader(std::uint8_t* header);
// The quick save's image: the whole running game, with the trailer, no sequence or checksum.
bool captureGameStateImage(std::uint8_t* buffer);
// Restores the running game from an image; false when a section was damaged (the sections before
// it are kept, nothing after it is read).
bool loadGameState(const std::uint8_t* image);

}  // namespace ambrel::card
