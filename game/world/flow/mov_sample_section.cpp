/*
 * Plays one movie as a section of its own and then asks for the title section. Init opens the file
 * through the installed hooks, starts the playback and its decode thread, and adds the setup node;
 * each update then fetches the current picture and converts it to RGBA, and draw reorders that
 * into texture tiles. The playback, hooks and pixel buffers are shared at file level, so they
 * outlive the section objects. Hooks have to be installed before init, which passes them on to the
 * playback.
 */
#include "game/world/flow/mov_sample_section.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/audio/scene_audio_state.h"
#include "game/world/flow/game_flow.h"
#include "game/world/flow/titles_section.h"
#include "src/sysBrisel/console/controller.h"
#include "src/sysBrisel/render/graphics.h"
#include "src/sysBrisel/render/texture.h"
#include "src/sysBrisel/system/heap_new.h"
#include "src/sysBrisel/system/system.h"

namespace {

constexpr int kAfterLockedVideoScene = 13;
constexpr int kTile = 4;  // RGBA8 tiles: 4 x 4 texels, alpha-red pairs then green-blue pairs
// Sixteen texels of four bytes each: the first 32 bytes hold alpha and red, the last 32 green and
// blue.
constexpr std::size_t kTileBytes = 64;

// Entries may be empty; each one is tested before it is called.
MovSampleSection::Hooks gHooks;
H4mPlayback gPlayback;
std::vector<std::uint8_t> gRgba;  // grown when too small, kept for the next video
std::vector<std::uint8_t> gTiled;
bool gMusicFaded = false;  // the start faded the music: the end undoes it
Texture gPicture;          // the movie's texture, its texels refreshed for every picture shown

constexpr std::uint32_t kReportEvery = 60;  // frames between the debugging reports
constexpr int kAverageStep = 8;             // every eighth pixel of every eighth row

// The variable's presence is what counts, so setting it to 0 also turns the reports on.
bool debugOn() { return std::getenv("BUDLET_H4M_DEBUG") != nullptr; }

// Samples one pixel in 64 to stay cheap: a 640 x 480 picture gives 80 x 60 = 4800 samples. Alpha
// is left out, and an empty picture returns before the division.
void reportAverage(const std::uint8_t* rgba, int width, int height) {
    long sum[3] = {0, 0, 0};
    long count = 0;
    for (int y = 0; y < height; y += kAverageStep) {
        for (int x = 0; x < width; x += kAverageStep) {
            const std::uint8_t* p = rgba + (std::size_t(y) * width + x) * 4;
            for (int c = 0; c < 3; ++c) sum[c] += p[c];
            ++count;
        }
    }
    if (count == 0) return;
    std::printf("[PC Port] H4M: converted picture average rgb (%ld, %ld, %ld)\n", sum[0] / count, sum[1] / count,
                sum[2] / count);
}

// The index must already be in range; init sees to that. A leading slash of the name is dropped
// when there is a prefix, so "data/" and "/a.h4m" give "data/a.h4m". No separator is added, so the
// prefix has to bring its own.
std::string videoPath(int video) {
    const char* name = MovSampleSection::kVideoFiles[video];
    std::string prefix = gsys != nullptr && gsys->pathPrefix != nullptr ? gsys->pathPrefix : "";
    if (prefix.empty()) return name;
    return prefix + (name[0] == '/' ? name + 1 : name);
}

}  // namespace

void MovSampleSection::setHooks(const Hooks& hooks) { gHooks = hooks; }
const MovSampleSection::Hooks& MovSampleSection::hooks() { return gHooks; }
H4mPlayback& MovSampleSection::playback() { return gPlayback; }

// Does nothing when no decode thread runs. The thread is stopped before the reader is closed,
// because the playback was given the read hook at its start.
void MovSampleSection::shutdown() {
    if (!gPlayback.threadRunning()) return;
    gPlayback.stopThread();
    if (gHooks.closeRead) gHooks.closeRead();
}

Section* MovSampleSection::build() { return ambrel::heapObject<MovSampleSection>(); }

