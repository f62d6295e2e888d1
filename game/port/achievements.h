#pragma once
// The 44 achievements: their table of titles, descriptions and ship parts, the unlocked set kept
// in "budlet_achievements.txt" beside the program, and why achievements do not count in the run
// being played. Main thread only.
#include <array>
#include <cstdint>
#include <deque>

namespace ambrel::achievements {

constexpr int kCount = 44;  // ids 0..43

struct Achievement {
    const char* title;
    const char* description;
    std::uint32_t partId;  // four-character id of the ship part it is about (first character highest); 0 for none
};

extern const std::array<Achievement, kCount> table;

inline constexpr const char* kFileName = "budlet_achievements.txt";

// Reads the unlocked set from the file once per process; later calls do nothing. A missing or
// unreadable file leaves everything locked.
void load();
// False for ids outside 0..43. Reads nothing: call load first.
bool isUnlocked(int id);

// Unlocks one achievement once, unless the run is not eligible (the first refusal of the process
// raises the "achievements are off" notice); rewrites the file, logs the title and queues its
// toast. Ids outside 0..43 are ignored.
void unlock(int id);
// Unlocks the achievement of the ship part with this four-character id (first character highest);
// nothing when no achievement is about that part.
void unlockForPart(std::uint32_t partId);
// A challenge-mode result: for courses 0..4 unlocks achievement 39 + course when the score reaches
// the course's threshold; nothing for any other course.
void reportChallengeScore(int course, int score);

// What the run modes above this layer tell the eligibility check; an empty entry answers false.
struct Eligibility {
    bool (*customMapRunning)() = nullptr;
    // The gameplay settings in force are off their original values (infinite health, faster
    // carrying, more Budlet than the original limit, and the like).
    bool (*cheatsOn)() = nullptr;
    // The window system's milliseconds, for the toast times (empty: 0).
    std::uint32_t (*ticksMs)() = nullptr;
};
void setEligibility(const Eligibility& eligibility);
// What is installed: each layer fills its own entries and keeps the others'.
const Eligibility& eligibility();

// Null when achievements count now, else the text that says why they do not.
const char* refusalReason();

// The toasts of fresh unlocks, shown one after another by the end-of-frame pass, and the once-per-run
// notice that achievements are off. Main thread only.
struct ToastQueue {
    std::deque<std::int32_t> ids;
    std::uint32_t frontShownAt = 0;  // SDL2 ticks when the front entry was first shown
    std::uint32_t offNoticeAt = 0;   // 0: no notice
};
inline ToastQueue toasts;

// Forgets the unlocked set and the loaded flag (tests and tools).
void resetForTests();

}  // namespace ambrel::achievements
