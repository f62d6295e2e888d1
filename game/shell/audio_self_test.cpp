/*
 * Puts the sound system through a fixed session and counts the expectations that fail. It starts
 * the system on a heap work area, then drives scenes, cross-fades, courses, level changes, a
 * player sound and a stream, pumping audio between steps so the mixer can act before state is
 * read. Verdicts come from the output tap's counters and from the sound system's own state. The
 * order matters: later checks look at what the preceding steps left playing, and the work area
 * must outlive the output.
 */
#include "game/shell/audio_self_test.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "game/audio/mixer_driver.h"
#include "game/audio/music_players.h"
#include "game/audio/seq_track.h"
#include "game/audio/sound_interface.h"
#include "game/audio/sound_scenes.h"
#include "game/audio/sound_system.h"
#include "game/audio/stream_player.h"
#include "game/audio/wave_scenes.h"
#include "src/sysBrisel/console/audio_pump.h"

namespace ambrel::shell {

namespace {

constexpr std::size_t kWorkArea = 0x80000;
constexpr std::uint32_t kAudioRam = 0x1000000;
constexpr std::uint32_t kRunMs = 400;
constexpr std::uint32_t kStepMs = 150;
constexpr int kTestLevel = 8;
constexpr int kMuted = 0;
constexpr int kPlayerSound = 8;
constexpr int kOpeningStream = 8;
constexpr int kScenes[] = {1, 2, 3, 5};
constexpr int kTitleMusic = 7;
constexpr int kFirstCourseMusic = 4;
constexpr int kLastCourse = 4, kLastCourseMusic = 17;
constexpr int kMainMusicTrack = 3;
// Sound time over the run: the mixer paces at real time, so at least a quarter of it must pass.
constexpr std::uint64_t kLeastFrames = vaudio::kOutputRate * kRunMs / 1000 / 4;

struct Checks {
    int failures = 0;
    // A failure is printed and counted but does not stop the run, so one pass can report several
    // problems.
    void expect(bool ok, const char* what) {
        if (ok) return;
        ++failures;
        std::printf("[vaudio-test] FAIL: %s\n", what);
    }
};

void run(std::uint32_t ms) { waitPumpingAudio(ms); }

// Expects music player 0's track to be unmuted with its first layer running. A missing track
// counts as two failures, because the layer check then sees a null layer too.
void checkMusicTrack(Checks& checks) {
    const vaudio::SeqTrack* track = vaudio::getTrackRecord(kMainMusicTrack);
    checks.expect(track != nullptr && track->muted == 0, "music player 0's track is muted");
    const vaudio::SeqTrack* first = track != nullptr ? track->children[0] : nullptr;
    checks.expect(first != nullptr && first->status == vaudio::SeqTrack::kRunning,
                  "music player 0's track has no running first layer");
}

}  // namespace

int runSoundChecks() {
    Checks checks;
    void* work = std::malloc(kWorkArea);
    // Nothing has been started yet, so this exit has nothing to undo.
    if (work == nullptr) return 1;  // counted as one failed check
    // The tap is in place and its counters are zero before the system starts, so output from the
    // very first mix is counted.
    vaudio::setOutputTap(vaudio::outputTap);
    vaudio::tapCounters() = {};
    vaudio::startSoundSystem(work, kAudioRam);
    checks.expect(vaudio::isStarted(), "the sound system did not start");
    checks.expect(vaudio::objectSoundTrack() != nullptr, "the boot sequences did not register track 0x20000");
    vaudio::setOutputMode(1);
    vaudio::setMusicLevel(kTestLevel);
    vaudio::setSeLevel(kTestLevel);

    run(kRunMs);
    // A copy, so the printed figures and the check below describe the same moment.
    const vaudio::TapCounters counters = vaudio::tapCounters();
    std::printf("[vaudio-test] mixed %llu frames, peak %d, %llu non-zero samples\n",
                static_cast<unsigned long long>(counters.frames), counters.peak,
                static_cast<unsigned long long>(counters.nonZero));
    // The threshold is 400 / 1000 / 4 of the output rate, a tenth of a second of frames.
    checks.expect(counters.frames >= kLeastFrames, "sound time did not advance");

    // The sound scenes of a session: titles, file select, map select, a course.
    vaudio::tapCounters() = {};
    for (int scene : kScenes) {
        vaudio::sceneSetup(scene, 0);
        run(kStepMs);
        // The title checks have to run inside the loop, since the later scenes change the current
        // music from 7 to 4.
        if (scene == 1) {
            checks.expect(vaudio::sceneMusicState().ready, "the titles did not load the common wave scenes");
            checks.expect(vaudio::sceneMusicState().currentMusic == kTitleMusic, "the titles' music is not 7");
            checks.expect(vaudio::musicState().players[0].active != 0, "no music plays at the titles");
            checks.expect(vaudio::sceneLoaded(kTitleMusic, 0), "the titles' wave scene is not in audio memory");
        }
    }
    checks.expect(vaudio::getScene() == 5 && vaudio::sceneMusicState().currentMusic == kFirstCourseMusic,
                  "the first course's music is not 4");
    // The counters were cleared just before the scene loop, so this peak cannot come from the
    // start-up run.
    checks.expect(vaudio::tapCounters().peak > 0, "the music was silent");
    vaudio::crossFadeToAltMusic();
    run(kStepMs);
    vaudio::crossFadeToMainMusic();
    run(kStepMs);
    checkMusicTrack(checks);

    // Every course from 1 to 4 is set up in turn, which leaves course 4 current for the two checks
    // after the loop.
    for (int course = 1; course <= kLastCourse; ++course) {
        vaudio::stageSetup(course);
        run(kStepMs);
    }
    checks.expect(vaudio::sceneMusicState().currentMusic == kLastCourseMusic, "the last course's music is not 17");
    checks.expect(vaudio::musicState().players[1].active != 0, "the last course has no battle music");

    // Muting and restoring the levels has no check of its own. The levels are raised again before
    // the player sound is requested.
    vaudio::setMusicLevel(kMuted);
    vaudio::setSeLevel(kMuted);
    run(kStepMs);
    vaudio::setMusicLevel(kTestLevel);
    vaudio::setSeLevel(kTestLevel);
    run(kStepMs);
    vaudio::playPlayerSe(kPlayerSound);
    run(kStepMs);

    vaudio::startStream(kOpeningStream);
    vaudio::playStreamBgm(kOpeningStream);
    run(kRunMs);
    const vaudio::StreamPlayer& stream = vaudio::streamPlayer();
    checks.expect(stream.number == kOpeningStream && stream.state == vaudio::kStreamPlaying,
                  "the opening stream does not play");

    vaudio::stopMusicPlayer0();
    vaudio::stopMusicPlayer1();
    // No audio is pumped after the stop calls, so the track must have left its root slot by the
    // time they return.
    checks.expect(vaudio::rootSlotOf(kMainMusicTrack) < 0, "music player 0 did not stop");

    // The sound system was handed the work area at the start, so output is shut down before that
    // memory is freed.
    vaudio::shutdownOutput();
    vaudio::setOutputTap(nullptr);
    std::free(work);
    std::printf("[vaudio-test] failures=%d\n", checks.failures);
    return checks.failures;
}

}  // namespace ambrel::shell
