/*
 * Drives a main and an alternate music player, each a sequence track whose child tracks are layers
 * that can be switched on and off. Callers only store targets, step counts and mask bits;
 * runMusicTick then moves the track volumes toward them, so every fade length is a number of music
 * ticks. A start applies its layers at once, through the immediate flag, instead of fading them
 * in. gMusic.altMusic tells which player is audible, and the tick mutes the other one when its
 * master fade ends. tickInProgress keeps a tick from being started inside another.
 */
#include "game/audio/music_players.h"

#include <algorithm>

#include "game/audio/sequence_archive.h"
#include "game/audio/sound_scenes.h"
#include "game/audio/sound_system.h"

namespace vaudio {

namespace {

constexpr std::uint8_t kNoTrack = 255;
constexpr int kFirstMusicTrack = 3;
constexpr int kFirstLayerTable = 2;
constexpr int kLayerTables = 20;  // music ids 2..21
constexpr int kCrossFadeSteps = 100;
constexpr std::uint16_t kParamVolume = 0x1;
constexpr std::uint16_t kParamTempo = 0x40;
constexpr float kAlternateTempo = 1.2f;
constexpr int kGameScene = 5;
// Pause modes of a music track: paused it runs no commands; muted (the inaudible player) it starts
// no notes.
constexpr std::uint8_t kMusicPauseModes = 0x4A;

struct LayerTable {
    std::uint16_t masks[4];  // by (mask & 3)
    float volume, duckedVolume;
};
// Takes a table index, which is the music id less 2. Id 5 with low mask bits 1 gives 0x00F3:
// layers 0, 1 and 4 to 7 sound at 0.5, or at 0.15 when ducked, and the rest go to 0.
LayerTable layerTable(int index) {
    switch (index + kFirstLayerTable) {
        case 4:
            return {{0x103C, 0x17D8, 0x8003, 0x19C3}, 0.5f, 0.15f};
        case 5:
            return {{0x0033, 0x00F3, 0x003C, 0x00FC}, 0.5f, 0.15f};
        case 9:
            return {{0xC00F, 0xF78D, 0xC07C, 0xFE2C}, 0.5f, 0.15f};
        case 10:
            return {{0x0047, 0x0297, 0x002D, 0x023D}, 0.5f, 0.15f};
        case 17:
            return {{0x057D, 0x05FB, 0x0A78, 0x0AFA}, 0.55f, 0.15f};
        case 20:
            return {{0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}, 0.35f, 0.15f};
        default:
            return {{0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}, 0.5f, 0.15f};
    }
}

MusicState gMusic;
// The level a player gets when it becomes the audible one, by a start of row 0 or by a cross-fade.
float gGain = 0.0f;

SeqTrack* trackOf(const MusicPlayer& p) { return p.trackNumber == kNoTrack ? nullptr : getTrackRecord(p.trackNumber); }

std::uint8_t maskOf(const MusicPlayer& p) {
    return static_cast<std::uint8_t>(p.battleBit * kBattleBit + p.eveningBit * kEveningBit + p.duckBit * kDuckBit +
                                     p.silenceBit * kSilenceBit);
}

void applyMask(MusicPlayer& p) {
    // Ids above 21 share the last table: id 30 gives index 28, clamped to 19, which has all layers
    // on at 0.5.
    const int index = std::clamp(p.layerTable, 0, kLayerTables - 1);
    const LayerTable table = layerTable(index);
    const std::uint8_t mask = maskOf(p);
    const std::uint16_t layers = table.masks[mask & 3];
    // Silence wins over ducking when both bits are set.
    const float level = p.silenceBit ? 0.0f : (p.duckBit ? table.duckedVolume : table.volume);
    for (int j = 0; j < kMusicLayers; ++j) p.layerTarget[j] = (layers >> j) & 1 ? level : 0.0f;
    if (p.immediate) {
        SeqTrack* track = trackOf(p);
        for (int j = 0; j < kMusicLayers; ++j) {
            TrackParams& block = p.layerBlocks[j];
            block = TrackParams{};
            block.volume = p.layerTarget[j];
            // The layers start at their target level, without a fade.
            block.flags = kParamVolume;
            block.pending = kParamVolume;
            if (track == nullptr) continue;
            // Children opened later take the block from here.
            track->childParams[j] = &block;
            if (SeqTrack* child = track->children[j]) {
                // A child that is already open has to be pointed at the block here, and is counted
                // as one of its users.
                child->params = &block;
                ++block.refCount;
            }
        }
        p.immediate = 0;
    } else {
        // Only the fade length is set; the tick moves the open layers. Silencing has its own
        // length, while leaving silence uses the usual one.
        p.layerFade = p.silenceBit ? gMusic.silenceFadeTime : kLayerFadeSteps;
    }
}

void setMasterVolume(MusicPlayer& p, SeqTrack& track) {
    TrackParams& block = p.masterBlock;
    block.volume = p.masterTarget;
    block.flags = static_cast<std::uint16_t>(block.flags | kParamVolume);
    block.pending = static_cast<std::uint16_t>(block.pending | kParamVolume);
    if (alternateMode() && getScene() == kGameScene) {
        block.flags = static_cast<std::uint16_t>(block.flags | kParamTempo);
        block.tempo = kAlternateTempo;
    } else {
        block.flags = static_cast<std::uint16_t>(block.flags & ~kParamTempo);
    }
    // Marked pending in both branches, so that dropping the tempo override is signalled as a
    // change just as setting it is.
    block.pending = static_cast<std::uint16_t>(block.pending | kParamTempo);
    track.params = &block;
}

// The player that is faded out for the current choice of music: row 0 while the alternate music is
// chosen, else row 1.
bool inaudible(int row) { return gMusic.altMusic ? row == 0 : row == 1; }

int stopPlayer(int row) {
    MusicPlayer& p = gMusic.players[row];
    const int number = kFirstMusicTrack + row;
    // Looked up before the stop and returned even if the player was not active.
    const int slot = rootSlotOf(number);
    if (!p.active) return slot;
    stopRootTrack(number);
    p.active = 0;
    return slot;
}

}  // namespace

MusicState& musicState() { return gMusic; }

void resetMusicPlayers() {
    gMusic = MusicState{};
    gMusic.silenceFadeTime = 30;
    // 255 makes trackOf return null until a start assigns a real track number.
    for (MusicPlayer& p : gMusic.players) p.trackNumber = kNoTrack;
}

float musicGain() { return gGain; }

// Changes only the audible player; the other takes gGain when a cross-fade brings it in. The base
// moves along with the target, so a later restoreMusicVolume comes back to the new gain. The tick
// moves the volume only while steps remain, so steps must be above 0 for the change to be heard.
void setMusicGain(float gain, int steps) {
    gGain = gain;
    MusicPlayer& audible = gMusic.players[gMusic.altMusic ? 1 : 0];
    audible.masterTarget = gain;
    audible.masterBase = gain;
    audible.masterFade = steps;
}

void startMusicSequence(int row, int m) {
    if (row < 0 || row >= kMusicPlayers) return;
    MusicPlayer& p = gMusic.players[row];
    stopPlayer(row);
    // Ids below 2 have no layer table and are raised to 2.
    const int n = std::max(m, 2);
    if (residentSequence(n) == nullptr) loadMusicSequence(n);
    p.active = 1;
    p.immediate = 1;
    p.layerTable = n - kFirstLayerTable;
    p.trackNumber = static_cast<std::uint8_t>(row + kFirstMusicTrack);
    p.maskDirty = 0;
    p.layerFade = 0;
    p.appliedMask = 0;
    // Layer bits set before a start are lost; callers set them again afterwards.
    p.eveningBit = p.battleBit = p.duckBit = p.silenceBit = 0;
    if (!startSequence(p.trackNumber, n)) {
        p.active = 0;
        return;
    }
    // Applies the immediate mask now, so the layer blocks are in place before this returns. When
    // called from inside a tick, the flag stays set for a tick to pick up.
    if (!gMusic.tickInProgress) runMusicTick();
    SeqTrack& track = *getTrackRecord(p.trackNumber);
    p.masterFade = 0;
    if (row == 1) {
        // The alternate music runs silent and muted from the start until crossFadeToAltMusic
        // brings it in.
        p.masterTarget = 0.0f;
        seq::setMute(track, true);
    } else {
        p.masterTarget = gGain;
        seq::setMute(track, false);
        gMusic.altMusic = false;
    }
    setMasterVolume(p, track);
    track.pauseModes = kMusicPauseModes;
    enterSequencingCallback(&track);
}

int stopMusicPlayer0() { return stopPlayer(0); }
int stopMusicPlayer1() { return stopPlayer(1); }

void setMusicLayerBit(int row, int bit, bool on) {
    if (row < 0 || row >= kMusicPlayers) return;
    MusicPlayer& p = gMusic.players[row];
    const std::uint8_t value = on ? 1 : 0;
    switch (bit) {
        case kBattleBit:
            p.battleBit = value;
            break;
        case kEveningBit:
            p.eveningBit = value;
            break;
        case kDuckBit:
            p.duckBit = value;
            break;
        case kSilenceBit:
            p.silenceBit = value;
            break;
        default:
            return;
    }
    // The bit is stored even for an inactive player, but only an active one whose mask changed is
    // marked for the next tick.
    const std::uint8_t mask = maskOf(p);
    if (mask != p.appliedMask && p.active) {
        p.appliedMask = mask;
        p.maskDirty = 1;
    }
}

// Mode 1 scales the current target and saves it as the base, mode 2 scales the base, and other
// modes return to it. From 0.8, mode 1 with factor 0.5 gives target 0.4 and base 0.8. Mode 2 with
// 0.5 then gives 0.4 again, whereas a second mode 1 gives 0.2 and makes 0.4 the base.
void setStreamFade(int mode, int steps, float factor) {
    for (int row = 0; row < 2; ++row) {
        MusicPlayer& p = gMusic.players[row];
        if (mode == 1) {
            p.masterBase = p.masterTarget;
            p.masterTarget *= factor;
        } else if (mode == 2) {
            p.masterTarget = p.masterBase * factor;
        } else {
            p.masterTarget = p.masterBase;
        }
        p.masterFade = steps;
    }
}

void restoreMusicVolume(int steps) {
    for (int row = 0; row < 2; ++row) {
        gMusic.players[row].masterTarget = gMusic.players[row].masterBase;
        gMusic.players[row].masterFade = steps;
    }
}

void scaleMusicVolume(float factor, int steps) { setStreamFade(1, steps, factor); }

void crossFadeToAltMusic() {
    MusicPlayer& main = gMusic.players[0];
    MusicPlayer& alt = gMusic.players[1];
    if (!alt.active) return;
    main.masterTarget = 0.0f;
    alt.masterTarget = gGain;
    // Unmuted first so that the fade-in can be heard. The main player is muted by the tick when
    // its fade ends, since altMusic then makes row 0 the inaudible one.
    if (SeqTrack* track = trackOf(alt)) seq::setMute(*track, false);
    main.masterFade = alt.masterFade = kCrossFadeSteps;
    gMusic.altMusic = true;
}

void crossFadeToMainMusic() {
    MusicPlayer& main = gMusic.players[0];
    MusicPlayer& alt = gMusic.players[1];
    // Without an active main player nothing changes, and the alternate music stays the chosen one.
    if (!main.active) return;
    alt.masterTarget = 0.0f;
    main.masterTarget = gGain;
    if (SeqTrack* track = trackOf(main)) seq::setMute(*track, false);
    main.masterFade = alt.masterFade = kCrossFadeSteps;
    gMusic.altMusic = false;
}

void runMusicTick() {
    gMusic.tickInProgress = true;
    for (int row = 0; row < kMusicPlayers; ++row) {
        MusicPlayer& p = gMusic.players[row];
        if (!p.active) continue;
        if (p.immediate) {
            applyMask(p);
        } else if (p.maskDirty) {
            applyMask(p);
            p.maskDirty = 0;
        }
        SeqTrack* track = trackOf(p);
        if (p.layerFade > 0 && track != nullptr) {
            const auto steps = static_cast<float>(p.layerFade);
            --p.layerFade;
            for (int j = 0; j < kMusicLayers; ++j) {
                TrackParams* block = track->children[j] != nullptr ? track->children[j]->params : nullptr;
                if (block == nullptr) continue;
                // Dividing the remaining distance by the remaining steps gives a straight ramp:
                // 1.0 to 0 in 4 steps goes 0.75, 0.5, 0.25, 0. The last step divides by 1 and
                // lands on the target.
                block->volume += (p.layerTarget[j] - block->volume) / steps;
                block->pending = static_cast<std::uint16_t>(block->pending | kParamVolume);
            }
        }
        if (p.masterFade > 0) {
            if (track != nullptr && track->params != nullptr) {
                TrackParams& block = *track->params;
                block.volume += (p.masterTarget - block.volume) / static_cast<float>(p.masterFade);
                block.pending = static_cast<std::uint16_t>(block.pending | kParamVolume);
                // Muting waits for the last step, so the outgoing music is heard until its fade is
                // over.
                if (--p.masterFade == 0 && inaudible(row)) seq::setMute(*track, true);
            } else {
                // With no parameter block to move, the fade is dropped instead of being left to
                // run later.
                p.masterFade = 0;
            }
        }
    }
    gMusic.tickInProgress = false;
}

int onMusicTick(void* /*unused*/) {
    // The counter advances on each call, even during a tick; a tick that falls due then is
    // skipped, not made up.
    if (++gMusic.tickCounter % kFramesPerMusicTick == 0 && !gMusic.tickInProgress) runMusicTick();
    return 0;
}

}  // namespace vaudio