void MovSampleSection::init() {
    name = "<MovSampleSection>";
    setActive(true);
    gsys->beginLoadingScreen(nullptr, 1, kLoadingDelay);
    MovSampleSetupSection* setup = ambrel::heapObject<MovSampleSetupSection>();
    gsys->frameFactors[0] = kFrameFactors[0];
    gsys->frameFactors[1] = kFrameFactors[1];
    gMusicFaded = false;
    if (std::getenv("BUDLET_NO_H4M") != nullptr) {
        // With playing at 0 the first update reports status -1 and moves straight on to the
        // titles, and the music is not faded at all.
        setup->playing = 0;
        std::printf("[PC Port] H4M: playback disabled by BUDLET_NO_H4M\n");
        add(setup);
        gsys->endLoadingScreen();
        return;
    }
    gMusicFaded = gHooks.fadeMusic != nullptr && gHooks.fadeMusic();
    int video = gameflow().movieToPlay;
    // An unknown movie number plays the first file instead of reading past the table.
    if (video < 0 || video >= kVideos) video = 0;
    const std::string path = videoPath(video);
    if (gHooks.beginRead) gHooks.beginRead(path.c_str());
    std::uint8_t header[H4mFileHeader::kSize] = {};
    // A short read counts as no header at all, and the playback then starts with a default one.
    const bool haveHeader = gHooks.playback.read != nullptr &&
                            gHooks.playback.read(0, H4mFileHeader::kSize, header) == H4mFileHeader::kSize;
    const H4mFileHeader h = H4mFileHeader::parse(header);
    gPlayback.start(haveHeader ? h : H4mFileHeader{}, gHooks.playback);
    if (gHooks.openAudio)
        gHooks.openAudio(&gPlayback.audioSource(), h.audioSize, h.sampleCount(), h.sampleRate, h.audioFormat);
    if (gHooks.setVolumes) gHooks.setVolumes();
    const bool debug = std::getenv("BUDLET_H4M_DEBUG") != nullptr;
    if (debug) std::printf("[PC Port] H4M: movie init returned\n");
    if (debug) std::printf("[PC Port] H4M: buffers ready, starting decode thread\n");
    // Started last, once the playback, the audio and the volumes are set up, so decoding does not
    // run ahead of them.
    gPlayback.startThread();
    if (debug) std::printf("[PC Port] H4M: decode thread resumed, leaving setup\n");
    add(setup);
    gsys->endLoadingScreen();
}

MovSampleSetupSection::MovSampleSetupSection() : Node("MovSample section") {
    controller = ambrel::heapObject<Controller>(1);
}

void MovSampleSetupSection::update() {
    controller->update();
    // Cleared every frame, so draw shows a picture only when this update converted one; otherwise
    // the screen stays black.
    rgba = nullptr;
    if (playing == 0) {
        status = -1;
    } else {
        const H4mPlayback::Presented shown = gPlayback.present();
        status = shown.status;
        // The counter moves on before the debug test, so it counts every playing frame, and
        // reports fall on frames 0, 60, 120 and so on.
        if (frames_++ % kReportEvery == 0 && debugOn()) {
            const H4mFileHeader& h = gPlayback.header();
            std::printf("[PC Port] H4M: status=%d picture=%s %dx%d\n", status, shown.picture ? "yes" : "none",
                        int(h.width), int(h.height));
        }
        if (shown.picture != nullptr && status != 0) {
            const H4mFileHeader& h = gPlayback.header();
            // A 640 x 480 picture needs 1,228,800 bytes. The buffer grows but does not shrink, so
            // pictures of one size cause a single allocation.
            const std::size_t need = std::size_t(h.width) * h.height * 4;
            if (gRgba.size() < need) gRgba.resize(need);
            H4mPlayback::toRgba(shown.picture, h.width, h.height, gRgba.data());
            rgba = gRgba.data();
            if (conversions_++ % kReportEvery == 0 && debugOn()) reportAverage(rgba, h.width, h.height);
            pictureWidth = h.width;
            pictureHeight = h.height;
        }
    }
    GameFlow& flow = gameflow();
    const bool skipped = flow.videoSkipLock == 0 && (controller->pressed & MovSampleSection::kSkipButtons) != 0;
    // Status -1 marks the end of the stream. While the lock is set, skipped cannot be true, so a
    // locked video gets past this line only by ending.
    if (status != -1 && !skipped) return;
    if (flow.videoSkipLock != 0) {
        // A locked video ends only with its stream; the sound scene of what follows is set first.
        if (vaudio::sceneAudio().currentScene != kAfterLockedVideoScene) vaudio::sceneSetup(kAfterLockedVideoScene, 0);
        flow.videoSkipLock = 0;
    }
    // The end: the thread stops decoding, the sound stops, the reader goes idle, the thread is joined.
    if (playing != 0) {
        gPlayback.finishStream();
        const std::int32_t state = gHooks.playback.audioState ? gHooks.playback.audioState() : 0;
        // Sound that is already stopping or stopped is not told to stop again.
        if (state != H4mPlayback::kAudioStopping && state != H4mPlayback::kAudioStopped && gHooks.playback.stopAudio)
            gHooks.playback.stopAudio();
        if (gHooks.endRead) gHooks.endRead();
        // Undone only if init's fade reported that it took place, so music that was not faded is
        // left as it is.
        if (gMusicFaded && gHooks.unfadeMusic) gHooks.unfadeMusic();
        gMusicFaded = false;
        gPlayback.stopThread();
        if (gHooks.closeRead) gHooks.closeRead();
    }
    flow.nextSectionType = kTitlesSection;
    gsys->sectionChangeRequested = 1;
}

