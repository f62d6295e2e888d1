#pragma once
// The video section: plays one of the game's H4M videos with its sound and hands back to the
// section flow when it ends or the player skips. The decode thread and the presentation live in
// game/screens/h4m_playback.h; the stream reader and the movie sound stream come through hooks.
#include <cstdint>

#include "game/screens/h4m_playback.h"
#include "game/world/flow/section.h"

class Controller;

class MovSampleSection : public Section {
public:
    static constexpr int kVideos = 6;
    static constexpr const char* kVideoFiles[kVideos] = {"../MovieData/cntA_S.h4m", "../MovieData/cntB_S.h4m",
                                                         "../MovieData/cntC_S.h4m", "../MovieData/cntD_S.h4m",
                                                         "../MovieData/sr_S.h4m",   "../MovieData/srhp_S.h4m"};
    static constexpr std::uint32_t kSkipButtons = 0x1003000;  // Start, A and B
    static constexpr float kFrameFactors[2] = {1.0f, 3.0f};   // the system's, while a video plays
    static constexpr int kLoadingDelay = 60;

    MovSampleSection() : Section("<MovSampleSection>") {}
    void init() override;
    static Section* build();

    // What the section needs of the sound side (filled by the program's wiring): the stream of the
    // file's bytes and the movie sound stream reading the audio ring.
    struct Hooks {
        void (*beginRead)(const char* path) = nullptr;  // opens the file and starts the chunk reads
        void (*endRead)() = nullptr;                    // no more chunks; waits until the reader is idle
        void (*closeRead)() = nullptr;                  // after the thread has been joined: the file closes
        H4mPlaybackHooks playback;
        // Sets up the movie sound stream on the ring: audio size value, samples, rate, format.
        void (*openAudio)(vaudio::MemorySource* ring, std::uint32_t size, std::uint32_t samples, std::uint32_t rate,
                          int format) = nullptr;
        // The movie stream's volume words, once it is set up.
        void (*setVolumes)() = nullptr;
        // The music's fade for the video (true when it was applied now) and its undoing.
        bool (*fadeMusic)() = nullptr;
        void (*unfadeMusic)() = nullptr;
    };
    static void setHooks(const Hooks& hooks);
    static const Hooks& hooks();
    static H4mPlayback& playback();
    // The program ends while a video plays: the decode thread is stopped and joined before the
    // sound and the file it reads go away.
    static void shutdown();
};

class MovSampleSetupSection : public Node {
public:
    static constexpr int kDrawWidth = 640;
    static constexpr int kDrawHeight = 480;

    MovSampleSetupSection();
    void update() override;
    // The picture over the whole screen, then the banner.
    void draw(Graphics& gfx) override;
    // The RGBA picture in the console's 4 x 4 tiled RGBA8 layout (width and height multiples of 4).
    static void tileRgba8(const std::uint8_t* rgba, int width, int height, std::uint8_t* out);

    Controller* controller = nullptr;
    std::uint8_t playing = 1;
    std::int32_t status = 0;
    // The RGBA picture the section's draw uploads (width x height x 4; owned by the section code).
    const std::uint8_t* rgba = nullptr;
    int pictureWidth = 0, pictureHeight = 0;

private:
    std::uint32_t frames_ = 0;       // presentation frames, for the debugging reports
    std::uint32_t conversions_ = 0;  // pictures converted
};
