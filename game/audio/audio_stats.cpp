/*
 * Collects audio counters while sound runs and prints them as a report on request. Peaks, drops
 * and steals are atomics, so noting them takes no lock, while the list of dropped waves has a
 * mutex of its own. Printing swaps peaks and drop counts to zero, but shows steals and other-scene
 * waves as the difference from the previous report. The list itself is kept, so its repeat counts
 * are totals.
 */
#include "game/audio/audio_stats.h"

#include <atomic>
#include <cstdio>
#include <mutex>

#include "platform/system_info.h"

namespace vaudio {

namespace {

struct Stats {
    std::atomic<std::int32_t> peaks[4]{};
    std::atomic<std::int32_t> drops[4]{};
    std::atomic<std::int32_t> otherSceneTotal{0}, stealTotal{0};
    // Totals at the previous report. They are plain integers used by the printing function alone,
    // so reports must not run at the same time.
    std::int32_t otherScenePrinted = 0, stealsPrinted = 0;
    std::mutex listLock;
    DroppedWave list[kDroppedWaveRecords]{};
    int counts[kDroppedWaveRecords]{};
};
Stats gStats;

bool sameWave(const DroppedWave& a, const DroppedWave& b) {
    return a.waveSystem == b.waveSystem && a.wave == b.wave && a.scene == b.scene && a.program == b.program &&
           a.percussion == b.percussion;
}

// The buffer must outlive the returned text, which may point into it. The longest holder text
// takes 27 bytes with its terminator, inside the caller's 32.
const char* whereText(const DroppedWave& w, char* buffer, std::size_t size) {
    if (w.inOtherScene) return "present in another scene";
    if (w.holder < 0) return "absent from every wave system";
    std::snprintf(buffer, size, "PRESENT IN WSYS %d", w.holder);
    return buffer;
}

}  // namespace

// Only the first character is looked at, so "10" enables the report as well as "1".
bool audioStatsEnabledBy(const char* value) { return value != nullptr && value[0] == '1'; }

bool audioStatsEnabled() {
    static const bool enabled = [] {
        const auto value = ambrel::platform::getEnv("BUDLET_AUDIO_STATS");
        return value && audioStatsEnabledBy(value->c_str());
    }();
    return enabled;
}

void notePeak(PeakBus bus, std::int32_t magnitude) {
    std::atomic<std::int32_t>& peak = gStats.peaks[static_cast<int>(bus)];
    std::int32_t seen = peak.load();
    // A failed exchange reloads the stored peak into `seen`, so the loop ends once the value is
    // stored or another thread has stored one at least as large.
    while (magnitude > seen && !peak.compare_exchange_weak(seen, magnitude)) {
    }
}

void noteDrop(DropReason reason) { gStats.drops[static_cast<int>(reason)].fetch_add(1); }
void noteWaveInOtherScene() { gStats.otherSceneTotal.fetch_add(1); }
void noteVoiceSteal() { gStats.stealTotal.fetch_add(1); }

void noteDroppedWave(const DroppedWave& wave) {
    std::lock_guard<std::mutex> lock(gStats.listLock);
    for (int i = 0; i < kDroppedWaveRecords; ++i) {
        // Records fill from the front, so the first zero count marks the end of the list. A new
        // wave that finds 24 other records is not listed.
        if (gStats.counts[i] == 0) {
            gStats.list[i] = wave;
            gStats.counts[i] = 1;
            return;
        }
        if (sameWave(gStats.list[i], wave)) {
            ++gStats.counts[i];
            return;
        }
    }
}

void printAudioStats() {
    if (audioStatsEnabled()) printAudioStatsNow();
}

void printAudioStatsNow() {
    Stats& s = gStats;
    std::int32_t peak[4];
    for (int i = 0; i < 4; ++i) peak[i] = s.peaks[i].exchange(0);
    std::fprintf(stderr, "[PC Audio] peak  stream=%5d  bgm=%5d  se=%5d  dma=%5d   (of 32767)\n", peak[0], peak[1],
                 peak[2], peak[3]);
    // The loud-voice lines belong to a secondary output device, which this system never opens.
    std::int32_t drop[4];
    for (int i = 0; i < 4; ++i) drop[i] = s.drops[i].exchange(0);
    const std::int32_t otherTotal = s.otherSceneTotal.load();
    const std::int32_t stealTotal = s.stealTotal.load();
    // With a total of 12 now and 9 at the previous report, 3 are shown.
    const std::int32_t other = otherTotal - s.otherScenePrinted;
    const std::int32_t steals = stealTotal - s.stealsPrinted;
    s.otherScenePrinted = otherTotal;
    s.stealsPrinted = stealTotal;
    if (drop[0] != 0 || drop[1] != 0 || drop[2] != 0 || other != 0) {
        std::fprintf(stderr,
                     "[PC Audio] DROPPED  no-instrument=%d  no-wavesystem=%d  no-wave=%d (of which %d exist in another "
                     "scene)  no-voice=%d   (steals=%d)\n",
                     drop[0], drop[1], drop[2], other, drop[3], steals);
        std::lock_guard<std::mutex> lock(s.listLock);
        for (int i = 0; i < kDroppedWaveRecords && s.counts[i] != 0; ++i) {
            const DroppedWave& w = s.list[i];
            char where[32];
            std::fprintf(stderr, "    wsys=%d wave=%d scene=%d prog=%d %s  x%d  (%s)\n", w.waveSystem, w.wave, w.scene,
                         w.program, w.percussion ? "PERCUSSION" : "melodic", s.counts[i],
                         whereText(w, where, sizeof(where)));
        }
    }
    std::fprintf(stderr, "[PC Audio] gains bus: stream=%.3f bgm=%.3f se=%.3f | sequence track=%.3f | streamVol=%.3f\n",
                 1.0, 1.0, 1.0, 1.0, 1.0);
}

}  // namespace vaudio
