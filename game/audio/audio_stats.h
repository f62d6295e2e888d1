#pragma once
// The audio statistics report (BUDLET_AUDIO_STATS=1...): output peaks, sounds dropped for lack of
// an instrument, wave system, wave or voice, and the gains, printed with the main loop's periodic
// statistics on standard error.
#include <cstdint>

namespace vaudio {

inline constexpr int kDroppedWaveRecords = 24;

enum class PeakBus { Stream, Music, Effects, Output };
enum class DropReason { NoInstrument, NoWaveSystem, NoWave, NoVoice };

bool audioStatsEnabledBy(const char* value);
// Read once from the environment.
bool audioStatsEnabled();

void notePeak(PeakBus bus, std::int32_t magnitude);
void noteDrop(DropReason reason);
void noteWaveInOtherScene();
void noteVoiceSteal();
struct DroppedWave {
    int waveSystem, wave, scene;
    bool inOtherScene;
    int holder;  // the wave system that holds the wave, negative: none
    bool percussion;
    int program;
};
// Counts a dropped wave in the list (same record counted again; at most 24 records).
void noteDroppedWave(const DroppedWave& wave);

// Prints the report when enabled, reading and resetting the counters.
void printAudioStats();
// The report whatever the setting (the tests').
void printAudioStatsNow();

}  // namespace vaudio
