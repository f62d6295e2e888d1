/*
 * Runs sequence tracks as trees: a frame callback turns tempo into whole ticks, and each tick
 * serves interrupts, waits, commands and movers on a track, then on its children. Parameter
 * changes made during a tick set bits in a dirty mask, which updateTree collects and hands to
 * applyParams to refresh the channel groups. Both passes visit a parent before its children,
 * because a child reads its parent's mute, transpose and group values. Tracks come from a ring of
 * free pool entries and return to it when stopped; resetSequencer fills that ring, so it comes
 * before the first start.
 */
#include "game/audio/seq_track.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "game/audio/note_setup.h"
#include "game/audio/seq_pages.h"

namespace vaudio {
namespace {

constexpr int kMaxTicksPerFrame = 64;
constexpr int kMaxRestartsPerTick = 64;
constexpr int kMaxRunawayWarnings = 8;
constexpr std::uint16_t kDefaultTempo = 120;
constexpr std::uint16_t kDefaultTimeBase = 48;
// 0x2 halts commands and movers while paused; 0x8 holds sounding notes instead of ending them.
constexpr std::uint8_t kDefaultPauseModes = 0x0A;
constexpr std::uint16_t kChildReleaseTime = 600;
constexpr std::uint8_t kOscRunning = 14;
constexpr std::uint8_t kOscOff = 15;
constexpr std::uint8_t kNoKey = 255;
constexpr std::uint8_t kDefaultCalcRow = 26;
constexpr std::uint8_t kDefaultBlend = 2;
constexpr float kCoefScale = 32767.0f;  // 0x7FFF

Sequencer gSequencer;

// The registers and modes of a root, also taken by a child opened with bit 1 of its open mode.
void rootDefaults(SeqTrack& t) {
    t.registers[6] = 0x00F0;
    t.registers[7] = 12;
    t.registers[9] = 1;
    t.registers[10] = 1;
    t.registers[11] = 0x7FFF;
    t.registers[12] = 0x4000;
    t.registers[13] = 64;
    t.blendPan = t.blendFx = t.blendSurround = kDefaultBlend;
    t.blendParentPan = t.blendParentFx = t.blendParentSurround = kDefaultBlend;
    t.calcPan = t.calcFx = t.calcSurround = kDefaultCalcRow;
}

// Sets what new roots and new children have in common. Parent, status, tempo and channel group are
// left to the callers, since a recycled entry still holds its old ones.
void initialState(SeqTrack& t) {
    t.depth = 0;
    t.waitCount = 0;
    t.lastLength = 0;
    t.lastTie = 0;
    std::memset(t.noteKey, kNoKey, sizeof(t.noteKey));
    std::memset(t.noteVoice, 0, sizeof(t.noteVoice));
    t.intEnable = t.intPending = t.intInService = 0;
    t.timerLeft = t.timerInterval = t.timerRepeat = 0;
    t.transpose = 0;
    std::memset(t.ports, 0, sizeof(t.ports));
    t.oscMode[0] = t.oscMode[1] = kOscOff;
    std::memset(t.osc, 0, sizeof(t.osc));
    std::memset(t.oscState, 0, sizeof(t.oscState));
    t.osc[0] = {kOscVolume, 1.0f, nullptr, kDefaultReleaseEnvelope, 1.0f, 0.0f, 0, 0};
    std::memset(t.registers, 0, sizeof(t.registers));
    for (int m = 0; m < kMoverCount; ++m) {
        float v = 0;
        // Volume (0) and the oscillator movers start at 1.0, pan (3) at 0.5. Mover 12 at 1.0
        // becomes filter2[0] = 32767 in applyParams, with the other three coefficients at 0.
        if (m == 0 || (m >= 6 && m <= 12)) v = 1.0f;
        if (m == 3 || m == 16) v = 0.5f;
        t.movers[m] = {v, v, 0, 0};
    }
    t.dirty = 0;
    t.accumulator = 0;
    t.followParentTempo = 0;
    t.followAccumulator = 0;
    std::memset(t.children, 0, sizeof(t.children));
    std::memset(t.childParams, 0, sizeof(t.childParams));
    std::memset(t.outputMix, 0, sizeof(t.outputMix));
    for (int k = 0; k < 6; ++k) t.outputMix[k] = static_cast<std::int16_t>(kDefaultOutputMix[k]);
    std::memset(t.filter1, 0, sizeof(t.filter1));
    std::memset(t.filter2, 0, sizeof(t.filter2));
    t.slopeCoef = 0;
    t.filterMode = 0;
    t.registered = 0;
    t.params = nullptr;
}

// Takes the entry that has been free longest, or gives null when none is free; no running track is
// displaced.
SeqTrack* takeFromPool() {
    Sequencer& s = gSequencer;
    if (s.freeCount == 0) return nullptr;
    SeqTrack* t = s.freeRing[s.takeIndex];
    s.takeIndex = (s.takeIndex + 1) % kTrackPoolSize;
    --s.freeCount;
    return t;
}

void returnToPool(SeqTrack* t) {
    Sequencer& s = gSequencer;
    if (s.freeCount >= kTrackPoolSize) return;
    s.freeRing[s.returnIndex] = t;
    s.returnIndex = (s.returnIndex + 1) % kTrackPoolSize;
    ++s.freeCount;
}

// Mode 2 mixes by weight: own 0.5, other 1.0 and w 0.25 give 0.375 + 0.25 = 0.625. Register 11 at
// its default 0x7FFF makes w 1, so the outer value replaces the track's own; register 12 at 0x4000
// takes about half from the parent.
float blend(float own, float other, std::uint8_t mode, float w) {
    switch (mode) {
        case 0:
            return own;
        case 1:
            return other;
        case 2:
            return own * (1 - w) + other * w;
        default:
            return 0;
    }
}

float pitchFromSemitones(float semis) {
    // floor keeps the fraction positive below zero too: -0.25 gives n = -1 and f = 0.75, so the
    // index is 59 and fi is 48.
    const float n = std::floor(semis);
    const float f = semis - n;
    int index = static_cast<int>(n) + 60;
    index = index < 0 ? 0 : (index > 127 ? 127 : index);
    int fi = static_cast<int>(f * 64);
    fi = fi < 0 ? 0 : (fi > 63 ? 63 : fi);
    return static_cast<float>(std::pow(2.0, fi / 762.0)) * semitoneRatio(index);
}

// Scans the whole registry, so a track listed under several ids leaves no entry behind.
void unregister(SeqTrack& t) {
    for (auto& e : gSequencer.registry) {
        if (e.track == &t) e = {nullptr, 0};
    }
    t.registered = 0;
}

}  // namespace

Sequencer& sequencer() { return gSequencer; }

void resetSequencer(const BankRegistry* banks) {
    Sequencer& s = gSequencer;
    std::memset(static_cast<void*>(s.pool), 0, sizeof(s.pool));
    for (int i = 0; i < kTrackPoolSize; ++i) s.freeRing[i] = &s.pool[i];
    s.takeIndex = s.returnIndex = 0;
    s.freeCount = kTrackPoolSize;
    std::memset(s.roots, 0, sizeof(s.roots));
    std::memset(s.registry, 0, sizeof(s.registry));
    s.banks = banks;
    s.notify = nullptr;
    s.runawayWarnings = 0;
}

// The order matters: initialState zeroes the registers, rootDefaults fills them, and resetParams
// computes the group from them, so it follows initChannelGroup. Tempo must be set by then, as the
// full mask also recomputes the tick rate. Null data gets size 0, which makes readByte return 0
// without touching the pointer.
void initRootTrack(SeqTrack& t, const std::uint8_t* data, std::uint32_t size, std::uint32_t start) {
    initialState(t);
    t.data = data;
    t.dataSize = data != nullptr ? size : 0;
    t.pc = start;
    t.dataMode = 0;
    t.parent = nullptr;
    t.path = 0;
    t.openMode = 0;
    t.status = SeqTrack::kRunning;
    t.tempo = kDefaultTempo;
    t.timeBase = kDefaultTimeBase;
    t.gateMode = 1;
    t.pauseModes = kDefaultPauseModes;
    t.pausedFlag = 0;
    t.muted = 0;
    t.childMute = 0;
    t.totalTranspose = 0;
    rootDefaults(t);
    initChannelGroup(t.group);
    seq::resetParams(t);
    recomputeTickRate(t);
}

SeqTrack* startRootTrack(const std::uint8_t* data, std::uint32_t size, std::uint32_t start) {
    SeqTrack* t = takeFromPool();
    if (t == nullptr) return nullptr;
    initRootTrack(*t, data, size, start);
    t->pooled = 1;
    for (SeqTrack*& root : gSequencer.roots) {
        if (root == nullptr) {
            root = t;
            break;
        }
    }
    return t;
}

// dataMode is set after initRootTrack has cleared it; a non-zero value sends reads to the pages.
// Mode 1 also makes tempoCallback free the pages when the track ends, while other modes leave them
// in place.
SeqTrack* startPagedRootTrack(int pageSlot, std::uint8_t dataMode, std::uint32_t start) {
    SeqTrack* t = startRootTrack(nullptr, 0, start);
    if (t == nullptr) return nullptr;
    t->dataMode = dataMode;
    t->pageSlot = static_cast<std::uint8_t>(pageSlot);
    t->dataSize = static_cast<std::uint32_t>(sequencePages().count[pageSlot & 15]) * kSequencePageSize;
    return t;
}

SeqTrack* findTrack(std::uint32_t id) {
    for (const auto& e : gSequencer.registry) {
        if (e.track != nullptr && e.id == id) return e.track;
    }
    return nullptr;
}

// Only a root computes a rate: tempo 120 times time base 48 is 5760 ticks a minute, divided by
// kFramesPerMinute. The recursion copies it down the tree. A child keeps its own tempo, which
// followParentTempo uses in tick.
void recomputeTickRate(SeqTrack& t) {
    if (t.parent != nullptr) {
        t.ticksPerFrame = t.parent->ticksPerFrame;
        t.timeBase = t.parent->timeBase;
    } else {
        t.ticksPerFrame = static_cast<float>(t.tempo) * static_cast<float>(t.timeBase) / kFramesPerMinute;
        if (t.params != nullptr && (t.params->flags & 0x40)) t.ticksPerFrame *= t.params->tempo;
    }
    for (SeqTrack* child : t.children) {
        if (child != nullptr && child->status != SeqTrack::kFree) recomputeTickRate(*child);
    }
}

// Advances a root by one frame and returns -1 once it has ended or if it is null or free,
// otherwise 0. The fraction carries over: at 1.6 ticks a frame, the first frame runs one tick and
// keeps 0.6, the second reaches 2.2, runs two and keeps 0.2.
int tempoCallback(SeqTrack* t) {
    if (t == nullptr || t->status == SeqTrack::kFree) return -1;
    bool ended = t->status == SeqTrack::kStopRequested;
    if (!ended) {
        t->accumulator += t->ticksPerFrame;
        if (!(t->accumulator <= kMaxTicksPerFrame)) {  // also a NaN from damaged parameters
            if (gSequencer.runawayWarnings < kMaxRunawayWarnings) {
                ++gSequencer.runawayWarnings;
                std::fprintf(stderr,
                             "[vaudio] tempo runaway: accumulator=%g factor=%g tempo=%u timeBase=%u outerTempo=%g\n",
                             static_cast<double>(t->accumulator), static_cast<double>(t->ticksPerFrame), t->tempo,
                             t->timeBase, t->params != nullptr ? static_cast<double>(t->params->tempo) : -1.0);
            }
            t->accumulator = kMaxTicksPerFrame;
        }
        if (t->accumulator < 1) {
            // Frames without a tick still apply dirty bits and pending outer parameters, so such
            // changes do not wait for a slow tempo.
            seq::updateTree(*t, 0);
            return 0;
        }
        while (t->accumulator >= 1) {
            t->accumulator -= 1;
            if (seq::tick(*t, 0) == -1) {
                ended = true;
                break;
            }
        }
        if (!ended) {
            seq::updateTree(*t, 0);
            return 0;
        }
    }
    // The pages are freed last, since the children stopped before that read the same slot. After
    // stop the entry is already back in the ring, but stop leaves dataMode and pageSlot untouched,
    // so they can still be read here.
    seq::updateTree(*t, 0);
    if (t->status != SeqTrack::kFree) seq::stop(*t);
    for (SeqTrack*& root : gSequencer.roots) {
        if (root == t) root = nullptr;
    }
    if (t->dataMode == 1) freeSequencePages(t->pageSlot);
    return -1;
}

namespace seq {

// An address past the end reads as 0 in both modes. Paged data ends at a page boundary, so the
// zero fill of the last page is within range.
std::uint8_t readByte(const SeqTrack& t, std::uint32_t a) {
    if (t.dataMode != 0) return pagedByte(t.pageSlot, a);
    return a < t.dataSize ? t.data[a] : 0;
}

std::uint32_t readWord(const SeqTrack& t, std::uint32_t a, int bytes) {
    std::uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v = v << 8 | readByte(t, a + static_cast<std::uint32_t>(i));
    return v;
}

// Numbers from 32 on are views computed from stored registers or live state. 34 joins registers 0
// and 1, so 0x12 and 0x34 read as 0x1234; 35 and 40 to 43 give the low half of a pair, whose full
// value comes from readReg32.
std::uint16_t readReg(const SeqTrack& t, int r) {
    if (r < 0) return 0;
    if (r <= 2) return t.registers[r] & 0xFF;
    if (r < kStoredRegisters) return t.registers[r];
    switch (r) {
        case 32:
            return t.registers[6] >> 8;
        case 33:
            return t.registers[6] & 0xFF;
        case 34:
            return static_cast<std::uint16_t>((t.registers[0] & 0xFF) * 256 + (t.registers[1] & 0xFF));
        case 35:
            return t.registers[5];
        case 40:
        case 41:
        case 42:
        case 43:
            return t.registers[16 + 2 * (r - 40) + 1];
        case 44: {
            std::uint16_t bits = 0;
            for (int i = 0; i < kChildSlots; ++i) {
                if (t.children[i] != nullptr && t.children[i]->status == SeqTrack::kRunning) bits |= 1u << i;
            }
            return bits;
        }
        case 45: {
            std::uint16_t bits = 0;
            for (int i = 0; i < kNoteSlots; ++i) {
                // A set bit means a free slot: no key, or a voice that isLive no longer accepts
                // for the stored generation.
                if (t.noteKey[i] == kNoKey || !voice::isLive(t.noteVoice[i], t.noteGen[i])) bits |= 1u << i;
            }
            return bits;
        }
        case 48:
            return t.depth > 0 ? t.loopCount[t.depth - 1] : 0;
        default:
            return 0;
    }
}

std::uint32_t readReg32(const SeqTrack& t, int r) {
    if (r == 35) return std::uint32_t{t.registers[4]} << 16 | t.registers[5];
    if (r >= 40 && r <= 43) {
        const int base = 16 + 2 * (r - 40);
        return std::uint32_t{t.registers[base]} << 16 | t.registers[base + 1];
    }
    return readReg(t, r);
}

void writeReg(SeqTrack& t, int r, std::uint32_t value) {
    const auto v16 = static_cast<std::uint16_t>(value);
    if (r < 0) return;
    if (r <= 2) {
        t.registers[r] = v16 & 0xFF;
        // Register 3 keeps the result as a signed value: writing 0x80 to register 0 leaves 0xFF80
        // here.
        t.registers[3] = static_cast<std::uint16_t>(static_cast<std::int8_t>(v16 & 0xFF));
        return;
    }
    if (r < kStoredRegisters) {
        t.registers[r] = v16;
        if (r == 6) t.oscMode[0] = t.oscMode[1] = kOscOff;
        if (r == 7) t.dirty |= 0x2;
        if (r == 13) {
            // The offset lifts the priority above any 16-bit number: 64 becomes 0x10040.
            t.priority = t.group.priority = 0x10000u + v16;
            t.group.releaseTime = 0;
        }
        if (r >= 14) t.registers[3] = v16;
        return;
    }
    switch (r) {
        case 32:
            t.registers[6] = static_cast<std::uint16_t>((t.registers[6] & 0xFF) | (v16 & 0xFF) << 8);
            t.registers[3] = 0;
            t.oscMode[0] = t.oscMode[1] = kOscOff;
            break;
        case 33:
            t.registers[6] = static_cast<std::uint16_t>((t.registers[6] & 0xFF00) | (v16 & 0xFF));
            t.registers[3] = 0;
            t.oscMode[0] = t.oscMode[1] = kOscOff;
            break;
        case 34:
            // The low byte goes last and decides register 3: 0x1280 leaves 0x12, 0x80 and 0xFF80
            // there.
            writeReg(t, 0, v16 >> 8);
            writeReg(t, 1, v16 & 0xFF);
            break;
        case 40:
        case 41:
        case 42:
        case 43: {
            const int base = 16 + 2 * (r - 40);
            t.registers[base] = static_cast<std::uint16_t>(value >> 16);
            t.registers[base + 1] = v16;
            break;
        }
        case 46:
        case 47: {
            const int shift = r == 46 ? 0 : 8;
            const std::uint16_t keep = r == 46 ? 0xFF00 : 0x00FF;
            // The nested call renews the priority as well. With 0x0040 stored, writing 0x12 to 47
            // gives 0x1240.
            writeReg(t, 13, static_cast<std::uint16_t>((t.registers[13] & keep) | (v16 & 0xFF) << shift));
            t.registers[3] = 0;
            break;
        }
        default:
            break;
    }
}

// A releaseWord of 0 keeps the voice's own release setting. A live voice with no dsp attached gets
// the stop-waiting release instead of note-off. The slot is emptied even if its voice is already
// gone.
void endNoteSlot(SeqTrack& t, int slot, int releaseWord) {
    VoiceChannel* v = t.noteVoice[slot];
    if (t.noteKey[slot] != kNoKey && voice::isLive(v, t.noteGen[slot])) {
        if (releaseWord > 0)
            v->oscStates[0].releaseWord = v->oscStates[1].releaseWord = static_cast<std::uint16_t>(releaseWord);
        if (v->dsp != nullptr) {
            voice::release(v, kReleaseNoteOff);
        } else {
            voice::release(v, kReleaseStopWaiting);
        }
    }
    t.noteKey[slot] = kNoKey;
    t.noteVoice[slot] = nullptr;
}

void resetParams(SeqTrack& t) {
    t.mixerMode = 16;
    t.group.mixerMode = 16;
    t.priority = t.group.priority = 0x10000u + t.registers[13];
    applyParams(t, 0xFFFFFFFFu);
}

// Builds the group values from movers, outer parameters, oscillators and the parent's group, in
// that order. Mask bits select them: 0x1 volume, 0x2 pitch, 0x4 effect, 0x8 pan, 0x10 surround;
// unselected ones start from the group's present value and pass through unchanged. Open mode 4
// returns at once, leaving the group as it was.
void applyParams(SeqTrack& t, std::uint32_t mask) {
    if (t.openMode == 4) return;
    if (mask & 0x20000) {
        // The sign picks the side: mover 17 at -0.25 gives -32, whose bit 7 is set, so splitLow is
        // 32; at 0.25 splitHigh is 32.
        const int e = static_cast<int>(t.movers[17].value * 128);
        if (e & 0x80) {
            t.splitLow = static_cast<std::uint8_t>(-e);
            t.splitHigh = 0;
        } else {
            t.splitLow = 0;
            t.splitHigh = static_cast<std::uint8_t>(e);
        }
    }
    if ((mask & 0x40) && t.parent == nullptr) recomputeTickRate(t);
    const TrackParams* p = t.params;
    const float w11 = static_cast<float>(t.registers[11]) / 32767.0f;
    float volume = t.group.volume, pitch = t.group.pitch, pan = t.group.pan, effect = t.group.effect,
          surround = t.group.surround;
    if (mask & 0x1) {
        volume = t.muted ? 0.0f : t.movers[0].value;
        if (p != nullptr && (p->flags & 0x1)) volume *= p->volume;
        if (t.pausedFlag && (t.pauseModes & 0x1)) volume *= t.movers[16].value;
    }
    if (mask & 0x2) {
        // Register 7 times 4 is the range in semitones at mover value 1.0: with the default 12, a
        // value of 0.25 gives 12 * 4 * 0.25 = 12 semitones.
        pitch =
            pitchFromSemitones(static_cast<float>(static_cast<std::int16_t>(t.registers[7])) * 4 * t.movers[1].value);
        if (p != nullptr && (p->flags & 0x2)) pitch *= p->pitch;
    }
    if (mask & 0x8) {
        pan = t.movers[3].value;
        if (p != nullptr && (p->flags & 0x8)) pan = blend(pan, p->pan, t.blendPan, w11);
    }
    if (mask & 0x4) {
        effect = t.movers[2].value;
        if (p != nullptr && (p->flags & 0x4)) effect = blend(effect, p->effect, t.blendFx, w11);
    }
    if (mask & 0x10) {
        surround = t.movers[4].value;
        if (p != nullptr && (p->flags & 0x10)) surround = blend(surround, p->surround, t.blendSurround, w11);
    }
    if (mask & 0xF000) {
        for (int i = 0; i < 4; ++i) t.filter2[i] = static_cast<std::int16_t>(t.movers[12 + i].value * kCoefScale);
        t.filterMode |= 0x20;
    }
    if ((mask & 0x80) && p != nullptr && (p->flags & 0x80)) {
        std::memcpy(t.filter1, p->filter, sizeof(t.filter1));
        t.filterMode = static_cast<std::uint8_t>(8 | (t.filterMode & 0x20));
    }
    if (mask & 0x20) t.slopeCoef = static_cast<std::int16_t>(t.movers[5].value * kCoefScale);
    for (int k = 0; k < 2; ++k) {
        if (t.oscMode[k] != kOscRunning) continue;
        const float value = updateOscillator(&t.osc[k], t.oscState[k]);
        switch (t.osc[k].target) {
            case kOscVolume:
                // An unselected value may already contain an earlier oscillator factor, so it is
                // multiplied by 1.0; using the factor again would compound it with each call.
                volume *= (mask & 0x1) ? value : 1.0f;
                break;
            case kOscPitch:
                pitch *= (mask & 0x2) ? value : 1.0f;
                break;
            case kOscPan:
                pan *= (mask & 0x8) ? value : 1.0f;
                break;
            case kOscEffect:
                effect *= (mask & 0x4) ? value : 1.0f;
                break;
            case kOscSurround:
                surround *= (mask & 0x10) ? value : 1.0f;
                break;
            default:
                break;
        }
    }
    // Bit 0 of the open mode detaches a child from its parent's group. Otherwise volume and pitch
    // multiply, so 0.5 under a parent at 0.5 gives 0.25, and the other three are blended by
    // register 12. The parent's group must be up to date here, which updateTree ensures by working
    // downwards.
    if (t.parent != nullptr && !(t.openMode & 1)) {
        const ChannelGroup& pg = t.parent->group;
        const float w12 = static_cast<float>(t.registers[12]) / 32767.0f;
        if (mask & 0x1) volume *= pg.volume;
        if (mask & 0x2) pitch *= pg.pitch;
        if (mask & 0x8) pan = blend(pan, pg.pan, t.blendParentPan, w12);
        if (mask & 0x4) effect = blend(effect, pg.effect, t.blendParentFx, w12);
        if (mask & 0x10) surround = blend(surround, pg.surround, t.blendParentSurround, w12);
    }
    ChannelGroup& g = t.group;
    g.volume = volume, g.pitch = pitch, g.pan = pan, g.effect = effect, g.surround = surround;
    std::memcpy(g.filter1, t.filter1, sizeof(g.filter1));
    std::memcpy(g.filter2, t.filter2, sizeof(g.filter2));
    g.slopeCoef = t.slopeCoef;
    g.filterMode = t.filterMode;
    g.mixerMode = t.mixerMode;
    g.calcPan = t.calcPan, g.calcFx = t.calcFx, g.calcSurround = t.calcSurround;
    for (int k = 0; k < 6; ++k) g.outputMix[k] = static_cast<std::uint16_t>(t.outputMix[k]);
    g.auxBytes[0] = t.splitLow;
    g.auxBytes[1] = t.splitHigh;
}

// Bits are cleared as they are collected, then passed down, so a volume change on a root makes its
// open descendants recompute their volume too. Children are visited even with an empty mask, as
// they may have bits of their own.
void updateTree(SeqTrack& t, std::uint32_t mask) {
    mask |= t.dirty;
    t.dirty = 0;
    if (t.params != nullptr) {
        mask |= t.params->pending;
        t.params->pending = 0;
    }
    if (mask != 0) applyParams(t, mask);
    for (SeqTrack* child : t.children) {
        if (child != nullptr && child->status != SeqTrack::kFree) updateTree(*child, mask);
    }
}

// The low four bits give the slot and the top two the mode: 0x83 is slot 3, mode 2. With bit 5
// set, the low bits name a register holding the slot, and the mode becomes 4; a value above 15
// opens nothing. A track already in the slot is stopped first, which returns its entry to the pool
// before one is taken.
void openChild(SeqTrack& t, std::uint8_t slotByte, std::uint32_t address) {
    int slot = slotByte & 15;
    std::uint8_t mode = static_cast<std::uint8_t>(slotByte >> 6);
    if (slotByte & 0x20) {
        const std::uint16_t n = readReg(t, slotByte & 15);
        if (n > 15) return;
        slot = n;
        mode = 4;
    }
    if (SeqTrack* old = t.children[slot]) {
        stop(*old);
        t.children[slot] = nullptr;
    }
    SeqTrack* c = takeFromPool();
    if (c == nullptr) return;
    initialState(*c);
    c->status = SeqTrack::kOpening;
    c->pooled = 1;
    c->openMode = mode;
    c->parent = &t;
    // One hex digit per level, the newest slot lowest, and the depth in the top digit: slot 3 of a
    // root is 0x10000003, and slot 2 below that is 0x20000032. setMute reads the slot back from
    // the lowest digit.
    c->path = ((t.path & 0x0FFFFFFF) << 4 | static_cast<std::uint32_t>(slot)) | ((((t.path >> 28) + 1) & 15) << 28);
    c->totalTranspose = t.totalTranspose;
    c->data = t.data;
    c->dataSize = t.dataSize;
    c->pc = address;
    c->dataMode = t.dataMode;
    c->pageSlot = t.pageSlot;
    c->tempo = t.tempo;
    c->timeBase = t.timeBase;
    c->ticksPerFrame = t.ticksPerFrame;
    c->gateMode = t.gateMode;
    c->pausedFlag = t.pausedFlag;
    c->pauseModes = t.pauseModes;
    if (mode & 2) {
        rootDefaults(*c);
    } else {
        for (int r = 6; r <= 13; ++r) c->registers[r] = t.registers[r];
        c->blendPan = t.blendPan, c->blendFx = t.blendFx, c->blendSurround = t.blendSurround;
        c->blendParentPan = t.blendParentPan, c->blendParentFx = t.blendParentFx;
        c->blendParentSurround = t.blendParentSurround;
        c->calcPan = t.calcPan, c->calcFx = t.calcFx, c->calcSurround = t.calcSurround;
    }
    c->muted = ((t.childMute >> slot) & 1) || t.muted ? 1 : 0;
    c->childMute = 0;
    c->params = t.childParams[slot];
    if (c->params != nullptr) ++c->params->refCount;
    // A recycled entry can still hold channels from its last use, since stop does not release
    // them; they have to go before the group is initialised.
    releaseAllChannels(c->group);
    initChannelGroup(c->group);
    c->group.releaseTime = kChildReleaseTime;
    t.children[slot] = c;
    c->status = SeqTrack::kRunning;
    // Comes last because it reads the registers, mute flag, outer parameters and parent link set
    // above.
    resetParams(*c);
}

// Notes of a root get release word 10, while those of a child keep their own. The caller's pointer
// to the track is not cleared here; openChild, tick and tempoCallback clear theirs, as the entry
// may soon serve another sequence.
void stop(SeqTrack& t) {
    for (int s = 0; s < kNoteSlots; ++s) {
        VoiceChannel* v = t.noteVoice[s];
        if (t.noteKey[s] != kNoKey && voice::isLive(v, t.noteGen[s])) {
            if (t.parent == nullptr) v->oscStates[0].releaseWord = v->oscStates[1].releaseWord = 10;
            if (v->dsp != nullptr) {
                voice::release(v, kReleaseNoteOff);
            } else {
                voice::release(v, kReleaseStopWaiting);
            }
        }
        t.noteKey[s] = kNoKey;
        t.noteVoice[s] = nullptr;
    }
    t.status = SeqTrack::kFree;
    if (t.registered) unregister(t);
    for (SeqTrack*& child : t.children) {
        if (child != nullptr) {
            stop(*child);
            child = nullptr;
        }
    }
    if (t.params != nullptr && t.params->refCount > 0) --t.params->refCount;
    std::memset(t.childParams, 0, sizeof(t.childParams));
    // Dropping the flag first keeps a second stop from putting the same entry into the ring twice.
    if (t.pooled) {
        t.pooled = 0;
        returnToPool(&t);
    }
}

// A track under a muted parent stays muted even when unmuted here. What lasts is its bit in the
// parent's childMute: tick rewrites a child's muted flag from that bit and the parent's own flag.
void setMute(SeqTrack& t, bool mute) {
    t.muted = (mute || (t.parent != nullptr && t.parent->muted)) ? 1 : 0;
    if (t.parent != nullptr) {
        const int slot = static_cast<int>(t.path & 15);
        if (mute) {
            t.parent->childMute = static_cast<std::uint16_t>(t.parent->childMute | 1u << slot);
        } else {
            t.parent->childMute = static_cast<std::uint16_t>(t.parent->childMute & ~(1u << slot));
        }
    }
    t.dirty |= 0x1;
    if (mute && (t.pauseModes & 0x20)) {
        for (int s = 0; s < kNoteSlots; ++s) endNoteSlot(t, s, 10);
    }
}

// Handles the notes of this track alone; pausedFlag and the children are not touched. Stopping
// takes precedence when both modes are set.
void pauseSlots(SeqTrack& t) {
    constexpr std::uint8_t kStopOnPause = 0x4, kHoldOnPause = 0x8;
    constexpr std::uint8_t kPausedInterrupt = 0x1;
    for (int s = 0; s < kNoteSlots; ++s) {
        if (t.pauseModes & kStopOnPause) {
            endNoteSlot(t, s, 0);
            continue;
        }
        VoiceChannel* v = t.noteVoice[s];
        if ((t.pauseModes & kHoldOnPause) && t.noteKey[s] != kNoKey && voice::isLive(v, t.noteGen[s])) {
            v->paused = 1;
            v->dirty = 1;
        }
    }
    if (t.intEnable & kPausedInterrupt) t.intPending |= kPausedInterrupt;
}

void resumeTree(SeqTrack& t) {
    t.dirty |= 0x1;
    t.pausedFlag = 0;
    for (int s = 0; s < kNoteSlots; ++s) {
        VoiceChannel* v = t.noteVoice[s];
        if (t.noteKey[s] != kNoKey && voice::isLive(v, t.noteGen[s]) && v->paused) {
            v->paused = 0;
            v->dirty = 1;
        }
    }
    if (t.intEnable & 0x2) t.intPending |= 0x2;
    for (SeqTrack* child : t.children) {
        if (child != nullptr && child->status != SeqTrack::kFree) resumeTree(*child);
    }
}

int tick(SeqTrack& t, int muteIn) {
    if (t.parent != nullptr && t.followParentTempo) {
        // A child slower than its parent skips ticks: tempo 60 under 120 adds 0.5 each time, so it
        // runs on every second tick. A faster one is capped at one run per tick. Skipping returns
        // before the child loop, so the whole subtree waits.
        const float ratio = t.parent->tempo != 0 ? static_cast<float>(t.tempo) / t.parent->tempo : 1.0f;
        t.followAccumulator += ratio < 1 ? ratio : 1.0f;
        if (t.followAccumulator < 1) return 0;
        t.followAccumulator -= 1;
    }
    if (t.parent != nullptr) {
        t.muted = muteIn ? 1 : 0;
        if (t.group.channelCount > 0 && t.group.freeList != nullptr) moveFreeChannel(t.group, t.parent->group);
        t.totalTranspose = static_cast<std::int8_t>(t.transpose + t.parent->totalTranspose);
    } else {
        t.totalTranspose = t.transpose;
    }
    if (t.intEnable & 0x80) t.intPending |= 0x80;
    if (t.timerLeft > 0 && --t.timerLeft == 0) {
        if (t.intEnable & 0x40) t.intPending |= 0x40;
        // Repeat 0 reloads for ever; repeat 3 reloads after two expiries and stops at the third.
        // Expiries count even while the interrupt is disabled.
        if (t.timerRepeat == 0 || --t.timerRepeat > 0) t.timerLeft = t.timerInterval;
    }
    bool readCommands = true;
    // Returns from interrupts restart the tick; damaged data could restart it for ever.
    for (int restarts = 0; restarts < kMaxRestartsPerTick; ++restarts) {
        // One interrupt is in service at a time, lowest bit first; the others stay pending.
        // Position and wait are saved, and the wait is zeroed so the handler need not sit it out.
        // intInService holds the index plus one, leaving 0 for none.
        if (t.intInService == 0) {
            const std::uint8_t ready = t.intPending & t.intEnable;
            for (int i = 0; i < kInterruptCount && ready != 0; ++i) {
                if (!(ready & (1u << i))) continue;
                t.intSavedPc = t.pc;
                t.intSavedWait = t.waitCount;
                t.pc = t.intVector[i];
                t.intInService = static_cast<std::uint8_t>(i + 1);
                t.intPending = static_cast<std::uint8_t>(t.intPending & ~(1u << i));
                t.waitCount = 0;
                break;
            }
        }
        // Tested after the interrupt step, so an interrupt taken while paused moves pc to its
        // handler, whose commands run after the resume. Children still get their tick below.
        if (t.pausedFlag && (t.pauseModes & 0x2)) {
            readCommands = false;
            break;
        }
        if (t.waitCount == -1) {
            if (voice::isLive(t.noteVoice[0], t.noteGen[0]) && t.noteKey[0] != kNoKey) break;
            t.waitCount = 0;
        }
        if (t.waitCount > 0) {
            // A wait of 3 breaks off on two ticks and reaches the commands on the third. Breaking
            // off skips only the commands; movers still advance.
            if (--t.waitCount != 0) break;
            if (t.lastLength > 0 && !t.lastTie) {
                t.noteKey[0] = kNoKey;
                t.noteVoice[0] = nullptr;
            }
        }
        const int result = runCommands(t);
        if (result == -1) return -1;
        if (result == 1) continue;  // restart from the interrupt check
        break;
    }
    if (readCommands) {
        // Movers 6 to 10 feed the oscillator settings directly. Movers 0 to 5 set the dirty bit of
        // their own index, which applyParams tests: mover 3, pan, sets 0x8.
        for (int m = 0; m < kMoverCount; ++m) {
            Mover& mv = t.movers[m];
            if (mv.steps <= 0) continue;
            mv.value += mv.increment;
            mv.steps -= 1;
            switch (m) {
                case 6:
                    t.osc[0].width = mv.value;
                    break;
                case 7:
                    t.osc[0].rate = mv.value;
                    break;
                case 8:
                    t.osc[0].offset = mv.value;
                    break;
                case 9:
                    t.osc[1].width = mv.value;
                    break;
                case 10:
                    t.osc[1].rate = mv.value;
                    break;
                case 11:
                    t.dirty |= 0x800;
                    break;
                default:
                    t.dirty |= m <= 5 ? (1u << m) : (1u << m);
            }
        }
        // Indexed by oscillator target. Without these bits applyParams would leave the old value
        // in the group while the oscillator runs.
        constexpr std::uint32_t kOscDirty[5] = {0x1, 0x2, 0x8, 0x4, 0x10};
        for (int k = 0; k < 2; ++k) {
            if (t.oscMode[k] == kOscRunning && t.osc[k].target < 5) t.dirty |= kOscDirty[t.osc[k].target];
        }
    }
    // Children run after this track's commands, so one opened during this tick already runs in it.
    // A child that ends is stopped and its slot cleared without ending this track.
    for (int slot = 0; slot < kChildSlots; ++slot) {
        SeqTrack* child = t.children[slot];
        if (child == nullptr || child->status == SeqTrack::kFree) continue;
        if (tick(*child, ((t.childMute >> slot) & 1) || t.muted) == -1) {
            stop(*child);
            t.children[slot] = nullptr;
        }
    }
    return 0;
}

}  // namespace seq
}  // namespace vaudio
