// The sound system started on the synthetic sound data: sound scenes and courses choose their
// music and wave scenes, the situation bits and master fades steer the layers, the pause and
// countdown sounds duck and silence the music, cinematics treat the object sounds and the music,
// and every wait on audio state gives up after its limit.
#include "game/audio/sound_scenes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/audio/bank_container.h"
#include "game/audio/frame_callbacks.h"
#include "game/audio/mixer_driver.h"
#include "game/audio/movie_sound.h"
#include "game/audio/movie_sound_stream.h"
#include "game/audio/music_players.h"
#include "game/audio/object_se_events.h"
#include "game/audio/sound_file_loader.h"
#include "game/audio/sound_interface.h"
#include "game/audio/sound_system.h"
#include "game/audio/stream_player.h"
#include "game/audio/system_sounds.h"
#include "game/audio/voice_channel.h"
#include "game/audio/wave_scenes.h"
#include "tests/support/output_capture.h"
#include "tests/support/sound_startup_files.h"
#include "tests/support/temp_dir_test.h"

namespace vaudio {
namespace {

// Short enough for a test to sit through several waits that run to their limit.
constexpr std::uint32_t kShortWaitMs = 60;

class SoundScenesTest : public ambrel::test::TempDirTest {
protected:
    // The data files must exist before the sound system starts, since it reads them while
    // starting. Its messages on stderr are captured and dropped. One frameUpdate() then runs, so
    // each test begins after a complete game frame.
    void SetUp() override {
        TempDirTest::SetUp();
        ASSERT_TRUE(ambrel::test::writeSoundStartupFiles(dir()));
        // The sound system works inside this block, so it has to stay allocated until the output
        // is shut down.
        work = std::malloc(0x80000);
        ambrel::test::StderrCapture quiet;
        startSoundSystem(work, 0x1000000);
        setOutputMode(1);
        setMusicLevel(8);
        setSeLevel(8);
        frameUpdate();
        quiet.take();
    }
    // The wait limit is global and one test shortens it, so it is put back for the others. The
    // output is shut down before its work memory is freed.
    void TearDown() override {
        setAudioWaitLimitMs(kBootTrackWaitMs);
        shutdownOutput();
        std::free(work);
        setSoundDataRoot("");
        TempDirTest::TearDown();
    }
    // Advances the music players' fades and layers alone, without sequencing or mixing, so tests
    // can count exact steps.
    static void musicTicks(int n) {
        for (int i = 0; i < n; ++i) runMusicTick();
    }
    // The music players' tracks start at number 3: row 0 is track 3, row 1 is track 4. The record
    // is dereferenced unchecked, so use this after the system has started.
    static SeqTrack& musicTrack(int row) { return *getTrackRecord(3 + row); }

