/*
 * Turns the game's sound requests into port writes, queued commands and pause states on a few
 * sequence tracks, and keeps the mute, pause and menu state that decides which requests go
 * through. System and player sounds go through rings linked to ports of their tracks, while direct
 * player sounds and stick values are written to a port at once. Option levels are stored by their
 * setters and reach the mix in the next frameUpdate, which also runs the countdowns. The shared
 * state is in gI; tracks and rings are found on first use and kept until resetSoundInterface.
 */
#include "game/audio/sound_interface.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "game/audio/command_ports.h"
#include "game/audio/movie_sound.h"
#include "game/audio/music_players.h"
#include "game/audio/object_se_events.h"
#include "game/audio/scene_mute.h"
#include "game/audio/sequence_stop.h"
#include "game/audio/sound_scenes.h"
#include "game/audio/sound_system.h"
#include "game/audio/stream_player.h"
#include "game/audio/system_sounds.h"
#include "game/audio/voice_channel.h"
#include "game/audio/wave_scenes.h"
#include "game/port/env_switch.h"

namespace vaudio {

namespace {

// Numbers that playSystemSoundNow treats specially; other numbers are queued unchanged.
constexpr int kPause = 3, kEveningAlert = 4, kCountdown = 5, kCMenuOn = 6, kCMenuOff = 7, kLifeDim = 10,
              kViewChange = 12, kUnpause = 15, kContainerOk = 16, kPartsAppear = 18, kHighScore = 32,
              kHoldEverything = 38, kReleaseEverything = 39, kPauseFromTrack = 40;
constexpr int kHoldPush = 28;
constexpr int kCountdownSilence = 10;  // the tenth countdown sound silences the music
constexpr int kCountdownFade = 60, kPlayerDownFade = 100;
constexpr int kPartsWaveSystem = 13, kPartsScene = 6;
constexpr std::uint16_t kPartsJingle = 8;
constexpr int kHighScoreStream = 5, kHighScoreFrames = 20, kHighScoreFadeSteps = 5, kRestoreAfterFanfare = 100;
constexpr float kHighScoreFactor = 0.15f;
constexpr int kMusicGainFadeSteps = 10;
constexpr float kIdleStep = 0.05f;
constexpr std::uint16_t kParamVolume = 0x1;
constexpr int kPlayerDown = 12;
// Indexed by the music level and by the sound level alike, for the two stream volumes set in
// frameUpdate.
constexpr std::uint16_t kStreamMusicLevels[kMaxLevel + 1] = {0,    600,  1000, 2000,  3000, 4000,
                                                             5000, 6000, 8000, 10000, 12000};
constexpr int kContainerOkPlayerCommand = 14;
// Player sounds with this bit skip the ring: 0x8004 is written to port 1 as 4.
constexpr int kDirectBit = 0x8000;
constexpr int kFlyReadyOff = 0x8002, kFlyReadyOn = 0x8004;
constexpr int kPlucked = 4;
constexpr int kStickLimit = 127;
// Lies outside 0..kMaxLevel, so the first option change after a reset sets the music gain whatever
// the level, 0 included.
constexpr int kUnsetLevel = -1;

constexpr std::uint16_t kJingleLevels[kMaxLevel + 1] = {0,    1000, 2000, 3000,  4000, 5000,
                                                        6000, 7000, 8000, 10000, 12000};
constexpr std::uint16_t kSeLevels[kMaxLevel + 1] = {0,     1000,  2000,  4000,  7000, 10000,
                                                    13000, 16000, 20000, 25000, 32767};

// A ring flag records that its ring is linked already, and a null track pointer means the track
// has not been found yet. idleTrack is given the address of idleParams, so this object must stay
// in one place while the track lives.
struct Interface {
    SoundInterfaceState state{};
    bool optionsChanged = false;
    int appliedMusicLevel = kUnsetLevel;
    bool systemRings = false, playerRing = false, playerPortRing = false;
    PortRing systemSounds{}, systemCommands{}, playerSounds{}, playerCommands{};
    SeqTrack* playerTrack = nullptr;
    SeqTrack* stickTrack = nullptr;
    SeqTrack* idleTrack = nullptr;
    TrackParams idleParams{};
    float idleVolume = 0.0f;
    int mode = 1;
    // The start values differ from each other and from the draws 0..3, so a run is found only
    // after three real draws agree.
    std::uint16_t history[3] = {4, 5, 6};
    std::int32_t random[2] = {0x1000, 0x5555};
};
Interface gI;

// Test knob: with BUDLET_NETPLAY_TEST_KNOBS=1 and BUDLET_NETPLAY_TEST_SOUND_OPTIONS=1 every change of
// the option levels prints what the mix was given, so that a scripted run can see the options work.
void reportOptionsApplied(int music, int se) {
    // Static, so the environment is read at the first option change and not again.
    static const bool on = ambrel::det::envIsExactlyOne("BUDLET_NETPLAY_TEST_KNOBS") &&
                           ambrel::det::envIsExactlyOne("BUDLET_NETPLAY_TEST_SOUND_OPTIONS");
    if (!on) return;
    std::printf("[netplay-test] sound options: music level %d (gain %.1f), sound level %d (port %u), %s output\n",
                music, static_cast<double>(music) / kMaxLevel, se, static_cast<unsigned>(kSeLevels[se]),
                voiceSystem().outputMode != 0 ? "stereo" : "mono");
    std::fflush(stdout);
}

// Pause and the C menu are not part of this test; callers that must also stop for those check
// s.paused and s.cMenu themselves.
bool blocked() {
    const SoundInterfaceState& s = gI.state;
    return runningCinematic() >= 0 || sceneMute().active || s.screenMenu || s.silenceCountdown != 0;
}

void duckMusic(bool on) {
    setMusicLayerBit(0, kDuckBit, on);
    setMusicLayerBit(1, kDuckBit, on);
}

// The fade time is stored before the bits are set, so that it is in place when the layers turn
// silent.
void silenceMusic(int fadeSteps) {
    musicState().silenceFadeTime = fadeSteps;
    setMusicLayerBit(0, kSilenceBit, true);
    setMusicLayerBit(1, kSilenceBit, true);
}

// The high-score stream also counts as over while it is merely requested. frameUpdate asks after
// the timer has run down, so a fanfare that has not started by then does not hold the music low.
bool fanfareOver() {
    const StreamPlayer& p = streamPlayer();
    return p.state == kStreamStopped || (p.number == kHighScoreStream && p.state == kStreamRequested);
}

// A failed lookup is not remembered: the next call tries again, so sounds start to work once the
// track is registered. Port 0 takes sounds, port 1 commands.
bool ensureSystemRings() {
    if (gI.systemRings) return true;
    SeqTrack* track = findTrack(kSystemSoundTrack);
    if (track == nullptr) return false;
    linkPortRing(gI.systemSounds, track, 0);
    linkPortRing(gI.systemCommands, track, 1);
    gI.systemRings = true;
    return true;
}

SeqTrack* playerTrack() {
    if (gI.playerTrack == nullptr) gI.playerTrack = findTrack(kPlayerSoundTrack);
    return gI.playerTrack;
}

void pauseGameSounds() {
    pauseTrack(objectSoundTrack());
    pauseTrack(playerTrack());
    setStickInput(0, 0);
}

void resumeGameSounds() {
    resumeTrack(objectSoundTrack());
    resumePlayerSeTrack();
}

// The plucked budlet's voice: never the same more than three times in a row.
std::uint16_t pluckVoice() {
    // The two words step like a short shift register: the old second word becomes the first. The
    // products use unsigned arithmetic so that overflow wraps. From the start values 0x1000 and
    // 0x5555 the low two bits come out as 3, which gives voice 11.
    const std::int32_t first = gI.random[1];
    const auto mixed = static_cast<std::int32_t>(static_cast<std::uint32_t>(gI.random[0]) * 0x13579BDEu);
    const std::uint32_t second =
        static_cast<std::uint32_t>(mixed >> 4) + static_cast<std::uint32_t>(gI.random[1]) * 0x98765432u + 1u;
    gI.random[0] = first;
    gI.random[1] = static_cast<std::int32_t>(second);
    const auto r = static_cast<std::uint16_t>(second & 3);
    std::uint16_t* h = gI.history;
    // The last three draws were equal, so this voice comes from 16..20 instead of 11 and 13..15.
    // Writing 5, which no draw can equal, ends the run; three new draws are needed before this
    // branch is taken again.
    if (h[0] == h[1] && h[1] == h[2]) {
        const std::uint16_t voice = r == h[0] ? 20 : static_cast<std::uint16_t>(16 + r);
        h[2] = 5;
        return voice;
    }
    const std::uint16_t voice = r == 3 ? 11 : static_cast<std::uint16_t>(13 + r);
    h[0] = h[1];
    h[1] = h[2];
    h[2] = r;
    return voice;
}

}  // namespace

// Changes the pause, menu and music state first, then queues the sound. A case that returns queues
// nothing on the system sound ring. Without the system sound track the whole call is dropped,
// state changes included.
void playSystemSoundNow(int n) {
    if (!ensureSystemRings()) return;
    SoundInterfaceState& s = gI.state;
    int push = n;
    switch (n) {
        case kPause:
            // With the C menu open the music is ducked and the tracks are paused already, so only
            // the flag is left to set.
            if (!s.cMenu) {
                duckMusic(true);
                pauseGameSounds();
            }
            s.paused = true;
            break;
        case kEveningAlert:
            setMusicLayerBit(0, kEveningBit, true);
            break;
        case kCountdown:
            // The test is for equality, so an eleventh countdown sound does not start the fade
            // again. The sound itself is queued either way.
            if (++s.countdown == kCountdownSilence) silenceMusic(kCountdownFade);
            break;
        case kCMenuOn:
            duckMusic(true);
            s.cMenu = true;
            setStickInput(0, 0);
            pauseTrack(playerTrack());
            pauseTrack(objectSoundTrack());
            break;
        case kCMenuOff:
            // Scene changes send this whether or not the menu is open; with it closed, nothing is
            // resumed and no sound is heard.
            if (!s.cMenu) return;
            duckMusic(false);
            s.cMenu = false;
            resumeGameSounds();
            postSystemSeCommand(35);
            postSystemSeCommand(33);
            break;
        case kLifeDim:
        case kViewChange:
            if (blocked() || s.paused || s.cMenu) return;
            break;
        case kUnpause:
            // An unpause without a pause just resets the two counters, which is what a scene
            // change relies on.
            if (!s.paused) {
                s.countdown = 0;
                s.highScoreTimer = 0;
                return;
            }
            // If the C menu is still open, the music stays ducked and the tracks stay paused until
            // kCMenuOff.
            if (!s.cMenu) {
                duckMusic(false);
                resumeGameSounds();
            }
            s.paused = false;
            break;
        case kContainerOk:
            postPlayerSeCommand(kContainerOkPlayerCommand);
            return;
        case kPartsAppear:
            // The scene is loaded before the jingle number is written, since the jingle draws on
            // its waves.
            if (waveSceneCount(kPartsWaveSystem) > kPartsScene) loadScene(kPartsWaveSystem, kPartsScene, false);
            writePort(findTrack(kJingleTrack), 0, kPartsJingle);
            return;
        case kHighScore:
            // A second fanfare while the timer runs restarts the stream and the timer but leaves
            // the fade that is already in force.
            if (s.highScoreTimer == 0) setStreamFade(1, kHighScoreFadeSteps, kHighScoreFactor);
            playStreamBgm(kHighScoreStream);
            s.highScoreTimer = kHighScoreFrames;
            return;
        case kHoldEverything:
            pauseTrack(objectSoundTrack());
            pauseTrack(cinemaSoundTrack());
            pauseTrack(playerTrack());
            setStickInput(0, 0);
            duckMusic(true);
            pauseStream(true);
            // The sound queued for the hold has a number of its own, 28 instead of 38.
            push = kHoldPush;
            break;
        case kReleaseEverything:
            // Undoes the hold without touching paused or cMenu, and plays no sound.
            resumeTrack(objectSoundTrack());
            resumeTrack(cinemaSoundTrack());
            resumeTrack(playerTrack());
            pauseStream(false);
            duckMusic(false);
            return;
        case kPauseFromTrack:
            // The player track is left running on purpose: playPlayerSe comes here right after
            // queuing the player-down sound, which would otherwise be paused with it. Setting
            // paused makes the next kUnpause do a full resume.
            pauseTrack(objectSoundTrack());
            setStickInput(0, 0);
            s.paused = true;
            return;
        default:
            break;
    }
    pushCommandDropNew(gI.systemSounds, static_cast<std::uint16_t>(push));
}

void postSystemSeCommand(int command) {
    // Tested before the rings, so this command gets through even when the system sound track is
    // not there.
    if (command == kContainerOk) {
        postPlayerSeCommand(kContainerOkPlayerCommand);
        return;
    }
    if (!ensureSystemRings()) return;
    pushCommandDropNew(gI.systemCommands, static_cast<std::uint16_t>(command));
}

void playPlayerSe(int n) {
    SeqTrack* track = playerTrack();
    if (track == nullptr) return;
    if (!gI.playerRing) {
        linkPortRing(gI.playerSounds, track, 0);
        gI.playerRing = true;
    }
    // Direct sounds are dropped while the game sounds are blocked; queued ones are not. This
    // branch returns before the number tests below, so 0x800C writes 12 to port 1 without being
    // taken for kPlayerDown.
    if (n & kDirectBit) {
        // A repeated fly-ready-on is dropped until an off has been sent; the off itself is sent
        // each time.
        if (blocked() || (n == kFlyReadyOn && gI.state.flyReady)) return;
        writePort(track, 1, static_cast<std::uint16_t>(n & 0x7FFF));
        if (n == kFlyReadyOff) gI.state.flyReady = false;
        if (n == kFlyReadyOn) gI.state.flyReady = true;
        return;
    }
    pushCommandDropNew(gI.playerSounds, static_cast<std::uint16_t>(n));
    // The queued sound and the voice travel separately, through port 0 and port 1.
    if (n == kPlucked) writePort(track, 1, pluckVoice());
    if (n == kPlayerDown) {
        silenceMusic(kPlayerDownFade);
        playSystemSoundNow(kPauseFromTrack);
    }
}

void postPlayerSeCommand(int command) {
    SeqTrack* track = playerTrack();
    if (track == nullptr) return;
    if (!gI.playerPortRing) {
        linkPortRing(gI.playerCommands, track, 2);
        gI.playerPortRing = true;
    }
    // Direct numbers have no meaning on this port and are discarded.
    if (command & kDirectBit) return;
    pushCommandDropNew(gI.playerCommands, static_cast<std::uint16_t>(command));
}

void resumePlayerSeTrack() { resumeTrack(playerTrack()); }

// Walks the whole tree below the track, skipping free children. Null is accepted, so callers can
// pass a track that was never found.
void pauseTrack(SeqTrack* track) {
    if (track == nullptr) return;
    track->pausedFlag = 1;
    seq::pauseSlots(*track);
    for (SeqTrack* child : track->children) {
        if (child != nullptr && child->status != SeqTrack::kFree) pauseTrack(child);
    }
}

// Clears the flag of this one track here and leaves the tracks below it to resumeTree.
void resumeTrack(SeqTrack* track) {
    if (track == nullptr) return;
    track->pausedFlag = 0;
    seq::resumeTree(*track);
}

void setStickInput(int x, int y) {
    if (gI.stickTrack == nullptr) gI.stickTrack = findTrack(kStickTrack);
    SeqTrack* track = gI.stickTrack;
    if (track == nullptr) return;
    SoundInterfaceState& s = gI.state;
    int magnitude = 0;
    // While still, the magnitude stays 0 and y is not used, so the track sees a centred stick
    // whatever was passed.
    const bool still = blocked() || s.paused || s.cMenu;
    if (still) {
        x = 0;
    } else {
        // Clamping x and y one by one lets a diagonal exceed 127: 127 and 127 give a magnitude of
        // 179. A negative x is written as its 16-bit pattern, -1 as 0xFFFF.
        x = std::clamp(x, -kStickLimit, kStickLimit);
        y = std::clamp(y, -kStickLimit, kStickLimit);
        magnitude = static_cast<int>(std::sqrt(static_cast<double>(x * x + y * y)));
    }
    writePort(track, 2, static_cast<std::uint16_t>(x));
    writePort(track, 3, static_cast<std::uint16_t>(magnitude));
    if (x != 0 || magnitude != 0) {
        // Port 0 is written just when the stick leaves or returns to the centre, while ports 2 and
        // 3 are refreshed on each call.
        if (!s.stickOn) {
            writePort(track, 0, 1);
            s.stickOn = true;
        }
        s.idleFrames = 0;
    } else if (s.stickOn) {
        writePort(track, 0, 0);
        s.stickOn = false;
    }
}

void setOutputMode(int mode) {
    gI.mode = mode;
    voiceSystem().outputMode = mode;  // the voices pan in stereo or feed both sides alike
}
int outputMode() { return gI.mode; }

void setMusicLevel(int level) {
    // Only the upper end is limited here; frameUpdate clamps below at 0 before it indexes the
    // tables.
    gI.state.musicLevel = std::min(level, kMaxLevel);
    gI.optionsChanged = true;
}

void setSeLevel(int level) {
    gI.state.seLevel = std::min(level, kMaxLevel);
    gI.optionsChanged = true;
}

void frameUpdate() {
    serveStopAllSequences();
    SoundInterfaceState& s = gI.state;
    if (gI.optionsChanged) {
        gI.optionsChanged = false;
        const int music = std::clamp(s.musicLevel, 0, kMaxLevel);
        const int se = std::clamp(s.seLevel, 0, kMaxLevel);
        // A change of the sound level alone must not start another music fade. With music 5 and
        // sound 8 the gain goes to 0.5, the jingle port gets 5000, the streams 4000 and 8000, and
        // both sound ports 20000.
        if (music != gI.appliedMusicLevel) setMusicGain(static_cast<float>(music) / kMaxLevel, kMusicGainFadeSteps);
        gI.appliedMusicLevel = music;
        writePort(findTrack(kJingleTrack), 2, kJingleLevels[music]);
        setStreamVolumes(kStreamMusicLevels[music], kStreamMusicLevels[se]);
        writePort(findTrack(kSystemRootTrack), 0, kSeLevels[se]);
        writePort(findTrack(kObjectSoundTrackId), 0, kSeLevels[se]);
        reportOptionsApplied(music, se);
    }
    // The count is tested before it is lowered, so 0 means off and 3 resumes the object sounds on
    // the third pass.
    if (s.resumeCountdown != 0 && --s.resumeCountdown == 0) resumeTrack(objectSoundTrack());
    if (s.silenceCountdown != 0) --s.silenceCountdown;
    // The timer goes from 20 to 1 in 19 passes and then waits at 1 until the fanfare is over.
    // Reaching 0 ends the wait and lets the next fanfare fade the music again.
    if (s.highScoreTimer > 1) {
        --s.highScoreTimer;
    } else if (s.highScoreTimer == 1 && fanfareOver()) {
        restoreMusicVolume(kRestoreAfterFanfare);
        s.highScoreTimer = 0;
    }
    if (blocked() || s.paused || s.cMenu) return;
    runEventKeepAlive();
}

void updateIdleTrack() {
    SoundInterfaceState& s = gI.state;
    // Outside the game scene the volume is forced to 0, but idleVolume keeps its value and does
    // not decay.
    if (getScene() != kGameSoundScene || blocked()) {
        gI.idleParams.volume = 0.0f;
        gI.idleParams.pending |= kParamVolume;
        return;
    }
    if (gI.idleTrack == nullptr) {
        gI.idleTrack = findTrack(kIdleTrack);
        if (gI.idleTrack == nullptr) return;
        // The track reads its volume through this pointer, so later changes need no port write,
        // just the pending bit.
        gI.idleTrack->params = &gI.idleParams;
        gI.idleParams.flags |= kParamVolume;
    }
    gI.idleParams.volume = gI.idleVolume;
    gI.idleParams.pending |= kParamVolume;
    // The value falls after it is used, so a value just set is heard in full. From 1.0 it takes
    // about 20 frames to fade out unless setIdleVolume renews it.
    gI.idleVolume = std::max(0.0f, gI.idleVolume - kIdleStep);
    writePort(gI.idleTrack, 0, 0);
    ++s.idleFrames;
}

void setIdleVolume(float volume) { gI.idleVolume = volume; }
void setResumeCountdown(int frames) { gI.state.resumeCountdown = frames; }
void setSilenceCountdown(int frames) { gI.state.silenceCountdown = frames; }
bool shipMenuFlag() { return sceneMute().active; }
void setShipMenuFlag(bool on) { sceneMute().active = on; }
bool screenMenuFlag() { return gI.state.screenMenu; }
void setScreenMenuFlag(bool on) { gI.state.screenMenu = on; }
bool soundBlocked() { return blocked(); }

// The start-up clears the command ports just before this call, because the rings inside gI are
// overwritten here.
void resetSoundInterface() { gI = Interface{}; }

const SoundInterfaceState& soundInterfaceState() { return gI.state; }

}  // namespace vaudio
