/*
 * Turns the DSP channel records into one audio frame of sound: renderVoices walks the channels in
 * index order, gets samples from memory, a stream ring or a waveform generator, filters them and
 * adds them to the mix buses. Sampled kinds share one source buffer, where the tail kept from the
 * previous frame comes first and the new samples follow, so resample can read across the frame
 * border. Position, predictor, filter and level state live in the DspChannel between frames. The
 * newVoice flag makes the ADPCM and PCM readers set up their position; finished, set when data
 * runs out or a stop has faded, drops the channel from later frames.
 */
#include "game/audio/voice_render.h"

#include <algorithm>
#include <cstring>

#include "game/audio/audio_diagnostics.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vaudio {
namespace {

// Ratios are fixed point with 12 fraction bits, so 0x1000 plays one source sample per output
// sample and 0x4000 plays four.
constexpr std::uint32_t kPickRatio = 0x4000;  // from four times the rate on, samples are picked
constexpr int kPickLimit = kMaxSourceSamples + 3;
constexpr int kAdpcmFrameSamples = 16;
constexpr int kMaxFir = 20;
constexpr int kSendCount = 6;
constexpr std::int16_t kSquareLevel = 16384;
// A 22-bit phase: 6 bits of table index above 16 bits of fraction, so masking wraps after 64 table
// entries.
constexpr std::uint32_t kPhaseMask22 = 0x3FFFFF;

// Source buffer: history, new samples and room for one over-decoded ADPCM frame.
constexpr int kSourceBufferSize = kHistorySamples + kMaxSourceSamples + kAdpcmFrameSamples;

// The address is compared first so that the subtraction cannot wrap below zero; testing address +
// length instead would depend on the sum not overflowing.
bool validRange(const MixerState& state, std::uint64_t address, std::uint64_t length) {
    return state.audioMemory != nullptr && address <= state.audioMemorySize &&
           length <= state.audioMemorySize - address;
}

// One header byte plus 16 packed samples: 4 bytes at two bits each, or 8 bytes at four bits each.
int frameBytes(const DspChannel& ch) { return ch.kind == kSourceAdpcm2 ? 5 : 9; }

// 32-bit arithmetic is exact here: |c1 y1| + |c2 y2| + |d 2^e 2048| stays below 2^31.
void decodeFrame(const MixerState& state, const std::uint8_t* frame, bool twoBit, std::int16_t* out, std::int32_t& y1,
                 std::int32_t& y2) {
    // The header's high nibble is the exponent and its low nibble picks the predictor pair. With e
    // = 4, a sample code of -1 adds -1 x 2048 x 16, which the shift by 11 turns into -16.
    const int e = frame[0] >> 4;
    const std::int32_t c1 = state.tables.adpcmCoef[frame[0] & 15][0];
    const std::int32_t c2 = state.tables.adpcmCoef[frame[0] & 15][1];
    const std::int32_t scale = std::int32_t{2048} << e;
    std::int32_t a = y1, b = y2;
    const auto put = [&](int i, std::int32_t d) {
        std::int32_t v = (c1 * a + c2 * b + d * scale) >> 11;
        v = v < -32768 ? -32768 : (v > 32767 ? 32767 : v);
        // The clamped value, not the raw sum, feeds the next prediction. The predictor must see
        // exactly what was output, or decoding drifts from the history carried between frames.
        out[i] = static_cast<std::int16_t>(v);
        b = a;
        a = v;
    };
    if (twoBit) {
        for (int k = 0; k < 4; ++k) {
            const std::uint8_t byte = frame[1 + k];
            for (int j = 0; j < 4; ++j) {
                const int v = (byte >> (6 - 2 * j)) & 3;
                // Two-bit codes are sign-extended and scaled by four: 0, 1, 2, 3 become 0, 4, -8,
                // -4.
                put(4 * k + j, (v >= 2 ? v - 4 : v) * 4);
            }
        }
    } else {
        for (int k = 0; k < 8; ++k) {
            const std::uint8_t byte = frame[1 + k];
            put(2 * k, static_cast<std::int8_t>(byte) >> 4);
            // Shifting the low nibble up into the sign position and back down sign-extends it:
            // 0x0F becomes 0xF0, that is -16, and then -1.
            put(2 * k + 1, static_cast<std::int8_t>(static_cast<std::uint8_t>(byte << 4)) >> 4);
        }
    }
    y1 = a;
    y2 = b;
}

// Fills dst with `needed` samples, first from what the last decoded frame left over, then from new
// frames. The cache holds a whole frame with its unplayed samples at the end, cacheCount of them,
// and samplesLeft counts only samples not decoded yet. Entries 14 and 15 double as the predictor
// history for decodeAdpcm, so anything that rewrites the cache must keep them right for the next
// decode.
void adpcmSource(const MixerState& state, DspChannel& ch, std::int16_t* dst, int needed) {
    if (ch.newVoice) {
        ch.address = ch.start;
        ch.samplesLeft = ch.end;
        ch.cacheCount = 0;
        ch.cache[14] = ch.cache[15] = 0;
    }
    // The captures are by reference: dst and needed move forward as samples are delivered, so this
    // silences only the part still missing and keeps what was already written.
    const auto finish = [&] {
        std::fill(dst, dst + needed, std::int16_t{0});
        ch.finished = 1;
    };
    if (ch.finished) {
        std::fill(dst, dst + needed, std::int16_t{0});
        return;
    }
    while (needed > 0) {
        const int neededBefore = needed;
        const std::uint16_t cachedBefore = ch.cacheCount;
        const std::uint32_t addressBefore = ch.address;
        const std::uint32_t leftBefore = ch.samplesLeft;

        const int cached = std::min<int>(std::min<int>(ch.cacheCount, kAdpcmFrameSamples), needed);
        if (cached > 0) {
            const int first = kAdpcmFrameSamples - std::min<int>(ch.cacheCount, kAdpcmFrameSamples);
            std::memcpy(dst, ch.cache + first, static_cast<std::size_t>(cached) * sizeof(std::int16_t));
            ch.cacheCount = static_cast<std::uint16_t>(ch.cacheCount - cached);
            dst += cached;
            needed -= cached;
        }
        if (needed == 0) break;

        if (ch.samplesLeft >= static_cast<std::uint32_t>(needed)) {
            // Frames decode whole, so the count is rounded up. With needed = 20 and samplesLeft =
            // 100, two frames give 32 samples, samplesLeft drops to 68 and 12 samples wait in the
            // cache for the next call.
            const int frames = (needed + kAdpcmFrameSamples - 1) / kAdpcmFrameSamples;
            std::int16_t decoded[kMaxSourceSamples + kAdpcmFrameSamples];
            decodeAdpcm(state, ch, decoded, frames);
            std::memcpy(dst, decoded, static_cast<std::size_t>(needed) * sizeof(std::int16_t));
            if (ch.finished) return;
            const std::uint32_t produced = static_cast<std::uint32_t>(frames) * kAdpcmFrameSamples;
            if (produced < ch.samplesLeft) {
                ch.samplesLeft -= produced;
                ch.cacheCount = static_cast<std::uint16_t>(produced - needed);
            } else {
                // The end lies within the last decoded frame, so only samples up to the end count
                // as cached. With needed = 20 and samplesLeft = 25, five remain, not the twelve
                // that were decoded.
                ch.cacheCount = static_cast<std::uint16_t>(ch.samplesLeft - needed);
                ch.samplesLeft = 0;
            }
            const std::int16_t* last = decoded + (frames - 1) * kAdpcmFrameSamples;
            std::memcpy(ch.cache, last, sizeof(ch.cache));
            // Cached samples are read from the back of the array, so the end sample has to move to
            // slot 15. In a frame whose end sample is at index 8 with five samples cached, slots
            // 11 to 15 receive samples 4 to 8. This overwrites the predictor history, which is no
            // longer needed: the sound either finishes or loads the loop history.
            if (ch.samplesLeft == 0 && ch.end != 0) {
                // The cache ends with the end sample, preceded by the samples before it.
                const int endIndex = static_cast<int>((ch.end - 1) % kAdpcmFrameSamples);
                for (int j = 0; j < kAdpcmFrameSamples; ++j) {
                    ch.cache[kAdpcmFrameSamples - 1 - j] = last[std::max(0, endIndex - j)];
                }
            }
            return;
        }
        // Fewer samples remain than are needed: the rest is delivered, and the code below then
        // loops or finishes to fill the remainder.
        if (ch.samplesLeft > 0) {
            const int left = static_cast<int>(ch.samplesLeft);
            const int frames = (left + kAdpcmFrameSamples - 1) / kAdpcmFrameSamples;
            std::int16_t decoded[kMaxSourceSamples + kAdpcmFrameSamples];
            decodeAdpcm(state, ch, decoded, frames);
            std::memcpy(dst, decoded, static_cast<std::size_t>(left) * sizeof(std::int16_t));
            if (ch.finished) {
                std::fill(dst + left, dst + needed, std::int16_t{0});
                return;
            }
            dst += left;
            needed -= left;
            ch.samplesLeft = 0;
        }
        if (!ch.loop) return finish();
        // Playback can only resume at a frame border, so the frame holding loopStart is decoded
        // and the samples before it are left out. For loopStart = 37 with 9-byte frames, the
        // address is start + 18 and the cache count becomes 11, for samples 37 to 47.
        const std::uint64_t loopAddress =
            static_cast<std::uint64_t>(ch.start) + static_cast<std::uint64_t>(ch.loopStart >> 4) * frameBytes(ch);
        if (loopAddress > 0xFFFFFFFFu) return finish();
        ch.address = static_cast<std::uint32_t>(loopAddress);
        // The predictor needs the two outputs that precede the loop frame. Those at the end of the
        // sound differ, so the channel's stored loop pair is loaded, newest in slot 15.
        ch.cache[15] = ch.loopY1;
        ch.cache[14] = ch.loopY2;
        std::int16_t frame[kAdpcmFrameSamples];
        decodeAdpcm(state, ch, frame, 1);
        if (ch.finished) {
            std::memset(ch.cache, 0, sizeof(ch.cache));
            std::fill(dst, dst + needed, std::int16_t{0});
            return;
        }
        std::memcpy(ch.cache, frame, sizeof(ch.cache));
        ch.cacheCount = static_cast<std::uint16_t>(kAdpcmFrameSamples - ch.loopStart % kAdpcmFrameSamples);
        // The loop frame is already in the cache, so the count of undecoded samples starts at the
        // frame after it: for loopStart = 37 that is end - 48, held at zero when the end comes
        // sooner.
        const std::int64_t rest =
            static_cast<std::int64_t>(ch.end) - (static_cast<std::int64_t>(ch.loopStart & ~15u) + kAdpcmFrameSamples);
        ch.samplesLeft = rest > 0 ? static_cast<std::uint32_t>(rest) : 0;
        if (needed == neededBefore && ch.cacheCount == cachedBefore && ch.address == addressBefore &&
            ch.samplesLeft == leftBefore) {
            return finish();
        }
    }
}

// Copies samples from the ring that belongs to this DSP channel index. The high half of `end`
// limits the ring length, and the high half of `position` is the read index; both stay within 16
// bits, so at << 16 below cannot overflow. A missing or empty ring finishes the channel, which
// also keeps the modulo away from zero.
void streamSource(const MixerState& state, int index, DspChannel& ch, std::int16_t* dst, int count) {
    const StreamSource& entry = state.streams[index];
    const std::uint32_t length = std::min<std::uint32_t>(ch.end >> 16, entry.length);
    if (entry.ring == nullptr || length == 0) {
        std::fill(dst, dst + count, std::int16_t{0});
        ch.finished = 1;
        return;
    }
    if (ch.finished) {
        std::fill(dst, dst + count, std::int16_t{0});
        return;
    }
    const int n = static_cast<int>(std::min<std::uint32_t>(static_cast<std::uint32_t>(count), ch.samplesLeft));
    std::uint32_t at = (ch.position >> 16) % length;
    // If no samples are left at all, the padding below repeats the last output of the previous
    // frame.
    std::int16_t last = ch.lastSample;
    for (int i = 0; i < n; ++i) {
        last = dst[i] = entry.ring[at];
        at = (at + 1) % length;
    }
    if (n < count) {
        // Holding the last sample instead of dropping to zero avoids a jump within the frame.
        std::fill(dst + n, dst + count, last);
        ch.finished = 1;
    }
    ch.samplesLeft -= static_cast<std::uint32_t>(n);
    ch.position = at << 16;
    ch.ringLeft = static_cast<std::uint16_t>(length - at);
    if (ch.samplesLeft == 0) ch.finished = 1;
}

// The level change per output sample with 16 fraction bits. The product is taken in 64 bits
// because a full-range change times 65536 does not fit in 32.
std::int64_t rampStep(std::int16_t current, std::int16_t target) {
    return (static_cast<std::int64_t>(target - current) * 65536) / kFrameSamples;
}

// Ramps one level pair linearly over the audio frame into a bus; false when skipped as silent.
bool rampInto(std::int32_t* __restrict bus, const std::int32_t* __restrict samples, std::int16_t current,
              std::int16_t target, bool skipSilent) {
    const std::int64_t step = rampStep(current, target);
    // current == 0 with no step means the level is and stays zero, so the bus would not change.
    if (skipSilent && current == 0 && step == 0) return false;
    if (step == 0) {
        // A steady level: (s x (current << 16)) >> 32 is (s x current) >> 16, exact in 32 bits for
        // the 16-bit samples the voice stages produce.
        for (int i = 0; i < kFrameSamples; ++i) bus[i] += (samples[i] * current) >> 16;
        return true;
    }
    // Sample 0 uses the current level, and the target would be reached one sample past the frame,
    // where the next frame starts. Levels count in 1/65536: a sample of 1000 at level 16384 adds
    // 250.
    const std::int64_t base = static_cast<std::int64_t>(current) * 65536;
    for (int i = 0; i < kFrameSamples; ++i) {
        bus[i] += static_cast<std::int32_t>((static_cast<std::int64_t>(samples[i]) * (base + i * step)) >> 32);
    }
    return true;
}

// Writes one frame of a synthetic waveform and keeps the phase in `fraction`, scaled to 16 bits
// whatever the internal width. The shapes are matched in pitch: at ratio 0x1000 the square, pulse,
// sawtooth and unmodulated table waves each repeat after 32 output samples.
void generate(MixerState& state, DspChannel& ch, std::int32_t* out) {
    const std::uint32_t ratio = ch.ratio;
    switch (ch.kind) {
        case kSourceSquare: {
            // A 17-bit phase whose top bit selects the half of the cycle. At ratio 0x1000 the
            // level flips every 16 samples.
            const std::uint32_t p = ch.fraction * 2u;
            for (int i = 0; i < kFrameSamples; ++i) {
                out[i] = ((p + i * ratio) >> 16 & 1) == 0 ? kSquareLevel : -kSquareLevel;
            }
            ch.fraction = static_cast<std::uint16_t>((p + kFrameSamples * ratio) >> 1);
            break;
        }
        case kSourcePulse: {
            // An 18-bit phase: the output is high only while the top two bits are zero, a quarter
            // of the cycle. At ratio 0x1000 that is 8 samples high and 24 low.
            const std::uint32_t p = ch.fraction * 4u;
            const std::uint32_t step = 2 * ratio;
            for (int i = 0; i < kFrameSamples; ++i) {
                out[i] = ((p + i * step) >> 16 & 3) == 0 ? kSquareLevel : -kSquareLevel;
            }
            ch.fraction = static_cast<std::uint16_t>((p + kFrameSamples * step) >> 2);
            break;
        }
        case kSourceSawtooth: {
            const std::uint32_t step = ratio >> 1;
            // The cast to 16 bits makes the wave: the phase climbs to 32767 and wraps to -32768.
            for (int i = 0; i < kFrameSamples; ++i) out[i] = static_cast<std::int16_t>(ch.fraction + i * step);
            ch.fraction = static_cast<std::uint16_t>(ch.fraction + kFrameSamples * step);
            break;
        }
        default: {
            int wave = 0;
            if (ch.kind == kSourceTriangle) wave = 1;
            if (ch.kind == kSourceNoise) wave = 2;
            if (ch.kind == kSourceRamp) wave = 3;
            const std::int16_t* table = state.tables.table + kWaveBase + kWaveLength * wave;
            // The modulator is whatever the bus holds at this moment. Channels are rendered in
            // index order, so a modulating voice acts within the same frame only if its index is
            // lower than this one's.
            const std::int32_t* fm = busByCode(state, kBusBackR);
            std::int64_t q = static_cast<std::int64_t>(ch.fraction) * 64;
            const std::int64_t step = static_cast<std::int64_t>(ratio) * 32;
            for (int i = 0; i < kFrameSamples; ++i) {
                out[i] = table[q >> 16];
                if (ch.kind == kSourceSinePm) {
                    // The bus sample is added to the phase advance as fm x ratio / 1024. Since the
                    // plain step is 32 x ratio, a bus value of 32768 doubles the step and -32768
                    // cancels it. A phase pushed below zero is held at zero so the table index
                    // stays valid.
                    const std::int64_t modulated =
                        ((((q + step) & kPhaseMask22) * 1024 + fm[i] * static_cast<std::int64_t>(ratio)) >> 10);
                    q = std::max<std::int64_t>(0, modulated) & kPhaseMask22;
                } else {
                    q = (q + step) & kPhaseMask22;
                }
            }
            ch.fraction = static_cast<std::uint16_t>(q >> 6);
            break;
        }
    }
}

bool isGenerator(std::uint16_t kind) {
    switch (kind) {
        case kSourceSquare:
        case kSourceSawtooth:
        case kSourcePulse:
        case kSourceTriangle:
        case kSourceSine:
        case kSourceSinePm:
        case kSourceNoise:
        case kSourceRamp:
            return true;
        default:
            return false;
    }
}

bool isSampled(std::uint16_t kind) {
    return kind == kSourceAdpcm2 || kind == kSourceAdpcm4 || kind == kSourcePcm8 || kind == kSourcePcm16 ||
           kind == kSourceStreamRing;
}

// Runs up to three optional filters in place, in a fixed order: slope, FIR, then IIR. Each leaves
// its last values in the channel so that the next frame continues without a break.
void filters(DspChannel& ch, std::int32_t* out) {
    if (ch.slopeCoef != 0) {
        std::int32_t y = ch.newVoice ? 0 : ch.slopeY;
        std::int32_t x = ch.newVoice ? 0 : ch.slopeX;
        for (int i = 0; i < kFrameSamples; ++i) {
            const std::int32_t s = out[i];
            // Each change of the input is scaled by slopeCoef / 128 and added to the previous
            // output: 128 passes the signal through, 64 halves each change. A new voice starts
            // from zero, not from the state of the sound that used the channel before.
            y = clamp16(y + ((static_cast<std::int64_t>(s - x) * ch.slopeCoef) >> 7));
            x = s;
            out[i] = y;
        }
        ch.slopeY = static_cast<std::int16_t>(y);
        ch.slopeX = clamp16(x);
    }
    // The low five bits can ask for 31 taps, but the history holds 20 samples, so a larger count
    // would read before the start of x.
    const int taps = std::min(ch.filters & 0x1F, kMaxFir);
    if (taps != 0) {
        std::int16_t x[kMaxFir + kFrameSamples];
        std::memcpy(x, ch.firHistory, sizeof(ch.firHistory));
        for (int i = 0; i < kFrameSamples; ++i) x[kMaxFir + i] = clamp16(out[i]);
        for (int j = 0; j < kFrameSamples; ++j) {
            std::int64_t sum = 0;
            for (int t = 0; t < taps; ++t) sum += static_cast<std::int64_t>(ch.fir[t]) * x[kMaxFir + j - t];
            out[j] = clamp16(sum >> 15);
        }
        // The last 20 inputs, not outputs, become the history for the first samples of the next
        // frame.
        std::memcpy(ch.firHistory, x + kFrameSamples, sizeof(ch.firHistory));
    }
    // These coefficients amount to passing the input through at nearly full gain, so the filter is
    // skipped.
    if ((ch.filters & 0x20) &&
        !(ch.iirCoef[0] == 32767 && ch.iirCoef[1] == 0 && ch.iirCoef[2] == 0 && ch.iirCoef[3] == 0)) {
        std::int64_t x1 = ch.iirState[0], x2 = ch.iirState[1], y1 = ch.iirState[2], y2 = ch.iirState[3];
        for (int i = 0; i < kFrameSamples; ++i) {
            // The sum uses only earlier values: x1 is loaded with the present input after y is
            // computed, so the output lags the input by one sample. The shift of coefficients
            // before values, x2 before x1 and y2 before y1, must be kept.
            const std::int16_t y =
                clamp16((ch.iirCoef[0] * x1 + ch.iirCoef[1] * x2 + ch.iirCoef[2] * y1 + ch.iirCoef[3] * y2) >> 15);
            x2 = x1;
            x1 = clamp16(out[i]);
            y2 = y1;
            y1 = y;
            out[i] = y;
        }
        ch.iirState[0] = static_cast<std::int16_t>(x1);
        ch.iirState[1] = static_cast<std::int16_t>(x2);
        ch.iirState[2] = static_cast<std::int16_t>(y1);
        ch.iirState[3] = static_cast<std::int16_t>(y2);
    }
}

// Adds the filtered voice to the buses, either through its own list of sends or, when panMode is
// set, through levels derived from one pan position. Levels ramp from current to target over the
// frame, then the target becomes current.
void sends(MixerState& state, DspChannel& ch, const std::int32_t* out) {
    if (ch.panMode == 0) {
        if (ch.stopRequest) {
            bool silent = true;
            for (DspSend& s : ch.sends) {
                // A stop halves the level each frame: 1000, 500, 250 and so on down to 1, then 0.
                // Division truncates toward zero, so negative levels also arrive there, where a
                // right shift would stick at -1.
                s.target = static_cast<std::int16_t>(s.current / 2);
                silent = silent && s.target == 0;
            }
            // The final ramp to zero is still mixed below; the flag takes effect when renderVoices
            // meets the channel in the next frame.
            if (silent) ch.finished = 1;
        }
        for (DspSend& s : ch.sends) {
            std::int32_t* bus = busByCode(state, s.bus);
            if (bus == nullptr) continue;
            const std::int16_t before = s.current;
            // rampInto must stay the left operand: it does the mixing, and behind diagnosticsOn()
            // it would run only with diagnostics enabled.
            if (rampInto(bus, out, s.current, s.target, true) && diagnosticsOn()) {
                diagnoseSend(s, before, rampStep(before, s.target), out, bus, ch.kind);
            }
            s.current = s.target;
        }
        return;
    }
    if (ch.stopRequest) {
        ch.panTarget = static_cast<std::int16_t>(ch.panCurrent / 2);
        if (ch.panTarget == 0) ch.finished = 1;
    }
    const std::int16_t* k = state.tables.panCurve;
    // The high byte of pan is the left-right position and the low byte front-back, each masked to
    // the curve's 0 to 127 index range. The gains follow the order of kMain: with pan = 0x7F00 the
    // front right gain is k[127] x k[127].
    const int lr = (ch.pan >> 8) & 127;
    const int fb = ch.pan & 127;
    const std::int64_t gains[4] = {(static_cast<std::int64_t>(k[127 - lr]) * k[127 - fb]) >> 16,
                                   (static_cast<std::int64_t>(k[127 - lr]) * k[fb]) >> 16,
                                   (static_cast<std::int64_t>(k[lr]) * k[127 - fb]) >> 16,
                                   (static_cast<std::int64_t>(k[lr]) * k[fb]) >> 16};
    constexpr std::uint16_t kMain[4] = {kBusFrontL, kBusBackL, kBusFrontR, kBusBackR};
    constexpr std::uint16_t kAux[4] = {kBusEffect2In, kBusRearAuxL, kBusEffect3In, kBusRearAuxR};
    for (int j = 0; j < 4; ++j) {
        const auto cur = static_cast<std::int16_t>((gains[j] * ch.panCurrent) >> 16);
        const auto tgt = static_cast<std::int16_t>((gains[j] * ch.panTarget) >> 16);
        rampInto(busByCode(state, kMain[j]), out, cur, tgt, false);
        // The auxiliary sends take a share of the main levels, panAux / 32768, so they follow the
        // same pan position and fade.
        const auto cur2 = static_cast<std::int16_t>((static_cast<std::int64_t>(cur) * ch.panAux) >> 15);
        const auto tgt2 = static_cast<std::int16_t>((static_cast<std::int64_t>(tgt) * ch.panAux) >> 15);
        rampInto(busByCode(state, kAux[j]), out, cur2, tgt2, false);
    }
    ch.panCurrent = ch.panTarget;
}

}  // namespace

