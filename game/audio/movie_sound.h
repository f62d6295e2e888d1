#pragma once
// Movie sound: each cinematic chooses its sound treatment from a built-in table (what happens to
// the music and the object sounds, which stream or jingle plays, whether the game waits for its
// music to load), and the movie decoder reads movie-file bytes from the chunked loader's buffers.
#include <cstdint>

namespace vaudio {

inline constexpr int kCinematicEntries = 115;

struct CinematicSound {
    std::uint8_t startSound;     // not 0: system sound 25 at the start
    std::uint8_t musicAction;    // 0 stop, 1 keep, 2 to 0.01 over 15, 3 to 0 over 8, 4 silence, 5 to 0.5 over 30
    std::uint8_t sePolicy;       // 0 keep, 1 pause the object sounds, 2 stop and refuse them
    std::uint8_t musicSelector;  // bit 7 stream, else jingle scene; bit 6 none; bit 5 keep after the end
    std::uint8_t cueMode;
    bool hasCues;
};
const CinematicSound& cinematicEntry(int n);

// What the cinematic player hands over when a cinematic starts.
struct MovieSoundNode {
    std::int32_t cinematic;
    bool variantFlag;        // the movie variant's flag in the variant table
    std::int32_t partFlags;  // how many of the three ship-part flags are set
    std::int32_t day;
    std::uint8_t* finishedMark;  // the game core's cinematic-finished mark, cleared here (may be null)
};

void startMovieSound(const MovieSoundNode* node);
void selectCinematicMusic(int n);
// Starts the music of sound record n's music byte: its stream, or its jingle once its wave scene
// is loaded.
void startRecordMusic(int n);
// 0x80000000 marks the cinematic's music loaded; other codes set the state itself.
void setLoadHandshake(std::uint32_t code);
int loadHandshake();
// The end-of-cinematic clean-up (the full form).
void endCinematicSound();
// The cinematic player cut the cinematic short.
void setMovieSkipped(bool skipped);
int runningCinematic();
// Object sounds get no event while this cinematic runs (28..31, 87, or its entry's policy 2).
bool objectSoundsRefused();
// Movie-file bytes from the chunked loader: n, 0 (not there yet) or -1 (the loader failed or ended).
std::int32_t readMovieBytes(std::uint32_t position, std::uint32_t length, std::uint8_t* destination);
// The sound events of a movie number (frame in the low 16 bits, a sound number or a command
// 0xfff9..0xffff in the high 16 bits); null with a count of 0 for a movie without events.
const std::uint32_t* movieSoundEvents(int n, int& count);
// The event cursor of the movie sound that is current: 0 when it starts, -1 when it has none.
int movieSoundCursor();
void setMovieSoundCursor(int cursor);
// The queue of movie sound effects (a power-of-two ring): false when it is full or no movie
// sound is current.
bool queueMovieSe(std::uint32_t sound);
int queuedMovieSes();
// Takes the oldest queued movie sound effect; false when there is none.
bool takeMovieSe(std::uint32_t& sound);
// Start-up: no cinematic running, music state -1 with an empty stack.
void resetMovieSound();

// The sound library's music state (-1 none) and its stack. A movie's sound saves the state on
// the stack and sets it to 4; its end restores it (7 unless it is 6, else the state popped).
inline constexpr int kMusicStateStackSize = 16;  // a full stack drops its oldest entry
inline constexpr int kMusicStateMovie = 4;
inline constexpr int kMusicStateAfterMovie = 7;
inline constexpr int kMusicStateKeep = 6;
int musicStateValue();
void setMusicStateValue(int state);
void pushMusicState(int state);
// The state on top of the stack, taken off; false when the stack is empty.
bool popMusicState(int& state);
int musicStateDepth();
// The movie sound's stop: the fades and music by the movie's sound record, then no movie sound
// is current (no per-kind step).
void stopMovieSound();
// The whole end of a movie's sound: the stop, the per-kind step, then the music state restored.
void endMovieSound();

}  // namespace vaudio
