/*
 * Turns a note request into a started voice. startNote splits the program word into bank and
 * program and takes one of three paths: a built-in oscillator source from 240 up, a percussion set
 * from 228, or an instrument below those. The two sampled paths find a velocity region and a
 * loaded wave before asking for a channel, then fill in pitch, volume, effects and oscillators.
 * The paths meet in finishNote, which starts the channel, sets the weights, lends it the track's
 * oscillators and computes the mix. The random generator is process-wide state, so a draw made
 * here shifts what its other users get next.
 */
#include "game/audio/note_setup.h"

#include <cmath>
#include <cstring>

#include "game/audio/stacking.h"

namespace vaudio {
namespace {

// Within rounding of what key 127 gives (0.5225351 x 47.946), so the pitch stays flat above the
// table's last key.
constexpr float kHighKeyOscillatorPitch = 25.05338f;  // keys of 128 and above
constexpr std::uint16_t kPercReleaseWord = 1000;      // release of a "PERC" set's keys
constexpr int kMaxKeyIndex = 127;

std::uint32_t gS1 = 4096;
std::uint32_t gS2 = 21845;

const Oscillator kOscillatorSourceOsc = {kOscVolume, 1.0f, nullptr, kSourceReleaseEnvelope, 1.0f, 0.0f, 0, 0};
const Oscillator kPercussionOscillator = {kOscVolume, 1.0f, nullptr, nullptr, 1.0f, 0.0f, 0, 0};

// A squared curve: velocity 127 gives 1.0 and 64 gives about 0.254.
float velocityVolume(int velocity) {
    const float v = static_cast<float>(velocity) / 127.0f;
    return v * v;
}

// Applies a random or sensor value by target.
void applyEffect(VoiceChannel* v, std::uint8_t target, float value) {
    // Volume and pitch values multiply, so several effects combine; pan, effect and surround
    // values overwrite, so the last one applied wins.
    switch (target) {
        case kOscVolume:
            v->noteVolume *= value;
            break;
        case kOscPitch:
            v->keyPitch *= value;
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

// The voice keeps the pointer, not a copy, so the oscillator must outlive the voice's use of it.
void applyOscillator(VoiceChannel* v, int slot, const Oscillator* osc) {
    v->oscillators[slot] = osc;
    OscillatorState& s = v->oscStates[slot];
    // The release word may be set before the oscillator is attached, as startNote does for
    // percussion, so it is carried across the clearing of the state.
    const std::uint16_t release = s.releaseWord;
    std::memset(&s, 0, sizeof(s));
    s.releaseWord = release;
    s.phase = kPhaseStart;
    // Evaluated once here, so the voice already holds the first value when finishNote computes the
    // mix.
    const float value = updateOscillator(osc, s);
    switch (osc->target) {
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

// The low 24 bits give a size from 0 to 1 and the top bit its sign, so a base of 1 with a range of
// 0.1 gives values from 0.9 to 1.1.
float randomValue(const RandomEffect& e) {
    const auto n = static_cast<std::int32_t>(nextRandom());
    float r = static_cast<float>(n & 0xFFFFFF) / 16777215.0f;
    if (n < 0) r = -r;
    return e.base + e.range * r;
}

float sensorValue(const SensorEffect& e, int key, int velocity) {
    const float x = e.source == 1 ? static_cast<float>(velocity) : (e.source == 2 ? static_cast<float>(key) : 0.0f);
    const float s = e.split;
    if (e.split == 0 || e.split == 127) return e.low + (e.high - e.low) * x / 127.0f;
    if (x < s) return e.low + (1 - e.low) * x / s;
    return 1 + (e.high - 1) * (x - s) / (127.0f - s);
}

// The resident wave of a velocity region, or null.
const WaveId* regionWave(const BankRegistry& banks, int bankIndex, const VelocityRegion& region) {
    // Id 0xFFFF stands for the wave system with the bank's own index; other ids go through the
    // registry and may be unregistered.
    int wsys = region.waveSystemId == 0xFFFF
                   ? bankIndex
                   : (region.waveSystemId < kRegistrableImages ? banks.waveSystemIndex[region.waveSystemId] : kNoIndex);
    if (wsys < 0 || wsys >= kRegistrableImages) return nullptr;
    const WaveBankTable* wbct = banks.wbct[wsys];
    if (wbct == nullptr) return nullptr;
    const WaveId* id = findWaveId(wbct, wbct->currentScene, region.waveNumber);
    if (id == nullptr || id->wave == nullptr || id->wave == kNoWave) return nullptr;
    // A wave can be listed while its data is not loaded; the note is then silent.
    if (id->wave->loadStatus == nullptr || *id->wave->loadStatus == 0) return nullptr;
    return id;
}

// The first match wins, so regions must be in ascending order: with maxima 40, 90 and 127,
// velocity 64 picks the second. A velocity above the last maximum gives null.
const VelocityRegion* pickVelocity(VelocityRegion* const* regions, std::uint32_t count, int velocity) {
    for (std::uint32_t i = 0; i < count; ++i) {
        if (regions[i]->maxVelocity >= velocity) return regions[i];
    }
    return nullptr;
}

// The low two bits of a mode pick the voice slot. Modes 0 to 3 use the track's oscillator as it
// stands, 4 to 7 first copy the voice's oscillator into it but keep the track's release, and 8 to
// 11 copy it whole. Mode 5, for example, works on slot 1 and keeps the release. The copies are
// written into the track's own oscillator object, which the voice then points to.
void lendTrackOscillators(VoiceChannel* v, const NoteRequest& r) {
    for (int k = 0; k < 2; ++k) {
        const std::uint8_t m = r.trackOscModes[k];
        Oscillator* osc = r.trackOscillators[k];
        if (m == 14 || m == 15 || osc == nullptr) continue;
        const int slot = m & 3;
        if (m > 11 || slot > 1) continue;  // voices have two oscillator slots
        if (m >= 4 && m <= 7 && v->oscillators[slot] != nullptr) {
            // The release pointer and its byte-order flag belong together, so both are saved
            // across the copy.
            const EnvelopePoint* release = osc->release;
            const std::uint8_t order = osc->releaseBigEndian;
            *osc = *v->oscillators[slot];
            osc->release = release;
            osc->releaseBigEndian = order;
        } else if (m >= 8 && v->oscillators[slot] != nullptr) {
            *osc = *v->oscillators[slot];
        }
        applyOscillator(v, slot, osc);
    }
}

VoiceChannel* finishNote(VoiceChannel* v, const NoteRequest& r) {
    VoiceChannel* started = startChannel(r.group, v, r.length);
    if (started == nullptr) return nullptr;
    // Weights become shares of their sum: 1, 1 and 2 give 0.25, 0.25 and 0.5. If they are all
    // zero, the voice keeps the shares it had.
    const std::uint32_t sum = std::uint32_t{r.weights[0]} + r.weights[1] + r.weights[2];
    if (sum != 0) {
        v->w1 = static_cast<float>(r.weights[0]) / static_cast<float>(sum);
        v->w2 = static_cast<float>(r.weights[1]) / static_cast<float>(sum);
        v->w3 = static_cast<float>(r.weights[2]) / static_cast<float>(sum);
    }
    lendTrackOscillators(v, r);
    voice::computeMix(v);
    v->dirty = 1;
    return v;
}

}  // namespace

std::uint32_t nextRandom() {
    // The product is shifted as a signed number, so its sign bit is copied down; an unsigned shift
    // would give a different sequence. The other arithmetic wraps at 32 bits.
    const auto product = static_cast<std::int32_t>(gS1 * 0x13579BDEu);
    const std::uint32_t next = static_cast<std::uint32_t>(product >> 4) + gS2 * 0x98765432u + 1u;
    gS1 = gS2;
    gS2 = next;
    return next;
}

// Both words together fix the sequence, so the same pair repeats it.
void seedRandom(std::uint32_t s1, std::uint32_t s2) {
    gS1 = s1;
    gS2 = s2;
}

// Built on the first call, then only read. Key 60 gives 1.0, 72 gives 2.0 and 48 gives 0.5; keys
// outside the table take its end values.
float semitoneRatio(int k) {
    static const auto table = [] {
        struct T {
            float v[128];
        } t{};
        for (int i = 0; i < 128; ++i) t.v[i] = static_cast<float>(std::pow(2.0, (i - 60) / 12.0));
        return t;
    }();
    return table.v[k < 0 ? 0 : (k > kMaxKeyIndex ? kMaxKeyIndex : k)];
}

// Reads sourceType and basePitch, so startNote stores both before calling it.
float keyPitchFor(const VoiceChannel* v, int key) {
    if (v->sourceType == kSourceOscillator) {
        return key < 128 ? kOscillatorBasePitch * semitoneRatio(key) : kHighKeyOscillatorPitch;
    }
    const int baseKey = v->wave != nullptr ? v->wave->baseKey : 60;
    // Recentred so that the wave's base key lands on entry 60, ratio 1: base key 48 and key 60
    // give entry 72, twice the base pitch.
    int i = key - baseKey + 60;
    i = i < 0 ? 0 : (i > kMaxKeyIndex ? kMaxKeyIndex : i);
    return v->basePitch * semitoneRatio(i);
}

VoiceChannel* startNote(const BankRegistry& banks, const NoteRequest& r) {
    // Program word 0x02F3 means bank 2, program 243, which is oscillator source 3.
    const int bankId = r.program >> 8;
    const int program = r.program & 0xFF;
    const int bankIndex = banks.bankIndex[bankId];
    if (bankIndex == kNoIndex) return nullptr;
    const Bank* bank = banks.banks[bankIndex];
    if (bank == nullptr) return nullptr;
    const float noteVolume = velocityVolume(r.velocity);

    if (program >= kFirstOscillatorProgram) {
        VoiceChannel* v = allocChannel(r.group, nullptr);
        if (v == nullptr) return nullptr;
        v->sourceType = kSourceOscillator;
        v->sampleAddress = static_cast<std::uint32_t>(program - kFirstOscillatorProgram);
        v->basePitch = kOscillatorBasePitch;
        v->volume = 1.0f;
        v->keyPitch = keyPitchFor(v, r.key);
        v->noteVolume = noteVolume;
        applyOscillator(v, 0, &kOscillatorSourceOsc);
        return finishNote(v, r);
    }
    if (program >= kFirstPercussionProgram) {
        const PercussionSet* set = bank->percussion(program - kFirstPercussionProgram);
        if (set == nullptr || r.key < 0 || r.key > kMaxKeyIndex) return nullptr;
        const PercussionEntry* entry = set->entries[r.key];
        if (entry == nullptr) return nullptr;
        const VelocityRegion* region = pickVelocity(entry->regions, entry->count, r.velocity);
        if (region == nullptr) return nullptr;
        // The lookups come before allocChannel, so a note with no region or loaded wave takes no
        // channel.
        const WaveId* waveId = regionWave(banks, bankIndex, *region);
        if (waveId == nullptr) return nullptr;
        VoiceChannel* v = allocChannel(r.group, waveId);
        if (v == nullptr) return nullptr;
        // The key has already chosen the entry and does not scale the pitch. A wave at half the
        // library rate starts from 0.5 before the region and entry factors.
        v->basePitch = v->keyPitch = waveId->wave->sampleRate / kLibraryRate * region->pitch * entry->pitch;
        v->volume = region->volume * entry->volume;
        v->noteVolume = noteVolume * v->volume;
        const bool per2 = std::memcmp(set->magic, "PER2", 4) == 0;
        v->p1 = per2 ? static_cast<float>(set->pan[r.key]) / 127.0f : 0.5f;
        // Must be set before applyOscillator, which preserves this word.
        v->oscStates[0].releaseWord = per2 ? set->release[r.key] : kPercReleaseWord;
        // The centre goes in first, so that a random pan effect can replace it.
        v->p2 = 0.5f;
        for (const RandomEffect* e : entry->randoms) {
            if (e != nullptr) applyEffect(v, e->target, randomValue(*e));
        }
        applyOscillator(v, 0, &kPercussionOscillator);
        v->p1 = v->p1 < 0 ? 0 : (v->p1 > 1 ? 1 : v->p1);
        return finishNote(v, r);
    }
    if (program >= kBankInstruments) return nullptr;  // legacy voice entries: no note behaviour
    const Instrument* inst = bank->instrument(program);
    if (inst == nullptr) return nullptr;
    int keyRegion = -1;
    for (std::uint32_t i = 0; i < inst->keyCount; ++i) {
        // The first region reaching up to the key is taken, so maxKey must ascend; its index also
        // goes into the stacking id.
        if (inst->keys[i]->maxKey >= r.key) {
            keyRegion = static_cast<int>(i);
            break;
        }
    }
    if (keyRegion < 0) return nullptr;
    const KeyRegion* keys = inst->keys[keyRegion];
    const VelocityRegion* region = pickVelocity(keys->regions, keys->count, r.velocity);
    if (region == nullptr) return nullptr;
    const WaveId* waveId = regionWave(banks, bankIndex, *region);
    if (waveId == nullptr) return nullptr;
    VoiceChannel* v = allocChannel(r.group, waveId);
    if (v == nullptr) return nullptr;
    v->basePitch = waveId->wave->sampleRate / kLibraryRate * region->pitch * inst->pitch;
    // basePitch stays free of the key, so keyPitchFor can work out another key's pitch from it.
    v->keyPitch = keyPitchFor(v, r.key);
    v->volume = region->volume * inst->volume;
    v->noteVolume = noteVolume * v->volume;
    v->p1 = v->p2 = 0.5f;
    // Within a pair the order is sensor, random, oscillator, so for pan, effect and surround a
    // later source replaces an earlier one, and pair 1 replaces pair 0.
    for (int i = 0; i < 2; ++i) {
        if (const SensorEffect* e = inst->sensors[i]) applyEffect(v, e->target, sensorValue(*e, r.key, r.velocity));
        if (const RandomEffect* e = inst->randoms[i]) applyEffect(v, e->target, randomValue(*e));
        if (const Oscillator* o = inst->oscillators[i]) applyOscillator(v, i, o);
    }
    v->p1 = v->p1 < 0 ? 0 : (v->p1 > 1 ? 1 : v->p1);
    v->f1 = v->f1 < 0 ? 0 : (v->f1 > 1 ? 1 : v->f1);
    // Stacking applies to instrument notes that have a group; a refusal ends the note before
    // startChannel is reached.
    if (r.group != nullptr &&
        !applyStacking(*r.group, v,
                       stackingId(static_cast<std::uint8_t>(inst->flags), bankIndex, program, keyRegion))) {
        return nullptr;
    }
    return finishNote(v, r);
}

}  // namespace vaudio