// Decodes whole frames from the channel's address and advances it. The destination must hold
// frames x 16 samples. If any part of the run lies outside audio memory, nothing is decoded: the
// destination is zeroed, finished is set, and address and history stay as they were, so callers
// check finished before updating their counts.
void decodeAdpcm(const MixerState& state, DspChannel& channel, std::int16_t* destination, int frames) {
    const int bytes = frameBytes(channel);
    const std::uint64_t length = static_cast<std::uint64_t>(frames) * bytes;
    if (!validRange(state, channel.address, length)) {
        std::fill(destination, destination + frames * kAdpcmFrameSamples, std::int16_t{0});
        channel.finished = 1;
        return;
    }
    std::int32_t y1 = channel.cache[15];
    std::int32_t y2 = channel.cache[14];
    const std::uint8_t* at = state.audioMemory + channel.address;
    for (int f = 0; f < frames; ++f) {
        decodeFrame(state, at + f * bytes, channel.kind == kSourceAdpcm2, destination + f * kAdpcmFrameSamples, y1, y2);
    }
    channel.address = static_cast<std::uint32_t>(channel.address + length);
    channel.cache[15] = static_cast<std::int16_t>(y1);
    channel.cache[14] = static_cast<std::int16_t>(y2);
}

// Reads `count` samples of b bytes each, following the loop as often as needed. Each way out of
// the loop with samples still missing ends in the shared tail, which pads with silence and
// finishes the channel.
void readPcm(const MixerState& state, DspChannel& ch, std::int16_t* dst, int count, int b) {
    if (ch.finished) {
        std::fill(dst, dst + count, std::int16_t{0});
        return;
    }
    if (ch.newVoice) {
        // A start position at or past the end leaves nothing to play, so the first pass goes
        // straight to the loop test.
        ch.samplesLeft = ch.position >= ch.end ? 0 : ch.end - ch.position;
        const std::uint64_t address =
            static_cast<std::uint64_t>(ch.start) + static_cast<std::uint64_t>(ch.position) * b;
        ch.address = address > 0xFFFFFFFFu ? 0 : static_cast<std::uint32_t>(address);
        ch.pcmEndMarker = 0;
    }
    while (count > 0) {
        if (ch.pcmEndMarker || ch.samplesLeft == 0) {
            ch.pcmEndMarker = 0;
            if (!ch.loop) break;
            ch.position = ch.loopStart;
            // An empty loop would deliver nothing on each pass and the while loop would not end.
            if (ch.loopStart >= ch.end) {
                ch.samplesLeft = 0;
                break;
            }
            ch.samplesLeft = ch.end - ch.loopStart;
            const std::uint64_t address =
                static_cast<std::uint64_t>(ch.start) + static_cast<std::uint64_t>(ch.loopStart) * b;
            if (address > 0xFFFFFFFFu) break;
            ch.address = static_cast<std::uint32_t>(address);
        }
        const int n = static_cast<int>(std::min<std::uint32_t>(static_cast<std::uint32_t>(count), ch.samplesLeft));
        if (!validRange(state, ch.address, static_cast<std::uint64_t>(n) * b)) break;
        const std::uint8_t* at = state.audioMemory + ch.address;
        for (int i = 0; i < n; ++i) {
            // Eight-bit samples are signed and scaled to 16 bits, so 0x40 becomes 16384.
            // Sixteen-bit samples are stored high byte first: 0x12, 0x34 becomes 0x1234.
            dst[i] = b == 1 ? static_cast<std::int16_t>(static_cast<std::int8_t>(at[i]) * 256)
                            : static_cast<std::int16_t>((at[2 * i] << 8) | at[2 * i + 1]);
        }
        ch.address += static_cast<std::uint32_t>(n * b);
        ch.samplesLeft -= static_cast<std::uint32_t>(n);
        count -= n;
        dst += n;
        // The loop is taken on the next pass or the next call. A sound without a loop that ends
        // exactly with the request is therefore finished one call later, after a frame of silence.
        if (ch.samplesLeft == 0) ch.pcmEndMarker = 1;
    }
    if (count > 0) {
        std::fill(dst, dst + count, std::int16_t{0});
        ch.finished = 1;
    }
}

