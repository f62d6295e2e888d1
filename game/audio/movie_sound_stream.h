#pragma once
// The movie audio stream: the stream player reading the audio ring that a video's decode thread
// fills, with the video's frame clock taken from the samples it has played.
#include <cstdint>

#include "game/audio/stream_player.h"

namespace vaudio {

inline constexpr std::int32_t kMovieStreamWaiting = 1;  // set up, not yet playing
inline constexpr std::int32_t kMovieStreamPlaying = 2;
inline constexpr std::int32_t kMovieStreamStopping = 3;
inline constexpr std::int32_t kMovieStreamStopped = 4;
inline constexpr int kMovieFrameRate = 30;

// Sets the stream up over the ring: the audio size value of the video, its sample count, rate and
// audio format.
void openMovieStream(MemorySource* ring, std::uint32_t audioSize, std::uint32_t samples, std::uint32_t rate,
                     int format);
std::int32_t movieStreamState();
// The due video frame: trunc(samples played x 30 / rate + 0.499); 0 before the stream plays, -1
// once it has stopped.
std::int32_t movieFrameClock();
void stopMovieStream();
// The stream's volume words, set on the main thread; the start request may come from the decode
// thread and is applied by the main thread's next frame-clock query.
void setMovieStreamVolumes();
void requestMovieStartVolumes();

// The music's fade for a video: when music plays and is not yet faded for one, both music
// players fade to 0 over 50 frames (true then); undone when the video ends.
bool fadeMusicForVideo();
void unfadeMusicAfterVideo();
bool musicFadedForVideo();

// The video file itself, read by the decode thread once the section's start has opened it. The
// path is below the disc's root ("MovieData/..."). Reads give n bytes, or -1 past the end or
// without a file.
bool openMovieFile(const char* path);
std::int32_t readMovieFile(std::uint32_t position, std::uint32_t length, std::uint8_t* destination);
void closeMovieFile();

}  // namespace vaudio
