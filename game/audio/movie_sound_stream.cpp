#include "game/audio/movie_sound_stream.h"

#include "src/sysBrisel/console/dvd.h"

namespace vaudio {

namespace {

constexpr int kNoStream = -1;  // the movie stream has no track number
constexpr float kRounding = 0.499f;

ambrel::dvd::FileInfo gFile;
bool gFileOpen = false;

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

std::int32_t movieFrameClock() {
    const StreamPlayer& p = streamPlayer();
    if (p.state == kStreamStopped) return -1;
    if (!p.started || p.header.sampleRate == 0) return 0;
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
    if (!gFileOpen || std::uint64_t(position) + length > gFile.length) return -1;
    const int got = ambrel::dvd::read(&gFile, destination, static_cast<int>(length), static_cast<int>(position));
    return got == static_cast<int>(length) ? got : -1;
}

void closeMovieFile() {
    if (gFileOpen) ambrel::dvd::close(&gFile);
    gFileOpen = false;
}

}  // namespace vaudio
