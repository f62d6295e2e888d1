/*
 * Plays a video's sound through the shared stream player and works out the due video frame from
 * the samples played, so the picture follows the sound. The start-volume request is an atomic
 * flag, set by one call and consumed by the next frame-clock query. The music fade and the video
 * file each keep their own flag, so a repeated fade, unfade or close changes nothing.
 */
#include "game/audio/movie_sound_stream.h"

#include <atomic>

#include "game/audio/music_players.h"
#include "src/sysBrisel/console/dvd.h"

namespace vaudio {

namespace {

constexpr int kNoStream = -1;  // the movie stream has no track number
constexpr float kRounding = 0.499f;

constexpr int kVideoFadeSteps = 50;
constexpr float kVideoFadeLevel = 0.0f;
constexpr int kFadeToLevel = 1;  // a master fade to the current level x the factor

ambrel::dvd::FileInfo gFile;
bool gFileOpen = false;
std::atomic<bool> gStartVolumes{false};
bool gMusicFaded = false;

bool musicPlaying() {
    const MusicState& m = musicState();
    return m.players[0].active != 0 || m.players[1].active != 0;
}

}  // namespace

void openMovieStream(MemorySource* ring, std::uint32_t audioSize, std::uint32_t samples, std::uint32_t rate,
                     int format) {
    const StreamHeader header{audioSize,
                              samples,
                              static_cast<std::uint16_t>(rate),
                              static_cast<std::uint16_t>(format),
                              0,
                              static_cast<std::uint16_t>(kMovieFrameRate)};
    openStream(kNoStream, nullptr, &header, ring);
}

std::int32_t movieStreamState() {
    switch (streamPlayer().state) {
        case kStreamPlaying:
        case kStreamStarved:
        case kStreamPaused:
            return kMovieStreamPlaying;
        case kStreamStopping:
            return kMovieStreamStopping;
        case kStreamStopped:
            return kMovieStreamStopped;
        default:
            return kMovieStreamWaiting;
    }
}

void setMovieStreamVolumes() { refreshStreamVolumes(); }
void requestMovieStartVolumes() { gStartVolumes.store(true, std::memory_order_release); }

bool fadeMusicForVideo() {
    if (gMusicFaded || !musicPlaying()) return false;
    // This fade saves each player's target as its base before multiplying it by 0. A second one
    // would save 0 as the base and leave nothing to restore, which is why gMusicFaded is checked
    // first.
    setStreamFade(kFadeToLevel, kVideoFadeSteps, kVideoFadeLevel);
    gMusicFaded = true;
    return true;
}

void unfadeMusicAfterVideo() {
    if (!gMusicFaded) return;
    restoreMusicVolume(kVideoFadeSteps);
    gMusicFaded = false;
}

bool musicFadedForVideo() { return gMusicFaded; }

std::int32_t movieFrameClock() {
    // Taken before the state checks, so a request is also consumed while the stream waits or has
    // stopped.
    if (gStartVolumes.exchange(false, std::memory_order_acq_rel)) refreshStreamVolumes();
    const StreamPlayer& p = streamPlayer();
    if (p.state == kStreamStopped) return -1;
    if (!p.started || p.header.sampleRate == 0) return 0;
    // At 48000 samples per second a frame is 1600 samples: 800 played give 0.5 + 0.499, still
    // frame 0, while 802 give 1.00025, frame 1.
    const double frames = double(streamSamplesPlayed()) * kMovieFrameRate / p.header.sampleRate;
    return static_cast<std::int32_t>(frames + kRounding);
}

void stopMovieStream() { requestStreamStop(kNoStream - 1); }

bool openMovieFile(const char* path) {
    closeMovieFile();
    gFileOpen = DVDOpen(path, &gFile);
    return gFileOpen;
}

std::int32_t readMovieFile(std::uint32_t position, std::uint32_t length, std::uint8_t* destination) {
    // Added in 64 bits: position 0xFFFFFFF0 plus length 0x20 would wrap to 0x10 in 32 bits and
    // pass the check.
    if (!gFileOpen || std::uint64_t(position) + length > gFile.length) return -1;
    const int got = ambrel::dvd::read(&gFile, destination, static_cast<int>(length), static_cast<int>(position));
    return got == static_cast<int>(length) ? got : -1;
}

void closeMovieFile() {
    if (gFileOpen) ambrel::dvd::close(&gFile);
    gFileOpen = false;
}

}  // namespace vaudio
