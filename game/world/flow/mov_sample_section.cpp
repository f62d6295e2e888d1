#include "game/world/flow/mov_sample_section.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/world/flow/game_flow.h"
#include "src/sysBrisel/console/controller.h"
#include "src/sysBrisel/system/heap_new.h"
#include "src/sysBrisel/system/system.h"

namespace {

MovSampleSection::Hooks gHooks;
H4mPlayback gPlayback;
std::vector<std::uint8_t> gRgba;  // grown when too small, kept for the next video

std::string videoPath(int video) {
    const char* name = MovSampleSection::kVideoFiles[video];
    std::string prefix = gsys != nullptr && gsys->pathPrefix != nullptr ? gsys->pathPrefix : "";
    if (prefix.empty()) return name;
    return prefix + (name[0] == '/' ? name + 1 : name);
}

}  // namespace

void MovSampleSection::setHooks(const Hooks& hooks) { gHooks = hooks; }
H4mPlayback& MovSampleSection::playback() { return gPlayback; }

Section* MovSampleSection::build() { return ambrel::heapObject<MovSampleSection>(); }

void MovSampleSection::init() {
    name = "<MovSampleSection>";
    setActive(true);
    MovSampleSetupSection* setup = ambrel::heapObject<MovSampleSetupSection>();
    if (std::getenv("BUDLET_NO_H4M") != nullptr) {
        setup->playing = 0;
        std::printf("[PC Port] H4M: playback disabled by BUDLET_NO_H4M\n");
        add(setup);
        return;
    }
    int video = gameflow().movieToPlay;
    if (video < 0 || video >= kVideos) video = 0;
    const std::string path = videoPath(video);
    if (gHooks.beginRead) gHooks.beginRead(path.c_str());
    std::uint8_t header[H4mFileHeader::kSize] = {};
    const bool haveHeader = gHooks.playback.read != nullptr &&
                            gHooks.playback.read(0, H4mFileHeader::kSize, header) == H4mFileHeader::kSize;
    const H4mFileHeader h = H4mFileHeader::parse(header);
    gPlayback.start(haveHeader ? h : H4mFileHeader{}, gHooks.playback);
    if (gHooks.openAudio)
        gHooks.openAudio(&gPlayback.audioSource(), h.audioSize, h.sampleCount(), h.sampleRate, h.audioFormat);
    if (std::getenv("BUDLET_H4M_DEBUG") != nullptr)
        std::printf("[PC Port] H4M: buffers ready, starting decode thread\n");
    gPlayback.startThread();
    add(setup);
}

MovSampleSetupSection::MovSampleSetupSection() : Node("MovSample section") {
    controller = ambrel::heapObject<Controller>(1);
}

void MovSampleSetupSection::update() {
    controller->update();
    rgba = nullptr;
    if (playing == 0) {
        status = -1;
    } else {
        const H4mPlayback::Presented shown = gPlayback.present();
        status = shown.status;
        if (shown.picture != nullptr && status != 0) {
            const H4mFileHeader& h = gPlayback.header();
            const std::size_t need = std::size_t(h.width) * h.height * 4;
            if (gRgba.size() < need) gRgba.resize(need);
            H4mPlayback::toRgba(shown.picture, h.width, h.height, gRgba.data());
            rgba = gRgba.data();
            pictureWidth = h.width;
            pictureHeight = h.height;
        }
    }
    const bool skipped = (controller->pressed & MovSampleSection::kSkipButtons) != 0;
    if (status != -1 && !skipped) return;
    // The end: the thread stops decoding, the sound stops, the reader goes idle, the thread is joined.
    if (playing != 0) {
        gPlayback.finishStream();
        const std::int32_t state = gHooks.playback.audioState ? gHooks.playback.audioState() : 0;
        if (state != H4mPlayback::kAudioStopping && state != H4mPlayback::kAudioStopped && gHooks.playback.stopAudio)
            gHooks.playback.stopAudio();
        if (gHooks.endRead) gHooks.endRead();
        gPlayback.stopThread();
    }
    gameflow().nextSectionType = kTitlesSection;
    gsys->sectionChangeRequested = 1;
}
