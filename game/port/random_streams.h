#pragma once
// The game's three random streams. Outside deterministic mode all are the runtime library's rand.
// In deterministic mode they are independent linear congruential streams reseeded at the start
// of every day, so that a day replays identically from its recorded input: `rand` feeds the
// simulation (world, creatures, captains, enemies, bosses, items, particles), `randUi` the screens,
// menus, section flow and screen effects, and `randDraw` the world's draw-only particle effects
// (those that change nothing but what is drawn), so that presentation never shifts the simulation
// and a draw-only effect can be added, dropped or culled without moving a day's state hash.
//
// The streams may be drawn from any thread; a draw from a thread other than the recorded main
// thread makes a run non-reproducible and is reported once. The main thread's draws take no lock.
#include <cstdint>

namespace ambrel::det {

int rand();      // next value of the simulation stream, 0..randMax()
int randUi();    // next value of the screen stream, 0..randMax()
int randDraw();  // next value of the draw-only effects stream, 0..randMax()
constexpr int randMax() { return 0x7FFF; }
// `count` calls of `draw` whose values are not wanted. For one of the three streams drawn on the
// main thread in deterministic mode the stream steps on without making the values; any other
// source is called `count` times.
void skipDraws(int (*draw)(), int count);
// The stream behind a draw source, for a caller that skips from the same source again and again:
// it finds the stream once and passes it to the second form of skipDraws, which acts as the first.
enum class Stream : std::uint8_t { kSimulation, kScreen, kDraw, kOther };
Stream streamOf(int (*draw)());
void skipDraws(Stream stream, int (*draw)(), int count);

// Records the calling thread as the main thread.
void markMainThread();
// The run modes call it whenever deterministic mode may have turned on or off.
void runModeChanged();
// Day start (deterministic mode only): every stream from the session seed, the day and the stage.
void reseedDay(std::int32_t day, std::int32_t stage);
// BUDLET_NETPLAY_SEED, read afresh on every call; 0 when unset, empty or invalid.
std::uint32_t sessionSeed();

// An angle in radians as 16-bit turns (65536 per full turn); 0 for a non-finite angle.
std::uint16_t angleToU16(float radians);

// The simulation stream's state (part of every state hash).
std::uint32_t simulationStreamState();
std::uint32_t screenStreamState();
std::uint32_t drawStreamState();
// Advances the simulation stream by one draw (with the off-thread check), discarding the value.
void advanceSimulationStream();

}  // namespace ambrel::det
