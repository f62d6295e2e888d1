/*
 * Carries one audio frame through the shared buses. beginAudioFrame saves what must survive,
 * clears the buses, feeds the effect rings back in and advances the noise and ramp waves; voices
 * are then added to the buses, outputStage folds them to stereo, and captureEffects stores the
 * effect inputs. The ring slot read at the start is the one overwritten at the end, so the two
 * calls must stay paired and in that order. Buses hold 32-bit sums and are clamped to 16 bits only
 * where a stage reads them out.
 */
#include "game/audio/mix_buses.h"

#include <cstring>

namespace vaudio {
namespace {

constexpr std::int64_t kRearDecay = 26500;  // rear buses: 26500/32768 into the output and the next frame
constexpr std::int64_t kMatrixDirect = 32767;
constexpr std::int64_t kMatrixCross = -18400;
constexpr int kRearAuxRUsedFrom = 40;  // only samples 40..79 of bus 0xC50 reach the matrix

// The position in this list is the storage number, so it must agree with kBusNames and BusNumber.
constexpr std::uint16_t kBusCodes[kBusCount] = {0xD00, 0xD60, 0xF40, 0xCA0, 0xE80, 0xEE0, 0xC00,
                                                0xC50, 0xDC0, 0xE20, 0x9A0, 0xFA0, 0xB00};
constexpr const char* kBusNames[kBusCount] = {"FrontL", "FrontR", "BackL", "BackR",    "",         "",        "",
                                              "",       "",       "",      "Unknown0", "Unknown1", "Unknown2"};
constexpr std::uint16_t kUnitInputs[kEffectUnitCount] = {0xDC0, 0xE20, 0xE80, 0xEE0};

enum BusNumber { kFrontL = 0, kFrontR = 1, kBackL = 2, kBackR = 3, kCentre0 = 10, kCentre1 = 11, kCentre2 = 12 };

struct DefaultUnit {
    std::uint16_t mode, slots, return1Code, return1Gain, return2Code, return2Gain;
    std::int16_t coef[kEffectTaps];
};
constexpr DefaultUnit kDefaultUnits[kEffectUnitCount] = {
    {1, 50, 0x9A0, 24576, 0, 0, {0, 0, 0, 500, 1000, 4000, 7000, 8000}},          // 125 ms echo
    {0, 0, 0xD00, 0, 0xD60, 24576, {0, 0, 0, 500, 1000, 4000, 7000, 8000}},       // off
    {2, 40, 0x9A0, 16383, 0, 16383, {0, 120, 250, 500, 1000, 4000, 4000, 4000}},  // 100 ms echo
    {0, 0, 0xD00, 4096, 0xD60, 4096, {0, 0, 0, 500, 1000, 4000, 7000, 8000}},     // no ring at start-up
};

// The test for zero slots also protects the callers, which take the write index modulo this count.
bool unitActive(const EffectUnit& unit) { return unit.mode != 0 && unit.ring != nullptr && unit.slots != 0; }

// Filters in place: output n reads x[n] to x[n + 7], and earlier outputs have overwritten only
// lower positions. The buffer holds 8 history samples before the 80 of the slot, so the last tap
// weighs the sample just before slot sample n. Unfiltered, x[n] is 8 samples older than the slot.
void filterUnit(const EffectUnit& unit, std::int16_t* x) {
    for (int n = 0; n < kFrameSamples; ++n) {
        std::int64_t sum = 0;
        for (int k = 0; k < kEffectTaps; ++k) sum += static_cast<std::int64_t>(unit.coef[k]) * x[n + k];
        x[n] = clamp16(sum >> 15);
    }
}

void addReturn(MixerState& state, std::uint16_t code, std::uint16_t gain, const std::int16_t* x) {
    std::int32_t* bus = busByCode(state, code);
    // Code 0 names no bus, which is how a unit leaves a return unused.
    if (bus == nullptr || gain == 0) return;
    for (int n = 0; n < kFrameSamples; ++n)
        bus[n] += static_cast<std::int32_t>((static_cast<std::int64_t>(x[n]) * gain) >> 15);
}

}  // namespace

int busNumber(std::uint16_t code) {
    if (code == 0) return -1;
    for (int i = 0; i < kBusCount; ++i) {
        if (kBusCodes[i] == code) return i;
    }
    return -1;
}

const char* busName(int number) { return number >= 0 && number < kBusCount ? kBusNames[number] : ""; }

void resetMixer(MixerState& state) {
    std::memset(state.bus, 0, sizeof(state.bus));
    std::memset(state.writeIndex, 0, sizeof(state.writeIndex));
    std::memset(state.unitHistory, 0, sizeof(state.unitHistory));
    state.outputGain = kOutputGainDefault;
    buildDspTables(state.tables);
}

void configureDefaultEffects(MixerState& state) {
    std::size_t total = 0;
    for (const DefaultUnit& d : kDefaultUnits) total += static_cast<std::size_t>(d.slots) * kFrameSamples;
    // Sized in full before pointers into it are handed out, 90 slots or 7200 samples here;
    // resizing it later would leave the units' ring pointers dangling.
    state.ringStorage.assign(total, 0);
    std::size_t at = 0;
    for (int u = 0; u < kEffectUnitCount; ++u) {
        const DefaultUnit& d = kDefaultUnits[u];
        EffectUnit& unit = state.units[u];
        unit.slots = d.slots;
        unit.ring = d.slots != 0 ? state.ringStorage.data() + at : nullptr;
        at += static_cast<std::size_t>(d.slots) * kFrameSamples;
        // A unit without a ring is forced off, whatever mode its row gives.
        unit.mode = unit.ring != nullptr ? d.mode : 0;
        unit.return1Code = d.return1Code;
        unit.return1Gain = d.return1Gain;
        unit.return2Code = d.return2Code;
        unit.return2Gain = d.return2Gain;
        std::memcpy(unit.coef, d.coef, sizeof(unit.coef));
    }
}

// The rear buses and both rear sends still hold the previous frame's sums, so they are copied out
// before the clear below.
void beginAudioFrame(MixerState& state) {
    std::int32_t savedBackL[kFrameSamples];
    std::int32_t savedBackR[kFrameSamples];
    std::int16_t c00[kFrameSamples];
    std::int16_t c50[kFrameSamples];
    std::memcpy(savedBackL, state.bus[kBackL], sizeof(savedBackL));
    std::memcpy(savedBackR, state.bus[kBackR], sizeof(savedBackR));
    const std::int32_t* auxL = busByCode(state, kBusRearAuxL);
    const std::int32_t* auxR = busByCode(state, kBusRearAuxR);
    for (int i = 0; i < kFrameSamples; ++i) {
        c00[i] = clamp16(auxL[i]);
        c50[i] = clamp16(auxR[i]);
    }

    std::memset(state.bus, 0, sizeof(state.bus));
    for (int i = 0; i < kFrameSamples; ++i) {
        // A rear signal fades over the following frames: 10000 carries over as 8087, then 6540.
        state.bus[kBackL][i] = clamp16((static_cast<std::int64_t>(savedBackL[i]) * kRearDecay) >> 15);
        state.bus[kBackR][i] = clamp16((static_cast<std::int64_t>(savedBackR[i]) * kRearDecay) >> 15);
    }

    for (int u = 0; u < kEffectUnitCount; ++u) {
        const EffectUnit& unit = state.units[u];
        if (!unitActive(unit)) continue;
        const int slot = state.writeIndex[u] % unit.slots;
        const std::int16_t* ring = unit.ring + slot * kFrameSamples;
        std::int16_t x[kEffectTaps + kFrameSamples];
        std::memcpy(x, state.unitHistory[u], sizeof(state.unitHistory[u]));
        std::memcpy(x + kEffectTaps, ring, kFrameSamples * sizeof(std::int16_t));
        // The tail is saved now because captureEffects overwrites this slot later in the frame.
        std::memcpy(state.unitHistory[u], ring + kFrameSamples - kEffectTaps, sizeof(state.unitHistory[u]));
        // With bit 0 set the returns and the feedback both get the filtered signal. Mode 2 filters
        // after the returns, so only the feedback is filtered; mode 3 does not filter twice.
        if (unit.mode & 1) filterUnit(unit, x);
        addReturn(state, unit.return1Code, unit.return1Gain, x);
        addReturn(state, unit.return2Code, unit.return2Gain, x);
        if ((unit.mode & 3) == 2) filterUnit(unit, x);
        std::int32_t* input = busByCode(state, kUnitInputs[u]);
        // The delayed signal goes back into the unit's own input, so captureEffects stores it
        // again and the echo repeats.
        for (int n = 0; n < kFrameSamples; ++n) input[n] += x[n];
    }

    std::int32_t* in2 = busByCode(state, kBusEffect2In);
    std::int32_t* in3 = busByCode(state, kBusEffect3In);
    for (int i = 0; i < kFrameSamples; ++i) {
        // Each send goes nearly whole to one unit and inverted at about 0.56 to the other: 16384
        // adds 16383 to one and -9200 to the other.
        in2[i] += static_cast<std::int32_t>((c00[i] * kMatrixDirect) >> 15);
        in3[i] += static_cast<std::int32_t>((c00[i] * kMatrixCross) >> 15);
    }
    for (int i = kRearAuxRUsedFrom; i < kFrameSamples; ++i) {
        in2[i - kRearAuxRUsedFrom] += static_cast<std::int32_t>((c50[i] * kMatrixCross) >> 15);
        in3[i - kRearAuxRUsedFrom] += static_cast<std::int32_t>((c50[i] * kMatrixDirect) >> 15);
    }

    // Noise wave: 32 pairs regenerated from the last pair of the previous frame.
    std::int16_t* t = state.tables.table;
    constexpr int kNoise = kWaveBase + 2 * kWaveLength;
    // The pair before the current one drives each step, and the narrowing keeps the low 16 bits.
    // From the initial table the first pair becomes (2047, 0) and the last (-8191, 32766).
    std::int64_t a = t[kNoise + 62];
    std::int64_t b = t[kNoise + 63];
    for (int j = 0; j < 32; ++j) {
        const std::int64_t x = t[kNoise + 2 * j];
        const std::int64_t y = t[kNoise + 2 * j + 1];
        t[kNoise + 2 * j] = static_cast<std::int16_t>(((a * b) >> 16) - x);
        t[kNoise + 2 * j + 1] = static_cast<std::int16_t>((y * 65536 + b * x) >> 15);
        a = x;
        b = y;
    }
    // Ramp wave: a step of 8192..8703 from its last value.
    constexpr int kRamp = kWaveBase + 3 * kWaveLength;
    const std::int64_t last = t[kRamp + 63];
    // The low nine bits vary with the old wave and 0x2000 sets the floor. From the initial table
    // the step is 8703, so the first entry becomes -16383 + 8703 = -7680; later entries wrap
    // around in 16 bits.
    const std::int64_t step = ((t[kRamp] + (((last + 65536) * t[kRamp + 62] + last) >> 16)) & 0x1FF) | 0x2000;
    for (int i = 0; i < kWaveLength; ++i) t[kRamp + i] = static_cast<std::int16_t>(last + step * (i + 1));
}

void outputStage(const MixerState& state, std::int16_t* stereoOut) {
    const std::int64_t gain = state.outputGain;
    for (int i = 0; i < kFrameSamples; ++i) {
        const std::int64_t mid =
            (static_cast<std::int64_t>(state.bus[kCentre0][i]) + state.bus[kCentre1][i] + state.bus[kCentre2][i]) / 2;
        // The rear buses are scaled only in this sum and stay unchanged, since the next
        // beginAudioFrame takes its carry-over from them.
        const std::int64_t l = state.bus[kFrontL][i] + ((state.bus[kBackL][i] * kRearDecay) >> 15) + mid;
        const std::int64_t r = state.bus[kFrontR][i] + ((state.bus[kBackR][i] * kRearDecay) >> 15) + mid;
        // At the default gain 10000 leaves as 20000, while 20000 would give 40000 and is held at
        // 32767.
        stereoOut[2 * i] = clamp16((l * gain) >> 12);
        stereoOut[2 * i + 1] = clamp16((r * gain) >> 12);
    }
}

void captureEffects(MixerState& state) {
    for (int u = 0; u < kEffectUnitCount; ++u) {
        const EffectUnit& unit = state.units[u];
        if (!unitActive(unit)) continue;
        const int slot = state.writeIndex[u] % unit.slots;
        std::int16_t* ring = unit.ring + slot * kFrameSamples;
        const std::int32_t* input = busByCode(state, kUnitInputs[u]);
        for (int n = 0; n < kFrameSamples; ++n) ring[n] = clamp16(input[n]);
        // The index moves on only after the write, so this slot is read again after as many frames
        // as the ring has slots.
        state.writeIndex[u] = static_cast<std::uint16_t>((slot + 1) % unit.slots);
    }
}

}  // namespace vaudio