// Converts source samples to the output rate with a four-tap interpolation, then saves the tail
// and phase for the next frame. The table holds 64 sets of taps. At ratio 0x1800 from fraction 0,
// output 1 is at phase 0x1800: window start 1 and tap set 32, halfway between samples.
void resample(DspChannel& ch, const std::int16_t* table, const std::int16_t* src, std::int32_t* out) {
    const std::uint64_t r = ch.ratio;
    const std::uint64_t f = ch.fraction;
    if (r < kPickRatio) {
        // Below four times the rate the index stays under 320, inside the buffer; the four products
        // of 16-bit values sum exactly in 32 bits (no tap is -32768).
        const auto f32 = static_cast<std::uint32_t>(f);
        const auto r32 = static_cast<std::uint32_t>(r);
        int i = 0;
#if defined(__SSE2__)
        // Two outputs at a time: multiply-add of the 16-bit windows and taps, then saturating
        // packing, which is exactly clamp16.
        for (; i + 1 < kFrameSamples; i += 2) {
            const std::uint32_t p0 = f32 + static_cast<std::uint32_t>(i) * r32;
            const std::uint32_t p1 = p0 + r32;
            std::int64_t w0, w1, t0, t1;
            // memcpy loads four 16-bit values from an address that need not be aligned to eight
            // bytes.
            std::memcpy(&w0, src + (p0 >> 12), 8);
            std::memcpy(&w1, src + (p1 >> 12), 8);
            std::memcpy(&t0, table + 4 * ((p0 >> 6) & 63), 8);
            std::memcpy(&t1, table + 4 * ((p1 >> 6) & 63), 8);
            const __m128i products = _mm_madd_epi16(_mm_set_epi64x(w1, w0), _mm_set_epi64x(t1, t0));
            // products = {a0, b0, a1, b1}: output 0 is a0 + b0, output 1 is a1 + b1.
            const __m128i sums = _mm_add_epi32(products, _mm_shuffle_epi32(products, _MM_SHUFFLE(2, 3, 0, 1)));
            const __m128i shifted = _mm_srai_epi32(sums, 15);
            const __m128i packed = _mm_packs_epi32(shifted, shifted);
            const __m128i widened = _mm_srai_epi32(_mm_unpacklo_epi16(packed, packed), 16);
            out[i] = _mm_cvtsi128_si32(widened);
            // The shuffled addition left each sum in two neighbouring lanes, so output 1 is in
            // lane 2, not lane 1.
            out[i + 1] = _mm_cvtsi128_si32(_mm_shuffle_epi32(widened, _MM_SHUFFLE(2, 2, 2, 2)));
        }
#endif
        for (; i < kFrameSamples; ++i) {
            const std::uint32_t p = f32 + static_cast<std::uint32_t>(i) * r32;
            const std::int16_t* s4 = src + (p >> 12);
            const std::int16_t* taps = table + 4 * ((p >> 6) & 63);
            std::int32_t v = (s4[0] * taps[0] + s4[1] * taps[1] + s4[2] * taps[2] + s4[3] * taps[3]) >> 15;
            v = v < -32768 ? -32768 : (v > 32767 ? 32767 : v);
            out[i] = v;
        }
    } else {
        for (int i = 0; i < kFrameSamples; ++i) {
            // No interpolation here, just one source sample per output, with the index capped
            // because a high ratio can ask for more than was read.
            out[i] = src[std::min<std::uint64_t>((f + (i + 1) * r) >> 12, kPickLimit)];
        }
    }
    // This matches the sample count renderVoices fetched, with the same cap. The buffer starts
    // with the old history, so src + used is the tail of the new data, and the next frame's window
    // continues from there.
    const std::size_t used = std::min<std::uint64_t>((f + kFrameSamples * r) >> 12, kMaxSourceSamples);
    std::memcpy(ch.history, src + used, sizeof(ch.history));
    ch.fraction = static_cast<std::uint16_t>((f + kFrameSamples * r) & 0xFFF);
    // Kept for a paused voice, which holds this value, and for a stream that runs dry.
    ch.lastSample = clamp16(out[kFrameSamples - 1]);
}