    void* work = nullptr;
};

TEST_F(SoundScenesTest, ScenesAndCoursesChooseTheirMusicAndWaveScenes) {
    sceneSetup(1, 0);
    // A reference to live state: the later checks see each new scene without fetching it again.
    const SceneMusicState& s = sceneMusicState();
    EXPECT_TRUE(s.ready);
    EXPECT_EQ(s.currentMusic, 7);
    EXPECT_TRUE(sceneLoaded(7, 0));
    // Scene 14 is loaded next to 7, the one that goes with the music.
    EXPECT_TRUE(sceneLoaded(14, 0));
    EXPECT_NE(musicState().players[0].active, 0);
    EXPECT_EQ(musicState().players[1].active, 0);

    sceneSetup(3, 0);
    EXPECT_EQ(s.currentMusic, 12);
    EXPECT_FALSE(sceneLoaded(7, 0)) << "the titles' wave scene was unloaded";
    EXPECT_TRUE(sceneLoaded(12, 0));

    // The alt value is the battle music, or -1 for a course without one. Going from 4 to 0 and on
    // to 2 checks that player 1 is stopped when it is no longer needed and started again
    // afterwards.
    const struct { int course, music, alt; } courses[] = {{4, 17, 16}, {0, 4, -1}, {2, 10, 11}};
    for (const auto& c : courses) {
        SCOPED_TRACE(c.course);
        stageSetup(c.course);
        EXPECT_EQ(getScene(), kGameSoundScene);
        EXPECT_EQ(s.currentMusic, c.music);
        EXPECT_TRUE(sceneLoaded(c.music, 0));
        EXPECT_EQ(musicState().players[1].active != 0, c.alt >= 0);
        if (c.alt >= 0) {
            EXPECT_TRUE(sceneLoaded(c.alt, 0));
        }
    }
}

TEST_F(SoundScenesTest, CompactingAudioMemoryMovesTheWavesOfLaterScenesDown) {
    // Scene 4 is loaded first so that the waves of scene 5 lie above it and have room to move down
    // once it is gone.
    ASSERT_EQ(loadScene(4, 0, true), 1);
    ASSERT_EQ(loadScene(5, 0, true), 1);
    const BankRegistry& r = bankRegistry();
    const WaveRecord* wave = r.winf[r.waveSystemIndex[5]]->archives[0]->waves[0];
    const std::uint32_t before = wave->address;
    // The samples are copied before the unload because compaction changes both the memory and the
    // address in the record.
    const std::vector<std::uint8_t> samples(audioRamBytes() + before, audioRamBytes() + before + wave->dataSize);
    unloadScene(4, 0, false);
    EXPECT_FALSE(sceneLoaded(4, 0));
    compactAudioRam();
    EXPECT_LT(wave->address, before);
    // Reads through the updated address, so this fails if the record and the bytes did not move
    // together.
    EXPECT_TRUE(std::equal(samples.begin(), samples.end(), audioRamBytes() + wave->address));
    // The moved wave must still count as loaded, otherwise it could no longer be played from its
    // new place.
    EXPECT_NE(*wave->loadStatus, 0u);
    EXPECT_EQ(loadScene(99, 0, true), 0) << "no such wave system";
}

TEST_F(SoundScenesTest, SituationBitsAndMasterFadesSteerTheLayers) {
    sceneSetup(1, 0);
    stageSetup(4);  // music 17 with battle music 16
    MusicPlayer& main = musicState().players[0];
    musicTicks(2);
    EXPECT_FLOAT_EQ(main.layerTarget[0], 0.55f);  // 0x057D: layer 0 on
    EXPECT_FLOAT_EQ(main.layerTarget[1], 0.0f);

    // With the duck and silence bits both set, silence wins: each layer's target is 0, not a
    // lowered level.
    setMusicLayerBit(0, kDuckBit, true);
    setMusicLayerBit(0, kSilenceBit, true);
    musicTicks(1);
    for (float target : main.layerTarget) EXPECT_EQ(target, 0.0f);
    // The single tick above has already used one step of the fade, hence the - 1.
    EXPECT_EQ(main.layerFade, musicState().silenceFadeTime - 1);

    // A cross-fade to the battle music: the main player's fade ends inaudible and mutes it.
    crossFadeToAltMusic();
    EXPECT_TRUE(musicState().altMusic);
    // The player that fades in is unmuted at the start of the cross-fade, since its fade would be
    // inaudible otherwise. The one that fades out is muted once its fade has run down, which 100
    // ticks are enough for.
    EXPECT_EQ(musicTrack(1).muted, 0);
    musicTicks(100);
    EXPECT_EQ(musicTrack(0).muted, 1);
    crossFadeToMainMusic();
    EXPECT_EQ(musicTrack(0).muted, 0);
    musicTicks(100);
    EXPECT_EQ(musicTrack(1).muted, 1);
}

// The battle music runs muted on player 1 until a boss comes near: it starts no notes meanwhile,
// while the course music's tune plays on player 0.
TEST_F(SoundScenesTest, TheMutedBattleMusicStartsNoNotes) {
    sceneSetup(1, 0);
    stageSetup(4);  // music 17 with battle music 16
    // Checked first, because the missing note at the end proves nothing unless the track really is
    // muted.
    ASSERT_EQ(musicTrack(1).muted, 1);
    for (int frame = 0; frame < 200; ++frame) {  // the mixer's audio-frame callbacks, sequencing first
        runFrameCallbacks(1);
        runFrameCallbacks(0);
    }
    // The tune is the first child of the player's root track. Gives the voice of its first note
    // slot, or null when there is no child or no note.
    const auto tuneVoice = [](int row) -> const VoiceChannel* {
        const SeqTrack* tune = musicTrack(row).children[0];
        return tune != nullptr ? tune->noteVoice[0] : nullptr;
    };
    // Player 0 is the control: it shows that 200 frames are enough to start a note, so the null on
    // player 1 comes from the mute.
    EXPECT_NE(tuneVoice(0), nullptr);
    EXPECT_EQ(tuneVoice(1), nullptr);
}

// Pausing a track holds the voices of its tree's notes and resuming lets them go on.
TEST_F(SoundScenesTest, PausingATrackHoldsItsNotesAndResumingLetsThemGoOn) {
    sceneSetup(1, 0);
    stageSetup(0);
    // Runs long enough for the course tune to be sounding a note; without one there would be no
    // voice to pause.
    for (int frame = 0; frame < 200; ++frame) {
        runFrameCallbacks(1);
        runFrameCallbacks(0);
    }
    const SeqTrack* tune = musicTrack(0).children[0];
    ASSERT_NE(tune, nullptr);
    VoiceChannel* note = tune->noteVoice[0];
    ASSERT_NE(note, nullptr);
    // The pause is given to the root while the note belongs to its child, so this shows that it
    // reaches down the tree to the voices.
    pauseTrack(&musicTrack(0));
    EXPECT_EQ(note->paused, 1);
    resumeTrack(&musicTrack(0));
    EXPECT_EQ(note->paused, 0);
}

TEST_F(SoundScenesTest, PauseAndCountdownSoundsDuckAndSilenceTheMusic) {
    sceneSetup(1, 0);
    const MusicPlayer& main = musicState().players[0];
    playSystemSoundNow(3);
    EXPECT_EQ(main.duckBit, 1);
    EXPECT_TRUE(soundInterfaceState().paused);
    playSystemSoundNow(15);
    EXPECT_EQ(main.duckBit, 0);
    // The countdown sound is counted: nine plays leave the music alone and the tenth sets the
    // silence bit.
    for (int i = 0; i < 9; ++i) playSystemSoundNow(5);
    EXPECT_EQ(main.silenceBit, 0);
    playSystemSoundNow(5);
    EXPECT_EQ(main.silenceBit, 1);
    EXPECT_EQ(musicState().silenceFadeTime, 60);
}

TEST_F(SoundScenesTest, TheHighScoreFanfareLowersTheMusicUntilItHasEnded) {
    sceneSetup(1, 0);
    MusicPlayer& main = musicState().players[0];
    // Taken before the fanfare, because both the lowered and the restored level are measured
    // against it.
    const float level = main.masterTarget;
    ambrel::test::StderrCapture quiet;  // the synthetic data has no "fanf5.stx": it ends at once
    playSystemSoundNow(32);
    // The music drops to 15 percent of its level while the fanfare plays.
    EXPECT_FLOAT_EQ(main.masterTarget, level * 0.15f);
    EXPECT_EQ(soundInterfaceState().highScoreTimer, 20);
    // The timer loses one per frameUpdate(): 20 - 19 = 1. The last step is held back until the
    // stream has been waited for.
    for (int i = 0; i < 19; ++i) frameUpdate();
    EXPECT_EQ(soundInterfaceState().highScoreTimer, 1);
    // The level comes back when the fanfare has ended, so the stream must have stopped before the
    // final update runs the timer out.
    waitPumping([] { return streamPlayer().state == kStreamStopped; }, 500);
    frameUpdate();
    EXPECT_EQ(soundInterfaceState().highScoreTimer, 0);
    EXPECT_FLOAT_EQ(main.masterTarget, level) << "back to its base";
    // The return to the base level is a fade of 100 steps, not a jump.
    EXPECT_EQ(main.masterFade, 100);
}

TEST_F(SoundScenesTest, CinematicsTreatTheObjectSoundsAndTheMusic) {
    sceneSetup(1, 0);
    const float pos[3] = {0.1f, 0.0f, 0.0f};
    MovieSoundNode ignored{58, true, 0, 1, nullptr};
    startMovieSound(&ignored);
    EXPECT_EQ(runningCinematic(), -1) << "cinematic 58 changes nothing";

    // Starts at 1 so that the 0 seen below proves that starting the cinematic cleared it. The
    // pointer may also be null, as in the node above.
    std::uint8_t finished = 1;
    MovieSoundNode node{28, true, 0, 1, &finished};
    startMovieSound(&node);
    EXPECT_EQ(runningCinematic(), 28);
    EXPECT_EQ(finished, 0);
    EXPECT_TRUE(objectSoundsRefused());
    // While cinematic 28 runs, a new object sound is refused with -1; after its end the same call
    // succeeds.
    EXPECT_EQ(createEvent(1, pos), -1);
    EXPECT_EQ(musicState().players[0].active, 0) << "cinematics 28..31 stop the music";
    endCinematicSound();
    EXPECT_EQ(runningCinematic(), -1);
    EXPECT_EQ(soundInterfaceState().silenceCountdown, 100);
    EXPECT_GE(createEvent(1, pos), 0);
}

TEST_F(SoundScenesTest, AMovieSoundSavesTheMusicStateAndItsEndRestoresIt) {
    sceneSetup(1, 0);
    setMusicStateValue(2);
    MovieSoundNode node{28, true, 0, 1, nullptr};
    // Pushes the current state 2 and switches to the movie state, so the depth becomes 1.
    startMovieSound(&node);
    EXPECT_EQ(musicStateValue(), kMusicStateMovie);
    EXPECT_EQ(musicStateDepth(), 1);
    // The state is not 6 here, so the end sets 7 and leaves the saved 2 on the stack.
    endMovieSound();
    EXPECT_EQ(musicStateValue(), kMusicStateAfterMovie) << "7 unless the state is 6";
    EXPECT_EQ(musicStateDepth(), 1);
    // Pushes the 7, which makes the depth 2. With the state then set to 6, the end pops that 7
    // again and the depth returns to 1, with the old 2 still below it.
    startMovieSound(&node);
    setMusicStateValue(kMusicStateKeep);
    endMovieSound();
    EXPECT_EQ(musicStateValue(), kMusicStateAfterMovie) << "state 6 pops what the start saved";
    EXPECT_EQ(musicStateDepth(), 1);
    endMovieSound();  // no movie sound: nothing changes
    EXPECT_EQ(musicStateDepth(), 1);

    // A full stack drops its oldest entry.
    for (int i = 0; i < kMusicStateStackSize + 3; ++i) pushMusicState(100 + i);
    // Three more values were pushed than fit, yet the depth stops at the stack's size. The newest
    // value, 100 + size + 2, is on top, so pushes into a full stack are not lost.
    EXPECT_EQ(musicStateDepth(), kMusicStateStackSize);
    int top = 0;
    ASSERT_TRUE(popMusicState(top));
    EXPECT_EQ(top, 100 + kMusicStateStackSize + 2);
}

// Walks the whole cinematic table and needs no running sound system. An event packs its code into
// the upper 16 bits and its frame into the lower 16; code 0xfffa is the music cue.
TEST(MovieSoundEvents, EveryMovieWhoseMusicWaitsForACueHasOne) {
    for (int n = 0; n < kCinematicEntries; ++n) {
        SCOPED_TRACE(n);
        int count = 0;
        const std::uint32_t* events = movieSoundEvents(n, count);
        // An entry without cues must give null, not an empty list.
        if (!cinematicEntry(n).hasCues) {
            EXPECT_EQ(events, nullptr);
            continue;
        }
        ASSERT_NE(events, nullptr);
        const bool music = std::any_of(events, events + count, [](std::uint32_t e) { return e >> 16 == 0xfffa; });
        EXPECT_TRUE(music);
        // Events may share a frame, so equal neighbours are allowed; a falling frame number is
        // not.
        for (int i = 1; i < count; ++i) EXPECT_LE(events[i - 1] & 0xffff, events[i] & 0xffff) << "in frame order";
    }
    int count = 0;
    const std::uint32_t* movie4 = movieSoundEvents(4, count);
    ASSERT_EQ(count, 11);
    // The last of the eleven events has code 0xffff at frame 280.
    EXPECT_EQ(movie4[count - 1], 0xffffu << 16 | 280u);
    const std::uint32_t* movie24 = movieSoundEvents(24, count);
    EXPECT_EQ(movie24[0] >> 16, 0xfff9u) << "24 changes to its second music first";
}

TEST_F(SoundScenesTest, AVideoFadesPlayingMusicOnceAndItsEndUndoesIt) {
    sceneSetup(1, 0);
    MusicPlayer& main = musicState().players[0];
    ASSERT_NE(main.active, 0);
    const float level = main.masterTarget;
    // Returns true just when this call started the fade. A caller can keep that answer to know
    // whether the fade is its own to undo.
    EXPECT_TRUE(fadeMusicForVideo());
    EXPECT_FLOAT_EQ(main.masterTarget, 0.0f);
    EXPECT_EQ(main.masterFade, 50);
    EXPECT_FALSE(fadeMusicForVideo()) << "already faded for a video";
    unfadeMusicAfterVideo();
    EXPECT_FLOAT_EQ(main.masterTarget, level);
    EXPECT_FALSE(musicFadedForVideo());
    // Both players are stopped, since the check below needs a state in which no music plays at
    // all.
    stopMusicPlayer0();
    stopMusicPlayer1();
    EXPECT_FALSE(fadeMusicForVideo()) << "no music plays";
}

TEST_F(SoundScenesTest, SystemSounds38And39HoldAndReleaseTheStream) {
    playStreamBgm(8);
    // The condition given to waitPumping() is never true, so each round pumps for its full limit;
    // after 20 rounds the loop gives up and the assertion reports the state.
    for (int i = 0; i < 20 && streamPlayer().state != kStreamPlaying; ++i) waitPumping([] { return false; }, 20);
    ASSERT_EQ(streamPlayer().state, kStreamPlaying);
    playSystemSoundNow(38);
    // The hold is carried out while audio is pumped, not inside the call. The wait may also end at
    // its limit, so the state is checked again afterwards.
    waitPumping([] { return streamPlayer().state == kStreamPaused; }, 500);
    EXPECT_EQ(streamPlayer().state, kStreamPaused);
    playSystemSoundNow(39);
    waitPumping([] { return streamPlayer().state == kStreamPlaying; }, 500);
    EXPECT_EQ(streamPlayer().state, kStreamPlaying);
}

TEST_F(SoundScenesTest, AStuckStateTimesOutInsteadOfHangingTheGame) {
    setAudioWaitLimitMs(kShortWaitMs);
    // Runs the action and returns what it wrote to stderr. The bound of 5000 ms is far above the
    // short wait limit, so a slow machine passes but a wait that ignores the limit does not.
    const auto timed = [](auto action) {
        ambrel::test::StderrCapture log;
        const auto begin = std::chrono::steady_clock::now();
        action();
        const auto ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - begin).count();
        EXPECT_LT(ms, 5000);
        return log.take();
    };
    // The common wave scenes never loaded (no titles yet): a later scene waits, then goes on.
    std::string text = timed([] { sceneSetup(2, 0); });
    EXPECT_NE(text.find("gave up waiting for the common wave scenes"), std::string::npos) << text;
    // The scene is set even though its wait was given up.
    EXPECT_EQ(getScene(), 2);

    // A stream whose callback no longer runs never acknowledges a stop: it is torn down.
    playStreamBgm(8);
    // Without its callback the stream cannot move on to the stopped state, so the startStream()
    // below has to run into the limit.
    removeFrameCallback(streamCallback, &streamPlayer());
    text = timed([] { startStream(8); });
    EXPECT_NE(text.find("gave up waiting for the running stream to stop"), std::string::npos) << text;
    EXPECT_EQ(streamPlayer().number, 8);

    // A music track whose sequencing stopped never frees its root slot: it is stopped at once.
    sceneSetup(1, 0);
    // Taken before the stop so that the record can still be checked after its track number has
    // lost its root slot.
    SeqTrack& track = musicTrack(0);
    // Nothing runs the sequencer from here on, so a normal stop request would never be carried
    // out.
    clearFrameCallbacks();
    text = timed([] { stopMusicPlayer0(); });
    EXPECT_NE(text.find("track 3 did not stop"), std::string::npos) << text;
    // The forced stop must leave both the record and the root slot free, or the next music could
    // not start on track 3.
    EXPECT_EQ(track.status, SeqTrack::kFree);
    EXPECT_EQ(rootSlotOf(3), -1);
}

}  // namespace
}  // namespace vaudio
