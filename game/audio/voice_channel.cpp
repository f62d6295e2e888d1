/*
 * Manages voices and the DSP channels they play on, moving voices between a global pool and each
 * group's free, active, releasing and waiting lists. allocChannel takes and resets a voice, and
 * startChannel binds it to a DSP channel or queues it. serviceChannels, run repeatedly, calls
 * dspUpdateCallback to advance oscillators, refresh levels and end voices, then starts queued
 * voices as channels come free. A handle and its DSP record share one index. All of this state
 * lives in gVoices, so resetVoiceSystem has to run before a voice is taken.
 */
#include "game/audio/voice_channel.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

#include "game/audio/stacking.h"
#include "src/sysBrisel/console/os.h"

namespace vaudio {

// The high byte of a word is the bus id and the two low hex digits pick level factors through
// selectorValue. 0x0352 feeds bus 3 at sine(1 - pan) times sine(effect); a high byte of 0 switches
// the output off.
const std::uint16_t kDefaultOutputMix[kOutputCount] = {0x0150, 0x0210, 0x0352, 0x0412, 0, 0};

namespace {

// Three priorities in one word: the low byte while playing, the next after note-off, the third
// once the channel's age reaches the release time. 0x204060 would play at 96, release at 64 and
// drop to 32 when old.
constexpr std::uint32_t kDefaultPriority = 0x10101;
constexpr std::uint16_t kDefaultReleaseTime = 600;
constexpr std::uint8_t kDefaultCalcRow = 26;
constexpr std::uint8_t kDefaultMixerMode = 16;
constexpr float kThird = 1.0f / 3.0f;
constexpr int kSineSteps = 256;  // the quarter sine table has 257 entries
constexpr std::int16_t kUnityCoef = 0x7FFF;
// Indexed by the bus id from an output mix word; ids above 11 have no entry.
constexpr std::uint16_t kBusAddresses[12] = {0, 3328, 3424, 3520, 3616, 3712, 3808, 3232, 3904, 4000, 2816, 2464};
constexpr std::uint16_t kMonoBus8 = 2464, kMonoBus9 = 3424;
constexpr int kDspRecordBytes = 384;

struct FormatRow {
    std::uint16_t kind;
    std::uint16_t cacheCount;
};
// Indexed by the low three bits of a wave's format.
constexpr FormatRow kFormats[8] = {{9, 16}, {5, 16}, {8, 1}, {16, 1}, {1, 1}, {1, 16}, {1, 16}, {1, 1}};

VoiceSystem gVoices;

// Sine over a quarter turn for x from 0 to 1, read from a table built on the first call. 0.5 gives
// entry 128, about 0.707, so a centred pan feeds both sides equally; 1 needs the extra entry 256.
// Values outside the range are clamped.
float quarterSine(float x) {
    static const auto table = [] {
        struct Table {
            float v[kSineSteps + 1];
        } t{};
        for (int i = 1; i <= kSineSteps; ++i) t.v[i] = static_cast<float>(std::sin(i * 3.14159265358979323846 / 512.0));
        return t;
    }();
    int i = static_cast<int>(x * kSineSteps);
    if (i < 0) i = 0;
    if (i > kSineSteps) i = kSineSteps;
    return table.v[i];
}

float clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

// A voice is in at most one list, and v->list points at that list's head pointer, so a voice can
// be taken out without knowing which list holds it. Does nothing for a voice in no list.
void unlink(VoiceChannel* v) {
    if (v->list == nullptr) return;
    for (VoiceChannel** at = v->list; *at != nullptr; at = &(*at)->next) {
        if (*at == v) {
            *at = v->next;
            break;
        }
    }
    v->list = nullptr;
    v->next = nullptr;
}

// Appending keeps the oldest voice at the head, which allocChannel relies on when it picks a voice
// to stop. Unlinking first makes it valid to push a voice onto the list it is already in.
void pushBack(VoiceChannel*& head, VoiceChannel* v) {
    unlink(v);
    VoiceChannel** at = &head;
    while (*at != nullptr) at = &(*at)->next;
    *at = v;
    v->next = nullptr;
    v->list = &head;
}

void pushFront(VoiceChannel*& head, VoiceChannel* v) {
    unlink(v);
    v->next = head;
    head = v;
    v->list = &head;
}

// Back to the group's free list, or the global pool for a borrowed voice or one without a group.
void returnToFree(VoiceChannel* v) {
    // A borrowed voice leaves its group for good, so the two counts allocChannel raised are
    // lowered again. pushFront also removes the voice from whatever list it was in.
    ChannelGroup* g = v->group;
    if (g == nullptr || v->borrowed) {
        if (g != nullptr) {
            --g->channelCount;
            --g->borrowedCount;
        }
        v->borrowed = 0;
        v->group = nullptr;
        pushFront(gVoices.globalFree, v);
        ++gVoices.globalFreeCount;
    } else {
        pushFront(g->freeList, v);
    }
}

// The slot is emptied but not closed up: waitingCount still includes it until serviceChannels
// steps over the null.
void removeFromWaitingRing(VoiceChannel* v) {
    for (VoiceChannel*& slot : gVoices.waiting) {
        if (slot == v) slot = nullptr;
    }
}

DspChannel& dspOf(const DspChannelHandle* h) { return gVoices.dsp[h->index]; }

// Asks for the stop once; a handle already stopping is left alone. The handle is not freed here,
// that happens after the record reports finished and serviceChannels runs its callback.
void requestStop(DspChannelHandle* h) {
    if (h->state == DspChannelHandle::kStopping) return;
    h->state = DspChannelHandle::kStopping;
    DspChannel& ch = dspOf(h);
    if (ch.running) ch.stopRequest = 1;
    ambrel::dc::flushRange(&ch, kDspRecordBytes);
}

void endVoice(VoiceChannel* v, int mode) {
    if (v->endHandler != nullptr) {
        v->endHandler(v, mode);
    } else {
        voice::freeDsp(v);
        returnToFree(v);
    }
}

// Reads row as three base-3 digits, one per value: 0 skips it, 1 adds it as it is, 2 adds it times
// its weight. Row 26 is 2,2,2, a weighted sum of all three. Rows 2, 6 and 18 would weight a single
// value and so scale it down to a third by default; they take it whole instead.
float mixSum(std::uint8_t row, const float* values, const float* weights) {
    int digits[3];
    if (row == 2) {
        digits[0] = 0, digits[1] = 0, digits[2] = 1;
    } else if (row == 6) {
        digits[0] = 0, digits[1] = 1, digits[2] = 0;
    } else if (row == 18) {
        digits[0] = 1, digits[1] = 0, digits[2] = 0;
    } else {
        digits[0] = row / 9 % 3, digits[1] = row / 3 % 3, digits[2] = row % 3;
    }
    float sum = 0;
    for (int i = 0; i < 3; ++i) {
        if (digits[i] == 1) sum += values[i];
        if (digits[i] == 2) sum += values[i] * weights[i];
    }
    return sum;
}

// Codes 5 to 7 are the complements of 1 to 3, which lets two outputs share one pan value as
// opposite sides.
float selectorValue(int selector, float pan, float effect, float surround, bool& valid) {
    valid = true;
    switch (selector) {
        case 1:
            return pan;
        case 2:
            return effect;
        case 3:
            return surround;
        case 5:
            return 1 - pan;
        case 6:
            return 1 - effect;
        case 7:
            return 1 - surround;
        default:
            valid = false;
            return 0;
    }
}

// Volume and pitch multiply, so two oscillators on the same target combine; for pan, effect and
// surround the later oscillator replaces the earlier one.
void applyOscillatorValue(VoiceChannel* v, std::uint8_t target, float value) {
    switch (target) {
        case kOscVolume:
            v->oscVolumeMul *= value;
            break;
        case kOscPitch:
            v->oscPitchMul *= value;
            break;
        case kOscPan:
            v->p2 = value;
            break;
        case kOscEffect:
            v->f2 = value;
            break;
        case kOscSurround:
            v->s2 = value;
            break;
        default:
            break;
    }
}

}  // namespace

VoiceSystem& voiceSystem() { return gVoices; }

// channels must point to kDspChannelCount records that outlive the system, since gVoices keeps the
// pointer and both arrays are cleared here.
void resetVoiceSystem(DspChannel* channels) {
    std::memset(static_cast<void*>(&gVoices), 0, sizeof(gVoices));
    gVoices.dsp = channels;
    std::memset(static_cast<void*>(channels), 0, sizeof(DspChannel) * kDspChannelCount);
    for (int i = 0; i < kDspChannelCount; ++i) gVoices.handles[i].index = static_cast<std::uint8_t>(i);
    // Pushing from the last voice to the first leaves voice 0 at the head of the pool. pushFront
    // does not count, so the pool count is set afterwards.
    for (int i = kVoiceCount - 1; i >= 0; --i) {
        VoiceChannel* v = &gVoices.voices[i];
        v->noteWord = 0xFF00;
        pushFront(gVoices.globalFree, v);
    }
    gVoices.globalFreeCount = kVoiceCount;
    gVoices.outputMode = 1;
    gVoices.outputScale = kOutputScale;
}

void initChannelGroup(ChannelGroup& g) {
    std::memset(static_cast<void*>(&g), 0, sizeof(g));
    g.volume = 1.0f;
    g.pitch = 1.0f;
    g.pan = 0.5f;
    std::memcpy(g.outputMix, kDefaultOutputMix, sizeof(g.outputMix));
    g.mixerMode = kDefaultMixerMode;
    g.calcPan = g.calcFx = g.calcSurround = kDefaultCalcRow;
    g.priority = kDefaultPriority;
    g.releaseTime = kDefaultReleaseTime;
}

// Readies a voice for a new sound, taking mix, priority and level settings from the group or the
// defaults. The list links and the borrowed flag are not touched; allocChannel deals with those.
void voice::reset(VoiceChannel* v, ChannelGroup* g) {
    v->lengthReload = v->lengthCount = 0;
    v->wave = nullptr;
    v->sourceType = kSourceWave;
    v->sampleAddress = 0;
    v->endHandler = nullptr;
    v->frameHook = nullptr;
    v->group = v->groupCopy = g;
    if (g != nullptr) {
        std::memcpy(v->outputMix, g->outputMix, sizeof(v->outputMix));
        v->priority = g->priority;
        v->releaseTime = g->releaseTime;
        v->calcPan = g->calcPan, v->calcFx = g->calcFx, v->calcSurround = g->calcSurround;
        v->groupPitch = g->pitch, v->groupVolume = g->volume;
        v->p3 = g->pan, v->f3 = g->effect, v->s3 = g->surround;
    } else {
        std::memcpy(v->outputMix, kDefaultOutputMix, sizeof(v->outputMix));
        v->priority = kDefaultPriority;
        v->releaseTime = kDefaultReleaseTime;
        // Row 1 takes the third value alone, which is 0 here, so a voice without a group starts
        // with no effect and no surround.
        v->calcPan = kDefaultCalcRow, v->calcFx = 1, v->calcSurround = 1;
        v->groupPitch = v->groupVolume = 1.0f;
        v->p3 = 0.5f, v->f3 = 0, v->s3 = 0;
    }
    // The generation changes with each reuse and skips 0 when the 16-bit count wraps.
    v->generation = static_cast<std::uint16_t>(v->generation + 1);
    if (v->generation == 0) v->generation = 1;
    v->paused = 0;
    v->dirty = 0;
    v->oscillators[0] = v->oscillators[1] = nullptr;
    std::memset(v->oscStates, 0, sizeof(v->oscStates));
    v->basePitch = v->volume = v->keyPitch = v->noteVolume = 1.0f;
    v->w1 = v->w2 = v->w3 = kThird;
    v->p1 = v->p2 = 0.5f;
    v->f1 = v->f2 = v->s1 = v->s2 = 0;
    v->oscPitchMul = v->oscVolumeMul = 1.0f;
    v->stackId = 0;
    v->stackPosition = 0;
    v->glideSteps = 0;
    v->dsp = nullptr;
}

// Takes a voice from the group's free list first, then from the global pool as a borrowed one.
// Returns null when both are empty, or when a wave id is given whose wave is missing or has
// address 0; that check comes first, so no count has changed by then.
VoiceChannel* allocChannel(ChannelGroup* g, const WaveId* waveId) {
    if (waveId != nullptr && (waveId->wave == nullptr || waveId->wave == kNoWave || waveId->wave->address == 0)) {
        return nullptr;
    }
    VoiceChannel* v = g != nullptr ? g->freeList : nullptr;
    bool borrowed = false;
    if (v == nullptr) {
        v = gVoices.globalFree;
        if (v == nullptr) return nullptr;
        --gVoices.globalFreeCount;
        if (g != nullptr) {
            borrowed = true;
            ++g->channelCount;
            ++g->borrowedCount;
            // In this mode a borrowed voice costs the group an older one: the head of the
            // releasing list, or of the active list if none is releasing, is told to stop fast.
            if (g->groupMode == 1) {
                VoiceChannel* victim = g->releasingList != nullptr ? g->releasingList : g->activeList;
                if (victim != nullptr) {
                    victim->oscStates[0].phase = kPhaseFastStopRequested;
                    pushBack(g->waitingList, victim);
                    if (victim->dsp != nullptr) requestStop(victim->dsp);
                }
            }
        }
    }
    unlink(v);
    voice::reset(v, g);
    v->borrowed = borrowed ? 1 : 0;
    if (waveId != nullptr) {
        v->wave = waveId->wave;
        v->sourceType = kSourceWave;
        v->sampleAddress = waveId->wave->address;
    }
    return v;
}

// Claims the first free handle at priority 1; startDsp later sets the voice's own priority.
// Returns null when none is free.
DspChannelHandle* allocDspChannel(VoiceChannel* owner) {
    for (DspChannelHandle& h : gVoices.handles) {
        if (h.state != DspChannelHandle::kFree) continue;
        h.owner = owner;
        h.state = DspChannelHandle::kAllocated;
        h.priority = 1;
        DspChannel& ch = dspOf(&h);
        ch.paused = 0;
        ch.stopRequest = 0;
        ch.running = 0;
        // writeDspParams copies a group's coefficients only if its filter mode asks for them, so
        // without this reset the previous sound's filters would stay in the record.
        std::memset(ch.fir, 0, sizeof(ch.fir));
        ch.fir[0] = kUnityCoef;
        std::memset(ch.iirCoef, 0, sizeof(ch.iirCoef));
        ch.iirCoef[0] = kUnityCoef;
        ch.slopeCoef = 0;
        return &h;
    }
    return nullptr;
}

// The state is set to free before the linked neighbour is freed. If the neighbour links back, it
// finds this handle already free and the recursion ends.
void freeDspHandle(DspChannelHandle* h) {
    if (h == nullptr) return;
    const std::uint8_t state = h->state;
    h->state = DspChannelHandle::kFree;
    h->priority = 0;
    h->callback = nullptr;
    h->owner = nullptr;
    h->armed = 0;
    if (state == DspChannelHandle::kLinkedNext && h->index + 1 < kDspChannelCount) {
        freeDspHandle(&gVoices.handles[h->index + 1]);
    }
    if (state == DspChannelHandle::kLinkedPrevious && h->index > 0) freeDspHandle(&gVoices.handles[h->index - 1]);
}

// Detaches the voice and halts the record at once, without waiting for a stop request. The handle
// itself is freed only if this voice owns it.
void voice::freeDsp(VoiceChannel* v) {
    DspChannelHandle* h = v->dsp;
    if (h == nullptr) return;
    h->callback = nullptr;
    h->armed = 0;
    DspChannel& ch = dspOf(h);
    ch.running = 0;
    ambrel::dc::flushRange(&ch, kDspRecordBytes);
    if (h->owner == v) freeDspHandle(h);
    v->dsp = nullptr;
}

// Other voices that point at the same handle are detached and returned to their free lists as
// well; the owner itself is only detached, not returned.
void freeDspOwner(VoiceChannel* owner) {
    DspChannelHandle* h = owner->dsp;
    if (h == nullptr) return;
    voice::freeDsp(owner);
    for (VoiceChannel& v : gVoices.voices) {
        if (&v != owner && v.dsp == h) {
            v.dsp = nullptr;
            returnToFree(&v);
        }
    }
}

// Turns the voice's settings into a pitch word and one level per output. In each set of three, the
// first value is the voice's own, the second the oscillators', the third the group's.
void voice::computeMix(VoiceChannel* v) {
    ChannelGroup* g = v->group;
    // Group settings are read again at each mix, so a change to the group reaches sounding voices.
    // If the voice has since moved to another group, the values copied earlier stay in use.
    if (g != nullptr && g == v->groupCopy) {
        v->groupPitch = g->pitch;
        v->groupVolume = g->volume;
        v->p3 = g->pan, v->f3 = g->effect, v->s3 = g->surround;
        v->calcPan = g->calcPan, v->calcFx = g->calcFx, v->calcSurround = g->calcSurround;
    }
    const float weights[3] = {v->w1, v->w2, v->w3};
    const float pans[3] = {v->p1, v->p2, v->p3};
    const float effects[3] = {v->f1, v->f2, v->f3};
    const float surrounds[3] = {v->s1, v->s2, v->s3};
    float pan = 0, effect = 0, surround = 0;
    if (gVoices.outputMode == 1) {
        // Row 0 would sum to 0, which is one far side, so it is treated as centre.
        pan = v->calcPan == 0 ? 0.5f : mixSum(v->calcPan, pans, weights);
        effect = mixSum(v->calcFx, effects, weights);
        surround = mixSum(v->calcSurround, surrounds, weights);
    } else if (gVoices.outputMode == 0) {
        pan = 0.5f;
        effect = mixSum(v->calcFx, effects, weights);
    }
    pan = clamp01(pan), effect = clamp01(effect), surround = clamp01(surround);
    // 4096 stands for the original pitch, so a factor of 2 gives 8192. From a factor of 8 the top
    // bit is set, which writeDspParams caps at 0x7FFF.
    v->pitchWord = static_cast<std::int16_t>(
        static_cast<std::uint16_t>(static_cast<std::int32_t>(v->keyPitch * v->oscPitchMul * v->groupPitch * 4096.0f)));
    for (int k = 0; k < kOutputCount; ++k) {
        const std::uint16_t word = v->outputMix[k];
        if ((word >> 8) == 0) {
            v->outputLevel[k] = 0;
            continue;
        }
        float w = v->groupVolume * v->oscVolumeMul * v->noteVolume;
        const int hi = (word >> 4) & 15;
        const int lo = word & 15;
        bool valid = false;
        float hiValue = 0;
        // A digit of 0 applies no factor. An unknown high digit silences the output, while an
        // unknown low digit uses the high digit's value again.
        if (hi != 0) {
            hiValue = selectorValue(hi, pan, effect, surround, valid);
            w *= valid ? quarterSine(hiValue) : 0.0f;
        }
        if (lo != 0) {
            const float loValue = selectorValue(lo, pan, effect, surround, valid);
            w *= quarterSine(valid ? loValue : hiValue);
        }
        // Clamping before scaling keeps stacked volume factors above 1 from exceeding the output
        // scale.
        v->outputLevel[k] = static_cast<std::uint16_t>(static_cast<int>(gVoices.outputScale * clamp01(w)));
    }
}

// Sets current and target levels alike, so the new levels apply at once. That suits a starting
// voice; dspUpdateCallback puts the current levels back afterwards.
void voice::writeDspParams(VoiceChannel* v) {
    if (v->dsp == nullptr) return;
    DspChannel& ch = dspOf(v->dsp);
    const ChannelGroup* g = v->group;
    ch.mixerMode = g != nullptr ? g->mixerMode : kDefaultMixerMode;
    for (int k = 0; k < kOutputCount; ++k) {
        ch.sends[k].target = ch.sends[k].current = static_cast<std::int16_t>(v->outputLevel[k]);
        const std::uint8_t aux = g != nullptr ? g->auxBytes[k] : 0;
        ch.sends[k].auxBytes = static_cast<std::uint16_t>(aux << 8 | aux);
    }
    ch.ratio = (v->pitchWord & 0x8000) ? 0x7FFF : static_cast<std::uint16_t>(v->pitchWord);
    const std::uint8_t mode = g != nullptr ? g->filterMode : 0;
    if (g != nullptr && (mode & 0x20)) std::memcpy(ch.iirCoef, g->filter2, sizeof(g->filter2));
    if (g != nullptr && (mode & 0x1F)) std::memcpy(ch.fir, g->filter1, sizeof(g->filter1));
    int taps = mode & 0x1F;
    // With the second filter switched on, fewer taps are allowed for the first: 20 instead of 24.
    const int limit = (mode & 0x20) ? 20 : 24;
    if (taps > limit) taps = limit;
    ch.filters = static_cast<std::uint16_t>(taps | (mode & 0x20));
    ch.slopeCoef = g != nullptr ? g->slopeCoef : 0;
    ch.paused = v->paused;
    ambrel::dc::flushRange(&ch, kDspRecordBytes);
}

// Fills the record from the voice and sets it running. Returns 0 without touching anything if
// there is no handle, or if a wave voice has no wave; the caller then has to give back handle and
// voice.
int voice::startDsp(VoiceChannel* v) {
    DspChannelHandle* h = v->dsp;
    if (h == nullptr || (v->sourceType == kSourceWave && v->wave == nullptr)) return 0;
    h->callback = dspUpdateCallback;
    h->armed = 1;
    DspChannel& ch = dspOf(h);
    // Counters and state areas of the record start cleared.
    ch.fraction = 0;
    ch.lastSample = 0;
    ch.position = 0;
    std::memset(ch.history, 0, sizeof(ch.history));
    std::memset(ch.firHistory, 0, sizeof(ch.firHistory));
    std::memset(ch.iirState, 0, sizeof(ch.iirState));
    ch.slopeX = ch.slopeY = 0;
    ch.age = 0;
    ch.finished = 0;
    ch.stopRequest = 0;
    ch.panMode = 0;
    if (v->sourceType == kSourceWave) {
        const WaveRecord* w = v->wave;
        const FormatRow& f = kFormats[w->format & 7];
        ch.start = v->sampleAddress;
        ch.cacheCount = f.cacheCount;
        ch.kind = f.kind;
        if (w->format <= 3) {
            ch.sampleCount = w->sampleCount;
            ch.loop = static_cast<std::uint16_t>(w->loopFlag);
            ch.loopStart = w->loopStart;
            // A looping wave ends at its loop end, a plain one at its sample count.
            ch.end = w->loopFlag ? w->loopEnd : w->sampleCount;
            ch.loopY1 = w->loopHistory1;
            ch.loopY2 = w->loopHistory2;
            std::memset(ch.cache, 0, sizeof(ch.cache));
        }
    } else {
        ch.start = 0;
        ch.cacheCount = 16;
        // For a voice without a wave, sampleAddress carries the DSP source kind instead of an
        // address.
        ch.kind = static_cast<std::uint16_t>(v->sampleAddress);
    }
    for (int k = 0; k < kOutputCount; ++k) {
        const int id = v->outputMix[k] >> 8;
        if (id > 11) continue;
        std::uint16_t address = kBusAddresses[id];
        // In output mode 0, buses 8 and 9 are sent to the addresses that ids 11 and 2 use.
        if (gVoices.outputMode == 0 && id == 8) address = kMonoBus8;
        if (gVoices.outputMode == 0 && id == 9) address = kMonoBus9;
        ch.sends[k].bus = address;
    }
    voice::computeMix(v);
    voice::writeDspParams(v);
    h->priority = static_cast<std::uint8_t>(v->priority & 0xFF);
    h->releaseTime = v->releaseTime;
    // Set last, once the sources, levels and filters are all in place, so the record is complete
    // when it is marked as running.
    ch.newVoice = 1;
    ch.running = 1;
    ambrel::dc::flushRange(&ch, kDspRecordBytes);
    return 1;
}

// Starts the voice, or queues it when every DSP channel is taken. Returns null if neither works,
// and the voice is then already back in a free list, so the caller must not use it again.
VoiceChannel* startChannel(ChannelGroup* g, VoiceChannel* v, std::int32_t length) {
    v->endHandler = voice::release;
    // A length of 0 becomes -1, which the countdowns skip, so the voice plays with no time limit.
    v->lengthReload = v->lengthCount = length != 0 ? length : -1;
    if (DspChannelHandle* h = allocDspChannel(v)) {
        v->dsp = h;
        if (voice::startDsp(v)) {
            if (g != nullptr) pushBack(g->activeList, v);
            return v;
        }
        freeDspHandle(h);
        v->dsp = nullptr;
        returnToFree(v);
        return nullptr;
    }
    const bool hasSource = v->sourceType == kSourceOscillator || v->wave != nullptr;
    if (hasSource && gVoices.waitingCount < kWaitingRingSize) {
        DspChannelHandle* chosen = nullptr;
        for (DspChannelHandle& h : gVoices.handles) {
            if (h.state == DspChannelHandle::kStopping || h.callback == nullptr) continue;
            if (h.state == DspChannelHandle::kFree) {
                chosen = &h;
                chosen->priority = 0;
                break;
            }
            // Looks for the lowest priority and, among equals, the greatest age. With priorities
            // 5, 3 and 3 at ages 90, 10 and 40 the third is chosen.
            if (chosen == nullptr || h.priority < chosen->priority ||
                (h.priority == chosen->priority && dspOf(&h).age >= dspOf(chosen).age)) {
                chosen = &h;
            }
        }
        // A newcomer may displace a sound of equal or lower priority, not a higher one. With no
        // candidate it is queued all the same and waits for a channel to come free.
        if (chosen == nullptr || (v->priority & 0xFF) >= chosen->priority) {
            if (chosen != nullptr && chosen->state != DspChannelHandle::kFree) {
                // The callback starts the old voice's fast stop. The new voice is only queued
                // here; serviceChannels starts it once a channel is free.
                chosen->armed = static_cast<std::uint16_t>(chosen->callback(chosen, kDspSteal, 0, 0));
                requestStop(chosen);
            }
            const int slot = (gVoices.waitingRead + gVoices.waitingCount) % kWaitingRingSize;
            gVoices.waiting[slot] = v;
            ++gVoices.waitingCount;
            if (g != nullptr) pushBack(g->waitingList, v);
            return v;
        }
    }
    returnToFree(v);
    return nullptr;
}

// Handles each event of a DSP channel. The result goes into the handle's armed count: 1 asks for
// an update on the next pass, and 0 from an update means the channel is done.
int dspUpdateCallback(DspChannelHandle* h, int type, int /*x*/, int /*y*/) {
    VoiceChannel* v = h->owner;
    if (v == nullptr) {
        freeDspHandle(h);
        return 0;
    }
    if (v->dsp != h) {
        freeDspHandle(h);
        returnToFree(v);
        return 0;
    }
    if (type == kDspTakenAway) {
        endVoice(v, kReleaseStop);
        return 0;
    }
    // The wave's data is no longer loaded, so the channel is stopped. -1 is stored as 65535, which
    // keeps ordinary updates away while the stop completes.
    if (v->wave != nullptr && (v->wave->loadStatus == nullptr || *v->wave->loadStatus == 0)) {
        requestStop(h);
        return -1;
    }
    if (type == kDspQueryPriority) {
        // An old sound can only become easier to displace: the third priority byte is used if it
        // is lower than the current priority.
        const auto queried = static_cast<std::uint8_t>(v->priority >> 16);
        if (queried < h->priority) h->priority = queried;
        return 0;
    }
    if (type == kDspSteal) {
        v->oscStates[0].phase = kPhaseFastStopRequested;
        if (v->group != nullptr) pushBack(v->group->waitingList, v);
    }
    // Oscillator results start from neutral at each update; otherwise the volume and pitch factors
    // would multiply up from pass to pass.
    v->p2 = 0.5f, v->f2 = 0, v->s2 = 0;
    v->oscPitchMul = v->oscVolumeMul = 1.0f;
    bool ran = false;
    for (int i = 0; i < 2; ++i) {
        const Oscillator* osc = v->oscillators[i];
        if (osc == nullptr) continue;
        ran = true;
        applyOscillatorValue(v, osc->target, updateOscillator(osc, v->oscStates[i]));
        if (v->oscStates[i].phase == kPhaseFinished) {
            endVoice(v, kReleaseStop);
            return 0;
        }
    }
    if (ran) {
        voice::computeMix(v);
        v->dirty = 1;
    }
    if (v->frameHook != nullptr && v->frameHook(v) == 1) v->dirty = 1;
    if (v->endHandler == nullptr) return 1;
    // When the length runs out, the voice gets a note-off. The handler may have freed the channel,
    // which shows in v->dsp; if not, the count starts again.
    if (v->lengthCount > 0 && --v->lengthCount == 0) {
        v->endHandler(v, kReleaseNoteOff);
        if (v->dsp != h) return 0;
        v->lengthCount = v->lengthReload;
    }
    if (v->dirty) {
        DspChannel& ch = dspOf(h);
        if (!ch.stopRequest) {
            const ChannelGroup* g = v->group;
            for (int k = 0; k < kOutputCount; ++k) {
                ch.sends[k].target = static_cast<std::int16_t>(v->outputLevel[k]);
                const std::uint8_t aux = g != nullptr ? g->auxBytes[k] : 0;
                ch.sends[k].auxBytes = static_cast<std::uint16_t>((ch.sends[k].auxBytes & 0xFF) | aux << 8);
            }
        }
        // writeDspParams would make the levels jump to the new values, so current and target are
        // saved and written back, leaving current where the mixer had brought it.
        const std::int16_t keep[kOutputCount] = {ch.sends[0].current, ch.sends[1].current, ch.sends[2].current,
                                                 ch.sends[3].current, ch.sends[4].current, ch.sends[5].current};
        const std::int16_t targets[kOutputCount] = {ch.sends[0].target, ch.sends[1].target, ch.sends[2].target,
                                                    ch.sends[3].target, ch.sends[4].target, ch.sends[5].target};
        voice::writeDspParams(v);
        for (int k = 0; k < kOutputCount; ++k) {
            ch.sends[k].current = keep[k];
            ch.sends[k].target = targets[k];
        }
        v->dirty = 0;
    }
    return 1;
}

// A note-off only moves the oscillators into their release and leaves the voice sounding; without
// an oscillator to release, it has no effect. The other modes end the voice at once and return it
// to a free list.
void voice::release(VoiceChannel* v, int mode) {
    if (mode == kReleaseNoteOff) {
        bool any = false;
        for (int i = 0; i < 2; ++i) {
            if (v->oscillators[i] == nullptr) continue;
            const std::uint8_t phase = v->oscStates[i].phase;
            if (phase == kPhaseFastStopRequested || phase == kPhaseFastStop) continue;
            v->oscStates[i].phase = kPhaseReleaseRequested;
            any = true;
        }
        if (!any) return;
        if (v->group != nullptr) pushBack(v->group->releasingList, v);
        if (v->dsp != nullptr) {
            const auto releasePriority = static_cast<std::uint8_t>(v->priority >> 8);
            // Priority 0 is raised to 1 for a releasing voice.
            v->dsp->priority = releasePriority != 0 ? releasePriority : 1;
        }
        return;
    }
    const std::uint32_t stackId = v->stackId;
    unlink(v);
    if (mode == kReleaseStopWaiting) {
        removeFromWaitingRing(v);
    } else {
        voice::freeDsp(v);
    }
    v->noteWord = static_cast<std::uint16_t>(0xFF00 | (v->noteWord & 0xFF));
    v->lengthReload = v->lengthCount = -1;
    v->endHandler = nullptr;
    v->frameHook = nullptr;
    // The group is kept aside because returning a borrowed voice clears v->group, and endStack
    // still needs it afterwards.
    ChannelGroup* g = v->group;
    returnToFree(v);
    if (stackId != 0 && g != nullptr) endStack(*g, v, stackId);
}

// Only marks the oscillators; the voices end later, in their own updates. Those already stopping
// fast are skipped so that the stop does not begin again.
void stopReleasing(ChannelGroup& g) {
    for (VoiceChannel* v = g.releasingList; v != nullptr; v = v->next) {
        for (OscillatorState& s : v->oscStates) {
            if (s.phase != kPhaseFastStopRequested && s.phase != kPhaseFastStop) s.phase = kPhaseFastStopRequested;
        }
    }
}

// Moves one free voice, if there is one. The borrowed count moves along with it, so that
// returnToFree later lowers the counts of the right group.
void moveFreeChannel(ChannelGroup& from, ChannelGroup& to) {
    VoiceChannel* v = from.freeList;
    if (v == nullptr || &from == &to) return;
    --from.channelCount;
    ++to.channelCount;
    if (v->borrowed) {
        --from.borrowedCount;
        ++to.borrowedCount;
    }
    v->group = &to;
    pushFront(to.freeList, v);
}

// Empties all four lists into the global pool and cuts off voices still sounding, without calling
// their end handlers. The pool count grows by channelCount, which therefore has to match the
// voices in the lists.
void releaseAllChannels(ChannelGroup& g) {
    for (VoiceChannel** list : {&g.freeList, &g.activeList, &g.releasingList, &g.waitingList}) {
        while (VoiceChannel* v = *list) {
            unlink(v);
            removeFromWaitingRing(v);
            voice::freeDsp(v);
            v->noteWord = static_cast<std::uint16_t>(0xFF00 | (v->noteWord & 0xFF));
            v->endHandler = nullptr;
            v->group = nullptr;
            v->borrowed = 0;
            pushFront(gVoices.globalFree, v);
        }
    }
    gVoices.globalFreeCount += g.channelCount;
    g.channelCount = 0;
    g.borrowedCount = 0;
}

int pitchSlide(VoiceChannel* v) {
    if (v->glideSteps > 0) {
        v->keyPitch += (v->glideTarget - v->keyPitch) / static_cast<float>(v->glideSteps);
        --v->glideSteps;
    }
    if (v->glideSteps <= 0) v->frameHook = nullptr;
    voice::computeMix(v);
    return 1;
}

void startPitchSlide(VoiceChannel* v, float target, std::int32_t frames) {
    if (frames <= 0) {
        v->keyPitch = target;
        v->frameHook = nullptr;
        return;
    }
    v->glideTarget = target;
    v->glideSteps = frames;
    v->frameHook = pitchSlide;
}

// One pass over the DSP channels: reports finished ones, ages the rest, runs the updates that are
// due, and then starts waiting voices in the order they were queued.
void serviceChannels() {
    VoiceSystem& vs = gVoices;
    const auto startWaiting = [&](VoiceChannel* v) {
        DspChannelHandle* h = allocDspChannel(v);
        if (h == nullptr) return false;
        v->dsp = h;
        unlink(v);
        if (voice::startDsp(v)) {
            if (v->group != nullptr) pushBack(v->group->activeList, v);
        } else {
            freeDspHandle(h);
            v->dsp = nullptr;
            returnToFree(v);
        }
        // True even when the start failed, because the voice has gone back to a free list and its
        // ring slot must be given up.
        return true;
    };
    const auto advance = [&] {
        vs.waiting[vs.waitingRead] = nullptr;
        vs.waitingRead = (vs.waitingRead + 1) % kWaitingRingSize;
        --vs.waitingCount;
    };
    for (DspChannelHandle& h : vs.handles) {
        if (h.state == DspChannelHandle::kFree) continue;
        DspChannel& ch = dspOf(&h);
        if (ch.finished) {
            if (h.callback != nullptr) h.armed = static_cast<std::uint16_t>(h.callback(&h, kDspTakenAway, 0, 0));
            ch.running = 0;
            ch.finished = 0;
            if (h.state == DspChannelHandle::kFree) continue;
        }
        if (ch.stopRequest == 0) {
            ++ch.age;
            // The priority query normally returns 0, so the armed test below runs an update in
            // this same pass.
            if (ch.age == h.releaseTime && h.callback != nullptr) {
                h.armed = static_cast<std::uint16_t>(h.callback(&h, kDspQueryPriority, 0, 0));
            }
        }
        if (h.callback == nullptr) continue;
        if (h.armed == 0 || --h.armed == 0) {
            h.armed = static_cast<std::uint16_t>(h.callback(&h, kDspUpdate, 0, 0));
            if (h.armed == 0) {
                // Cleared before a waiting voice is started, since that voice may take this very
                // record and set it running again.
                ch.running = 0;
                ch.finished = 0;
                while (vs.waitingCount > 0 && vs.waiting[vs.waitingRead] == nullptr) advance();
                if (vs.waitingCount > 0 && startWaiting(vs.waiting[vs.waitingRead])) advance();
            }
        }
    }
    while (vs.waitingCount > 0) {
        VoiceChannel* v = vs.waiting[vs.waitingRead];
        if (v == nullptr) {
            advance();
            continue;
        }
        if (startWaiting(v)) {
            advance();
            continue;
        }
        // No channel is free for the first waiting voice, so those behind it wait too. Each voice
        // with a length loses one from it per pass; one queued with length 3 is dropped on the
        // third such pass, while -1 waits on.
        for (int i = 0; i < vs.waitingCount; ++i) {
            const int slot = (vs.waitingRead + i) & (kWaitingRingSize - 1);
            VoiceChannel* w = vs.waiting[slot];
            if (w == nullptr) continue;
            if (w->lengthReload > 0) --w->lengthReload;
            if (w->lengthReload == 0) {
                vs.waiting[slot] = nullptr;
                if (w->endHandler != nullptr) w->endHandler(w, kReleaseStopWaiting);
            }
        }
        break;
    }
}

}  // namespace vaudio