void renderVoices(MixerState& state, DspChannel* channels) {
    std::int16_t source[kSourceBufferSize];
    std::int32_t out[kFrameSamples];
    for (int index = 0; index < kDspChannelCount; ++index) {
        DspChannel& ch = channels[index];
        // A channel that finished earlier is skipped even while running is still set.
        if (ch.running == 0 || ch.finished != 0) continue;
        if (diagnosticsOn()) diagnoseVoice(static_cast<unsigned>(index), ch);
        // A kind that is neither generated nor sampled leaves the frame at zero.
        std::memset(out, 0, sizeof(out));
        std::memcpy(source, ch.history, sizeof(ch.history));
        if (ch.paused) {
            // The source does not advance during a pause, but filters and sends still run, so
            // level ramps and a stop fade go on.
            std::fill(out, out + kFrameSamples, ch.lastSample);
        } else if (isGenerator(ch.kind)) {
            generate(state, ch, out);
        } else if (isSampled(ch.kind)) {
            // The source samples this frame consumes: ratio 0x1000 with fraction 0 needs
            // kFrameSamples, ratio 0x2000 twice that. The cap keeps the reads within the buffer.
            const int count = static_cast<int>(std::min<std::uint32_t>(
                (static_cast<std::uint32_t>(ch.ratio) * kFrameSamples + ch.fraction) >> 12, kMaxSourceSamples));
            std::int16_t* fresh = source + kHistorySamples;
            std::memset(fresh + count, 0, kHistorySamples * sizeof(std::int16_t));  // read past the last sample
            if (ch.kind == kSourceAdpcm2 || ch.kind == kSourceAdpcm4) {
                adpcmSource(state, ch, fresh, count);
            } else if (ch.kind == kSourceStreamRing) {
                streamSource(state, index, ch, fresh, count);
            } else {
                readPcm(state, ch, fresh, count, ch.kind == kSourcePcm8 ? 1 : 2);
            }
            resample(ch, state.tables.table, source, out);
        }
        filters(ch, out);
        sends(state, ch, out);
        // A voice that starts paused keeps the flag until its first unpaused frame, when the
        // readers set up their position from it.
        if (!ch.paused) ch.newVoice = 0;
    }
}

// Renders one frame. Voices only add to the buses in `state`; stereoOut is handed to outputStage
// alone, so that call has to follow renderVoices for this frame's voices to be on the buses.
void mixAudioFrame(MixerState& state, DspChannel* channels, std::int16_t* stereoOut) {
    beginAudioFrame(state);
    renderVoices(state, channels);
    outputStage(state, stereoOut);
    captureEffects(state);
}

}  // namespace vaudio
