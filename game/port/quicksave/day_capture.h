#pragma once
// The day-start capture: for every day played with Quick Save on, what is needed to start it again
// exactly (its clock, tutorial flag, play-state image, carried-over and precision blocks, mode,
// seed and settings) and every tick's input record since; and the writer that stores the day in
// play as a quick save file.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "game/port/quicksave/mode_text.h"
#include "game/port/quicksave/save_record.h"

namespace ambrel::quicksave {

inline constexpr std::size_t kReservedRecordBytes = 6240000;  // 60,000 ticks of 104 bytes
inline constexpr std::uint32_t kCarriedVersion = 1;
inline constexpr std::uint32_t kCarriedWords = 8;
inline constexpr std::uint32_t kControlVersion = 1;

struct DayCapture {
    bool capturing = false;
    bool canSave = false;
    std::string reason;
    std::int32_t slot = 0;
    std::uint8_t tutorialFlag = 0;
    std::uint32_t clock[kClockWords] = {};
    std::vector<std::uint8_t> cardBlock;
    std::vector<std::uint8_t> carriedBlock;
    std::vector<std::uint8_t> precisionBlock;
    std::string modeText;
    std::uint32_t seed = 0;
    std::uint32_t day = 0;
    std::uint32_t stage = 0;
    std::uint32_t startTick = 0;
    std::string simSettings;
    std::uint64_t simSettingsHash = 0;
    std::string testSwitches;
    std::vector<std::uint8_t> records;
};
DayCapture& dayCapture();

// What the capture reads of the running game, filled by the wiring place.
struct DaySources {
    ModeInfo (*modeInfo)() = nullptr;
    bool (*inputReplay)() = nullptr;  // --input-replay runs
    bool (*challengeMode)() = nullptr;
    std::int32_t (*cardFile)() = nullptr;  // the card file in use, 0..2, or -1
    void (*clockWords)(std::uint32_t (&words)[kClockWords]) = nullptr;
    std::uint8_t (*tutorialFlag)() = nullptr;
    void (*carriedWords)(std::uint32_t (&words)[kCarriedWords]) = nullptr;
    void (*precisionBlock)(std::vector<std::uint8_t>& block) = nullptr;
    std::uint32_t (*day)() = nullptr;
    std::uint32_t (*stage)() = nullptr;
    std::uint64_t (*stateHash)() = nullptr;
    bool (*viewBlock)(std::vector<std::uint8_t>& block) = nullptr;
    void (*controlBlock)(std::vector<std::uint8_t>& block) = nullptr;
    // A notification for the player: warning (true) or information.
    void (*notify)(bool warning, const char* text) = nullptr;
};
void setDaySources(const DaySources& sources);
const DaySources& daySources();

// At the main-game set-up, before the day's world is built.
void captureDayStart();
// When the day's game core is built, after the day's random streams were reseeded.
void onDayStart();
// The input hook's tick sink: the tick's 104-byte record.
void recordTick(std::span<const std::uint8_t> frame);
// The running mode state marks the ticks in which the day is in play with the tick counter.
void markInPlay();
// The day is in play in this tick: the mark is the tick counter's value. The counter advances only
// after the next tick's input poll, so a press read there (the overlay's Quick Load row) still sees
// the tick just played. A day's start and its end clear the mark.
bool inPlay();
// The one-player game leaves its day: the capture ends and its records are freed.
void endDay();

// The quick-save request (Quick Save key), carried out at the end of the tick.
void requestSave();
bool saveRequested();
void clearSaveRequest();  // dropped while a replay runs
// Writes the quick save of the day in play, or refuses with a warning.
void save();

}  // namespace ambrel::quicksave

namespace ambrel::det {
// The input hook's tick sink while Quick Save is on: the day recorder's recordTick.
void quickSaveSink(std::span<const std::uint8_t> frame);
}  // namespace ambrel::det
