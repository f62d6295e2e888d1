/*
 * Decides which music a scene or course needs and moves the players, sequences and wave scenes
 * over to it. A change first runs leaveScene to clear pauses, menus and object sounds, then
 * compares the wanted music with gState.currentMusic to choose between keeping, restarting and
 * loading. The first title scene also loads the common wave scenes and sets the ready flag, which
 * later scenes and courses wait for. The current scene number is kept in gState and in sceneAudio.
 */
#include "game/audio/sound_scenes.h"

#include <cstdio>

#include "game/audio/command_ports.h"
#include "game/audio/movie_sound.h"
#include "game/audio/music_players.h"
#include "game/audio/object_se_events.h"
#include "game/audio/scene_audio_state.h"
#include "game/audio/sequence_archive.h"
#include "game/audio/sound_interface.h"
#include "game/audio/sound_system.h"
#include "game/audio/system_sounds.h"
#include "game/audio/wave_scenes.h"
#include "src/sysBrisel/console/os.h"

namespace vaudio {

namespace {

constexpr int kSceneTableSize = 12;
constexpr int kSceneMusic[kSceneTableSize] = {0, 7, 18, 12, 0, 1, 0, 0, 0, 8, 19, 0};
constexpr int kCourseMusic = 1;  // the scene table's "course music": the stage table decides
constexpr int kStageMusic[] = {4, 5, 10, 9, 17};
constexpr int kStages = 5;
constexpr int kLastCourse = 4;
constexpr int kAltMusicLastCourse = 16, kAltMusicOtherCourses = 11;
constexpr int kBootScene = 0, kTitleScene = 1, kMapSelectScene = 3, kDayEndScene = 6, kAltMapSelectScene = 10;
constexpr int kDayEndMovieMusic = 21, kDayEndAltMusic = 20;
constexpr int kPartsWaveSystem = 13;
constexpr int kCommonWaveSystems[] = {14, 15, 2};
constexpr int kTitleExtraScenes = 3;  // scenes 1..3 of wave system 0
constexpr int kNoWaveSystemIds = 256;
constexpr std::uint32_t kStartMusicCode = 0x10000, kReadyCode = 0x20000, kCodeRange = 0x10000;
constexpr int kPlayerCommandOnSceneChange = 8;
constexpr int kRestoreSteps = 70;
constexpr int kUnpause = 15, kCMenuOff = 7;
constexpr int kSystemCommands[] = {16, 33, 35};

SceneMusicState gState{-1, 0, 0, false, false, false, true, 0};

// Scene -1, before the first change, falls outside the table and counts as having no music.
int sceneMusic(int scene) { return scene >= 0 && scene < kSceneTableSize ? kSceneMusic[scene] : 0; }
// An index outside the table falls back to the music of course 0.
int stageMusic(int index) { return kStageMusic[index >= 0 && index < kStages ? index : 0]; }
// The range is checked before the count is asked for. Id 0 stands for no music here, although wave
// system 0 exists and is loaded elsewhere.
bool hasWaveScenes(int m) { return m > 0 && m < kNoWaveSystemIds && waveSceneCount(m) > 0; }

bool isReady() { return gState.ready; }
bool notLoading() { return !gState.loadingPending; }

void stopBothPlayers() {
    stopMusicPlayer0();
    stopMusicPlayer1();
}

// Player 1 gets sequence 16 on course 4 and sequence 11 on other courses. Both were made resident
// at start-up, so just the wave scenes are exchanged, the unneeded one going first.
void startAltMusic(int course) {
    const int alt = course == kLastCourse ? kAltMusicLastCourse : kAltMusicOtherCourses;
    const int other = course == kLastCourse ? kAltMusicOtherCourses : kAltMusicLastCourse;
    unloadScene(other, 0, true);
    loadScene(alt, 0, true);
    startMusicSequence(1, alt);
}

void changeMusic(int m, bool withAlt, int course) {
    if (m != gState.loadedMusic) {
        loadMusicSequence(m);
        compactAudioRam();
        if (hasWaveScenes(m)) loadScene(m, 0, true);
        // Both fields must be set before startSceneMusic is called, because it ignores a start
        // code whose music is not the current one.
        gState.loadedMusic = gState.currentMusic = m;
        if (withAlt) startAltMusic(course);
        startSceneMusic(kStartMusicCode + static_cast<std::uint32_t>(m));
        return;
    }
    // The sequence is loaded already, so it is restarted on player 0 without reading it again.
    waitForAudioState(notLoading, "a music load");
    compactAudioRam();
    startMusicSequence(0, m);
    if (m != 0) gState.currentMusic = m;
    if (withAlt) startAltMusic(course);
}

// What every scene change and course start does first (old and new scene given).
void leaveScene(int oldScene, int newScene) {
    // These steps are needed only when the game scene is entered or left; the rest of the function
    // runs for every change.
    if (oldScene == kGameSoundScene || newScene == kGameSoundScene) {
        stopAllObjectSe();
        updateIdleTrack();
        postPlayerSeCommand(kPlayerCommandOnSceneChange);
        if (shipMenuFlag()) {
            // The object sounds wait out a short countdown in frameUpdate, while the player track
            // is resumed at once.
            setResumeCountdown(kShipMenuResumeFrames);
            restoreMusicVolume(kRestoreSteps);
            resumePlayerSeTrack();
            setShipMenuFlag(false);
        }
        endCinematicSound();
    }
    // With both flags set, the unpause clears paused but keeps the music ducked, and the C-menu
    // call then lifts the ducking and resumes the tracks. With neither set, no sound is played.
    playSystemSoundNow(kUnpause);
    playSystemSoundNow(kCMenuOff);
    // Command 16 is passed on as player command 14; 33 and 35 go to the system track.
    for (int command : kSystemCommands) postSystemSeCommand(command);
    resumePlayerSeTrack();
    if (oldScene == kDayEndScene) stopCinematicJingle();
}

// The boot voice (player sounds 0x8015, 0x8016, 0x8017 or 0x800C) by bits 2..8 of the console clock.
int bootVoice(std::int64_t t) {
    const auto clock = static_cast<std::uint64_t>(t);
    // Bits 2..6 are all set for 4 in 128 clock values, split evenly by bit 7: 0xFC gives 0x8015
    // and 0x7C gives 0x8016. Bits 3..8 set with bit 2 clear, 1 in 128, gives 0x8017. The other 123
    // give 0x800C.
    if (((clock >> 2) & 0x1F) == 0x1F) return ((clock >> 2) & 0x3F) == 0x3F ? 0x8015 : 0x8016;
    return (clock & 0x1FC) == 0x1F8 ? 0x8017 : 0x800C;
}

void setCurrentScene(int scene) {
    gState.scene = scene;
    sceneAudio().currentScene = scene;
}

}  // namespace

void sceneSetup(int scene, int index) {
    // The wait gives up after a time limit and the scene goes on regardless. Scenes 0 and 1 do not
    // wait, since the title scene is what sets the ready flag.
    if (scene >= 2 && isStarted()) waitForAudioState(isReady, "the common wave scenes");
    if (scene == kAltMapSelectScene) gState.alternate = true;
    if (scene == kTitleScene) gState.alternate = false;
    if (scene == kMapSelectScene) {
        unloadScene(kPartsWaveSystem, 0, true);
        gState.alternate = false;
        setLoadHandshake(0);
        setResumeCountdown(0);
    }
    const int oldScene = gState.scene;
    // Runs before setCurrentScene, so getScene still returns the old scene during the clean-up.
    leaveScene(oldScene, scene);
    const int previous = sceneMusic(oldScene);
    const int target = sceneMusic(scene);
    setCurrentScene(scene);

    if (scene == kDayEndScene) {
        // Variant 1 picks music 21. Other variants play 20 after the alternate map select and
        // nothing otherwise.
        const int id = index == 1 ? kDayEndMovieMusic : (gState.alternate ? kDayEndAltMusic : 0);
        if (id != 0) {
            if (gState.currentMusic == id) {
                if (previous != id) changeMusic(id, false, 0);
            } else {
                stopBothPlayers();
                if (hasWaveScenes(gState.currentMusic)) unloadScene(gState.currentMusic, 0, true);
                changeMusic(id, false, 0);
            }
        } else if (musicState().players[0].active || musicState().players[1].active) {
            // currentMusic keeps its value although the players stop, so the next scene still
            // knows which music was last in use.
            stopBothPlayers();
        }
    } else if (target == gState.currentMusic) {
        if (target == kCourseMusic) {
            const int m = stageMusic(index);
            pauseTrack(objectSoundTrack());
            if (previous == kCourseMusic) {
                gState.currentMusic = m;
                if (index != 0) startAltMusic(index);
            } else {
                changeMusic(m, index != 0, index);
            }
        } else if (target != 0 && previous != target) {
            changeMusic(target, false, 0);
        }
    } else {
        stopBothPlayers();
        if (target == kCourseMusic) {
            const int m = stageMusic(index);
            // The wave scene stays loaded when the new course uses the same music.
            if (gState.currentMusic != 0 && gState.currentMusic != m && hasWaveScenes(gState.currentMusic)) {
                unloadScene(gState.currentMusic, 0, true);
            }
            pauseTrack(objectSoundTrack());
            changeMusic(m, index != 0, index);
        } else {
            if (hasWaveScenes(gState.currentMusic)) unloadScene(gState.currentMusic, 0, true);
            if (target != 0) changeMusic(target, false, 0);
        }
    }

    // Done once per start-up. Scene 0 of wave system 0 was loaded by startSoundSystem, so the loop
    // begins at 1. The ready code comes last because it releases the waits in later scenes.
    if (scene == kTitleScene && gState.firstTime) {
        gState.firstTime = false;
        for (int k = 1; k <= kTitleExtraScenes; ++k) {
            if (waveSceneCount(0) > k) loadScene(0, k, false);
        }
        for (int ws : kCommonWaveSystems) {
            if (waveSceneCount(ws) > 0) loadScene(ws, 0, false);
        }
        startSceneMusic(kReadyCode);
    }
    // The boot voice carries the direct bit, so it is written straight to the player track's port.
    if (scene == kBootScene && isStarted()) playPlayerSe(bootVoice(ambrel::os::getTime()));
}

void stageSetup(int index) {
    if (isStarted()) waitForAudioState(isReady, "the common wave scenes");
    const int oldScene = gState.scene;
    // Naming the game scene as the new one makes the full clean-up run whatever the old scene was.
    leaveScene(oldScene, kGameSoundScene);
    const int previous = sceneMusic(oldScene);
    setCurrentScene(kGameSoundScene);
    const int m = stageMusic(index);
    if (gState.currentMusic == kCourseMusic) {
        if (previous == kCourseMusic) {
            if (m != 0) gState.currentMusic = m;
            if (index != 0) startAltMusic(index);
        }
        return;
    }
    stopBothPlayers();
    if (gState.currentMusic > 0 && gState.currentMusic < kNoWaveSystemIds && gState.currentMusic != m) {
        unloadScene(gState.currentMusic, 0, true);
    }
    pauseTrack(objectSoundTrack());
    // Course 2 wants music 10. If that was the last one loaded, it is just restarted; otherwise it
    // is loaded and started by code 0x1000A, with currentMusic set first so the code is accepted.
    // Music 11 then starts beside it.
    if (m == gState.loadedMusic) {
        waitForAudioState(notLoading, "a music load");
        compactAudioRam();
        startMusicSequence(0, m);
        gState.currentMusic = m;
    } else {
        loadMusicSequence(m);
        compactAudioRam();
        if (hasWaveScenes(m)) loadScene(m, 0, true);
        gState.loadedMusic = gState.currentMusic = m;
        startSceneMusic(kStartMusicCode + static_cast<std::uint32_t>(m));
    }
    if (index != 0) startAltMusic(index);
}

int getScene() { return gState.scene; }

void startSceneMusic(std::uint32_t code) {
    if (code >= kStartMusicCode && code < kStartMusicCode + kCodeRange) {
        const int m = static_cast<int>(code - kStartMusicCode);
        // A start code for music that has since been replaced is ignored.
        if (m == gState.currentMusic) startMusicSequence(0, m);
    } else if (code >= kReadyCode && code < kReadyCode + kCodeRange) {
        gState.ready = true;
    } else if (code < kStartMusicCode) {
        gState.loadingPending = false;
    }
}

void recordCinematicJingle(int selector) { gState.jingle = selector; }

void stopCinematicJingle() {
    writePort(findTrack(kJingleTrack), 0, 0);
    int scene = -1;
    // Translates the recorded selector into its scene of wave system 13, for example 5 into scene
    // 3. Other selectors have nothing to unload.
    switch (gState.jingle) {
        case 1:
            scene = 7;
            break;
        case 5:
            scene = 3;
            break;
        case 6:
            scene = 4;
            break;
        case 7:
            scene = 5;
            break;
        case 8:
            scene = 6;
            break;
        case 9:
            scene = 1;
            break;
        case 10:
            scene = 8;
            break;
        default:
            break;
    }
    if (scene >= 0 && waveSceneCount(kPartsWaveSystem) > scene) unloadScene(kPartsWaveSystem, scene, false);
    // Forgetting the selector keeps a second call from unloading the scene again.
    gState.jingle = 0;
}

bool alternateMode() { return gState.alternate; }

const SceneMusicState& sceneMusicState() { return gState; }

// firstTime becomes true again, so the next title scene reloads the common wave scenes.
void resetSoundScenes() { gState = SceneMusicState{-1, 0, 0, false, false, false, true, 0}; }

}  // namespace vaudio