// Copies whole tiles; texels beyond the last multiple of 4 are dropped, which is why draw checks
// the size first. In an 8-wide picture, pixel (5, 2) falls in tile 1 at i = 9: alpha and red go to
// bytes 82 and 83, green and blue to 114 and 115.
void MovSampleSetupSection::tileRgba8(const std::uint8_t* rgba, int width, int height, std::uint8_t* out) {
    const int tilesAcross = width / kTile;
    for (int ty = 0; ty < height / kTile; ++ty) {
        for (int tx = 0; tx < tilesAcross; ++tx) {
            std::uint8_t* tile = out + (std::size_t(ty) * tilesAcross + tx) * kTileBytes;
            for (int i = 0; i < kTile * kTile; ++i) {
                const int x = tx * kTile + i % kTile, y = ty * kTile + i / kTile;
                const std::uint8_t* p = rgba + (std::size_t(y) * width + x) * 4;
                tile[i * 2] = p[3];
                tile[i * 2 + 1] = p[0];
                tile[32 + i * 2] = p[1];
                tile[32 + i * 2 + 1] = p[2];
            }
        }
    }
}

void MovSampleSetupSection::draw(Graphics& gfx) {
    gfx.setViewport(gfx.screen());
    gfx.setScissor(gfx.screen());
    gfx.setClearColour(Colour{0, 0, 0, 255});
    gfx.applyClearColour();
    Matrix4f projection;
    // The picture is drawn over this fixed area, so a movie of another size is scaled to fill it.
    gfx.setOrthoRect(projection, RectArea{0, 0, kDrawWidth, kDrawHeight});
    if (rgba != nullptr && pictureWidth % kTile == 0 && pictureHeight % kTile == 0 && pictureWidth > 0) {
        const std::size_t need = std::size_t(pictureWidth) * pictureHeight * 4;
        if (gTiled.size() < need) gTiled.resize(need);
        tileRgba8(rgba, pictureWidth, pictureHeight, gTiled.data());
        // The texture buffer is made again only when the picture size changes.
        if (gPicture.width != pictureWidth || gPicture.height != pictureHeight) {
            gPicture.createBuffer(pictureWidth, pictureHeight, Texture::kRGBA8, gTiled.data());
        }
        // Needed for every picture: the texels are new even when the size, and so the buffer,
        // stays the same.
        gPicture.invalidate();
        gfx.setBlendPreset(0);
        gfx.useTexture(&gPicture, 0);
        gfx.setColour(Colour{255, 255, 255, 255});
        gfx.drawTexturedRect(RectArea{0, 0, kDrawWidth, kDrawHeight}, RectArea{0, 0, pictureWidth, pictureHeight},
                             nullptr);
    }
    // The banner is drawn last, on top of the movie, and also in frames without a picture.
    gfx.setPrimaryColour(Colour{255, 255, 64, 255});
    gfx.setSecondaryColour(Colour{255, 0, 64, 255});
    drawBanner(gfx, false, gameflow().bannerTexture, gameflow().bannerAlpha);
}
